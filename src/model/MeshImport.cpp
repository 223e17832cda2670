#include "model/MeshImport.h"

#include "model/AssimpConversion.h"
#include "model/MeshBuilder.h"
#include "model/UserMaterial.h"

#include <assimp/material.h>
#include <assimp/mesh.h>
#include <assimp/scene.h>
#include <assimp/texture.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

namespace {

// A transform this close to singular has no inverse worth keeping as a bone offset.
constexpr float singularDeterminant = 1e-12f;

// The texture a user model's material names, as an import entry: a file beside the model or
// one the model file carries (Assimp names those "*N", or by the file name they had).
ImportedTexture textureEntry(const std::string& path, const std::string& file, const std::string& type,
    const UserMeshPlacement* placement)
{
    ImportedTexture entry;
    entry.path = path;
    entry.type = type;
    if (placement == nullptr || placement->scene == nullptr)
        return entry;
    const aiTexture* embedded = placement->scene->GetEmbeddedTexture(file.c_str());
    if (embedded == nullptr || embedded->pcData == nullptr)
        return entry;
    const auto* data = reinterpret_cast<const unsigned char*>(embedded->pcData);
    if (embedded->mHeight == 0) {
        // Compressed: mWidth is the file's length in bytes.
        entry.origin = ImportedTexture::Origin::Embedded;
        entry.bytes.assign(data, data + embedded->mWidth);
        return entry;
    }
    // Decoded texels (b, g, r, a bytes each), turned into RGBA rows.
    entry.origin = ImportedTexture::Origin::EmbeddedTexels;
    entry.texelWidth = static_cast<int>(std::min<unsigned>(embedded->mWidth, 1u << 30));
    entry.texelHeight = static_cast<int>(std::min<unsigned>(embedded->mHeight, 1u << 30));
    // No more than the largest texture the GL takes in either direction (that limit is checked
    // again when it is decoded): a hostile count is not copied.
    constexpr unsigned largestSide = 1u << 15;
    if (embedded->mWidth > largestSide || embedded->mHeight > largestSide)
        return entry;
    const std::size_t texels = static_cast<std::size_t>(embedded->mWidth) * embedded->mHeight;
    entry.bytes.resize(texels * 4);
    for (std::size_t i = 0; i < texels; ++i) {
        const aiTexel& texel = embedded->pcData[i];
        entry.bytes[i * 4 + 0] = texel.r;
        entry.bytes[i * 4 + 1] = texel.g;
        entry.bytes[i * 4 + 2] = texel.b;
        entry.bytes[i * 4 + 3] = texel.a;
    }
    return entry;
}

// The model's entry for a texture path, made on first use; a file already named keeps the
// role it was first named with.
template <typename MakeEntry>
std::size_t textureIndex(ImportedModel& model, const std::string& path, MakeEntry makeEntry)
{
    std::size_t cached = 0;
    while (cached < model.textures.size() && model.textures[cached].path != path)
        ++cached;
    if (cached == model.textures.size())
        model.textures.push_back(makeEntry());
    return cached;
}

std::size_t whiteTexture(ImportedModel& model, const std::string& type)
{
    const std::string path = "(white " + type + ")";
    return textureIndex(model, path, [&] {
        ImportedTexture white;
        white.path = path;
        white.type = type;
        white.origin = ImportedTexture::Origin::White;
        return white;
    });
}

// The first map of a kind, as a path beside the model and the name Assimp gave it.
bool firstMap(const aiMaterial& material, aiTextureType kind, const std::string& directory, std::string& path,
    std::string& name)
{
    aiString found;
    if (aiGetMaterialTextureCount(&material, kind) == 0 || aiGetMaterialTexture(&material, kind, 0, &found) != AI_SUCCESS)
        return false;
    name = toStdString(found);
    std::string file = name;
    std::replace(file.begin(), file.end(), '\\', '/');
    path = directory + "/" + file;
    return true;
}

// A user model's metallic-roughness map (one image that Assimp names as both the metalness and
// the roughness map, as glTF packs them) and occlusion map (glTF's lands on the light map), each
// its own entry even when the file is also a colour map: a data map is not decoded from sRGB.
void addMetalAndOcclusionMaps(
    const aiMaterial& material, ImportedModel& model, ImportedMesh& built, const UserMeshPlacement* placement)
{
    auto add = [&](const std::string& path, const std::string& name, const std::string& role) {
        std::size_t index = 0;
        while (index < model.textures.size() && !(model.textures[index].path == path && model.textures[index].type == role))
            ++index;
        if (index == model.textures.size())
            model.textures.push_back(textureEntry(path, name, role, placement));
        built.textures.push_back(index);
    };
    std::string metal;
    std::string metalName;
    std::string rough;
    std::string roughName;
    if (firstMap(material, aiTextureType_METALNESS, model.directory, metal, metalName)
        && firstMap(material, aiTextureType_DIFFUSE_ROUGHNESS, model.directory, rough, roughName) && metal == rough)
        add(metal, metalName, "metallicRoughnessTexture");
    else if (firstMap(material, aiTextureType_UNKNOWN, model.directory, metal, metalName))
        add(metal, metalName, "metallicRoughnessTexture");
    std::string occlusion;
    std::string occlusionName;
    if (firstMap(material, aiTextureType_AMBIENT_OCCLUSION, model.directory, occlusion, occlusionName)
        || firstMap(material, aiTextureType_LIGHTMAP, model.directory, occlusion, occlusionName))
        add(occlusion, occlusionName, "occlusionTexture");
}

float unitOrWhite(float channel) { return std::isfinite(channel) ? std::clamp(channel, 0.0f, 1.0f) : 1.0f; }

// Points and lines span no surface to take a tangent from: any frame around the normal lets
// a normal map light them without dividing by zero.
void tangentsAcrossNormals(std::vector<Vertex>& vertices)
{
    for (Vertex& vertex : vertices) {
        const glm::vec3 n = glm::length(vertex.normal) > 0.0f ? glm::normalize(vertex.normal) : glm::vec3(0, 1, 0);
        const glm::vec3 other = std::fabs(n.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        vertex.tangent = glm::normalize(glm::cross(other, n));
        vertex.bitangent = glm::cross(n, vertex.tangent);
    }
}

// Bakes the node's transform into the vertices; a mirroring transform also turns the triangles
// round, so they keep facing the way their normals point.
void bake(ImportedMesh& built, const glm::mat4& global)
{
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(global)));
    for (Vertex& vertex : built.vertices) {
        vertex.position = glm::vec3(global * glm::vec4(vertex.position, 1.0f));
        const glm::vec3 normal = normalMatrix * vertex.normal;
        const float length = glm::length(normal);
        if (length > 0.0f && std::isfinite(length))
            vertex.normal = normal / length;
    }
    if (built.primitive == MeshPrimitive::Triangles && glm::determinant(glm::mat3(global)) < 0.0f)
        for (std::size_t k = 0; k + 2 < built.indices.size(); k += 3)
            std::swap(built.indices[k + 1], built.indices[k + 2]);
}

