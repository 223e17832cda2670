// Real model files opened in the generated town, as the viewer opens those of its command line:
// through the queue, while frames go on, in front of the camera's start.
#include "app/ViewerFrame.h"

#include "animation/Animator.h"
#include "camera/Camera.h"
#include "scene/AddedModels.h"
#include "scene/AddedPlacement.h"
#include "scene/Scene.h"
#include "support/GLTestEnvironment.h"

#include <GL/glew.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int viewSize = 256;
const std::string boxFile = "/usr/share/assimp/models/glTF2/BoxTextured-glTF/BoxTextured.gltf";
const std::string skinFile = "/usr/share/assimp/models/glTF2/simple_skin/simple_skin.gltf";

// One town serves the whole suite. Each test adds objects to it, and TearDown takes them off
// again, so tests may count from the town's own number of objects.
class OpenedFilesTown : public gltest::GLTest {
protected:
    static void SetUpTestSuite()
    {
        // Leaves frame null; SetUp then skips each test on that sign.
        if (!std::ifstream("assets/hm2.png"))
            return;
        // GoogleTest allows one capture of stdout at a time, so each has to be closed before the
        // next begins.
        testing::internal::CaptureStdout();
        frame = std::make_unique<ViewerFrame>(viewSize, viewSize);
        frame->setup();
        testing::internal::GetCapturedStdout();
        // The slots for opened files are reckoned from this eye and direction.
        startEye = frame->camera.position;
        startFront = frame->camera.front;
    }

    static void TearDownTestSuite() { frame.reset(); }

    void SetUp() override
    {
        gltest::GLTest::SetUp();
        if (!frame)
            GTEST_SKIP() << "no generated asset pack in assets/ (build first)";
        if (!std::ifstream(boxFile))
            GTEST_SKIP() << "assimp-testmodels is not installed";
        townObjects = scene().objects.size();
    }

    void TearDown() override
    {
        // TearDown also runs after SetUp has skipped, when there may be no frame.
        if (frame) {
            // Comes before the removal: an import still under way could otherwise join the town
            // afterwards.
            scene().added->finishAll();
            while (scene().objects.size() > townObjects)
                scene().removeObject(scene().objects.size() - 1);
            // Failures outlast the frame that reported them, and a later test may expect none.
            scene().added->clearFailures();
        }
        gltest::GLTest::TearDown();
    }

    static Scene& scene() { return *frame->scene; }

