// The split view in the generated town: each part of the window is exactly the whole frame of
// its own settings there.
#include "app/ViewerFrame.h"

#include "animation/Animator.h"
#include "render/PassProfiler.h"
#include "render/SplitComposite.h"
#include "scene/Scene.h"
#include "support/GLTestEnvironment.h"

#include <GL/glew.h>

#include <array>
#include <cmath>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int windowSize = 256; // the test context's

struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;

    const unsigned char* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    bool samePixel(const Image& other, int x, int y) const
    {
        const unsigned char* a = at(x, y);
        const unsigned char* b = other.at(x, y);
        return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
    }
};

// Pixels of columns [begin, end) where the two images differ.
int differingPixels(const Image& a, const Image& b, int begin, int end)
{
    int count = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = begin; x < end; ++x)
            count += a.samePixel(b, x, y) ? 0 : 1;
    return count;
}

class SplitViewTown : public gltest::GLTest {
protected:
    static void SetUpTestSuite()
    {
        if (!std::ifstream("assets/hm2.png"))
            return;
        testing::internal::CaptureStdout();
        frame = std::make_unique<ViewerFrame>(windowSize, windowSize);
        frame->setup();
        testing::internal::GetCapturedStdout();
    }

    static void TearDownTestSuite() { frame.reset(); }

    void SetUp() override
    {
        gltest::GLTest::SetUp();
        if (!frame)
            GTEST_SKIP() << "no generated asset pack in assets/ (build first)";
        frame->view = ViewState();
    }

    // One frame of the viewer at width x height (no time passes unless asked), read back.
    static Image draw(int width, int height, float deltaTime = 0.0f, PassProfiler* profiler = nullptr)
    {
        testing::internal::CaptureStdout();
        frame->render(width, height, deltaTime, profiler);
        testing::internal::GetCapturedStdout();
        Image image;
        image.width = width;
        image.height = height;
        image.rgba.resize(static_cast<size_t>(width) * height * 4);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
        return image;
    }

    static std::unique_ptr<ViewerFrame> frame;
};

std::unique_ptr<ViewerFrame> SplitViewTown::frame;

struct SplitCase {
    const char* name;
    float divider;
    DebugView left;
    DebugView right;
    bool wireframe;
    // The right part's settings: the left's changed by this.
    void (*change)(TechniqueSettings&);
    // The share of each side's pixels beyond which the two whole frames differ there, so each
    // part shows which frame it came from; negative: the frames differ somewhere, not
    // necessarily on both sides (a change that only touches a few shadow edges).
    double differingShare;
    int width;
    int height;
};

void PrintTo(const SplitCase& c, std::ostream* out) { *out << c.name; }

void noChange(TechniqueSettings&) {}

const SplitCase splitCases[] = {
    {"NormalsRightAtHalf", 0.5f, DebugView::Final, DebugView::Normals, false, noChange, 0.1, 256, 256},
    {"AlbedoRightAtAThird", 0.3f, DebugView::Final, DebugView::Albedo, false, noChange, 0.1, 256, 256},
    {"FinalRightOfTessellationInWireframe", 0.5f, DebugView::Tessellation, DebugView::Final, true, noChange,
        0.1, 256, 256},
    // Blends into the window and resolves the whole of it: only the right part may show that.
    {"OverdrawRightAtAThird", 0.3f, DebugView::Final, DebugView::Overdraw, false, noChange, 0.1, 256, 256},
    // A smaller window than the last: the kept copy is made again at its size.
    {"SmallerWindow", 0.5f, DebugView::Final, DebugView::Normals, false, noChange, 0.1, 200, 144},
    // Settings that reach only uniforms or a program variant. A filter changes only shadow edges.
    {"AmbientRightAtAThird", 0.3f, DebugView::Final, DebugView::Final, false,
        [](TechniqueSettings& s) { s.ambient = 0.6f; }, 0.1, 256, 256},
    {"SunFilterRightAtHalf", 0.5f, DebugView::Final, DebugView::Final, false,
        [](TechniqueSettings& s) { s.sunShadowFilter = 1; }, -1.0, 256, 256},
    // Shadow inputs: the right part's maps are not the left's, so each part redraws them whole.
    {"SmallerSunMapRight", 0.5f, DebugView::Final, DebugView::Final, false,
        [](TechniqueSettings& s) { s.sunMapSize = 1024; }, -1.0, 256, 256},
    {"SmallerLampCubeRightAtAThird", 0.3f, DebugView::Final, DebugView::Final, false,
        [](TechniqueSettings& s) { s.lampMapSize = 256; }, -1.0, 256, 256},
    {"OtherSunRight", 0.5f, DebugView::Final, DebugView::Final, false,
        [](TechniqueSettings& s) {
            s.sunAzimuth = 140.0f;
            s.sunElevation = 30.0f;
        },
        0.1, 256, 256},
    {"WholeRedrawRight", 0.5f, DebugView::Final, DebugView::Sun, false,
        [](TechniqueSettings& s) { s.shadowRedraw = ShadowRedrawPolicy::Whole; }, 0.1, 256, 256},
};

