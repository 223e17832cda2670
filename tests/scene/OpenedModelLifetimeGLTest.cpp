// Files opened into a small town and removed again, through the queue and the removal the
// viewer uses: whatever an opened model made on the GPU goes with it, its CPU copies go once it
// is uploaded, and many openings and removals leave the process no larger than a few did.
#include "scene/AddedModels.h"

#include "SceneFixtures.h"
#include "SceneLighting.h"

#include "camera/Camera.h"
#include "environment/Terrain.h"
#include "model/Model.h"
#include "render/Renderer.h"
#include "render/ShadowCasters.h"
#include "scene/Scene.h"
#include "support/GLTestEnvironment.h"

#include <GL/glew.h>

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

using scenefixtures::townGroundHeight;

constexpr int viewSize = 128;
const std::string boxTextured = "/usr/share/assimp/models/glTF2/BoxTextured-glTF-Binary/BoxTextured.glb";
const std::string morphCube = "/usr/share/assimp/models/glTF2/glTF-Sample-Models/AnimatedMorphCube-glTF/AnimatedMorphCube.gltf";

// The GL names one opened model holds, read while it lives.
struct HeldNames {
    std::vector<GLuint> vertexArrays;
    std::vector<GLuint> buffers;
    std::vector<GLuint> textures;
};

HeldNames namesOf(const Model& model)
{
    HeldNames names;
    for (const Mesh& mesh : model.meshes) {
        names.vertexArrays.push_back(mesh.vao);
        for (GLuint buffer : {static_cast<GLuint>(mesh.vbo), static_cast<GLuint>(mesh.ebo), static_cast<GLuint>(mesh.colorBuffer)})
            if (buffer != 0)
                names.buffers.push_back(buffer);
        for (const std::shared_ptr<Texture>& texture : mesh.textures)
            if (texture)
                names.textures.push_back(texture->id);
    }
    for (const std::shared_ptr<Texture>& texture : model.loadedTextures)
        names.textures.push_back(texture->id);
    return names;
}

// How many names of each kind up to a bound the context holds: what a leak makes climb.
struct LiveCounts {
    int vertexArrays = 0;
    int buffers = 0;
    int textures = 0;
};

LiveCounts liveCounts()
{
    LiveCounts counts;
    for (GLuint name = 1; name < 4096; ++name) {
        counts.vertexArrays += glIsVertexArray(name) ? 1 : 0;
        counts.buffers += glIsBuffer(name) ? 1 : 0;
        counts.textures += glIsTexture(name) ? 1 : 0;
    }
    return counts;
}

// The process's resident size in kB, from /proc/self/status; -1 when it cannot be read.
long residentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

class OpenedModelLifetime : public gltest::GLTest {
protected:
    void SetUp() override
    {
        gltest::GLTest::SetUp();
        testing::internal::CaptureStdout();
        scene.frames.buildPrograms();
        scene.terrain = std::make_unique<Terrain>(scene.terrainShader, scenefixtures::writeFlatHeightmap(dir, 64, 40));
        camera.terrain = scene.terrain.get();
        scenefixtures::lightUp(scene, glm::vec3(6.0f, townGroundHeight + 3.0f, 25.0f));
        testing::internal::GetCapturedStdout();
        glEnable(GL_DEPTH_TEST);
        camera.position = glm::vec3(-9.0f, townGroundHeight + 9.0f, 25.0f);
        camera.yaw = 0.0f;
        camera.pitch = -30.0f;
        camera.updateCameraVectors();
    }

    void TearDown() override
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LESS);
        glActiveTexture(GL_TEXTURE0);
        glUseProgram(0);
        gltest::GLTest::TearDown();
    }

    // Opens a file as the viewer does and waits until it is in the town; the model it made.
    Model* open(const std::string& path)
    {
        testing::internal::CaptureStdout();
        scene.added->add(path, AddPlace::onGround({0.0f, 25.0f}));
        scene.added->finishAll();
        testing::internal::GetCapturedStdout();
        if (scene.objects.empty() || !scene.added->failures().empty()) {
            ADD_FAILURE() << path << " did not open: "
                          << (scene.added->failures().empty() ? "" : scene.added->failures().back());
            return nullptr;
        }
        return scene.objects.back().model;
    }

    void renderFrame()
    {
        testing::internal::CaptureStdout();
        scene.renderFrame(viewSize, viewSize, 0.016f, switches);
        testing::internal::GetCapturedStdout();
    }

    TempDir dir;
    Camera camera {1.0471973f, 1.0f, 0.1f, 1000.0f};
    Scene scene {&camera};
    RenderSwitches switches;
};

