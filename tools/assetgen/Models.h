#pragma once

#include "ExportOptions.h"
#include "ModelDesign.h"

#include <functional>
#include <string>
#include <vector>

namespace assetgen {

// One file-writing job of the pack (a model file, a material's textures, a clip...).
struct ModelJob {
    std::vector<std::string> outputs; // relative to the pack root
    std::function<bool(const std::string& root)> write;
};

// Where a model goes and how it is stored.
struct ModelEntry {
    std::string path; // relative to the pack root, e.g. "models/well/well.obj"
    ExportOptions options;
    std::function<ModelDesign()> design;
    // The largest texture side stored: a material designed larger is averaged down to it. What
    // the camera only sees from a few metres away needs no more texels than the screen shows.
    int largestTexture = 512;
};

// The eleven models of the scene, in the scene's load order.
const std::vector<ModelEntry>& modelEntries();
const ModelEntry& modelEntry(const std::string& path);

// Paths of the clip files and of the tower's override textures.
extern const char* const idleClipPath;
extern const char* const walkClipPath;
extern const char* const towerOverrideTextures[3]; // colour, specular, normal

std::vector<ModelJob> modelJobs();

} // namespace assetgen