    // Waits, drawing nothing, until the oldest file's import is done.
    static bool waitForImport()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        // Only asks whether an import is ready; the object joins the scene when a frame is
        // rendered.
        while (!scene().added->nextReady()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // With the default step of 0 the town's clock stands still, so two pictures can be compared
    // for what was added between them. The rows run from the bottom up, as OpenGL returns them.
    static std::vector<unsigned char> renderAndRead(float deltaTime = 0.0f)
    {
        testing::internal::CaptureStdout();
        frame->render(viewSize, viewSize, deltaTime);
        testing::internal::GetCapturedStdout();
        std::vector<unsigned char> pixels(viewSize * viewSize * 4);
        glReadPixels(0, 0, viewSize, viewSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    static std::unique_ptr<ViewerFrame> frame;
    static glm::vec3 startEye;
    static glm::vec3 startFront;
    size_t townObjects = 0;
};

std::unique_ptr<ViewerFrame> OpenedFilesTown::frame;
glm::vec3 OpenedFilesTown::startEye;
glm::vec3 OpenedFilesTown::startFront;

TEST_F(OpenedFilesTown, FileIsDrawnInFrontOfTheStartCameraInTheFirstFrameAfterItsImport)
{
    // The picture without the box, against which the later one is compared.
    const std::vector<unsigned char> before = renderAndRead();
    frame->openAtStart({boxFile});
    EXPECT_EQ(scene().added->loadingNames(), std::vector<std::string> {"BoxTextured.gltf"});
    ASSERT_TRUE(waitForImport());
    EXPECT_EQ(scene().objects.size(), townObjects) << "nothing joins the town between frames";
    const std::vector<unsigned char> after = renderAndRead();
    ASSERT_EQ(scene().objects.size(), townObjects + 1) << "the finished import joins at the next frame";
    EXPECT_TRUE(scene().added->idle());
    EXPECT_TRUE(scene().added->failures().empty());

    // New objects go to the end of the list.
    const size_t index = scene().objects.size() - 1;
    const SceneObject& object = scene().objects[index];
    EXPECT_EQ(object.name, "BoxTextured.gltf");
    EXPECT_EQ(object.sourcePath, boxFile);
    EXPECT_TRUE(object.selectable);
    glm::vec3 boxMin;
    glm::vec3 boxMax;
    ASSERT_TRUE(scene().objectBox(index, boxMin, boxMax));
    // A cube, turned about the vertical only: 4 high whatever the turn.
    EXPECT_NEAR(boxMax.y - boxMin.y, 4.0f, 1e-3f);
    const glm::vec3 centre = 0.5f * (boxMin + boxMax);
    EXPECT_NEAR(boxMin.y, scene().town.groundHeight(centre.x, centre.z), 1e-3f) << "standing on the ground";
    // A dot product above 0.9 means within about 26 degrees of the viewing direction.
    EXPECT_GT(glm::dot(glm::normalize(centre - startEye), frame->camera.front), 0.9f) << "in front of the start";
    EXPECT_NEAR(object.rotation.y, placement::facingYaw(glm::vec2(centre.x, centre.z), startEye), 1e-2f)
        << "its front faces the start";

    // Its box on the screen, and how much of it the frame changed there.
    const glm::mat4 viewProjection = frame->camera.getProjectionMatrix() * frame->camera.getViewMatrix();
    // Starts at the far edge, and high at zero, so that the corners pull the two apart.
    glm::vec2 low(viewSize);
    glm::vec2 high(0.0f);
    for (int corner = 0; corner < 8; ++corner) {
        // The three bits of corner choose between the lowest and highest x, y and z: corner 5,
        // binary 101, takes the highest x, lowest y and highest z.
        const glm::vec3 p((corner & 1) ? boxMax.x : boxMin.x, (corner & 2) ? boxMax.y : boxMin.y,
            (corner & 4) ? boxMax.z : boxMin.z);
        const glm::vec4 clip = viewProjection * glm::vec4(p, 1.0f);
        // Dividing by w gives -1 to 1, which is then moved to 0 to 1 and scaled to pixels: 0 lands
        // on pixel 128. Here y grows upwards, like the rows that were read back.
        const glm::vec2 pixel = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * static_cast<float>(viewSize);
        low = glm::min(low, pixel);
        high = glm::max(high, pixel);
    }
    // The turned box's corners may reach past the lower edge; the part on the screen counts.
    ASSERT_GT(low.x, 0.0f);
    // These limits, with the clamp of low.y, keep the loops below within the pixel buffer.
    ASSERT_LT(high.x, static_cast<float>(viewSize));
    ASSERT_LT(high.y, static_cast<float>(viewSize));
    low.y = std::max(low.y, 0.0f);
    int inside = 0;
    int changed = 0;
    for (int y = static_cast<int>(low.y); y < static_cast<int>(high.y); ++y)
        for (int x = static_cast<int>(low.x); x < static_cast<int>(high.x); ++x) {
            ++inside;
            // Four bytes a pixel, row by row: x 3, y 2 starts at (2 * 256 + 3) * 4 = 2060.
            const size_t i = static_cast<size_t>((y * viewSize + x) * 4);
            int difference = 0;
            // Red, green and blue only; alpha is left out.
            for (size_t c = 0; c < 3; ++c)
                difference = std::max(difference, std::abs(int(after[i + c]) - int(before[i + c])));
            // Takes the channel that changed most, so a slight shift in shade does not count.
            changed += difference > 24 ? 1 : 0;
        }
    // The rectangle around the corners is larger than the cube's outline, so part of it rightly
    // stays unchanged.
    EXPECT_GT(changed, inside / 3) << changed << " of " << inside << " pixels of its box changed";
}

TEST_F(OpenedFilesTown, FilesComeInOrderNamedApartAndRefusalsLeaveTheTownAsItWas)
{
    const std::string folder = "/usr/share/assimp/models";
    const std::string missing = "/no/such/model.obj";
    testing::internal::CaptureStderr();
    frame->openAtStart({boxFile, folder, boxFile, missing});
    // The names are the last parts of the paths, still without the "#2" that the second box has
    // once it is in the town.
    EXPECT_EQ(scene().added->loadingNames(),
        (std::vector<std::string> {"BoxTextured.gltf", "models", "BoxTextured.gltf", "model.obj"}));
    int frames = 0;
    // The limit on frames turns an import that never ends into a failed assertion below instead of
    // a hang.
    while (!scene().added->idle() && frames < 10000) {
        renderAndRead();
        ++frames;
    }
    // Ends the capture before the first ASSERT, which could return and leave stderr captured.
    const std::string errors = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(scene().added->idle());
    ASSERT_EQ(scene().objects.size(), townObjects + 2);
    EXPECT_EQ(scene().objects[townObjects].name, "BoxTextured.gltf");
    EXPECT_EQ(scene().objects[townObjects + 1].name, "BoxTextured.gltf#2");
    // The refused folder leaves no gap: the two stand in two slots of the rows one after the other.
    std::vector<glm::vec2> centres;
    for (std::size_t i = townObjects; i < townObjects + 2; ++i) {
        glm::vec3 boxMin;
        glm::vec3 boxMax;
        ASSERT_TRUE(scene().objectBox(i, boxMin, boxMax));
        centres.push_back(glm::vec2(0.5f * (boxMin.x + boxMax.x), 0.5f * (boxMin.z + boxMax.z)));
    }
    // Half the width of the view at distance 1, from the vertical angle in radians and the aspect.
    const float halfWidthTangent = std::tan(0.5f * frame->camera.fov) * frame->camera.aspect;
    std::size_t slot = 0;
    // Searches for the first file's slot, as it need not be slot 0. The second file has to be in
    // the very next one; a slot used up by the folder would push it one further.
    while (slot < 10 && glm::length(placement::startSlot(slot, startEye, startFront, halfWidthTangent) - centres[0]) > 1e-2f)
        ++slot;
    ASSERT_LT(slot, 10u) << "the first file stands in no slot";
    EXPECT_LT(glm::length(placement::startSlot(slot + 1, startEye, startFront, halfWidthTangent) - centres[1]), 1e-2f);

    const std::vector<std::string>& failures = scene().added->failures();
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0], "Cannot open " + folder + ": is a folder, not a model file");
    // Searching backwards from position 0 can only match at the start, so this tests the beginning
    // and leaves the reason open.
    EXPECT_EQ(failures[1].rfind("Cannot open " + missing + ": ", 0), 0u) << failures[1];
    EXPECT_GT(failures[1].size(), ("Cannot open " + missing + ": ").size()) << "the reason is given";
    // The same two lines in the same order, and nothing else on stderr.
    EXPECT_EQ(errors, failures[0] + "\n" + failures[1] + "\n");
}

TEST_F(OpenedFilesTown, FileWithAClipPlaysItOnItsOwnAnimatorByTheTownsClock)
{
    frame->openAtStart({skinFile});
    ASSERT_TRUE(waitForImport());
    // The object joins during this frame, and a step of 0 leaves the clip's time alone.
    renderAndRead();
    ASSERT_EQ(scene().objects.size(), townObjects + 1);
    const SceneObject& object = scene().objects.back();
    const AddedModel* parts = scene().town.openedPartsOf(object);
    ASSERT_NE(parts, nullptr);
    ASSERT_FALSE(parts->clips.empty());
    EXPECT_TRUE(object.animated);
    ASSERT_NE(object.animator, nullptr);
    for (const SceneObject& other : scene().objects)
        if (&other != &object) {
            EXPECT_NE(other.animator, object.animator) << other.name << " shares its animator";
        }
    EXPECT_EQ(object.animator->currentAnimation, parts->clips.front().get());

    const float ticksPerSecond = static_cast<float>(parts->clips.front()->ticksPerSecond);
    const float duration = parts->clips.front()->duration;
    ASSERT_GT(duration, 0.0f);
    // A quarter of the clip in seconds, since duration counts ticks: 2 ticks at 1 tick a second
    // would give 0.5 s.
    const float step = 0.25f * duration / ticksPerSecond;
    const float timeBefore = object.animator->currentTime;
    renderAndRead(step);
    // The time wraps at the end of the clip: with a duration of 2, going from 1.75 by 0.5 ends at
    // 0.25.
    EXPECT_NEAR(object.animator->currentTime, std::fmod(timeBefore + ticksPerSecond * step, duration), 1e-3f);
    // Paused with the town's characters.
    frame->view.animation.setPaused(true);
    const float paused = object.animator->currentTime;
    renderAndRead(step);
    EXPECT_EQ(object.animator->currentTime, paused);
    // The frame is shared by the suite, so the pause has to be lifted again; the EXPECT above does
    // not return early and skip this.
    frame->view.animation.setPaused(false);
}

} // namespace
