#pragma once

#include "gpu/Texture.h"
#include "model/MeshMaterial.h"
#include "model/Vertex.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

class Shader;

// One drawable piece of a model: vertices and 32-bit indices uploaded once into a vertex
// array with its two buffers, the material's textures and shininess. Construction only keeps
// the data (any thread may do it); setupMesh uploads it on the GL thread. The GL objects live
// until the context goes, so a move simply carries the handles along.
class Mesh {
public:
    Mesh(std::vector<Vertex> vertices, std::vector<unsigned> indices, std::vector<std::shared_ptr<Texture>> textures);
    Mesh(Mesh&&) noexcept = default;
    Mesh& operator=(Mesh&&) noexcept = default;
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // Creates and fills the vertex array and its two buffers; needs a current GL context.
    void setupMesh();
    // Binds the textures from unit 0 upward, sets the material uniforms through the shader's
    // location cache and draws; the caller has made the shader's program current.
    void draw(Shader& shader);
    // Whether the lighting program's alpha cut can remove any of it: some diffuse texture has a
    // texel under the cut, or there is no diffuse texture (the sampler then reads whatever
    // its unit holds). A material cut other than the town's, vertex colours or a base colour
    // with alpha always count; a material that cuts nothing never does.
    bool needsAlphaCut() const;

    std::vector<Vertex> vertices;
    std::vector<unsigned> indices;
    std::vector<std::shared_ptr<Texture>> textures;
    float shininess = 32.0f;
    // The material's factors (neutral for the town's meshes) and a user model's vertex colours,
    // one per vertex or none; they get a buffer of their own so the vertex record stays as it is.
    MeshMaterial material;
    std::vector<glm::vec4> colors;
    // The middle of the vertices' bounding box in the model's space (the bind pose).
    glm::vec3 centre {0.0f};
    unsigned vao = 0;
    unsigned vbo = 0;
    unsigned ebo = 0;
    unsigned colorBuffer = 0;
};
