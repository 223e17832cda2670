#include "model/MeshImport.h"

#include "model/AssimpConversion.h"
#include "model/MeshBuilder.h"

#include <assimp/material.h>
#include <assimp/mesh.h>

#include <algorithm>
#include <string>
#include <utility>

ImportedMesh processMesh(const aiMesh& mesh, const aiMaterial* material, ImportedModel& model)
{
    ImportedMesh built;

    // Only triangles are drawn (and cast shadows); lines and points would be read as
    // triangles by the draw.
    size_t linesAndPoints = 0;
    for (unsigned f = 0; f < mesh.mNumFaces; ++f)
        if (mesh.mFaces[f].mNumIndices < 3)
            ++linesAndPoints;
    built.skippedReport = meshbuilder::skippedFacesReport(toStdString(mesh.mName), linesAndPoints, mesh.mNumFaces);
    if (linesAndPoints > 0 && linesAndPoints == mesh.mNumFaces) {
        built.drawn = false;
        return built;
    }

    const bool hasTexCoords = mesh.mTextureCoords[0] != nullptr;
    built.vertices.reserve(mesh.mNumVertices);
    for (unsigned i = 0; i < mesh.mNumVertices; ++i) {
        Vertex vertex;
        vertex.position = toGlm(mesh.mVertices[i]);
        vertex.normal = mesh.HasNormals() ? toGlm(mesh.mNormals[i]) : glm::vec3(0.0f, 1.0f, 0.0f);
        vertex.texCoords = hasTexCoords ? glm::vec2(mesh.mTextureCoords[0][i].x, mesh.mTextureCoords[0][i].y)
                                        : glm::vec2(0.0f);
        built.vertices.push_back(vertex);
    }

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

    // A polygon left untriangulated becomes a fan, so the list stays in triples.
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        for (unsigned corner = 2; corner < face.mNumIndices; ++corner)
            built.indices.insert(
                built.indices.end(), {face.mIndices[0], face.mIndices[corner - 1], face.mIndices[corner]});
    }

    meshbuilder::computeTangents(built.vertices, built.indices);

    // Without a material the mesh has no textures and the default shininess.
    if (material != nullptr) {
        // Binding order: diffuse, specular, normal, emission. Height maps stand in for normal maps
        // (OBJ's map_bump lands there).
        const bool hasNormalMaps = aiGetMaterialTextureCount(material, aiTextureType_NORMALS) > 0;
        const std::pair<aiTextureType, const char*> kinds[] = {{aiTextureType_DIFFUSE, "diffuseTexture"},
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
                // A file already named keeps the role it was first named with.
                size_t cached = 0;
                while (cached < model.textures.size() && model.textures[cached].path != path)
                    ++cached;
                if (cached == model.textures.size())
                    model.textures.push_back(ImportedTexture {path, type, {}});
                built.textures.push_back(cached);
            }
        }
        if (aiGetMaterialTextureCount(material, aiTextureType_DIFFUSE) == 0) {
            built.needsDefaultDiffuse = true;
            model.needsDefaultDiffuse = true;
        }
        float shininess = 0.0f;
        if (aiGetMaterialFloatArray(material, "$mat.shininess", 0, 0, &shininess, nullptr) == AI_SUCCESS)
            built.shininess = shininess;
    }
    return built;
}