TEST_F(OpenedModelLifetime, FiftyOpeningsAndRemovalsLeaveNoNameAliveAndTheProcessFlat)
{
    renderFrame();
    const LiveCounts before = liveCounts();
    long residentAfter10 = -1;
    long residentAfter50 = -1;
    for (int cycle = 1; cycle <= 50; ++cycle) {
        Model* model = open(boxTextured);
        ASSERT_NE(model, nullptr) << "cycle " << cycle;
        const HeldNames names = namesOf(*model);
        ASSERT_FALSE(names.vertexArrays.empty());
        ASSERT_FALSE(names.textures.empty()) << "the box is textured";
        for (GLuint name : names.vertexArrays)
            ASSERT_TRUE(glIsVertexArray(name)) << "cycle " << cycle;
        for (GLuint name : names.buffers)
            ASSERT_TRUE(glIsBuffer(name)) << "cycle " << cycle;
        for (GLuint name : names.textures)
            ASSERT_TRUE(glIsTexture(name)) << "cycle " << cycle;
        // Drawn, so that every pass has met it and kept whatever it keeps of it.
        renderFrame();
        renderFrame();

        ASSERT_TRUE(scene.removeObject(scene.objects.size() - 1));
        renderFrame();
        // Read before the next opening, which may be given the same names back.
        for (GLuint name : names.vertexArrays)
            EXPECT_FALSE(glIsVertexArray(name)) << "vertex array " << name << " outlived its model, cycle " << cycle;
        for (GLuint name : names.buffers)
            EXPECT_FALSE(glIsBuffer(name)) << "buffer " << name << " outlived its model, cycle " << cycle;
        for (GLuint name : names.textures)
            EXPECT_FALSE(glIsTexture(name)) << "texture " << name << " outlived its model, cycle " << cycle;
        if (testing::Test::HasFailure())
            return;
        if (cycle == 10)
            residentAfter10 = residentKb();
        if (cycle == 50)
            residentAfter50 = residentKb();
    }
    const LiveCounts after = liveCounts();
    std::cout << "live names before / after 50 cycles: vertex arrays " << before.vertexArrays << " / "
              << after.vertexArrays << ", buffers " << before.buffers << " / " << after.buffers << ", textures "
              << before.textures << " / " << after.textures << std::endl;
    std::cout << "VmRSS after 10 cycles: " << residentAfter10 << " kB, after 50: " << residentAfter50 << " kB"
              << std::endl;
    EXPECT_EQ(after.vertexArrays, before.vertexArrays);
    EXPECT_EQ(after.buffers, before.buffers);
    EXPECT_EQ(after.textures, before.textures);
    ASSERT_GT(residentAfter10, 0) << "no VmRSS line in /proc/self/status";
    // A leak check, not a measure: forty more openings may not add 64 MB.
    EXPECT_LT(residentAfter50 - residentAfter10, 64 * 1024);
}

TEST_F(OpenedModelLifetime, AnUploadedModelKeepsNoCpuCopiesButMorphTargetsKeepTheirVertices)
{
    Model* box = open(boxTextured);
    ASSERT_NE(box, nullptr);
    ASSERT_FALSE(box->meshes.empty());
    for (const Mesh& mesh : box->meshes) {
        EXPECT_TRUE(mesh.vertices.empty());
        EXPECT_TRUE(mesh.indices.empty());
        EXPECT_GT(mesh.indexCount(), 0u) << "the draw still knows how many indices it has";
        EXPECT_GT(mesh.vertexCount(), 0u);
    }
    ASSERT_FALSE(box->loadedTextures.empty());
    for (const std::shared_ptr<Texture>& texture : box->loadedTextures) {
        EXPECT_EQ(texture->data, nullptr) << "the decoded pixels are on the GPU";
        EXPECT_TRUE(glIsTexture(texture->id));
    }
    // Still drawn, and still bounded in the sun's map without its vertices.
    renderFrame();
    shadow::Box cast;
    EXPECT_TRUE(scene.frames.casters.worldBox(scene.objects.size() - 1, cast));

    Model* cube = open(morphCube);
    ASSERT_NE(cube, nullptr);
    ASSERT_TRUE(cube->morphs) << "the cube's file has morph targets";
    for (const Mesh& mesh : cube->meshes) {
        EXPECT_FALSE(mesh.vertices.empty()) << "blends are made from the vertices on the CPU";
        EXPECT_EQ(mesh.baseVertices.empty(), !mesh.hasMorphTargets());
        EXPECT_TRUE(mesh.indices.empty());
    }
}

TEST_F(OpenedModelLifetime, RemovingTheLastLargeSkinReleasesTheBoneBuffer)
{
    // What a skin of more than 100 bones drawn since left in the buffer; no such object remains.
    scene.renderer->skinning.upload(std::vector<glm::mat4>(150, glm::mat4(1.0f)));
    const GLuint bones = scene.renderer->skinning.buffer;
    ASSERT_TRUE(glIsBuffer(bones));
    ASSERT_NE(open(boxTextured), nullptr);
    ASSERT_TRUE(scene.removeObject(0));
    EXPECT_FALSE(glIsBuffer(bones));
    EXPECT_EQ(scene.renderer->skinning.buffer, 0u);
}

} // namespace
