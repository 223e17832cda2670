/*
 * Runs a ShaderReloader against real GL programs and judges the result by drawn pixels, program
 * ids, printed lines and the reloader's own counts. The fixture builds two programs from the same
 * pair of files in a temporary folder; a test then saves, breaks, removes or moves those files and
 * keeps calling poll, usually through frame(), until the outcome shows or a time limit passes. A
 * second group swaps in a reader that blocks, so that a frame can be run while a read is known to
 * be unfinished. The last test does a full reload of the FrameRenderer's programs and reads their
 * uniforms back.
 */
#include "render/ShaderReloader.h"

#include "gpu/Shader.h"
#include "render/FrameRenderer.h"

#include "support/GLTestEnvironment.h"
#include "support/OffscreenTarget.h"
#include "support/TempDir.h"

#include <GL/glew.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using gltest::GLTest;
using gltest::OffscreenTarget;

// One triangle that covers the target without vertex data: ids 0, 1 and 2 give the corners (0,0),
// (2,0) and (0,2), so the positions (-1,-1), (3,-1) and (-1,3).
const char* const coverSource = R"(#version 450 core
void main()
{
    vec2 corner = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The colour comes from a uniform set once, before any reload: it must survive each swap.
std::string colourSource(const std::string& expression)
{
    return "#version 450 core\nuniform vec4 tint;\nout vec4 colour;\nvoid main() { colour = " + expression + "; }\n";
}

// With tint at (1, 0, 0, 1) these expressions give pure red, blue and green. A new program's
// uniforms start at zero, so a swap that lost the tint would draw black for each of them.
const std::string red = "tint";
const std::string blue = "vec4(tint.b, tint.g, tint.r, 1.0)";
const std::string green = "vec4(tint.g, tint.r, tint.b, 1.0)";

// How an editor puts the new text in place.
enum class Save { InPlace, RenamedOver };

class ShaderReloading : public GLTest {
protected:
    void SetUp() override
    {
        // The GL calls below need what the base class sets up, so it goes first here and last in
        // TearDown.
        GLTest::SetUp();
        vertexPath = dir.write("cover_vert.shader", coverSource);
        fragmentPath = dir.write("colour_frag.shader", colourSource(red));
        buildProgram(program, {{GL_VERTEX_SHADER, vertexPath}, {GL_FRAGMENT_SHADER, fragmentPath}});
        // The same files built as a variant, as the lit pass builds its program without the cut.
        buildProgram(variant,
            {{GL_VERTEX_SHADER, vertexPath}, {GL_FRAGMENT_SHADER, fragmentPath, "#define VARIANT\n"}});
        // The only place that sets tint. glProgramUniform4f names the program, so neither has to
        // be in use.
        for (Shader* shader : {&program, &variant})
            glProgramUniform4f(shader->id, shader->getUniformLocation("tint"), 1.0f, 0.0f, 0.0f, 1.0f);
        // The vertex shader reads no attributes, but a core profile still refuses to draw without
        // a vertex array bound.
        glGenVertexArrays(1, &vao);
        // Made once both files are written and both programs built, so a test's own save is the
        // first change to happen while it exists.
        reloader = std::make_unique<ShaderReloader>(dir.path().string(), 0.02);
    }

    void TearDown() override
    {
        // Reset here because the member's destructor would run only after GLTest::TearDown.
        reloader.reset();
        glDeleteVertexArrays(1, &vao);
        glUseProgram(0);
        GLTest::TearDown();
    }

    void save(const std::string& text, Save how)
    {
        if (how == Save::InPlace) {
            dir.write("colour_frag.shader", text);
            return;
        }
        // The text goes to a second file in the same folder, which then takes over the name. The
        // path ends up at a different file, where InPlace writes to the one already there.
        dir.write(".colour_frag.shader.new", text);
        std::filesystem::rename(dir.file(".colour_frag.shader.new"), fragmentPath);
    }

    // One frame: the reloader's turn, then the shader draws the whole target; its middle pixel.
    std::array<unsigned char, 4> frame(Shader& shader)
    {
        // Both programs are handed over whichever one is drawn, since a program left out of the
        // list counts as gone. Polling before the draw lets a swap made in this frame show in the
        // pixel returned.
        reloader->poll({&program, &variant});
        OffscreenTarget target(8, 8);
        glViewport(0, 0, 8, 8);
        glDisable(GL_DEPTH_TEST);
        shader.use();
        glBindVertexArray(vao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        std::array<unsigned char, 4> pixel {};
        glReadPixels(4, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        return pixel;
    }

    // Frames until the condition holds, for at most a second of them; whether it did.
    bool framesUntil(const std::function<bool()>& done)
    {
        // Nothing in this loop polls or draws: the condition has to run the frames itself, through
        // shows(), frame() or poll, or no reload would move on.
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < std::chrono::seconds(1)) {
            if (done())
                return true;
        }
        // One last try after the deadline, so a slow frame that used up the second does not fail
        // the test by itself.
        return done();
    }

    // Not a plain query: it runs a whole frame, poll included. The comparison can be exact because
    // the colours used are 0 or 1 in each channel, which read back as 0 or 255.
    bool shows(Shader& shader, unsigned char r, unsigned char g, unsigned char b)
    {
        const auto pixel = frame(shader);
        return pixel[0] == r && pixel[1] == g && pixel[2] == b;
    }

    // Members are destroyed in reverse order, so the folder outlives the programs and the
    // reloader.
    TempDir dir;
    std::string vertexPath;
    std::string fragmentPath;
    Shader program;
    Shader variant;
    unsigned vao = 0;
    std::unique_ptr<ShaderReloader> reloader;
};

class SavedEdit : public ShaderReloading, public ::testing::WithParamInterface<Save> {};

// Edit, break, mend, lose the file: the picture follows the good edits within a second of
// frames, a broken one keeps the last good picture and names the line, the mend clears it.
TEST_P(SavedEdit, ReachesEveryProgramThatUsesTheFile)
{
    const Save how = GetParam();
    ASSERT_TRUE(shows(program, 255, 0, 0));

    testing::internal::CaptureStdout();
    save(colourSource(blue), how);
    EXPECT_TRUE(framesUntil([&] { return shows(program, 0, 0, 255) && shows(variant, 0, 0, 255); }));
    const std::string reloadedLines = testing::internal::GetCapturedStdout();
    // The line names the program's files in stage order, including the vertex file that was not
    // saved.
    EXPECT_NE(reloadedLines.find("Shader reloaded: " + vertexPath + ", " + fragmentPath + "\n"), std::string::npos)
        << reloadedLines;
    EXPECT_TRUE(reloader->failures().empty());
    // The count is of programs swapped, not of saves: one save, two programs.
    EXPECT_EQ(reloader->reloaded(), 2);

    // Line 4 of the file holds the mistake, for the program and its variant alike.
    testing::internal::CaptureStderr();
    save("#version 450 core\nuniform vec4 tint;\nout vec4 colour;\nvoid main() { colour = tint * nonsense; }\n", how);
    // Waiting for underWay() to reach 0 lets both programs finish failing. Stopping at the first
    // failure could miss a second report and make the check for duplicates below pass too early.
    EXPECT_TRUE(framesUntil([&] {
        frame(program);
        return reloader->failures().size() >= 1 && reloader->underWay() == 0;
    }));
    EXPECT_TRUE(shows(program, 0, 0, 255)) << "the running program stays";
    EXPECT_TRUE(shows(variant, 0, 0, 255));
    const std::string reported = testing::internal::GetCapturedStderr();
    const std::string where = "Shader reload failed, the running program stays: " + fragmentPath + ":4: ";
    const size_t first = reported.find(where);
    ASSERT_NE(first, std::string::npos) << reported;
    // Cuts out the whole line with its newline: a match at 0 with the newline at 80 gives a length
    // of 81. Searching again from first + 1 must then find no copy.
    const std::string firstLine = reported.substr(first, reported.find('\n', first) + 1 - first);
    EXPECT_EQ(reported.find(firstLine, first + 1), std::string::npos) << "reported once for both programs: " << reported;
    ASSERT_FALSE(reloader->failures().empty());
    // rfind with position 0 can match only at the start, so this tests for a prefix. The stored
    // failure begins at the path, without the introduction printed to standard error.
    EXPECT_EQ(reloader->failures().front().rfind(fragmentPath + ":4: ", 0), 0u) << reloader->failures().front();

    testing::internal::CaptureStdout();
    save(colourSource(green), how);
    EXPECT_TRUE(framesUntil([&] { return shows(program, 0, 255, 0) && shows(variant, 0, 255, 0); }));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(reloader->failures().empty()) << "the mend clears the failure";

    testing::internal::CaptureStderr();
    std::filesystem::remove(fragmentPath);
    // The mend emptied the failures, so an entry here can only come from the missing file.
    EXPECT_TRUE(framesUntil([&] {
        frame(program);
        return !reloader->failures().empty() && reloader->underWay() == 0;
    }));
    const std::string missing = testing::internal::GetCapturedStderr();
    EXPECT_NE(missing.find(fragmentPath + ": cannot be read: "), std::string::npos) << missing;
    EXPECT_TRUE(shows(program, 0, 255, 0));
}

INSTANTIATE_TEST_SUITE_P(Saves, SavedEdit, ::testing::Values(Save::InPlace, Save::RenamedOver),
    [](const auto& info) { return std::string(info.param == Save::InPlace ? "InPlace" : "RenamedOver"); });

TEST_F(ShaderReloading, OtherFilesOfTheFolderLeaveTheProgramsAlone)
{
    const unsigned before = program.id;
    dir.write("unrelated_frag.shader", colourSource(blue));
    for (int i = 0; i < 20; ++i)
        frame(program);
    // A swap changes the id, so the same id and a count of 0 together show that nothing was
    // rebuilt.
    EXPECT_EQ(program.id, before);
    EXPECT_EQ(reloader->reloaded(), 0);
}

TEST_F(ShaderReloading, AllOnRequestWithTheFilesUnchanged)
{
    // The unchanged files draw the same red before and after, so only the id can show that the
    // program was replaced.
    const unsigned before = program.id;
    testing::internal::CaptureStdout();
    reloader->reloadAll();
    EXPECT_TRUE(framesUntil([&] {
        frame(program);
        return reloader->reloaded() == 2 && reloader->underWay() == 0;
    }));
    testing::internal::GetCapturedStdout();
    EXPECT_NE(program.id, before);
    EXPECT_TRUE(shows(program, 255, 0, 0));
}

// The folder moved to another file system and back comes back a copy: the watch of the old one
// is lost. One line says so, one line says it is watched again, and saves are seen again.
TEST_F(ShaderReloading, TheFolderGoneAndBackIsWatchedAgain)
{
    // A sibling path, so the rename moves the watched directory itself. The copy made afterwards
    // has the old path but is a new directory.
    const std::string away = dir.path().string() + "-away";
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    std::filesystem::rename(dir.path(), away);
    frame(program);
    const std::string stopped = testing::internal::GetCapturedStderr();
    std::filesystem::copy(away, dir.path(), std::filesystem::copy_options::recursive);
    std::filesystem::remove_all(away);
    // Googletest allows one capture per stream at a time, so standard error is taken in two parts:
    // the first must hold just the loss, the second nothing. The standard output capture stays
    // open across both.
    testing::internal::CaptureStderr();
    const bool watchedAgain = framesUntil([&] {
        frame(program);
        return reloader->watching() && reloader->underWay() == 0;
    });
    save(colourSource(blue), Save::InPlace);
    const bool seen = framesUntil([&] { return shows(program, 0, 0, 255) && shows(variant, 0, 0, 255); });
    const std::string resumed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(watchedAgain) << reloader->watchError();
    EXPECT_TRUE(seen) << "the save after the folder came back";
    EXPECT_EQ(stopped,
        "Shader files are no longer watched (" + dir.path().string() + " was moved away); F9 still reloads them\n");
    EXPECT_NE(resumed.find("Shader files are watched again: " + dir.path().string() + "\n"), std::string::npos)
        << resumed;
}

// A program that goes away between frames takes its rebuild with it.
TEST_F(ShaderReloading, ProgramsThatWentAwayAreDropped)
{
    save(colourSource(blue), Save::InPlace);
    testing::internal::CaptureStdout();
    const auto start = std::chrono::steady_clock::now();
    // Polls with both programs only until a rebuild is under way, so that the variant is dropped
    // in the middle of its own.
    while (reloader->underWay() == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(1))
        reloader->poll({&program, &variant});
    // The id is taken at the moment of the drop; from here on the reloader must not touch the
    // variant, although its file has changed.
    const unsigned variantAtDrop = variant.id;
    do {
        reloader->poll({&program});
    } while (reloader->underWay() > 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(2));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(variant.id, variantAtDrop);
    EXPECT_EQ(reloader->underWay(), 0);
}

// Reads that wait until the test lets them go, or two seconds pass: a frame that waits for one
// lets it end before the test does.
struct HeldReads {
    // Guards the three fields below, which the reading thread and the test both use.
    std::mutex mutex;
    std::condition_variable letGo;
    bool released = false;
    int started = 0;
    int ended = 0;

    // The flag stays set, so a read that starts later passes straight through instead of waiting
    // for a notification it missed.
    void release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        letGo.notify_all();
    }
    // Takes a reference so that the counter is read under the lock; by value, the caller would
    // read it before the lock is taken.
    int count(const int& which)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return which;
    }
};

