#include "render/OverlayPass.h"

#include "render/FrameContext.h"
#include "render/OverlayLines.h"
#include "render/ShadowCasters.h"

#include "support/GLTestEnvironment.h"

#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using gltest::GLTest;

constexpr int viewSize = 256; // the test window's

// The sun's box made 2 x 2 x 2 around (0, 0, -5) in front of the eye, which looks down -z; the
// lamp far behind the eye, its reach out of view.
class OverlayPassGLTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        frame.width = viewSize;
        frame.height = viewSize;
        frame.projection = glm::perspective(glm::radians(60.0f), 1.0f, 0.1f, 100.0f);
        frame.viewProjection = frame.projection * frame.view;
        frame.lightSpaceMatrix = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, 5.0f));
        frame.lampPosition = glm::vec3(0.0f, 0.0f, 200.0f);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, viewSize, viewSize);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    void TearDown() override
    {
        glUseProgram(0);
        GLTest::TearDown();
    }

    // The columns of the middle row that hold the sun's colour.
    std::vector<int> sunColumns()
    {
        std::vector<unsigned char> row(static_cast<size_t>(viewSize) * 4);
        glReadPixels(0, viewSize / 2, viewSize, 1, GL_RGBA, GL_UNSIGNED_BYTE, row.data());
        std::vector<int> columns;
        for (int x = 0; x < viewSize; ++x) {
            const glm::vec3 colour(row[x * 4], row[x * 4 + 1], row[x * 4 + 2]);
            if (glm::length(colour / 255.0f - overlay::sunColour) < 0.02f)
                columns.push_back(x);
        }
        return columns;
    }

    FrameContext frame;
    ShadowCasters casters;
    OverlayPass pass;
};

TEST_F(OverlayPassGLTest, DrawsNothingAndBuildsNothingWhileTheOverlaysAreOff)
{
    pass.draw(frame, casters);
    glFinish();
    EXPECT_EQ(pass.program.id, 0u);
    EXPECT_TRUE(sunColumns().empty());
}

// The box's near face (z = -4) and far face (z = -6) cross the middle row at their sides,
// x = -1 and 1: the pixels where those project, and no others.
TEST_F(OverlayPassGLTest, TheSunsBoxLandsWhereItsEdgesProject)
{
    frame.debug.overlays.lightVolumes = true;
    testing::internal::CaptureStderr();
    pass.draw(frame, casters);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    glFinish();
    std::vector<int> expected;
    for (float z : {-4.0f, -6.0f}) {
        for (float x : {-1.0f, 1.0f}) {
            const glm::vec4 clip = frame.viewProjection * glm::vec4(x, 0.0f, z, 1.0f);
            expected.push_back(static_cast<int>(std::floor((clip.x / clip.w * 0.5f + 0.5f) * viewSize)));
        }
    }
    const std::vector<int> columns = sunColumns();
    ASSERT_FALSE(columns.empty());
    for (int column : columns) {
        bool nearAnEdge = false;
        for (int edge : expected)
            nearAnEdge = nearAnEdge || std::abs(column - edge) <= 1;
        EXPECT_TRUE(nearAnEdge) << "column " << column;
    }
    for (int edge : expected) {
        bool drawn = false;
        for (int column : columns)
            drawn = drawn || std::abs(column - edge) <= 1;
        EXPECT_TRUE(drawn) << "edge at column " << edge;
    }
}

} // namespace
