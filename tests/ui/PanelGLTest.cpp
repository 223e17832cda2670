/*
 * Draws the real panel through the ImGui layer over a known frame and compares the pixels with a
 * copy taken before the panel existed. SetUp paints a gradient into an offscreen target, keeps it
 * in before, and creates the layer last. Each test then runs whole library frames with drawFrame,
 * reads the target back, and lets changesAgainst sort the differing pixels into those inside and
 * outside a rectangle. The tests cover a shown panel, the GL state left after drawing, and a
 * hidden panel during and after the start hint.
 */
#include "ui/ImGuiLayer.h"
#include "ui/ViewerPanel.h"

#include "app/InputController.h"
#include "app/InputControllerScript.h"
#include "app/ViewState.h"
#include "app/ViewerTools.h"
#include "camera/Camera.h"
#include "scene/Scene.h"
#include "support/GLTestEnvironment.h"
#include "support/OffscreenTarget.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <memory>
#include <vector>

namespace {

constexpr int size = 256; // the test window's size, which the panel's library reads

// The real panel over a known frame in an offscreen target of the window's size.
class PanelDrawing : public gltest::GLTest {
protected:
    // A failed ASSERT here skips the test body but TearDown still runs, possibly with target and
    // layer still null, which reset() accepts.
    void SetUp() override
    {
        GLTest::SetUp();
        int width = 0;
        int height = 0;
        // The framebuffer may hold more pixels than the window has units on a scaled display. The
        // tests treat panel coordinates as pixels, so the sizes must match exactly.
        glfwGetFramebufferSize(gltest::window(), &width, &height);
        ASSERT_EQ(width, size);
        ASSERT_EQ(height, size);
        target = std::make_unique<gltest::OffscreenTarget>(size, size);
        ASSERT_TRUE(target->complete());
        glViewport(0, 0, size, size);
        paintFrame();
        before = readPixels();
        layer = std::make_unique<ImGuiLayer>(gltest::window(), false);
    }

    void TearDown() override
    {
        // The layer goes first, while the window's context still stands, then the target, and the
        // base class last.
        layer.reset();
        target.reset();
        GLTest::TearDown();
    }