ShaderReloader::Reader heldReader(const std::shared_ptr<HeldReads>& held)
{
    // The lambda shares ownership, so a read still running when the test body returns does not use
    // a destroyed HeldReads.
    return [held](const std::vector<ShaderStage>& stages) {
        {
            std::unique_lock<std::mutex> lock(held->mutex);
            ++held->started;
            // Waiting gives up the mutex, which lets count() and release() in meanwhile. The
            // predicate covers both a release that came earlier and a spurious wake.
            held->letGo.wait_for(lock, std::chrono::seconds(2), [&] { return held->released; });
            ++held->ended;
        }
        // The files are read outside the lock, after ended has gone up: ended means that the wait
        // is over, not that the sources have arrived.
        return readStageSources(stages);
    };
}

struct RunningReadCase {
    const char* name;
    // What the next frame brings while the first read runs; the programs it is given.
    bool requestAgain;
    bool programStays;
};

// The first case expects two reads and one swap, the second one read and no swap.
const RunningReadCase runningReadCases[] = {
    {"ANewerRequestIsQueued", true, true},
    {"AProgramThatWentAwayIsNotWaitedFor", false, false},
};

class RunningRead : public ShaderReloading, public ::testing::WithParamInterface<RunningReadCase> {};

// The frame after a read has started never waits for it: a newer request reads again once it is
// done, and the program is swapped in once, from the newer read.
TEST_P(RunningRead, DoesNotHoldTheFrame)
{
    const RunningReadCase& c = GetParam();
    const auto held = std::make_shared<HeldReads>();
    reloader = std::make_unique<ShaderReloader>(dir.path().string(), 0.02, heldReader(held));
    const unsigned before = program.id;
    const std::vector<Shader*> programs = c.programStays ? std::vector<Shader*> {&program} : std::vector<Shader*> {};
    testing::internal::CaptureStdout();
    reloader->reloadAll();
    // Given a single program, so exactly one read should start.
    reloader->poll({&program});
    const auto begun = std::chrono::steady_clock::now();
    // Spins without polling, because the next poll is the frame under test.
    while (held->count(held->started) == 0 && std::chrono::steady_clock::now() - begun < std::chrono::seconds(1)) {
    }
    ASSERT_EQ(held->count(held->started), 1);
    if (c.requestAgain)
        reloader->reloadAll();
    reloader->poll(programs);
    // Had that poll waited, the read would have run into its two-second limit and ended would be
    // 1.
    EXPECT_EQ(held->count(held->ended), 0) << "the frame waited for the running read";
    EXPECT_EQ(reloader->underWay(), c.programStays ? 1 : 0);

    held->release();
    const auto start = std::chrono::steady_clock::now();
    // A dropped program leaves underWay() at 0 while its read may still be running, so the loop
    // also waits for ended to catch up with started.
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(5)
        && (reloader->underWay() > 0 || held->count(held->ended) < held->count(held->started)
            || (c.programStays && reloader->reloaded() == 0)))
        reloader->poll(programs);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(reloader->reloaded(), c.programStays ? 1 : 0);
    EXPECT_EQ(held->count(held->started), c.requestAgain ? 2 : 1);
    EXPECT_EQ(program.id != before, c.programStays);
}

