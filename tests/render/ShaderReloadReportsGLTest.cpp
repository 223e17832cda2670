#include "render/FrameRenderer.h"
#include "render/ShaderReloader.h"

#include "support/GLTestEnvironment.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using gltest::GLTest;

// The statement of lighting_frag.shader broken below: in main(), outside every #if, so the
// program, its variant without the alpha cut and the debug views' variants all fail on it.
const char* const brokenStatement = "vec3 color = dirLight.color * dirLight.ambient * baseColor;";

// The viewer's shader folder copied under a temporary working directory, whose lighting
// fragment file can be broken.
class ShaderFolderCopy : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        std::filesystem::create_directories(dir.path() / "src");
        std::filesystem::copy("src/Shader", dir.path() / "src/Shader", std::filesystem::copy_options::recursive);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
    }

    void TearDown() override
    {
        std::filesystem::current_path(previous);
        GLTest::TearDown();
    }

    // The number of the broken line.
    int breakLightingFragment()
    {
        const std::string path = "src/Shader/lighting_frag.shader";
        std::istringstream in(readWholeFile(path));
        std::string text;
        int broken = 0;
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            if (line.find(brokenStatement) != std::string::npos) {
                broken = number;
                line.replace(line.find("dirLight.ambient"), 16, "undeclaredAmbient");
            }
            text += line + "\n";
        }
        dir.write(path, text);
        return broken;
    }

    TempDir dir;
    std::filesystem::path previous;
};

std::vector<std::string> linesNaming(const std::string& text, const std::string& name)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find(name) != std::string::npos)
            lines.push_back(line);
    return lines;
}

void reloadEverything(FrameRenderer& renderer)
{
    ShaderReloader reloader;
    reloader.reloadAll();
    const std::vector<Shader*> programs = renderer.programs();
    testing::internal::CaptureStdout();
    const auto start = std::chrono::steady_clock::now();
    do {
        reloader.poll(programs);
    } while ((reloader.underWay() > 0 || reloader.failures().empty())
        && std::chrono::steady_clock::now() - start < std::chrono::seconds(30));
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(reloader.failures().empty());
}

struct BuildCase {
    const char* name;
    // What is built with the file good, before it is broken; then what is built with it broken.
    std::function<void(FrameRenderer&)> before;
    std::function<void(FrameRenderer&)> broken;
};

const BuildCase buildCases[] = {
    // The lit pass's program and its variant without the cut, as the viewer starts.
    {"StartUp", [](FrameRenderer&) {}, [](FrameRenderer& renderer) { renderer.buildPrograms(); }},
    // A debug view's first use builds the lighting program twice more, with two or three
    // definitions after the version line.
    {"DebugViewVariants", [](FrameRenderer& renderer) { renderer.buildPrograms(); },
        [](FrameRenderer& renderer) {
            renderer.debugPrograms.variants(DebugView::Albedo,
                {renderer.lit.program, renderer.lit.opaqueProgram, renderer.terrain.program, renderer.sky.program,
                    renderer.lit.pbrProgram, renderer.lit.pbrOpaqueProgram});
        }},
    // F9 with a debug view built: four programs use the file.
    {"ReloadOfEveryProgram",
        [](FrameRenderer& renderer) {
            renderer.buildPrograms();
            renderer.debugPrograms.variants(DebugView::Normals,
                {renderer.lit.program, renderer.lit.opaqueProgram, renderer.terrain.program, renderer.sky.program,
                    renderer.lit.pbrProgram, renderer.lit.pbrOpaqueProgram});
        },
        reloadEverything},
};

class BrokenLightingFile : public ShaderFolderCopy, public ::testing::WithParamInterface<BuildCase> {};

// However many programs are built from the broken file, standard error has one line for it,
// and that line gives the number of the line in the file as written.
TEST_P(BrokenLightingFile, IsReportedOnceAtItsOwnLine)
{
    FrameRenderer renderer;
    testing::internal::CaptureStderr();
    GetParam().before(renderer);
    ASSERT_EQ(testing::internal::GetCapturedStderr(), "");

    const int brokenLine = breakLightingFragment();
    ASSERT_GT(brokenLine, 1) << "lighting_frag.shader no longer holds " << brokenStatement;
    testing::internal::CaptureStderr();
    GetParam().broken(renderer);
    const std::string reported = testing::internal::GetCapturedStderr();

    const std::vector<std::string> lines = linesNaming(reported, "lighting_frag.shader");
    ASSERT_EQ(lines.size(), 1u) << reported;
    const std::regex atTheLine("[:(]" + std::to_string(brokenLine) + "[:)(]");
    EXPECT_TRUE(std::regex_search(lines.front(), atTheLine)) << lines.front();
    EXPECT_NE(lines.front().find("undeclaredAmbient"), std::string::npos) << lines.front();
}

INSTANTIATE_TEST_SUITE_P(Table, BrokenLightingFile, ::testing::ValuesIn(buildCases),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
