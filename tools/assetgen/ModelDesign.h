#pragma once

#include "ExportOptions.h"
#include "Surface.h"

#include <vector>

namespace assetgen {

// A material with the procedural surface its texture files are made from.
struct MaterialSpec {
    MaterialDef def;
    SurfaceFunction surface;
    int size = 512;
    float normalStrength = 1.0f;
};

// A model as designed (metres, Y up, standing on y = 0 at its placement height).
struct ModelDesign {
    // Room for every part up front, so references from part() stay valid while others are added.
    ModelDesign() { parts.reserve(32); }
    std::vector<MeshPart> parts;
    std::vector<MaterialSpec> materials;

    MeshPart& part(const std::string& material); // the part of a material, created on first use
};

// Texture file names of a material inside a model's directory: prefix + name + "_diffuse" etc.
MaterialDef materialFiles(const std::string& name, const std::string& prefix, const std::string& extension, bool emission,
                          float shininess);

// Turns the most recently added vertices and triangles inside out (for inner walls).
void flipFaces(MeshPart& part, std::size_t firstVertex, std::size_t firstIndex);

} // namespace assetgen