INSTANTIATE_TEST_SUITE_P(Table, RunningRead, ::testing::ValuesIn(runningReadCases),
    [](const auto& info) { return std::string(info.param.name); });

// The viewer's own programs, rebuilt from src/Shader on request, keep what their passes set once.
TEST_F(GLTest, TheRenderersProgramsReloadWithTheirValues)
{
    FrameRenderer renderer;
    testing::internal::CaptureStderr();
    renderer.buildPrograms();
    ASSERT_EQ(testing::internal::GetCapturedStderr(), "");
    const std::vector<Shader*> programs = renderer.programs();
    // The reload loop and the count after it rely on this 7.
    ASSERT_EQ(programs.size(), 7u);
    std::vector<unsigned> before;
    for (Shader* shader : programs)
        before.push_back(shader->id);
    renderer.terrain.program.use();
    renderer.terrain.program.setVec3("lightDir", glm::vec3(1.0f, 2.0f, 3.0f));
    renderer.lit.opaqueProgram.use();
    renderer.lit.opaqueProgram.setFloat("farPlane", 25.0f);

    ShaderReloader reloader;
    reloader.reloadAll();
    testing::internal::CaptureStdout();
    const auto start = std::chrono::steady_clock::now();
    do {
        // If a program failed to build, the count would never reach 7 and the loop would run to
        // its 30 seconds before the checks report it.
        reloader.poll(programs);
    } while ((reloader.underWay() > 0 || reloader.reloaded() < 7)
        && std::chrono::steady_clock::now() - start < std::chrono::seconds(30));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(reloader.reloaded(), 7);
    EXPECT_TRUE(reloader.failures().empty());
    for (size_t i = 0; i < programs.size(); ++i)
        EXPECT_NE(programs[i]->id, before[i]) << i;
    GLfloat lightDir[3] = {};
    // Location and id are both asked for anew, since they belong to the program now in place and
    // not to the one the value was set on.
    glGetUniformfv(renderer.terrain.program.id, renderer.terrain.program.getUniformLocation("lightDir"), lightDir);
    EXPECT_EQ(lightDir[1], 2.0f);
    GLfloat farPlane = 0.0f;
    glGetUniformfv(
        renderer.lit.opaqueProgram.id, renderer.lit.opaqueProgram.getUniformLocation("farPlane"), &farPlane);
    EXPECT_EQ(farPlane, 25.0f);
    glUseProgram(0);
}

} // namespace
