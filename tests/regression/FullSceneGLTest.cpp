// The whole scene from the generated pack under the debug context: set-up, a flight through the
// town and the scene's destruction must each leave the driver without a single error report.
#include "app/ViewerCamera.h"
#include "camera/Camera.h"
#include "scene/Scene.h"
#include "support/GLTestEnvironment.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace {

constexpr int viewSize = 256;
constexpr float step = 1.0f / 30.0f;
const char* const townPath = "tests/sanitizer/town_path.txt";

class FullSceneGLTest : public gltest::GLTest {
protected:
    void SetUp() override
    {
        gltest::GLTest::SetUp();
        if (!std::ifstream("assets/hm2.png"))
            GTEST_SKIP() << "no generated asset pack in assets/ (build first)";
    }
};

TEST_F(FullSceneGLTest, FlightThroughTheTownAndShutdownReportNoGLError)
{
    Camera camera(static_cast<float>(viewerCamera::fieldOfView), viewerCamera::aspectOf(viewSize, viewSize),
        viewerCamera::nearPlane, viewerCamera::farPlane);
    ASSERT_TRUE(camera.loadPath(townPath));
    ASSERT_GE(camera.poses.size(), 2u);

    auto scene = std::make_unique<Scene>(&camera);
    ::testing::internal::CaptureStdout();
    scene->setup();
    ::testing::internal::GetCapturedStdout();
    const int errorsAfterSetup = gltest::errorCount();

    glEnable(GL_DEPTH_TEST);
    float clock = 0.0f;
    camera.startPlayback(clock);
    int frames = 0;
    while (camera.playing && frames < 400) {
        if (!camera.updatePlayback(clock))
            camera.stopPlayback();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        scene->renderFrame(viewSize, viewSize, step);
        clock += step;
        ++frames;
    }
    glFinish();
    // The flight ended by reaching the last sample, having rendered every stretch of it.
    EXPECT_FALSE(camera.playing);
    EXPECT_GE(static_cast<float>(frames) * step, camera.poses.back().time - camera.poses.front().time);
    EXPECT_EQ(gltest::errorCount(), errorsAfterSetup) << "last: " << gltest::lastError();

    const int errorsBeforeShutdown = gltest::errorCount();
    scene.reset();
    glFinish();
    EXPECT_EQ(gltest::errorCount(), errorsBeforeShutdown) << "last: " << gltest::lastError();
}

} // namespace
