/*
 * Holds a mesh's data on the CPU side, uploads it to the GL and draws it with its material. The
 * constructor takes the arrays and works out the centre, without a GL call. setupMesh must run
 * before draw, which binds the vertex array made there and takes its index count from the vector
 * still in memory. Vertex colours have to be in place before setupMesh, since it alone makes the
 * colour buffer whose handle tells draw whether the mesh has any. needsAlphaCut reads only the
 * material, the colours and the textures' flags.
 */
#include "model/Mesh.h"

#include "gpu/Bindings.h"
#include "gpu/Shader.h"

#include <GL/glew.h>

#include <cstddef>
#include <cstdint>
#include <utility>

namespace {

// The GL takes a byte offset into the bound buffer through a parameter typed as a pointer.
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
const std::string shininessUniform = "material.shininess";
const std::string baseColorFactorUniform = "baseColorFactor";
const std::string specularStrengthUniform = "specularStrength";
const std::string emissiveFactorUniform = "emissiveFactor";
const std::string alphaCutoffUniform = "alphaCutoff";
const std::string hasVertexColors = "hasVertexColors";
const std::string noType;

// Any type not named here, the empty one of a missing texture included, goes to the diffuse
// sampler.
const std::string& samplerFor(const std::string& type)
{
    if (type == "specularTexture")
        return specularSampler;
    if (type == "normalTexture")
        return normalSampler;
    if (type == "emissionTexture")
        return emissionSampler;
    return diffuseSampler;
}

} // namespace

Mesh::Mesh(std::vector<Vertex> vertices, std::vector<unsigned> indices, std::vector<std::shared_ptr<Texture>> textures)
    : vertices(std::move(vertices))
    , indices(std::move(indices))
    , textures(std::move(textures))
    , shininess(32.0f)
{
    // The parameters hide the members of the same name and have been moved from, hence this->
    // throughout the body. A mesh without vertices keeps its centre at the origin.
    if (this->vertices.empty())
        return;
    // Starting from the first vertex rather than from zero keeps the origin out of the box: x
    // values of 2 and 6 give a centre at 4, not 3.
    glm::vec3 low = this->vertices.front().position;
    glm::vec3 high = low;
    for (const Vertex& vertex : this->vertices) {
        low = glm::min(low, vertex.position);
        high = glm::max(high, vertex.position);
    }
    centre = 0.5f * (low + high);
}

bool Mesh::needsAlphaCut() const
{
    if (material.alphaCutoff <= 0.0f)
        return false;
    // The textures' flags are asked only when the cut equals the shared one exactly and neither
    // vertex colours nor the base colour can lower the alpha, as a flag describes the texture
    // alone.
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
    // Missing textures and other types were passed over, so a mesh with nothing but a normal map
    // ends here with true.
    return !hasDiffuse;
}

void Mesh::setupMesh()
{
    glGenVertexArrays(1, &vao);
    // The vertex array is bound before anything else so that it records the index buffer and the
    // attribute layout set up below.
    glBindVertexArray(vao);

    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
        GL_STATIC_DRAW);

    glGenBuffers(1, &ebo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned)),
        indices.data(), GL_STATIC_DRAW);

    constexpr GLsizei stride = sizeof(Vertex);
    // Each pointer call stores the buffer bound to GL_ARRAY_BUFFER at that moment, so all
    // attributes of the Vertex record are set before the colour buffer takes over that binding.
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
    // The integer variant hands the bone ids to the shader as integers; the plain call would
    // convert them to floats.
    glVertexAttribIPointer(bindings::attribBoneIds, 4, GL_INT, stride, byteOffset(offsetof(Vertex, boneIds)));
    glEnableVertexAttribArray(bindings::attribWeights);
    glVertexAttribPointer(bindings::attribWeights, 4, GL_FLOAT, GL_FALSE, stride, byteOffset(offsetof(Vertex, weights)));

    // A colour list of another length is not uploaded, since a shorter one would let the draw read
    // past its end. The handle then stays 0 and draw reports no vertex colours.
    if (colors.size() == vertices.size() && !colors.empty()) {
        glGenBuffers(1, &colorBuffer);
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
    // The flags are cleared first because the program still holds those of the previous mesh; the
    // loop raises the ones this mesh has a texture for.
    shader.setInt(hasEmission, 0);
    shader.setInt(hasNormalMap, 0);
    shader.setInt(hasSpecularMap, 0);
    for (size_t i = 0; i < textures.size(); ++i) {
        const GLint unit = static_cast<GLint>(bindings::firstMaterialUnit + i);
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        // A missing texture still takes up its unit, and binding 0 there removes what an earlier
        // mesh left.
        glBindTexture(GL_TEXTURE_2D, textures[i] ? textures[i]->id : 0);
        const std::string& type = textures[i] ? textures[i]->type : noType;
        if (type == "normalTexture")
            shader.setInt(hasNormalMap, 1);
        else if (type == "emissionTexture")
            shader.setInt(hasEmission, 1);
        else if (type == "specularTexture")
            shader.setInt(hasSpecularMap, 1);
        // The unit follows the position in the list, and when two entries share a type the later
        // one's unit stays in the sampler.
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
    // The null pointer is an offset of 0 into the index buffer that the vertex array recorded.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
}
