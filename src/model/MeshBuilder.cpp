#include "model/MeshBuilder.h"

#include "model/AssimpConversion.h"

#include <assimp/material.h>
#include <assimp/mesh.h>
#include <assimp/postprocess.h>

#include <algorithm>
#include <cmath>

namespace meshbuilder {

unsigned modelImportFlags(bool flipUVs)
{
    unsigned flags = aiProcess_CalcTangentSpace | aiProcess_JoinIdenticalVertices | aiProcess_Triangulate
        | aiProcess_GenSmoothNormals;
    if (flipUVs)
        flags |= aiProcess_FlipUVs;
    return flags;
}

std::string modelDirectory(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return path.substr(0, slash);
}

std::string texturePath(const std::string& directory, const std::string& name) { return directory + "/" + name; }

std::vector<Vertex> buildVertices(const aiMesh& mesh)
{
    std::vector<Vertex> vertices;
    vertices.reserve(mesh.mNumVertices);
    const bool hasTexCoords = mesh.mTextureCoords[0] != nullptr;
    for (unsigned i = 0; i < mesh.mNumVertices; ++i) {
        Vertex vertex;
        vertex.position = toGlm(mesh.mVertices[i]);
        vertex.normal = mesh.HasNormals() ? toGlm(mesh.mNormals[i]) : glm::vec3(0.0f, 1.0f, 0.0f);
        vertex.texCoords = hasTexCoords ? glm::vec2(mesh.mTextureCoords[0][i].x, mesh.mTextureCoords[0][i].y)
                                        : glm::vec2(0.0f);
        vertices.push_back(vertex);
    }
    return vertices;
}

std::string portableTextureName(std::string name)
{
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

std::vector<unsigned> collectIndices(const aiMesh& mesh)
{
    std::vector<unsigned> indices;
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        for (unsigned corner = 2; corner < face.mNumIndices; ++corner)
            indices.insert(indices.end(), {face.mIndices[0], face.mIndices[corner - 1], face.mIndices[corner]});
    }
    return indices;
}

size_t nonTriangleFaces(const aiMesh& mesh)
{
    size_t count = 0;
    for (unsigned f = 0; f < mesh.mNumFaces; ++f)
        if (mesh.mFaces[f].mNumIndices < 3)
            ++count;
    return count;
}

std::string skippedFacesReport(const std::string& meshName, size_t skipped, size_t faces)
{
    const std::string quoted = "\"" + meshName + "\"";
    if (skipped == 0)
        return std::string();
    if (skipped >= faces)
        return "Skipping mesh " + quoted + ": it has no triangles, only lines or points";
    if (skipped == 1)
        return "Skipping 1 face of mesh " + quoted + " that is a line or a point";
    return "Skipping " + std::to_string(skipped) + " faces of mesh " + quoted + " that are lines or points";
}

bool addBoneInfluence(Vertex& vertex, int boneId, float weight)
{
    for (int slot = 0; slot < MAX_BONE_INFLUENCE; ++slot) {
        if (vertex.boneIds[slot] < 0) {
            vertex.boneIds[slot] = boneId;
            vertex.weights[slot] = weight;
            return true;
        }
    }
    return false;
}

void extractBoneWeights(std::vector<Vertex>& vertices, const aiMesh& mesh, BoneBindingMap& bindings, int& boneCount)
{
    for (unsigned b = 0; b < mesh.mNumBones; ++b) {
        const aiBone* bone = mesh.mBones[b];
        const std::string name = toStdString(bone->mName);
        int boneId = 0;
        const auto found = bindings.find(name);
        if (found == bindings.end()) {
            boneId = boneCount;
            bindings.emplace(name, BoneBinding {boneId, toGlm(bone->mOffsetMatrix)});
            ++boneCount;
        } else {
            boneId = found->second.id;
        }
        for (unsigned w = 0; w < bone->mNumWeights; ++w) {
            const aiVertexWeight& weight = bone->mWeights[w];
            if (weight.mVertexId < vertices.size())
                addBoneInfluence(vertices[weight.mVertexId], boneId, weight.mWeight);
        }
    }
}

namespace {

bool isUsable(const glm::vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Any unit vector perpendicular to the unit vector n: the axis least aligned with n, with
// its n-component removed.
glm::vec3 anyPerpendicular(const glm::vec3& n)
{
    const glm::vec3 a = glm::abs(n);
    glm::vec3 axis(1.0f, 0.0f, 0.0f);
    if (a.y < a.x && a.y <= a.z)
        axis = glm::vec3(0.0f, 1.0f, 0.0f);
    else if (a.z < a.x && a.z < a.y)
        axis = glm::vec3(0.0f, 0.0f, 1.0f);
    return glm::normalize(axis - n * glm::dot(n, axis));
}

} // namespace

void computeTangents(std::vector<Vertex>& vertices, const std::vector<unsigned>& indices)
{
    const size_t count = vertices.size();
    for (size_t k = 0; k + 2 < indices.size(); k += 3) {
        const unsigned i0 = indices[k], i1 = indices[k + 1], i2 = indices[k + 2];
        if (i0 >= count || i1 >= count || i2 >= count)
            continue;
        Vertex& v0 = vertices[i0];
        Vertex& v1 = vertices[i1];
        Vertex& v2 = vertices[i2];
        const glm::vec3 e1 = v1.position - v0.position;
        const glm::vec3 e2 = v2.position - v0.position;
        const float dU1 = v1.texCoords.x - v0.texCoords.x;
        const float dV1 = v1.texCoords.y - v0.texCoords.y;
        const float dU2 = v2.texCoords.x - v0.texCoords.x;
        const float dV2 = v2.texCoords.y - v0.texCoords.y;
        const float f = 1.0f / (dU1 * dV2 - dU2 * dV1);
        // A triangle whose texture coordinates span no area says nothing about the tangent.
        if (!std::isfinite(f))
            continue;
        const glm::vec3 t = f * (dV2 * e1 - dV1 * e2);
        const glm::vec3 b = f * (dU1 * e2 - dU2 * e1);
        if (!isUsable(t) || !isUsable(b))
            continue;
        v0.tangent += t;
        v1.tangent += t;
        v2.tangent += t;
        v0.bitangent += b;
        v1.bitangent += b;
        v2.bitangent += b;
    }

    for (Vertex& vertex : vertices) {
        const float normalLength = glm::length(vertex.normal);
        const glm::vec3 n = (normalLength > 0.0f && std::isfinite(normalLength)) ? vertex.normal / normalLength
                                                                                 : glm::vec3(0.0f, 1.0f, 0.0f);
        const glm::vec3 accumulatedT = isUsable(vertex.tangent) ? vertex.tangent : glm::vec3(0.0f);
        const glm::vec3 accumulatedB = isUsable(vertex.bitangent) ? vertex.bitangent : glm::vec3(0.0f);

        glm::vec3 t = accumulatedT - n * glm::dot(n, accumulatedT);
        const float tLength = glm::length(t);
        // A tangent that is zero or (nearly) along the normal leaves no usable direction after
        // Gram-Schmidt; any perpendicular one still gives a valid frame.
        if (!(tLength > 1e-4f * glm::length(accumulatedT)) || !std::isfinite(tLength))
            t = anyPerpendicular(n);
        else
            t /= tLength;
        vertex.tangent = t;

        glm::vec3 b = glm::cross(n, t);
        if (glm::dot(b, accumulatedB) < 0.0f)
            b = -b;
        vertex.bitangent = b / glm::length(b);
    }
}

namespace {

struct TextureKind {
    aiTextureType type;
    const char* typeName;
};

void appendRequests(std::vector<TextureRequest>& requests, const aiMaterial& material, aiTextureType type,
    const char* typeName, const std::string& directory)
{
    const unsigned count = aiGetMaterialTextureCount(&material, type);
    for (unsigned index = 0; index < count; ++index) {
        aiString name;
        aiGetMaterialTexture(&material, type, index, &name);
        requests.push_back({texturePath(directory, portableTextureName(toStdString(name))), typeName});
    }
}

} // namespace

std::vector<TextureRequest> materialTextureRequests(const aiMaterial& material, const std::string& directory)
{
    std::vector<TextureRequest> requests;
    appendRequests(requests, material, aiTextureType_DIFFUSE, "diffuseTexture", directory);
    appendRequests(requests, material, aiTextureType_SPECULAR, "specularTexture", directory);
    // Height maps stand in for normal maps (OBJ's map_bump lands there).
    const bool hasNormals = aiGetMaterialTextureCount(&material, aiTextureType_NORMALS) > 0;
    appendRequests(requests, material, hasNormals ? aiTextureType_NORMALS : aiTextureType_HEIGHT, "normalTexture",
        directory);
    appendRequests(requests, material, aiTextureType_EMISSIVE, "emissionTexture", directory);
    return requests;
}

bool hasDiffuseTexture(const aiMaterial& material)
{
    return aiGetMaterialTextureCount(&material, aiTextureType_DIFFUSE) > 0;
}

float materialShininess(const aiMaterial& material)
{
    float shininess = 0.0f;
    if (aiGetMaterialFloatArray(&material, "$mat.shininess", 0, 0, &shininess, nullptr) == AI_SUCCESS)
        return shininess;
    return 32.0f;
}

} // namespace meshbuilder
