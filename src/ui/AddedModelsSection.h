#pragma once

class InputController;
class Scene;

// The part of the panel's Object section that is about the files the user opens: the ones still
// loading and the ones refused, then, for the object in view, its clips and their time, its
// scale, and removing it (only an object opened from a file can go). ImGui calls; changes go
// through the scene's operations and the delete key's action.
void drawAddedModelsSection(Scene& scene, InputController& input);
