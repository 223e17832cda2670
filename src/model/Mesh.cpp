/*
 * Takes geometry from CPU arrays through GPU buffers to draw calls. The constructor stores the
 * arrays and measures their box, setMorphTargets may then blend the default weights into vertices,
 * setupMesh uploads the result, and releaseCpuCopies can drop the arrays after that. Drawing then
 * needs just the vertex array, the textures, the material and the remembered index count. Later
 * morph changes are blended on the CPU and written over the same vertex buffer; each blend starts
 * again from baseVertices, so rounding errors do not build up from one to the next.
 */
#include "model/Mesh.h"

#include "gpu/Bindings.h"
#include "gpu/Shader.h"

#include <GL/glew.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace {

// With a buffer bound to GL_ARRAY_BUFFER, GL reads the attribute calls' pointer argument as a byte
// offset into that buffer, hence the cast from a number.
const void* byteOffset(size_t offset) { return reinterpret_cast<const void*>(static_cast<uintptr_t>(offset)); }

// Built once: the shader's location cache is keyed by string, and a literal would make a new
// string on every draw.
const std::string hasEmission = "hasEmission";
const std::string hasNormalMap = "hasNormalMap";
const std::string hasSpecularMap = "hasSpecularMap";
const std::string diffuseSampler = "material.diffuseTexture";
const std::string specularSampler = "material.specularTexture";
const std::string normalSampler = "material.normalTexture";
const std::string emissionSampler = "material.emissionTexture";
const std::string metallicRoughnessSampler = "material.metallicRoughnessTexture";
const std::string occlusionSampler = "material.occlusionTexture";
const std::string shininessUniform = "material.shininess";
const std::string baseColorFactorUniform = "baseColorFactor";
const std::string specularStrengthUniform = "specularStrength";
const std::string emissiveFactorUniform = "emissiveFactor";
const std::string alphaCutoffUniform = "alphaCutoff";
const std::string hasVertexColors = "hasVertexColors";
// Stands in for the type of a null texture. Being a string object and not a literal, it lets draw
// bind a reference to either side without building a temporary.
const std::string noType;

const std::string& samplerFor(const std::string& type)
{
    if (type == "specularTexture")
        return specularSampler;
    if (type == "normalTexture")
        return normalSampler;
    if (type == "emissionTexture")
        return emissionSampler;
    if (type == "metallicRoughnessTexture")
        return metallicRoughnessSampler;
    if (type == "occlusionTexture")
        return occlusionSampler;
    // Any other type lands on the diffuse sampler. When several textures map to one sampler, the
    // last in the list wins, because draw sets the uniform again for each.
    return diffuseSampler;
}

GLenum drawModeOf(MeshPrimitive primitive)
{
    switch (primitive) {
    case MeshPrimitive::Points:
        return GL_POINTS;
    case MeshPrimitive::Lines:
        return GL_LINES;
    case MeshPrimitive::Triangles:
        break;
    }
    return GL_TRIANGLES;
}

float weightAt(const std::vector<float>& weights, std::size_t i) { return i < weights.size() ? weights[i] : 0.0f; }

glm::vec3 unitOr(const glm::vec3& v, const glm::vec3& fallback)
{
    const float length = glm::length(v);
    // A sum that cancels out to almost nothing has no direction to keep. NaN fails the first
    // comparison and infinity the second test, so both take the fallback.
    return length > 1e-12f && std::isfinite(length) ? v / length : fallback;
}

} // namespace

Mesh::Mesh(std::vector<Vertex> vertices, std::vector<unsigned> indices, std::vector<std::shared_ptr<Texture>> textures)
    : vertices(std::move(vertices))
    , indices(std::move(indices))
    , textures(std::move(textures))
    , shininess(32.0f)
{
    // The parameters hide the members and have been moved from, so this-> is needed: the bare name
    // would be the emptied parameter. Without vertices the centre and box stay at zero.
    if (this->vertices.empty())
        return;
    glm::vec3 low = this->vertices.front().position;
    glm::vec3 high = low;
    for (const Vertex& vertex : this->vertices) {
        low = glm::min(low, vertex.position);
        high = glm::max(high, vertex.position);
    }
    centre = 0.5f * (low + high);
    boundsLow = low;
    boundsHigh = high;
}

bool Mesh::needsAlphaCut() const
{
    if (material.alphaCutoff <= 0.0f)
        return false;
    // Decided before any texture is looked at. True means that the cut may remove something, not
    // that it does.
    if (material.alphaCutoff != bindings::alphaCut || !colors.empty() || material.baseColorFactor.a < 1.0f)
        return true;
    bool hasDiffuse = false;
    for (const std::shared_ptr<Texture>& texture : textures) {
        if (!texture || texture->type != "diffuseTexture")
            continue;
        hasDiffuse = true;
        if (texture->hasCutTexels)
            return true;
    }
    // Null entries were skipped above, so a list holding nothing but those counts as having no
    // diffuse texture.
    return !hasDiffuse;
}

