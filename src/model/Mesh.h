#pragma once

#include "gpu/GlObject.h"
#include "gpu/Texture.h"
#include "model/MeshMaterial.h"
#include "model/MeshPrimitive.h"
#include "model/Vertex.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <memory>
#include <vector>

class Shader;

// One drawable piece of a model: vertices and 32-bit indices uploaded once into a vertex
// array with its two buffers, the material's textures and shininess. Construction only keeps
// the data (any thread may do it); setupMesh uploads it on the GL thread. The mesh owns its
// vertex array and buffers and deletes them when it goes; a move carries them along and leaves
// the moved-from mesh with none, so only one of the two deletes them.
class Mesh {
public:
    Mesh(std::vector<Vertex> vertices, std::vector<unsigned> indices, std::vector<std::shared_ptr<Texture>> textures);
    Mesh(Mesh&&) noexcept = default;
    Mesh& operator=(Mesh&&) noexcept = default;
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // Creates and fills the vertex array and its two buffers; needs a current GL context.
    void setupMesh();
    // Keeps the vertices as the morph targets' base and shows the given default weights; before
    // setupMesh, so the upload holds the blend.
    void setMorphTargets(std::vector<MorphTarget> targets, std::vector<float> defaultWeights);
    // Blends the base vertices with the targets by these weights (missing weights count as 0)
    // into vertices; false, touching nothing, when they are the weights shown already or the
    // mesh has no targets. No GL call.
    bool blendMorphTargets(const std::vector<float>& weights);
    // The same, and puts the blend into the vertex buffer once it exists.
    void showMorphWeights(const std::vector<float>& weights);
    bool hasMorphTargets() const { return !morphTargets.empty(); }
    // Frees the CPU copies the GPU now holds: the indices and vertex colours, and the vertices
    // unless the mesh has morph targets (their blends are made from them on the CPU) or they are
    // to be kept. The counts stay readable; vertices is empty after it. After setupMesh.
    void releaseCpuCopies(bool keepVertices = false);
    // How many vertices and indices the buffers hold, kept or released.
    std::size_t vertexCount() const { return vertices.empty() ? releasedVertices : vertices.size(); }
    std::size_t indexCount() const { return indices.empty() ? releasedIndices : indices.size(); }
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
    // What the indices make; points are drawn pointSize pixels wide.
    MeshPrimitive primitive = MeshPrimitive::Triangles;
    static constexpr float pointSize = 4.0f;
    // The mesh's place among the import's meshes, which clips' morph tracks name it by.
    std::size_t importIndex = 0;
    // A mesh with morph targets keeps its own vertices apart and draws the blend: the targets,
    // the weights it shows without a clip, and the weights blended into vertices now.
    std::vector<MorphTarget> morphTargets;
    std::vector<float> defaultMorphWeights;
    std::vector<float> shownMorphWeights;
    std::vector<Vertex> baseVertices;
    // Counts the blends, so what keeps bounds of the vertices knows they moved.
    unsigned morphRevision = 0;
    // The middle of the vertices' bounding box in the model's space (the bind pose), and the box.
    glm::vec3 centre {0.0f};
    glm::vec3 boundsLow {0.0f};
    glm::vec3 boundsHigh {0.0f};
    // What releaseCpuCopies let go of.
    std::size_t releasedVertices = 0;
    std::size_t releasedIndices = 0;
    GlVertexArray vao;
    GlBuffer vbo;
    GlBuffer ebo;
    GlBuffer colorBuffer;
};