// An unskinned mesh under an animated node becomes a skin of one bone, its own node: the
// animator then gives it the node's animated transform times the inverse of the baked one.
void bindToNode(ImportedMesh& built, const UserMeshPlacement& placement, ImportedModel& model)
{
    if (std::fabs(glm::determinant(glm::mat3(placement.global))) < singularDeterminant)
        return;
    // A name some skin already uses as a bone (or another mesh's node of the same name) keeps
    // its binding; this mesh then stays where it was baked.
    const BoneBinding binding {model.boneCount, glm::inverse(placement.global)};
    if (!model.boneBindings.try_emplace(placement.nodeName, binding).second)
        return;
    ++model.boneCount;
    for (Vertex& vertex : built.vertices) {
        vertex.boneIds[0] = binding.id;
        vertex.weights[0] = 1.0f;
    }
}

} // namespace

ImportedMesh processMesh(
    const aiMesh& mesh, const aiMaterial* material, ImportedModel& model, const UserMeshPlacement* placement)
{
    ImportedMesh built;

    // The town's meshes draw triangles only; lines and points would be read as triangles by
    // the draw. A user's mesh of nothing but lines (or points) is drawn as such.
    size_t linesAndPoints = 0;
    size_t lines = 0;
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        if (mesh.mFaces[f].mNumIndices < 3)
            ++linesAndPoints;
        if (mesh.mFaces[f].mNumIndices == 2)
            ++lines;
    }
    if (placement != nullptr && linesAndPoints > 0 && linesAndPoints == mesh.mNumFaces)
        built.primitive = lines > 0 ? MeshPrimitive::Lines : MeshPrimitive::Points;
    const unsigned cornersWanted = built.primitive == MeshPrimitive::Lines ? 2 : 1;
    if (built.primitive == MeshPrimitive::Triangles) {
        built.skippedReport = meshbuilder::skippedFacesReport(toStdString(mesh.mName), linesAndPoints, mesh.mNumFaces);
        if (linesAndPoints > 0 && linesAndPoints == mesh.mNumFaces) {
            built.drawn = false;
            return built;
        }
    }

    const bool hasTexCoords = mesh.mTextureCoords[0] != nullptr;
    const auto vertexAt = [&](unsigned i) {
        Vertex vertex;
        vertex.position = toGlm(mesh.mVertices[i]);
        vertex.normal = mesh.HasNormals() ? toGlm(mesh.mNormals[i]) : glm::vec3(0.0f, 1.0f, 0.0f);
        vertex.texCoords = hasTexCoords ? glm::vec2(mesh.mTextureCoords[0][i].x, mesh.mTextureCoords[0][i].y)
                                        : glm::vec2(0.0f);
        return vertex;
    };
    const bool userColors = placement != nullptr && mesh.mColors[0] != nullptr;
    const auto colorAt = [&](unsigned i) {
        const aiColor4D& c = mesh.mColors[0][i];
        return glm::vec4(unitOrWhite(c.r), unitOrWhite(c.g), unitOrWhite(c.b), unitOrWhite(c.a));
    };
    // A user's file is read without Assimp's joining: a mesh whose faces share no corner (every
    // polygon's, line's or point's corners vertices of their own: at most three corners per
    // vertex once triangulated) is joined here, before the tangents are summed over the shared
    // vertices. An indexed mesh that shares its corners (about six per vertex) is left as it is.
    // Without bones it is joined as it is read, so the copies never all exist at once; a skin's
    // weights name the file's vertices, so it is joined once they are in.
    std::size_t corners = 0;
    for (unsigned f = 0; f < mesh.mNumFaces; ++f)
        corners += mesh.mFaces[f].mNumIndices;
    const bool joins = placement != nullptr && corners <= 3 * static_cast<std::size_t>(mesh.mNumVertices);
    std::vector<unsigned> joinedPlace;
    if (joins && mesh.mNumBones == 0) {
        joinedPlace.resize(mesh.mNumVertices);
        meshbuilder::VertexJoiner joiner(built.vertices, userColors ? &built.colors : nullptr, mesh.mNumVertices / 4);
        for (unsigned i = 0; i < mesh.mNumVertices; ++i)
            joinedPlace[i] = joiner.add(vertexAt(i), userColors ? colorAt(i) : glm::vec4(0.0f));
        built.vertices.shrink_to_fit();
        built.colors.shrink_to_fit();
    } else {
        built.vertices.reserve(mesh.mNumVertices);
        for (unsigned i = 0; i < mesh.mNumVertices; ++i)
            built.vertices.push_back(vertexAt(i));
        if (userColors) {
            built.colors.reserve(mesh.mNumVertices);
            for (unsigned i = 0; i < mesh.mNumVertices; ++i)
                built.colors.push_back(colorAt(i));
        }
    }
    const auto placeOf = [&](unsigned i) { return joinedPlace.empty() ? i : joinedPlace[i]; };

    // One bone map per model: a bone that an earlier mesh named keeps its id and offset.
    for (unsigned b = 0; b < mesh.mNumBones; ++b) {
        const aiBone& bone = *mesh.mBones[b];
        const BoneBinding next {model.boneCount, toGlm(bone.mOffsetMatrix)};
        const auto [binding, added] = model.boneBindings.try_emplace(toStdString(bone.mName), next);
        if (added)
            ++model.boneCount;
        const int boneId = binding->second.id;
        for (unsigned w = 0; w < bone.mNumWeights; ++w) {
            const aiVertexWeight& weight = bone.mWeights[w];
            if (weight.mVertexId >= built.vertices.size())
                continue;
            // The first empty slot; a fifth influence finds none and is dropped.
            Vertex& vertex = built.vertices[weight.mVertexId];
            int* const end = vertex.boneIds + MAX_BONE_INFLUENCE;
            int* slot = std::find_if(vertex.boneIds, end, [](int id) { return id < 0; });
            if (slot != end) {
                *slot = boneId;
                vertex.weights[slot - vertex.boneIds] = weight.mWeight;
            }
        }
    }

    // A polygon left untriangulated becomes a fan, so the list stays in triples. A corner past
    // the vertex list would make the draw read outside its buffer: that triangle is left out.
    const unsigned vertexCount = mesh.mNumVertices;
    for (unsigned f = 0; f < mesh.mNumFaces && built.primitive != MeshPrimitive::Triangles; ++f) {
        const aiFace& face = mesh.mFaces[f];
        // A lines mesh leaves its stray points out; a corner past the vertices, its face.
        if (face.mNumIndices != cornersWanted
            || std::any_of(face.mIndices, face.mIndices + face.mNumIndices, [&](unsigned i) { return i >= vertexCount; }))
            continue;
        for (unsigned corner = 0; corner < face.mNumIndices; ++corner)
            built.indices.push_back(placeOf(face.mIndices[corner]));
    }
    for (unsigned f = 0; f < mesh.mNumFaces && built.primitive == MeshPrimitive::Triangles; ++f) {
        const aiFace& face = mesh.mFaces[f];
        for (unsigned corner = 2; corner < face.mNumIndices; ++corner) {
            const unsigned triangle[3] = {face.mIndices[0], face.mIndices[corner - 1], face.mIndices[corner]};
            if (triangle[0] < vertexCount && triangle[1] < vertexCount && triangle[2] < vertexCount) {
                built.indices.push_back(placeOf(triangle[0]));
                built.indices.push_back(placeOf(triangle[1]));
                built.indices.push_back(placeOf(triangle[2]));
            }
        }
    }

    if (joins && mesh.mNumBones > 0)
        meshbuilder::joinIdenticalVertices(built.vertices, built.indices, built.colors);

    if (placement != nullptr && mesh.mNumBones == 0) {
        bake(built, placement->global);
        if (placement->animated)
            bindToNode(built, *placement, model);
    }

    if (built.primitive == MeshPrimitive::Triangles)
        meshbuilder::computeTangents(built.vertices, built.indices);
    else
        tangentsAcrossNormals(built.vertices);

    // Without a material the mesh has no textures and the default shininess.
    if (material != nullptr) {
        // Binding order: diffuse, specular, normal, emission. Height maps stand in for normal maps
        // (OBJ's map_bump lands there).
        const bool hasNormalMaps = aiGetMaterialTextureCount(material, aiTextureType_NORMALS) > 0;
        // Some metallic-roughness exports name their base colour map only as such.
        const bool baseColorOnly = placement != nullptr && aiGetMaterialTextureCount(material, aiTextureType_DIFFUSE) == 0
            && aiGetMaterialTextureCount(material, aiTextureType_BASE_COLOR) > 0;
        const std::pair<aiTextureType, const char*> kinds[] = {
            {baseColorOnly ? aiTextureType_BASE_COLOR : aiTextureType_DIFFUSE, "diffuseTexture"},
            {aiTextureType_SPECULAR, "specularTexture"},
            {hasNormalMaps ? aiTextureType_NORMALS : aiTextureType_HEIGHT, "normalTexture"},
            {aiTextureType_EMISSIVE, "emissionTexture"}};
        for (const auto& [kind, type] : kinds) {
            const unsigned count = aiGetMaterialTextureCount(material, kind);
            for (unsigned index = 0; index < count; ++index) {
                aiString name;
                aiGetMaterialTexture(material, kind, index, &name);
                // Windows tools write backslashes as folder separators (.\tex.jpg, ..\maps\tex.jpg).
                std::string file = toStdString(name);
                std::replace(file.begin(), file.end(), '\\', '/');
                const std::string path = model.directory + "/" + file;
                // A structured binding cannot be captured in C++17.
                const std::string role = type;
                built.textures.push_back(
                    textureIndex(model, path, [&] { return textureEntry(path, toStdString(name), role, placement); }));
            }
        }
        if (placement != nullptr)
            addMetalAndOcclusionMaps(*material, model, built, placement);
        const bool hasDiffuseMap = baseColorOnly || aiGetMaterialTextureCount(material, aiTextureType_DIFFUSE) > 0;
        float shininess = 0.0f;
        if (aiGetMaterialFloatArray(material, "$mat.shininess", 0, 0, &shininess, nullptr) == AI_SUCCESS)
            built.shininess = shininess;
        if (placement != nullptr) {
            const UserMaterial user = readUserMaterial(
                *material, hasDiffuseMap, aiGetMaterialTextureCount(material, aiTextureType_EMISSIVE) > 0);
            built.material = user.factors;
            if (user.hasShininess)
                built.shininess = user.shininess;
            // The exponent of a highlight: a value that is not a number would blacken the mesh.
            if (!std::isfinite(built.shininess))
                built.shininess = 32.0f;
            // White under the base colour rather than the town's stone: the material's colour shows.
            if (!hasDiffuseMap)
                built.textures.insert(built.textures.begin(), whiteTexture(model, "diffuseTexture"));
            if (user.needsWhiteEmission)
                built.textures.push_back(whiteTexture(model, "emissionTexture"));
        } else if (!hasDiffuseMap) {
            built.needsDefaultDiffuse = true;
            model.needsDefaultDiffuse = true;
        }
    } else if (placement != nullptr) {
        built.textures.push_back(whiteTexture(model, "diffuseTexture"));
    }
    return built;
}