void Mesh::setMorphTargets(std::vector<MorphTarget> targets, std::vector<float> defaultWeights)
{
    morphTargets = std::move(targets);
    defaultMorphWeights = std::move(defaultWeights);
    shownMorphWeights.clear();
    baseVertices.clear();
    if (morphTargets.empty())
        return;
    // Whatever vertices holds at this point becomes the base, so it must be the unblended shape.
    // The copy has to be made before the blend below overwrites vertices.
    baseVertices = vertices;
    // All zero is what the base vertices show already.
    shownMorphWeights.assign(morphTargets.size(), 0.0f);
    blendMorphTargets(defaultMorphWeights);
}

bool Mesh::blendMorphTargets(const std::vector<float>& weights)
{
    if (morphTargets.empty())
        return false;
    // Compared target by target: with {0.5, 0} shown, the list {0.5} is the same, since its
    // missing second weight reads as 0. Weights beyond the number of targets are ignored.
    bool same = true;
    for (std::size_t t = 0; t < morphTargets.size() && same; ++t)
        same = weightAt(weights, t) == shownMorphWeights[t];
    if (same)
        return false;
    for (std::size_t t = 0; t < morphTargets.size(); ++t)
        shownMorphWeights[t] = weightAt(weights, t);
    ++morphRevision;

    // When the targets move positions only, normals, tangents and bitangents still equal the base
    // ones, so the loop below can leave them alone and skip the normalising.
    bool frameChanges = false;
    for (const MorphTarget& target : morphTargets)
        frameChanges = frameChanges || !target.normalOffsets.empty() || !target.tangentOffsets.empty();
    for (std::size_t v = 0; v < baseVertices.size() && v < vertices.size(); ++v) {
        const Vertex& base = baseVertices[v];
        Vertex& out = vertices[v];
        glm::vec3 position = base.position;
        glm::vec3 normal = base.normal;
        glm::vec3 tangent = base.tangent;
        // Offsets are added to the base as they come, and the weights need not sum to 1: a base x
        // of 1 with offsets 2 at weight 0.5 and -1 at weight 1 ends at 1 + 1 - 1 = 1.
        for (std::size_t t = 0; t < morphTargets.size(); ++t) {
            const float w = shownMorphWeights[t];
            if (w == 0.0f)
                continue;
            const MorphTarget& target = morphTargets[t];
            if (v < target.positionOffsets.size())
                position += w * target.positionOffsets[v];
            if (v < target.normalOffsets.size())
                normal += w * target.normalOffsets[v];
            if (v < target.tangentOffsets.size())
                tangent += w * target.tangentOffsets[v];
        }
        out.position = position;
        if (!frameChanges)
            continue;
        out.normal = unitOr(normal, base.normal);
        out.tangent = unitOr(tangent, base.tangent);
        // The bitangent follows the new frame and keeps the side the base one was on.
        const float handedness = glm::dot(glm::cross(base.normal, base.tangent), base.bitangent) < 0.0f ? -1.0f : 1.0f;
        out.bitangent = unitOr(handedness * glm::cross(out.normal, out.tangent), base.bitangent);
    }
    return true;
}

void Mesh::showMorphWeights(const std::vector<float>& weights)
{
    // The blend stands first so that it runs even before there is a buffer; setupMesh then uploads
    // what it left in vertices.
    if (!blendMorphTargets(weights) || vbo == 0)
        return;
    // Rewrites the whole store in place, so vertices must still have the size setupMesh allocated.
    // It goes by buffer name and leaves the current bindings untouched, but needs the GL context.
    glNamedBufferSubData(vbo, 0, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data());
}

void Mesh::releaseCpuCopies(bool keepVertices)
{
    // The count is taken before the array is emptied. On a second call indexCount returns the
    // remembered number, so it is not overwritten with 0.
    releasedIndices = indexCount();
    // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
    std::vector<unsigned>().swap(indices);
    std::vector<glm::vec4>().swap(colors);
    if (keepVertices || hasMorphTargets())
        return;
    releasedVertices = vertexCount();
    std::vector<Vertex>().swap(vertices);
}

