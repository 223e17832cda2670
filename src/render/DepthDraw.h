#pragma once

class Renderer;
class Shader;
struct SceneObject;

// What both shadow passes set before drawing an object into a depth map: its bone matrices
// when it is animated ("isAnimated" 0 otherwise), then its model matrix.
void prepareDepthDraw(Renderer& renderer, Shader& shader, const SceneObject& object);
