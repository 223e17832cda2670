#pragma once

class Renderer;
class Shader;
struct SceneObject;

// What every object pass (both shadow passes and the lit pass) sets before drawing an object:
// its bone matrices when it is animated ("isAnimated" 0 otherwise), then its model matrix.
void setObjectUniforms(Renderer& renderer, Shader& shader, const SceneObject& object);
