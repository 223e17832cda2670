#include "animation/Animator.h"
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

#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string testModels = "/usr/share/assimp/models/";

constexpr int width = 64;
constexpr int height = 48;

using Pixel = std::array<int, 3>;

// The lighting program with the sun's ambient term alone at full strength: a lit fragment shows
// its base colour (map x factor x vertex colour) unchanged, so a test reads the material back.
class UserModelDrawing : public LightingProgramSuite {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        target = std::make_unique<gltest::OffscreenTarget>(width, height, true);
        ASSERT_TRUE(target->complete());
        lightFlatly(glm::vec3(1.0f), glm::vec3(0.0f));
    }

    void TearDown() override
    {
        target.reset();
        unlight();
        GLTest::TearDown();
    }

    // Imports as the viewer does (worker step, then the upload), printing nothing.
    std::unique_ptr<Model> upload(UserModelImport& import)
    {
        testing::internal::CaptureStdout();
        auto model = std::make_unique<Model>(std::move(import.model));
        uploadOutput = testing::internal::GetCapturedStdout();
        return model;
    }

    // Draws the model seen along -z through an orthographic box, and reads the whole picture.
    std::vector<unsigned char> draw(Model& model, const glm::vec2& low, const glm::vec2& high,
        const std::vector<glm::mat4>* boneMatrices = nullptr)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer());
        glViewport(0, 0, width, height);
        // Earlier tests of the program may leave the sky's depth state behind (no writes, less
        // or equal); without writes the clear would not reach the depth buffer either.
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LESS);
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        program->use();
        program->setMat4("viewProjMatrix", glm::ortho(low.x, high.x, low.y, high.y, -100.0f, 100.0f));
        if (boneMatrices != nullptr) {
            program->setInt("isAnimated", 1);
            glUniformMatrix4fv(program->getUniformLocation("boneMatrices[0]"), static_cast<GLsizei>(boneMatrices->size()),
                GL_FALSE, &(*boneMatrices)[0][0][0]);
        } else {
            program->setInt("isAnimated", 0);
        }
        model.draw(*program);
        std::vector<unsigned char> pixels(width * height * 4);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glDisable(GL_DEPTH_TEST);
        return pixels;
    }

    static Pixel at(const std::vector<unsigned char>& pixels, int x, int y)
    {
        const std::size_t i = (static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }

    static void expectColour(const Pixel& actual, const Pixel& expected, const char* where)
    {
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(actual[c], expected[c], 3) << where << ", channel " << c;
    }

    std::unique_ptr<gltest::OffscreenTarget> target;
    std::string uploadOutput;
};

const Pixel clearBlue {0, 0, 255};

// The view spans x 0..4 and y -1..2 over 64 x 48 pixels: 16 pixels a unit.
const glm::vec2 viewLow(0.0f, -1.0f);
const glm::vec2 viewHigh(4.0f, 2.0f);
int column(float x) { return static_cast<int>((x - viewLow.x) * 16.0f); }
int row(float y) { return static_cast<int>((y - viewLow.y) * 16.0f); }

std::string baseColourMaterial(const char* factor)
{
    return std::string("{\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":0},\"baseColorFactor\":") + factor
        + "}}";
}

// A square whose node moves it to x 2..3 shows its map times its factor there, and nothing
// stands where the file's own coordinates (x 0..1) would have put it.
TEST_F(UserModelDrawing, ATexturedGltfShowsItsBaseColourWhereItsNodePutsIt)
{
    TempDir dir;
    dir.write("paint.png", gltffixtures::solidPng(4, 200, 100, 50));
    const std::string path = dir.write("square.gltf",
        gltffixtures::squareScene(baseColourMaterial("[1,0.5,1,1]"), "[{\"mesh\":0,\"translation\":[2,0,0]}]", "[0]",
            "\"textures\":[{\"source\":0}],\"images\":[{\"uri\":\"paint.png\"}],"));
    UserModelImport import = importUserModel(path, Texture::maxSize());
    ASSERT_TRUE(import.ok()) << import.error;
    auto model = upload(import);
    const std::vector<unsigned char> picture = draw(*model, viewLow, viewHigh);
    // The map is sRGB and sampled as linear; this program writes it unencoded.
    expectColour(at(picture, column(2.5f), row(0.5f)), {147, 16, 8}, "where the node puts it");
    expectColour(at(picture, column(0.5f), row(0.5f)), clearBlue, "where the file's coordinates are");
    EXPECT_NE(uploadOutput.find("paint.png"), std::string::npos) << uploadOutput;
}

// Vertex colours multiply the (white) base colour of a material without a map.
TEST_F(UserModelDrawing, VertexColoursTintAMaterialWithoutAMap)
{
    gltffixtures::GltfBuilder builder;
    const int colors = builder.floats({0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1}, "VEC4", 4);
    const std::string primitive = gltffixtures::squarePrimitive(builder, 1.0f, (",\"COLOR_0\":" + std::to_string(colors)).c_str());
    TempDir dir;
    const std::string path = dir.write("green.gltf",
        builder.document("\"scene\":0,\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"mesh\":0,\"translation\":[1,0,0]}],"
                         "\"meshes\":[{\"primitives\":["
            + primitive + "]}],\"materials\":[{\"pbrMetallicRoughness\":{\"baseColorFactor\":[1,0.5,1,1]}}],"));
    UserModelImport import = importUserModel(path, Texture::maxSize());
    ASSERT_TRUE(import.ok()) << import.error;
    auto model = upload(import);
    const std::vector<unsigned char> picture = draw(*model, viewLow, viewHigh);
    expectColour(at(picture, column(1.5f), row(0.5f)), {0, 128, 0}, "the square");
}