class SplitViewParts : public SplitViewTown, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(SplitViewParts, EachPartIsItsWholeFrame)
{
    const SplitCase& c = GetParam();
    ViewState& view = frame->view;
    view.switches.wireframe = c.wireframe;
    view.debug.view = c.left;
    const Image left = draw(c.width, c.height);

    TechniqueSettings rightSettings;
    c.change(rightSettings);
    view.debug.view = c.right;
    view.techniques = rightSettings;
    const Image right = draw(c.width, c.height);

    view.debug.view = c.left;
    view.techniques = TechniqueSettings();
    view.split.on = true;
    view.split.divider = c.divider;
    view.split.right = rightSettings;
    view.split.rightDebug.view = c.right;
    const Image split = draw(c.width, c.height);

    const SplitColumns columns = splitColumns(c.divider, c.width);
    ASSERT_EQ(columns.lineEnd - columns.lineBegin, splitLineWidth);
    EXPECT_EQ(differingPixels(split, left, 0, columns.lineBegin), 0) << "left of the line";
    EXPECT_EQ(differingPixels(split, right, columns.lineEnd, c.width), 0) << "right of the line";
    for (int y = 0; y < c.height; ++y)
        for (int x = columns.lineBegin; x < columns.lineEnd; ++x)
            for (int channel = 0; channel < 3; ++channel)
                ASSERT_NEAR(split.at(x, y)[channel], SplitComposite::lineColour[channel] * 255.0f, 0.5f)
                    << "the line at " << x << ", " << y;
    if (c.differingShare >= 0.0) {
        const double leftArea = columns.lineBegin * c.height;
        const double rightArea = (c.width - columns.lineEnd) * c.height;
        EXPECT_GT(differingPixels(left, right, 0, columns.lineBegin), leftArea * c.differingShare);
        EXPECT_GT(differingPixels(left, right, columns.lineEnd, c.width), rightArea * c.differingShare);
    } else {
        EXPECT_GT(differingPixels(left, right, 0, c.width), 0) << "the right part's change shows nowhere";
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, SplitViewParts, ::testing::ValuesIn(splitCases),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

TEST_F(SplitViewTown, SplitOffDrawsThePlainFrame)
{
    const Image plain = draw(windowSize, windowSize);
    ViewState& view = frame->view;
    view.split.right.ambient = 0.6f;
    view.split.rightDebug.view = DebugView::Normals;
    view.split.divider = 0.3f;
    EXPECT_EQ(differingPixels(draw(windowSize, windowSize), plain, 0, windowSize), 0)
        << "a split that is off changes nothing";
    view.split.on = true;
    const Image split = draw(windowSize, windowSize);
    ASSERT_GT(differingPixels(split, plain, 0, windowSize), 0);
    view.split.on = false;
    EXPECT_EQ(differingPixels(draw(windowSize, windowSize), plain, 0, windowSize), 0)
        << "nothing of the split stays behind";
}

// The right part is the same moment: the characters step once per frame, and every pass runs
// (and is timed) once per part.
TEST_F(SplitViewTown, CharactersStepOncePerFrameAndBothPartsAreTimed)
{
    Animator* animator = nullptr;
    for (const SceneObject& object : frame->scene->objects)
        if (object.animated && object.animator && object.animator->currentAnimation)
            animator = object.animator;
    ASSERT_NE(animator, nullptr) << "the town has its characters";
    const float step = 0.05f;
    const double ticksPerStep = animator->currentAnimation->ticksPerSecond * step;
    ASSERT_LT(2.0 * ticksPerStep, animator->currentAnimation->duration);

    std::array<int, passCount> passRuns {};
    PassProfiler profiler;
    profiler.afterPass = [&passRuns](Pass pass) { ++passRuns[static_cast<int>(pass)]; };

    // From the clip's start, so that no step wraps round its end.
    animator->currentTime = 0.0f;
    draw(windowSize, windowSize, step, &profiler);
    const float plainStep = animator->currentTime;
    for (int runs : passRuns)
        EXPECT_EQ(runs, 1);

    frame->view.split.on = true;
    frame->view.split.rightDebug.view = DebugView::Normals;
    passRuns = {};
    animator->currentTime = 0.0f;
    draw(windowSize, windowSize, step, &profiler);
    EXPECT_NEAR(animator->currentTime, plainStep, 1e-5f);
    EXPECT_GT(plainStep, 0.0f) << "the frame stepped";
    for (int runs : passRuns)
        EXPECT_EQ(runs, 2);
}

} // namespace
