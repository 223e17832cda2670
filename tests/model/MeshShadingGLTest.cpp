#include "gpu/Shader.h"
#include "model/Mesh.h"

#include "model/LightingProgramSuite.h"
#include "support/GLTestEnvironment.h"
#include "support/OffscreenTarget.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using gltest::GLTest;

constexpr int size = 32;

// A square filling the viewport (identity matrices), facing +z, with a full tangent frame.
std::vector<Vertex> screenSquare()
{
    const glm::vec3 corners[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    std::vector<Vertex> vertices(4);
    for (int i = 0; i < 4; ++i) {
        vertices[i].position = corners[i];
        vertices[i].normal = {0, 0, 1};
        vertices[i].texCoords = {corners[i].x * 0.5f + 0.5f, corners[i].y * 0.5f + 0.5f};
        vertices[i].tangent = {1, 0, 0};
        vertices[i].bitangent = {0, 1, 0};
    }
    return vertices;
}

std::shared_ptr<Texture> solidTexture(unsigned char r, unsigned char g, unsigned char b, const std::string& type)
{
    auto texture = std::make_shared<Texture>();
    texture->id = GlTexture::create();
    glBindTexture(GL_TEXTURE_2D, texture->id);
    const unsigned char pixel[4] = {r, g, b, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    texture->type = type;
    texture->width = texture->height = 1;
    return texture;
}

// The lit pass on a mesh lit by a sun straight behind the eye, with only the sun's specular
// term switched on: the colour at the centre of the square is the mesh's specular colour.
class SpecularHighlight : public LightingProgramSuite {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        target = std::make_unique<gltest::OffscreenTarget>(size, size);
        ASSERT_TRUE(target->complete());

        lightFlatly(glm::vec3(0.0f), glm::vec3(1.0f));
        program->setMat4("viewProjMatrix", glm::mat4(1.0f));
    }

    void TearDown() override
    {
        target.reset();
        unlight();
        GLTest::TearDown();
    }

    // Draws the mesh after `stray` was left bound to every material unit by an earlier draw,
    // and returns the red value at the centre.
    int centreRed(Mesh& mesh, const std::shared_ptr<Texture>& stray)
    {
        for (GLenum unit = 0; unit < 4; ++unit) {
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, stray->id);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer());
        glViewport(0, 0, size, size);
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        program->use();
        mesh.draw(*program);
        unsigned char pixel[4] = {};
        glReadPixels(size / 2, size / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        EXPECT_EQ(pixel[2], pixel[0]) << "the square was drawn over the blue clear colour";
        return pixel[0];
    }

    std::unique_ptr<gltest::OffscreenTarget> target;
};

struct HighlightCase {
    const char* name;
    std::vector<std::pair<std::string, unsigned char>> textures; // type, grey level
    unsigned char stray;                                         // what an earlier draw left bound
    int expectedRed;
};

class HighlightTable : public SpecularHighlight, public ::testing::WithParamInterface<HighlightCase> {};

TEST_P(HighlightTable, OnlyTheMeshsOwnSpecularMapGivesHighlights)
{
    const HighlightCase& c = GetParam();
    std::vector<std::shared_ptr<Texture>> textures;
    for (const auto& [type, grey] : c.textures)
        textures.push_back(type == "normalTexture" ? solidTexture(128, 128, 255, type) : solidTexture(grey, grey, grey, type));
    Mesh mesh(screenSquare(), {0, 1, 2, 0, 2, 3}, textures);
    mesh.setupMesh();
    const auto stray = solidTexture(c.stray, c.stray, c.stray, "specularTexture");
    EXPECT_NEAR(centreRed(mesh, stray), c.expectedRed, 3);
}

INSTANTIATE_TEST_SUITE_P(Materials, HighlightTable,
    ::testing::Values(HighlightCase {"WhiteSpecularMap", {{"diffuseTexture", 255}, {"specularTexture", 255}}, 0, 255},
        HighlightCase {"GreySpecularMap", {{"diffuseTexture", 255}, {"specularTexture", 100}}, 255, 100},
        // Without a specular map the mesh has no highlights, whatever is bound where the map would be.
        HighlightCase {"NoSpecularMapAfterAWhiteOne", {{"diffuseTexture", 255}}, 255, 0},
        HighlightCase {"NoSpecularMapAfterABlackOne", {{"diffuseTexture", 255}}, 0, 0},
        HighlightCase {"NormalMapButNoSpecularMap", {{"diffuseTexture", 255}, {"normalTexture", 0}}, 255, 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