// A GLB whose base colour map is an image in its own binary chunk.
TEST_F(UserModelDrawing, AGlbShowsTheMapItCarries)
{
    gltffixtures::GltfBuilder builder;
    const std::string primitive = gltffixtures::squarePrimitive(builder);
    const int image = builder.view(gltffixtures::solidPng(8, 40, 220, 90));
    TempDir dir;
    const std::string path = dir.write("carried.glb",
        builder.glb("\"scene\":0,\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"mesh\":0,\"translation\":[3,0,0]}],"
                    "\"meshes\":[{\"primitives\":["
            + primitive + "]}],\"materials\":[" + baseColourMaterial("[1,1,1,1]")
            + "],\"textures\":[{\"source\":0}],\"images\":[{\"bufferView\":" + std::to_string(image)
            + ",\"mimeType\":\"image/png\"}],"));
    UserModelImport import = importUserModel(path, Texture::maxSize());
    ASSERT_TRUE(import.ok()) << import.error;
    auto model = upload(import);
    ASSERT_EQ(model->meshes.size(), 1u);
    ASSERT_FALSE(model->meshes[0].textures.empty());
    EXPECT_EQ(model->meshes[0].textures[0]->width, 8);
    const std::vector<unsigned char> picture = draw(*model, viewLow, viewHigh);
    // Decoded from sRGB (40, 220, 90) to linear.
    expectColour(at(picture, column(3.5f), row(0.5f)), {5, 182, 26}, "the square");
}

TEST_F(UserModelDrawing, TheTestModelsGlbDecodesItsEmbeddedPicture)
{
    const std::string path = testModels + "glTF2/BoxTextured-glTF-Binary/BoxTextured.glb";
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "assimp-testmodels is not installed";
    UserModelImport import = importUserModel(path, Texture::maxSize());
    ASSERT_TRUE(import.ok()) << import.error;
    auto model = upload(import);
    ASSERT_EQ(model->meshes.size(), 1u);
    const auto& textures = model->meshes[0].textures;
    ASSERT_FALSE(textures.empty());
    EXPECT_EQ(textures[0]->type, "diffuseTexture");
    EXPECT_GT(textures[0]->width, 1);
    EXPECT_GT(textures[0]->height, 1);
    EXPECT_NE(textures[0]->data, nullptr);
    // The box (-0.5..0.5) fills the middle of a view of -1..1: something other than the clear colour.
    const std::vector<unsigned char> picture = draw(*model, {-1.0f, -1.0f}, {1.0f, 1.0f});
    const Pixel middle = at(picture, width / 2, height / 2);
    EXPECT_NE(middle, clearBlue);
}

TEST_F(UserModelDrawing, AnFbxWithASkeletonImportsWithBonesAndPlays)
{
    const std::string path = testModels + "FBX/animation_with_skeleton.fbx";
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "assimp-testmodels is not installed";
    UserModelImport import = importUserModel(path, Texture::maxSize());
    ASSERT_TRUE(import.ok()) << import.error;
    EXPECT_GT(import.model.boneCount, 1);
    ASSERT_FALSE(import.clipNames.empty());
    auto model = upload(import);
    int weighted = 0;
    for (const Mesh& mesh : model->meshes)
        for (const Vertex& v : mesh.vertices)
            weighted += v.boneIds[0] >= 0 ? 1 : 0;
    EXPECT_GT(weighted, 0);
    testing::internal::CaptureStdout();
    auto clips = bindUserClips(import, *model);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(clips.size(), import.clipNames.size());
    EXPECT_FALSE(clips[0]->bones.empty());
    EXPECT_EQ(import.clipSource.scene, nullptr) << "the clip scene is let go once bound";
    Animator animator(clips[0].get());
    animator.update(0.0f);
    const std::vector<glm::mat4> start = animator.finalBoneMatrices;
    animator.update(0.5f);
    bool moved = false;
    for (std::size_t i = 0; i < start.size(); ++i)
        moved = moved || start[i] != animator.finalBoneMatrices[i];
    EXPECT_TRUE(moved);
}

// glTF's simple skin: a strip of two joints that bends. Drawn skinned at two times of its
// clip, its silhouette differs; the vertices moved in the shader, not only on paper.
TEST_F(UserModelDrawing, ASkinnedGltfBendsBetweenTwoTimesOfItsClip)
{
    const std::string path = testModels + "glTF2/simple_skin/simple_skin.gltf";
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "assimp-testmodels is not installed";
    UserModelImport import = importUserModel(path, Texture::maxSize());
    ASSERT_TRUE(import.ok()) << import.error;
    auto model = upload(import);
    testing::internal::CaptureStdout();
    auto clips = bindUserClips(import, *model);
    testing::internal::GetCapturedStdout();
    ASSERT_FALSE(clips.empty());
    Animator animator(clips[0].get());

    animator.update(0.0f);
    const std::vector<glm::mat4> atStart = animator.finalBoneMatrices;
    // A quarter of the way into its 5.5 s.
    animator.update(1.4f);
    const std::vector<glm::mat4> later = animator.finalBoneMatrices;

    const glm::vec2 low(-2.0f, -1.0f);
    const glm::vec2 high(2.0f, 2.0f);
    const std::vector<unsigned char> first = draw(*model, low, high, &atStart);
    const std::vector<unsigned char> second = draw(*model, low, high, &later);
    int covered = 0;
    int changed = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            covered += at(first, x, y) != clearBlue ? 1 : 0;
            changed += at(first, x, y) != at(second, x, y) ? 1 : 0;
        }
    EXPECT_GT(covered, 20) << "the strip is not in view";
    EXPECT_GT(changed, 20) << "the strip did not bend";
}

} // namespace
