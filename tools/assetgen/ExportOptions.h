#pragma once

#include "Mesh.h"

#include <string>

namespace assetgen {

// Models are designed in metres, Y up, as they will stand in the world. The file stores them
// divided by the scale the scene places them with, optionally turned to Z up (the scene turns
// those back with -90 degrees about x), and with v stored for the import's flip setting.
struct ExportOptions {
    float placementScale = 1.0f;
    bool zUp = false;
    bool flipV = true; // the model is imported with vertically flipped texture coordinates
};

glm::vec3 exportPosition(const glm::vec3& designPosition, const ExportOptions& options);
glm::vec3 exportDirection(const glm::vec3& designNormal, const ExportOptions& options);
glm::vec2 exportUv(const glm::vec2& uv, const ExportOptions& options);

// Texture files of one material, relative to the model file's directory (no spaces).
struct MaterialDef {
    std::string name;
    std::string diffuse;
    std::string specular;
    std::string normal;
    std::string emission; // empty when nothing glows
    float shininess = 32.0f;
};

// Shortest round-trip-safe text of a float with '.' as decimal point, whatever the locale.
std::string formatNumber(float value);

} // namespace assetgen