    // A frame with something in it: a gradient drawn with scissored clears.
    void paintFrame() const
    {
        for (int band = 0; band < 8; ++band) {
            glEnable(GL_SCISSOR_TEST);
            // The scissor confines glClear to one band. Band 3 covers rows 96 to 127 and gets the
            // colour (0.3, 0.5, 0.6), so bands differ in red and blue.
            glScissor(0, band * size / 8, size, size / 8);
            glClearColor(0.1f * static_cast<float>(band), 0.5f, 0.9f - 0.1f * static_cast<float>(band), 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        glDisable(GL_SCISSOR_TEST);
    }

    std::vector<unsigned char> readPixels() const
    {
        // Four bytes a pixel make rows of 1024 bytes, a multiple of GL's default pack alignment of
        // 4, so the rows follow each other without padding.
        std::vector<unsigned char> pixels(static_cast<size_t>(size * size * 4));
        glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    void drawFrame(float secondsShown)
    {
        layer->beginFrame();
        panel.draw(secondsShown);
        layer->endFrame();
        glFinish();
    }

    // Pixels that differ from the frame before the panel, inside and outside a rectangle given
    // from the top-left corner as the panel's library gives it.
    struct Changes {
        int inside = 0;
        int outside = 0;
        // Counts the pixels inside the rectangle whether changed or not, so a test can ask what
        // share of them changed.
        int insideTotal = 0;
    };

    Changes changesAgainst(const std::vector<unsigned char>& after, const PanelRect& rect) const
    {
        Changes changes;
        for (int row = 0; row < size; ++row) {
            // Row 0 of the read is the bottom of the image and becomes y = 255.5; row 255 becomes
            // 0.5. The half puts the test point at the pixel's centre.
            const float y = static_cast<float>(size - 1 - row) + 0.5f; // rows come bottom-up
            for (int x = 0; x < size; ++x) {
                const size_t at = static_cast<size_t>((row * size + x) * 4);
                // Alpha is left out: a pixel counts as changed when its red, green or blue
                // differs.
                const bool changed = before[at] != after[at] || before[at + 1] != after[at + 1]
                    || before[at + 2] != after[at + 2];
                const float px = static_cast<float>(x) + 0.5f;
                // The far edges are exclusive. With x = 30 and width 150 the centres 30.5 to 179.5
                // are inside, which is exactly 150 columns.
                const bool inside = px >= rect.x && px < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
                changes.insideTotal += inside ? 1 : 0;
                if (changed)
                    ++(inside ? changes.inside : changes.outside);
            }
        }
        return changes;
    }

    std::unique_ptr<gltest::OffscreenTarget> target;
    std::vector<unsigned char> before;
    Camera camera {1.0471973f, 1.0f, 0.1f, 1000.0f};
    Scene scene {&camera};
    ScriptedWindow window;
    ViewState view;
    InputController input {&camera, &view, window.port()};
    ViewerTools tools;
    // The panel is given the addresses of members declared above it, so they are built before it
    // and destroyed after it. The first test expects this placement back from lastRect().
    ViewerPanel panel {
        PanelContext {&scene, &camera, &input, &tools, &view, std::string()}, PanelPlacement {30.0f, 20.0f, 150.0f, 170.0f}};
    std::unique_ptr<ImGuiLayer> layer;
};

TEST_F(PanelDrawing, ShownItChangesPixelsOnlyWhereItsWindowStands)
{
    panel.visibility.toggle();
    const float afterTheHint = 100.0f;
    // The first frame of a new window only measures it; the second draws it.
    drawFrame(afterTheHint);
    drawFrame(afterTheHint);
    const PanelRect rect = panel.lastRect();
    EXPECT_FLOAT_EQ(rect.x, 30.0f);
    EXPECT_FLOAT_EQ(rect.y, 20.0f);
    EXPECT_FLOAT_EQ(rect.width, 150.0f);
    EXPECT_FLOAT_EQ(rect.height, 170.0f);
    // The rectangle holds 150 * 170 = 25500 pixels, so more than 12750 of them must have changed.
    const Changes changes = changesAgainst(readPixels(), rect);
    EXPECT_EQ(changes.outside, 0) << "nothing is drawn beside the panel";
    EXPECT_GT(changes.inside, changes.insideTotal / 2) << "the panel's background covers its window";
    EXPECT_TRUE(panel.wantsPassTimes()) << "the frame section is open at first";
}

TEST_F(PanelDrawing, DrawingLeavesTheFramesGLStateAsItWas)
{
    // A wireframe frame with depth testing and culling, as the viewer leaves it.
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    // An offset viewport smaller than the target: a layer that left its own behind would fail the
    // four checks below.
    glViewport(3, 4, 100, 90);
    panel.visibility.toggle();
    drawFrame(100.0f);
    drawFrame(100.0f);
    // The query may write a front and a back mode, hence room for two; the first is compared.
    GLint polygonMode[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    EXPECT_EQ(polygonMode[0], GL_LINE);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 3);
    EXPECT_EQ(viewport[1], 4);
    EXPECT_EQ(viewport[2], 100);
    EXPECT_EQ(viewport[3], 90);
    // Starts at -1 so that a query that writes nothing cannot pass for program 0.
    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(program, 0);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // The panel itself is drawn filled, wireframe or not.
    const Changes changes = changesAgainst(readPixels(), panel.lastRect());
    EXPECT_GT(changes.inside, changes.insideTotal / 2);
}

TEST_F(PanelDrawing, HiddenItDrawsOnlyTheStartHintAndThenNothing)
{
    ASSERT_TRUE(panel.hasSomethingToDraw(0.0f));
    drawFrame(0.0f);
    drawFrame(0.0f);
    // The bottom-left quarter: x from 0 to 128 and, counted from the top, y from 128 to 256.
    const Changes withHint = changesAgainst(readPixels(), PanelRect {0.0f, size / 2.0f, size / 2.0f, size / 2.0f});
    EXPECT_GT(withHint.inside, 0) << "the hint stands in the bottom-left corner";
    EXPECT_EQ(withHint.outside, 0);

    // Drawn over a fresh copy of the frame, a hidden panel after the hint leaves every pixel.
    const float afterTheHint = StartHint::holdSeconds + StartHint::fadeSeconds;
    EXPECT_FALSE(panel.hasSomethingToDraw(afterTheHint)) << "the viewer then skips the library altogether";
    // Painting, drawing and reading all act on the bound framebuffer, so the target is bound
    // before the gradient is restored.
    glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer());
    paintFrame();
    drawFrame(afterTheHint);
    // Compares whole buffers, so alpha must match here too, unlike in changesAgainst.
    EXPECT_EQ(readPixels(), before);
    EXPECT_FALSE(panel.wantsPassTimes());
}

} // namespace
