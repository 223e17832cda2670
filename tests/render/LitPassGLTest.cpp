#include "render/LitPass.h"

#include "gpu/Shader.h"
#include "gpu/Texture.h"
#include "gpu/TextureSource.h"
#include "model/Model.h"
#include "model/SceneObject.h"
#include "render/FrameContext.h"
#include "render/LitDrawOrder.h"
#include "render/Renderer.h"

#include "support/GLTestEnvironment.h"
#include "support/TempDir.h"

#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using gltest::GLTest;

constexpr int viewSize = 256; // the test window's

// Quads facing +z, each 2 x 2 around its middle, with a texture of one alpha all over; the
// camera at the origin looks down -z.
class LitPassDrawing : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        testing::internal::CaptureStderr();
        buildLightingProgram(pass.program);
        buildLightingProgram(pass.opaqueProgram, noAlphaCutDefinition);
        const std::string errors = testing::internal::GetCapturedStderr();
        ASSERT_EQ(errors, "");
        dir.write("quad.obj", "v -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                              "vn 0 0 1\nf 1/1/1 2/2/1 3/3/1 4/4/1\n");
        opaque = textureOfAlpha("opaque.png", 255);
        holes = textureOfAlpha("holes.png", 0);
    }

    void TearDown() override
    {
        glUseProgram(0);
        glActiveTexture(GL_TEXTURE0);
        glDepthFunc(GL_LESS);
        GLTest::TearDown();
    }

    std::shared_ptr<Texture> textureOfAlpha(const char* name, unsigned char alpha)
    {
        const std::vector<unsigned char> pixels(4 * 4 * 4, alpha);
        EXPECT_TRUE(stbi_write_png(dir.file(name).c_str(), 4, 4, 4, pixels.data(), 16) != 0);
        auto texture = std::make_shared<Texture>();
        texture->type = "diffuseTexture";
        testing::internal::CaptureStdout();
        texture->upload(readTextureSource(dir.file(name), Texture::maxSize()));
        testing::internal::GetCapturedStdout();
        return texture;
    }

    // A quad at depth z (negative: in front of the camera) with the texture as its diffuse map.
    SceneObject& addQuad(float z, const std::shared_ptr<Texture>& texture)
    {
        testing::internal::CaptureStdout();
        models.push_back(std::make_unique<Model>(dir.file("quad.obj"), false));
        testing::internal::GetCapturedStdout();
        Model& model = *models.back();
        EXPECT_EQ(model.meshes.size(), 1u);
        for (Mesh& mesh : model.meshes)
            mesh.textures = {texture};
        SceneObject object;
        object.model = &model;
        object.modelMatrix = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, z));
        objects.push_back(object);
        return objects.back();
    }

    // Draws the objects and reads the window's depth at its middle, 0 (near) to 1 (far).
    float drawAndReadMiddleDepth()
    {
        FrameContext frame;
        frame.width = viewSize;
        frame.height = viewSize;
        frame.projection = glm::perspective(glm::radians(60.0f), 1.0f, 0.1f, 100.0f);
        frame.viewProjection = frame.projection * frame.view;
        pass.draw(frame, objects, renderer);
        glFinish();
        float depth = -1.0f;
        glReadPixels(viewSize / 2, viewSize / 2, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        return depth;
    }

    static float depthOf(float z)
    {
        const glm::vec4 clip = glm::perspective(glm::radians(60.0f), 1.0f, 0.1f, 100.0f) * glm::vec4(0, 0, z, 1);
        return 0.5f * clip.z / clip.w + 0.5f;
    }

    TempDir dir;
    LitPass pass;
    Renderer renderer;
    std::shared_ptr<Texture> opaque;
    std::shared_ptr<Texture> holes;
    std::vector<std::unique_ptr<Model>> models;
    std::vector<SceneObject> objects;
};

struct LayerCase {
    const char* name;
    // In list order: depth and whether its texture has holes.
    float firstZ;
    bool firstHoles;
    float secondZ;
    bool secondHoles;
    // The depth that should win in the middle.
    float visibleZ;
};

// Opaque meshes go first with the program that has no cut, nearest first; meshes with holes
// follow with the cut. Whatever the list order, the picture is the one the cut alone gives.
const LayerCase layerCases[] = {
    {"HolesInFrontOfOpaque", -2.0f, true, -4.0f, false, -4.0f},
    {"OpaqueInFrontOfHoles", -4.0f, true, -2.0f, false, -2.0f},
    {"OpaqueListedFarFirst", -4.0f, false, -2.0f, false, -2.0f},
    {"OpaqueListedNearFirst", -2.0f, false, -4.0f, false, -2.0f},
    {"OnlyHoles", -2.0f, true, -4.0f, true, 1.0f},
};

class LitPassLayers : public LitPassDrawing, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(LitPassLayers, TheCutRemovesExactlyTheHoles)
{
    const LayerCase& c = GetParam();
    addQuad(c.firstZ, c.firstHoles ? holes : opaque);
    addQuad(c.secondZ, c.secondHoles ? holes : opaque);
    const float expected = c.visibleZ > 0.0f ? 1.0f : depthOf(c.visibleZ);
    EXPECT_NEAR(drawAndReadMiddleDepth(), expected, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Layers, LitPassLayers, ::testing::ValuesIn(layerCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LitPassDrawing, PlansOpaqueMeshesNearestFirstAndTheRestInListOrder)
{
    addQuad(-6.0f, opaque);
    addQuad(-3.0f, holes);
    addQuad(-2.0f, opaque);
    addQuad(-9.0f, holes);
    addQuad(-4.0f, opaque);
    objects.push_back(SceneObject()); // no model: nothing to draw
    // A mesh without a diffuse texture samples whatever its unit holds: it keeps the cut.
    SceneObject& bare = addQuad(-1.0f, opaque);
    bare.model->meshes[0].textures.clear();

    LitDrawPlan plan;
    planLitDraws(objects, glm::vec3(0.0f), plan);
    std::vector<float> opaqueZ;
    for (const LitDraw& draw : plan.opaque)
        opaqueZ.push_back(draw.object->modelMatrix[3].z);
    std::vector<float> cutZ;
    for (const LitDraw& draw : plan.alphaTested)
        cutZ.push_back(draw.object->modelMatrix[3].z);
    EXPECT_EQ(opaqueZ, (std::vector<float> {-2.0f, -4.0f, -6.0f}));
    EXPECT_EQ(cutZ, (std::vector<float> {-3.0f, -9.0f, -1.0f}));
}

} // namespace
