/*
 * Finds or creates a design's mesh part for a material, builds texture file names, and reverses
 * the faces of geometry added last.
 */
#include "ModelDesign.h"

#include <utility>

namespace assetgen {

MeshPart& ModelDesign::part(const std::string& material)
{
    for (MeshPart& p : parts)
        if (p.material == material) return p;
    // Growing past the reserved 32 parts would move the vector's storage and leave earlier
    // references dangling.
    parts.push_back(MeshPart{});
    parts.back().material = material;
    return parts.back();
}

MaterialDef materialFiles(const std::string& name, const std::string& prefix, const std::string& extension, bool emission,
                          float shininess)
{
    MaterialDef d;
    d.name = name;
    d.diffuse = prefix + name + "_diffuse" + extension;
    d.specular = prefix + name + "_specular" + extension;
    d.normal = prefix + name + "_normal" + extension;
    if (emission) d.emission = prefix + name + "_emission" + extension;
    d.shininess = shininess;
    return d;
}

void flipFaces(MeshPart& part, std::size_t firstVertex, std::size_t firstIndex)
{
    for (std::size_t i = firstVertex; i < part.vertices.size(); ++i) part.vertices[i].normal = -part.vertices[i].normal;
    // Both start positions are the sizes noted before adding. Turning (0, 1, 2) into (0, 2, 1)
    // reverses the winding to match the negated normals.
    for (std::size_t i = firstIndex; i + 2 < part.indices.size(); i += 3) std::swap(part.indices[i + 1], part.indices[i + 2]);
}

} // namespace assetgen