void Mesh::setupMesh()
{
    // A second upload replaces the first; the owners delete what it made.
    GLuint name = 0;
    glGenVertexArrays(1, &name);
    vao = GlVertexArray(name);
    // Bound before the rest because the vertex array records the attribute layout and the index
    // buffer binding made while it is current.
    glBindVertexArray(vao);

    glGenBuffers(1, &name);
    vbo = GlBuffer(name);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
        GL_STATIC_DRAW);

    glGenBuffers(1, &name);
    ebo = GlBuffer(name);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned)),
        indices.data(), GL_STATIC_DRAW);

    // Each pointer call captures the buffer bound to GL_ARRAY_BUFFER at that moment. The vertex
    // buffer therefore has to stay bound through all of these, and the colour buffer may be bound
    // only after them.
    constexpr GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(bindings::attribPosition);
    glVertexAttribPointer(bindings::attribPosition, 3, GL_FLOAT, GL_FALSE, stride, byteOffset(offsetof(Vertex, position)));
    glEnableVertexAttribArray(bindings::attribNormal);
    glVertexAttribPointer(bindings::attribNormal, 3, GL_FLOAT, GL_FALSE, stride, byteOffset(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(bindings::attribTexCoords);
    glVertexAttribPointer(
        bindings::attribTexCoords, 2, GL_FLOAT, GL_FALSE, stride, byteOffset(offsetof(Vertex, texCoords)));
    glEnableVertexAttribArray(bindings::attribTangent);
    glVertexAttribPointer(bindings::attribTangent, 3, GL_FLOAT, GL_FALSE, stride, byteOffset(offsetof(Vertex, tangent)));
    glEnableVertexAttribArray(bindings::attribBitangent);
    glVertexAttribPointer(
        bindings::attribBitangent, 3, GL_FLOAT, GL_FALSE, stride, byteOffset(offsetof(Vertex, bitangent)));
    glEnableVertexAttribArray(bindings::attribBoneIds);
    glVertexAttribIPointer(bindings::attribBoneIds, 4, GL_INT, stride, byteOffset(offsetof(Vertex, boneIds)));
    glEnableVertexAttribArray(bindings::attribWeights);
    glVertexAttribPointer(bindings::attribWeights, 4, GL_FLOAT, GL_FALSE, stride, byteOffset(offsetof(Vertex, weights)));

    colorBuffer.reset();
    // Colours are used only when there is exactly one per vertex. Otherwise colorBuffer stays
    // empty, which is how draw knows to report no vertex colours.
    if (colors.size() == vertices.size() && !colors.empty()) {
        glGenBuffers(1, &name);
        colorBuffer = GlBuffer(name);
        glBindBuffer(GL_ARRAY_BUFFER, colorBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(colors.size() * sizeof(glm::vec4)), colors.data(),
            GL_STATIC_DRAW);
        glEnableVertexAttribArray(bindings::attribColor);
        glVertexAttribPointer(bindings::attribColor, 4, GL_FLOAT, GL_FALSE, sizeof(glm::vec4), nullptr);
    }

    // The vertex array records its index buffer, so it is unbound first.
    glBindVertexArray(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void Mesh::draw(Shader& shader)
{
    // Cleared first because the loop below only ever raises these flags.
    shader.setInt(hasEmission, 0);
    shader.setInt(hasNormalMap, 0);
    shader.setInt(hasSpecularMap, 0);
    for (size_t i = 0; i < textures.size(); ++i) {
        const GLint unit = static_cast<GLint>(bindings::firstMaterialUnit + i);
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        // A null texture still takes up its unit and binds 0 there, so a texture left by an
        // earlier mesh does not stay on it.
        glBindTexture(GL_TEXTURE_2D, textures[i] ? textures[i]->id : 0);
        const std::string& type = textures[i] ? textures[i]->type : noType;
        if (type == "normalTexture")
            shader.setInt(hasNormalMap, 1);
        else if (type == "emissionTexture")
            shader.setInt(hasEmission, 1);
        else if (type == "specularTexture")
            shader.setInt(hasSpecularMap, 1);
        shader.setInt(samplerFor(type), unit);
    }
    shader.setFloat(shininessUniform, shininess);
    // Every draw sets every factor: a program keeps its uniforms from one mesh to the next.
    glUniform4fv(shader.getUniformLocation(baseColorFactorUniform), 1, &material.baseColorFactor[0]);
    shader.setFloat(specularStrengthUniform, material.specularStrength);
    shader.setVec3(emissiveFactorUniform, material.emissiveFactor);
    shader.setFloat(alphaCutoffUniform, material.alphaCutoff);
    shader.setInt(hasVertexColors, colorBuffer != 0 ? 1 : 0);

    glBindVertexArray(vao);
    if (primitive == MeshPrimitive::Points) {
        // Fixed-size points: nothing else in the frame draws points, so 1 is put back after.
        glPointSize(pointSize);
        // Uses indexCount() since the indices may have been released by now. The null pointer
        // means offset 0 in the index buffer that the vertex array recorded.
        glDrawElements(GL_POINTS, static_cast<GLsizei>(indexCount()), GL_UNSIGNED_INT, nullptr);
        glPointSize(1.0f);
    } else {
        glDrawElements(drawModeOf(primitive), static_cast<GLsizei>(indexCount()), GL_UNSIGNED_INT, nullptr);
    }
    glBindVertexArray(0);
}
