#include "gpu/Texture.h"
#include "model/Model.h"
#include "scene/UserModelImport.h"

#include "model/GltfFixtures.h"
#include "model/LightingProgramSuite.h"
#include "support/OffscreenTarget.h"
#include "support/TempDir.h"

#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int side = 32;

// glTF's texture coordinate (0, 0) is the image's top-left: a map whose top row is red and
// bottom row blue, on the fixtures' square (v 0 along its top edge), shows red above blue when
// opened by the viewer's user-model path, from a .gltf with a data URI and from a GLB's chunk.
class GltfTextureOrientation : public LightingProgramSuite, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        target = std::make_unique<gltest::OffscreenTarget>(side, side, true);
        ASSERT_TRUE(target->complete());
        lightFlatly(glm::vec3(1.0f), glm::vec3(0.0f));
    }

    void TearDown() override
    {
        target.reset();
        unlight();
        GLTest::TearDown();
    }

    // The square fills the view exactly; the picture's rows read bottom first.
    std::vector<unsigned char> draw(Model& model)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer());
        glViewport(0, 0, side, side);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LESS);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        program->use();
        program->setMat4("viewProjMatrix", glm::ortho(0.0f, 1.0f, 0.0f, 1.0f, -100.0f, 100.0f));
        program->setInt("isAnimated", 0);
        model.draw(*program);
        std::vector<unsigned char> pixels(side * side * 4);
        glReadPixels(0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glDisable(GL_DEPTH_TEST);
        return pixels;
    }

    std::unique_ptr<gltest::OffscreenTarget> target;
};

TEST_P(GltfTextureOrientation, TheImagesTopRowIsDrawnAtTheTop)
{
    const bool binary = GetParam();
    const unsigned char red[3] = {255, 0, 0};
    const unsigned char blue[3] = {0, 0, 255};
    const std::string png = gltffixtures::twoRowPng(red, blue);
    gltffixtures::GltfBuilder builder;
    const std::string primitive = gltffixtures::squarePrimitive(builder);
    const std::string start = "\"scene\":0,\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"mesh\":0}],\"meshes\":[{\"primitives\":["
        + primitive + "]}],\"materials\":[{\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":0}}}],"
                      "\"textures\":[{\"source\":0}],";
    TempDir dir;
    std::string path;
    if (binary) {
        const int image = builder.view(png);
        path = dir.write("rows.glb",
            builder.glb(start + "\"images\":[{\"bufferView\":" + std::to_string(image) + ",\"mimeType\":\"image/png\"}],"));
    } else {
        path = dir.write("rows.gltf",
            builder.document(start + "\"images\":[{\"uri\":\"" + gltffixtures::dataUri("image/png", png) + "\"}],"));
    }
    UserModelImport import = importUserModel(path, Texture::maxSize());
    ASSERT_TRUE(import.ok()) << import.error;
    testing::internal::CaptureStdout();
    Model model(std::move(import.model));
    testing::internal::GetCapturedStdout();
    const std::vector<unsigned char> picture = draw(model);
    // Rows a quarter from the top and from the bottom: the two texels' centres.
    auto pixel = [&](int y) { return &picture[(static_cast<std::size_t>(y) * side + side / 2) * 4]; };
    const unsigned char* top = pixel(side * 3 / 4);
    const unsigned char* bottom = pixel(side / 4);
    EXPECT_GT(top[0], 200);
    EXPECT_LT(top[2], 60) << "the quad's top shows the image's top row";
    EXPECT_LT(bottom[0], 60);
    EXPECT_GT(bottom[2], 200);
}

INSTANTIATE_TEST_SUITE_P(Files, GltfTextureOrientation, ::testing::Values(false, true),
    [](const auto& info) { return std::string(info.param ? "Glb" : "Gltf"); });

} // namespace
