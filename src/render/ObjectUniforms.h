#pragma once

class Renderer;
class Shader;
struct SceneObject;

// What every object pass (both shadow passes and the lit pass) sets before drawing an object:
// the clip's morph weights blended into its meshes where they changed, its bone matrices when
// it is animated ("isAnimated" 0 otherwise), then its model matrix. The shader is the one
// Renderer::programFor gave for the object.
void setObjectUniforms(Renderer& renderer, Shader& shader, const SceneObject& object);
