/*
 * Asks meshes built only in memory whether they need the alpha cut; nothing is uploaded or drawn.
 * The answer weighs the material's cutoff against the sources of alpha: the diffuse map, the base
 * colour and the vertex colours.
 */
#include "model/Mesh.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct AlphaCutCase {
    const char* name;
    bool hasDiffuse;
    bool diffuseHasCutTexels;
    float alphaCutoff;
    float baseAlpha;
    bool vertexColours;
    bool needsCut;
};

class MeshAlphaCut : public ::testing::TestWithParam<AlphaCutCase> {};

// Which lighting program draws a mesh: the one with the cut only where the cut can remove
// something, since the other lets the driver test depth before shading.
TEST_P(MeshAlphaCut, TheCutProgramDrawsWhatTheCutCanTouch)
{
    const AlphaCutCase& c = GetParam();
    std::vector<std::shared_ptr<Texture>> textures;
    if (c.hasDiffuse) {
        textures.push_back(std::make_shared<Texture>());
        textures.back()->type = "diffuseTexture";
        textures.back()->hasCutTexels = c.diffuseHasCutTexels;
    }
    Mesh mesh(std::vector<Vertex>(3), {0, 1, 2}, textures);
    mesh.material.alphaCutoff = c.alphaCutoff;
    mesh.material.baseColorFactor.a = c.baseAlpha;
    // These colours have alpha 1, yet VertexColoursMayCarryAlpha expects the cut: their presence
    // is enough.
    if (c.vertexColours)
        mesh.colors.assign(3, glm::vec4(1.0f));
    EXPECT_EQ(mesh.needsAlphaCut(), c.needsCut);
}

constexpr float townCut = bindings::alphaCut;

// A cutoff of 0 overrides the rest: that row has holes, base alpha 0.3 and vertex colours and
// still expects no cut. A false hasCutTexels rules the cut out only at the town's cut, so a cutoff
// of 0.5 needs it all the same.
INSTANTIATE_TEST_SUITE_P(Meshes, MeshAlphaCut,
    ::testing::Values(AlphaCutCase {"TownMapWithoutHoles", true, false, townCut, 1.0f, false, false},
        AlphaCutCase {"TownMapWithHoles", true, true, townCut, 1.0f, false, true},
        AlphaCutCase {"NoDiffuseMap", false, false, townCut, 1.0f, false, true},
        AlphaCutCase {"OpaqueMaterialIgnoresHoles", true, true, 0.0f, 0.3f, true, false},
        AlphaCutCase {"MaskCutsAboveTheTownsCut", true, false, 0.5f, 1.0f, false, true},
        AlphaCutCase {"VertexColoursMayCarryAlpha", true, false, townCut, 1.0f, true, true},
        AlphaCutCase {"TranslucentBaseColour", true, false, townCut, 0.5f, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
