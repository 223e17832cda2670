/*
 * Builds shader programs on a real GL context, rebuilds them through Shader::rebuild, one call per
 * simulated frame, and checks what the swap keeps or replaces. A successful rebuild must bring a
 * new program with the old uniform values; a failed one must leave the running program untouched
 * and return its reasons. To see what reaches the driver, or to make it look slow, the tests
 * replace GLEW's function pointers with their own functions, which share file-level variables. The
 * guard objects that install these functions put the real ones back when their scope ends.
 */
#include "gpu/ProgramRebuild.h"
#include "gpu/Shader.h"

#include "support/GLTestEnvironment.h"
#include "support/TempDir.h"

#include <GL/glew.h>
#include <glm/gtc/type_ptr.hpp>

#include <string>
#include <vector>

namespace {

using gltest::GLTest;

// The texts handed to the driver, by standing in for GLEW's entry point.
PFNGLSHADERSOURCEPROC realShaderSource = nullptr;
// At file level because a GL entry point is a plain function pointer and has no object through
// which to reach a list.
std::vector<std::string> sourcesSeen;
// Has the exact signature and calling convention of the entry point it replaces. It notes the text
// and then passes the call on, so the shader still compiles as usual.
void GLAPIENTRY recordingShaderSource(GLuint shader, GLsizei count, const GLchar* const* strings, const GLint* lengths)
{
    std::string text;
    // GL lets a source come in pieces. A null `lengths`, or a negative entry in it, means the
    // piece ends at its null character; otherwise the entry gives its size and there need be no
    // terminator. The pieces are joined, so that the same text split differently compares equal.
    for (GLsizei i = 0; i < count; ++i)
        text += lengths && lengths[i] >= 0 ? std::string(strings[i], static_cast<size_t>(lengths[i])) : strings[i];
    sourcesSeen.push_back(text);
    realShaderSource(shader, count, strings, lengths);
}

// Records sources for as long as it lives. Only one may exist at a time: a second would save the
// recording function as the real one, which would then call itself without end.
struct RecordedSources {
    RecordedSources()
    {
        // GLEW's entry points are variables filled in when it is initialised, so the context must
        // be ready before this runs. The real pointer is saved before it is overwritten, as the
        // recording function forwards to it.
        realShaderSource = glShaderSource;
        glShaderSource = recordingShaderSource;
        sourcesSeen.clear();
    }
    ~RecordedSources() { glShaderSource = realShaderSource; }
    // Swapping leaves the shared list empty, so each call returns only what was handed over since
    // the one before. That is how the tests part the start-up's sources from the rebuild's.
    std::vector<std::string> take()
    {
        std::vector<std::string> seen;
        seen.swap(sourcesSeen);
        return seen;
    }
};

// The frames of a rebuild: one call each until it is over.
Shader::Rebuild rebuildOverFrames(Shader& shader, std::vector<std::string>* failures = nullptr)
{
    // The limit on frames keeps a rebuild that never finishes from hanging the run. UnderWay is
    // then returned, which fails the caller's comparison with Swapped or Kept.
    Shader::Rebuild outcome = Shader::Rebuild::UnderWay;
    for (int frame = 0; frame < 10000 && outcome == Shader::Rebuild::UnderWay; ++frame)
        outcome = shader.rebuild(failures);
    return outcome;
}

// `build` is a plain function pointer. Lambdas without captures convert to it, which lets the
// lighting builder stand in the table twice, with and without the definition.
struct BuilderCase {
    const char* name;
    void (*build)(Shader&);
};

const BuilderCase builderCases[] = {
    {"Depth", buildDepthProgram},
    {"LightSource", buildLightSourceProgram},
    {"Lighting", [](Shader& shader) { buildLightingProgram(shader); }},
    {"LightingWithoutAlphaCut", [](Shader& shader) { buildLightingProgram(shader, noAlphaCutDefinition); }},
    {"PointDepth", buildPointDepthProgram},
    {"Skybox", [](Shader& shader) { buildSkyboxProgram(shader); }},
    {"Terrain", [](Shader& shader) { buildTerrainProgram(shader); }},
};

// WithParamInterface rather than TestWithParam, because GLTest already brings in testing::Test and
// a second copy of that base would be ambiguous.
class RebuildOfAProgram : public GLTest, public ::testing::WithParamInterface<BuilderCase> {};

// A rebuild from unchanged files gives the driver exactly the text the start-up gave it, stage
// by stage, definitions included, and a new program that links.
TEST_P(RebuildOfAProgram, HandsTheDriverTheSameTextAndLinks)
{
    Shader shader;
    std::vector<std::string> built;
    std::vector<std::string> rebuilt;
    std::vector<std::string> failures;
    bool ok = false;
    {
        // The inner block ends the recording before the checks, so the real entry point is back
        // whatever they do.
        RecordedSources recorded;
        GetParam().build(shader);
        built = recorded.take();
        // `failures` is handed in so that a rebuild that goes wrong can say why in the test's
        // output.
        ok = rebuildOverFrames(shader, &failures) == Shader::Rebuild::Swapped;
        rebuilt = recorded.take();
    }
    EXPECT_TRUE(ok);
    // The streamed part is evaluated only when the check fails, that is when the list has an
    // element, so front() is never called on an empty list.
    EXPECT_TRUE(failures.empty()) << failures.front();
    // Without this, two empty lists would compare equal and the test would pass with nothing
    // recorded.
    ASSERT_FALSE(built.empty());
    EXPECT_EQ(rebuilt, built);
    GLint linked = 0;
    glGetProgramiv(shader.id, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
}

INSTANTIATE_TEST_SUITE_P(SixProgramsAndTheVariant, RebuildOfAProgram, ::testing::ValuesIn(builderCases),
    [](const auto& info) { return std::string(info.param.name); });

const char* const vertexSource = "#version 450 core\nvoid main() { gl_Position = vec4(0.0, 0.0, 0.0, 1.0); }\n";

// Uses every uniform, so that each is active.
const char* const manyUniformsSource = R"(#version 450 core
uniform float f;
uniform vec2 v2;
uniform vec3 v3;
uniform vec4 v4;
uniform mat3 m3;
uniform mat4 m4;
uniform mat2x3 m23;
uniform int i;
uniform ivec2 iv2;
uniform uint u;
uniform uvec3 uv3;
uniform bool b;
uniform sampler2D flat2d;
uniform samplerCube cube;
uniform float list[3];
struct Light { vec3 colour; float power; };
uniform Light lights[2];
uniform dvec2 dv2;
out vec4 colour;
void main()
{
    float sum = f + v2.y + v3.z + v4.w + m3[2][1] + m4[3][2] + m23[1][2] + float(i + iv2.y) + float(u + uv3.z)
        + (b ? 1.0 : 0.0) + texture(flat2d, vec2(0.5)).r + texture(cube, vec3(1.0)).r
        + list[0] + list[1] + list[2] + lights[0].colour.x + lights[1].power + float(dv2.y);
    colour = vec4(sum);
}
)";

// Gives each test its own pair of shader files in a temporary directory. A test builds from them,
// may overwrite or remove the fragment file as an edit would, and then rebuilds from the same
// paths.
class RebuiltProgram : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        vertex = dir.write("many_vert.shader", vertexSource);
        fragment = dir.write("many_frag.shader", manyUniformsSource);
    }

    TempDir dir;
    std::string vertex;
    std::string fragment;
};

// The number of values also picks the GL call that sets the uniform, so each count may stand for
// one type only.
struct FloatUniform {
    const char* name;
    std::vector<float> values;
};

// Every kind a pass may set once and rely on afterwards; read back after the swap.
TEST_F(RebuiltProgram, KeepsEveryUniformValueOfTheRunningProgram)
{
    Shader shader;
    buildProgram(shader, {{GL_VERTEX_SHADER, vertex}, {GL_FRAGMENT_SHADER, fragment}});
    const std::vector<FloatUniform> floats = {
        {"f", {1.5f}},
        {"v2", {2.0f, -3.0f}},
        {"v3", {4.0f, 5.0f, 6.0f}},
        {"v4", {7.0f, 8.0f, 9.0f, 10.0f}},
        {"m3", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"m4", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
        {"m23", {0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f}},
        {"list[0]", {0.25f}},
        {"list[1]", {0.5f}},
        {"list[2]", {0.75f}},
        {"lights[0].colour", {0.1f, 0.2f, 0.3f}},
        {"lights[1].power", {42.0f}},
    };
    // Kept apart because `shader.id` names another program after the swap.
    const GLuint before = shader.id;
    for (const FloatUniform& uniform : floats) {
        const GLint location = shader.getUniformLocation(uniform.name);
        // GL silently ignores a set at location -1, so a misspelt or inactive name would otherwise
        // only show later as a wrong value.
        ASSERT_GE(location, 0) << uniform.name;
        const float* v = uniform.values.data();
        // The count decides the type: 1 to 4 are float to vec4, 6 is mat2x3 (two columns of
        // three), 9 is mat3 and the remaining 16 is mat4. A mat2 also has 4 values and would be
        // taken for a vec4, so adding one needs another way to choose. GL_FALSE means the values
        // are given column by column.
        switch (uniform.values.size()) {
        case 1: glProgramUniform1fv(before, location, 1, v); break;
        case 2: glProgramUniform2fv(before, location, 1, v); break;
        case 3: glProgramUniform3fv(before, location, 1, v); break;
        case 4: glProgramUniform4fv(before, location, 1, v); break;
        case 6: glProgramUniformMatrix2x3fv(before, location, 1, GL_FALSE, v); break;
        case 9: glProgramUniformMatrix3fv(before, location, 1, GL_FALSE, v); break;
        default: glProgramUniformMatrix4fv(before, location, 1, GL_FALSE, v); break;
        }
    }
    glProgramUniform1i(before, shader.getUniformLocation("i"), -7);
    glProgramUniform2i(before, shader.getUniformLocation("iv2"), 3, -4);
    // Larger than 2147483647, the highest signed 32-bit value, so it has to be set and read back
    // as unsigned.
    glProgramUniform1ui(before, shader.getUniformLocation("u"), 4000000000u);
    glProgramUniform3ui(before, shader.getUniformLocation("uv3"), 1u, 2u, 3u);
    glProgramUniform1i(before, shader.getUniformLocation("b"), 1);
    glProgramUniform1i(before, shader.getUniformLocation("flat2d"), 10);
    glProgramUniform1i(before, shader.getUniformLocation("cube"), 11);
    glProgramUniform2d(before, shader.getUniformLocation("dv2"), 0.125, 1e10);

    ASSERT_EQ(rebuildOverFrames(shader), Shader::Rebuild::Swapped);
    ASSERT_NE(shader.id, before) << "a new program is swapped in";
    // GL puts off deleting a program that is current, so this holds only if the old one is no
    // longer in use at the swap.
    EXPECT_EQ(glIsProgram(before), GL_FALSE) << "the old one is deleted";
    // Checked ahead of the lookups below, which may fill the cache again.
    EXPECT_TRUE(shader.uniformLocationCache.empty()) << "locations of the old program are forgotten";

    for (const FloatUniform& uniform : floats) {
        // Room for a mat4, the largest type in the list; the driver writes as many values as the
        // uniform has. They are compared exactly because they are only copied, never calculated
        // with.
        GLfloat read[16] = {};
        glGetUniformfv(shader.id, shader.getUniformLocation(uniform.name), read);
        for (size_t k = 0; k < uniform.values.size(); ++k)
            EXPECT_EQ(read[k], uniform.values[k]) << uniform.name << " component " << k;
    }
    // Looks the name up again on each call, since a location taken from the old program need not
    // fit the new one. Four elements hold the widest integer vector.
    const auto readInt = [&](const char* name, int component) {
        GLint values[4] = {};
        glGetUniformiv(shader.id, shader.getUniformLocation(name), values);
        return values[component];
    };
    const auto readUnsigned = [&](const char* name, int component) {
        GLuint values[4] = {};
        glGetUniformuiv(shader.id, shader.getUniformLocation(name), values);
        return values[component];
    };
    EXPECT_EQ(readInt("i", 0), -7);
    EXPECT_EQ(readInt("iv2", 0), 3);
    EXPECT_EQ(readInt("iv2", 1), -4);
    EXPECT_EQ(readUnsigned("u", 0), 4000000000u);
    EXPECT_EQ(readUnsigned("uv3", 2), 3u);
    EXPECT_EQ(readInt("b", 0), 1);
    EXPECT_EQ(readInt("flat2d", 0), 10);
    EXPECT_EQ(readInt("cube", 0), 11);
    GLdouble doubles[2] = {};
    glGetUniformdv(shader.id, shader.getUniformLocation("dv2"), doubles);
    EXPECT_EQ(doubles[0], 0.125);
    EXPECT_EQ(doubles[1], 1e10);
}

// A uniform whose type changed in the edit is left at its default rather than given bits of
// another type.
TEST_F(RebuiltProgram, AUniformThatChangedTypeStartsAfresh)
{
    Shader shader;
    buildProgram(shader, {{GL_VERTEX_SHADER, vertex}, {GL_FRAGMENT_SHADER, fragment}});
    glProgramUniform1f(shader.id, shader.getUniformLocation("f"), 3.0f);
    glProgramUniform1i(shader.id, shader.getUniformLocation("i"), 9);
    std::string edited = manyUniformsSource;
    // Both declarations are 16 characters long; the second space in the new one makes up for the
    // shorter type name. If the text were no longer in the source, find would return npos and
    // replace would throw, so the edit cannot be missed unnoticed.
    edited.replace(edited.find("uniform float f;"), 16, "uniform vec2  f;");
    // The use has to change along with the type: adding a vec2 into a float does not compile, and
    // the rebuild would then end as Kept.
    edited.replace(edited.find("sum = f +"), 9, "sum = f.x +");
    dir.write("many_frag.shader", edited);
    ASSERT_EQ(rebuildOverFrames(shader), Shader::Rebuild::Swapped);
    // Starts at -1 so that the expected zero must have come from the driver.
    GLfloat f[2] = {-1.0f, -1.0f};
    glGetUniformfv(shader.id, shader.getUniformLocation("f"), f);
    EXPECT_EQ(f[0], 0.0f);
    GLint i = 0;
    glGetUniformiv(shader.id, shader.getUniformLocation("i"), &i);
    EXPECT_EQ(i, 9) << "the others still carry over";
}

// One way for a rebuild to fail. An empty `expected` stands for a failure that belongs to no
// single file, whose line must start with "linking " instead of the path.
struct FailureCase {
    const char* name;
    // Written over the fragment file; null removes it.
    const char* fragment;
    std::string definitions;
    // Expected in the first failure line, after the file's path.
    std::string expected;
};

const FailureCase failureCases[] = {
    {"SyntaxErrorNamesItsLine", "#version 450 core\nout vec4 colour;\n\nvoid main() { colour = nonsense; }\n", "", ":4: "},
    // Built as a variant, the definition line is not counted: the file's own line is reported.
    {"VariantReportsTheFilesLine", "#version 450 core\nout vec4 colour;\n\nvoid main() { colour = nonsense; }\n",
        "#define VARIANT\n", ":4: "},
    {"MissingFile", nullptr, "", ": cannot be read: "},
    {"LinkFailure", "#version 450 core\nout vec4 colour;\nvec4 helper();\nvoid main() { colour = helper(); }\n",
        "", ""},
};

// Takes the files from RebuiltProgram, so every case starts from a program that built correctly
// and has something to keep.
class FailedRebuild : public RebuiltProgram, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailedRebuild, KeepsTheRunningProgramAndSaysWhere)
{
    const FailureCase& c = GetParam();
    Shader shader;
    // Built while the fragment file is still good. The definitions go to the fragment stage alone,
    // and the rebuild has to apply them again by itself.
    buildProgram(shader, {{GL_VERTEX_SHADER, vertex}, {GL_FRAGMENT_SHADER, fragment, c.definitions}});
    const GLuint running = shader.id;
    glProgramUniform1f(running, shader.getUniformLocation("f"), 2.5f);
    if (c.fragment)
        dir.write("many_frag.shader", c.fragment);
    else
        std::filesystem::remove(fragment);

    std::vector<std::string> failures;
    // Capturing starts after the build, so only what the rebuild prints counts.
    testing::internal::CaptureStderr();
    EXPECT_EQ(rebuildOverFrames(shader, &failures), Shader::Rebuild::Kept);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "reporting is the caller's";
    EXPECT_EQ(shader.id, running);
    EXPECT_EQ(glIsProgram(running), GL_TRUE);
    EXPECT_FALSE(shader.uniformLocationCache.empty()) << "the running program's locations stay valid";
    GLfloat f = 0.0f;
    glGetUniformfv(running, shader.getUniformLocation("f"), &f);
    EXPECT_EQ(f, 2.5f);
    ASSERT_FALSE(failures.empty());
    // rfind with position 0 can match only at the very start, so comparing its result with 0 asks
    // whether the line begins with the text, here the path followed by ":4: " for example.
    const std::string& first = failures.front();
    if (c.expected.empty())
        EXPECT_EQ(first.rfind("linking ", 0), 0u) << first;
    else
        EXPECT_EQ(first.rfind(fragment + c.expected, 0), 0u) << first;
}

INSTANTIATE_TEST_SUITE_P(Table, FailedRebuild, ::testing::ValuesIn(failureCases),
    [](const auto& info) { return std::string(info.param.name); });

// A file saved with a byte-order mark: start-up and a rebuild hand the driver the same text,
// without the mark, because both read the file the same way.
TEST_F(RebuiltProgram, StartUpAndRebuildReadTheFileAlike)
{
    const std::string text = "#version 450 core\nout vec4 colour;\nvoid main() { colour = vec4(1.0); }\n";
    // The three bytes of the UTF-8 byte-order mark, ahead of the #version line.
    dir.write("many_frag.shader", "\xEF\xBB\xBF" + text);
    Shader shader;
    std::vector<std::string> built;
    std::vector<std::string> rebuilt;
    {
        RecordedSources recorded;
        buildProgram(shader, {{GL_VERTEX_SHADER, vertex}, {GL_FRAGMENT_SHADER, fragment, "#define VARIANT\n"}});
        built = recorded.take();
        EXPECT_EQ(rebuildOverFrames(shader), Shader::Rebuild::Swapped);
        rebuilt = recorded.take();
    }
    // One entry per stage in the order they were given, so index 1 is the fragment shader. Its
    // definition comes second because GLSL wants #version before everything but comments and white
    // space.
    ASSERT_EQ(built.size(), 2u);
    EXPECT_EQ(built[1], "#version 450 core\n#define VARIANT\nout vec4 colour;\nvoid main() { colour = vec4(1.0); }\n");
    EXPECT_EQ(rebuilt, built);
}

// A driver that compiles in parallel and is slow about it: "not done" to the first questions.
PFNGLGETSHADERIVPROC realGetShaderiv = nullptr;
PFNGLGETPROGRAMIVPROC realGetProgramiv = nullptr;
// How many more completion questions will be answered "not done". Shaders and programs draw on the
// same number.
int notDoneAnswers = 0;
// Completion questions asked since the SlowDriver was set up; the test takes differences of it to
// count them per frame.
int completionQuestions = 0;

// Overrides the answer only while forced ones are left. After that the driver's own stands, which
// may still be "not done" for a while.
void answerCompletion(GLint* value)
{
    ++completionQuestions;
    if (notDoneAnswers > 0) {
        --notDoneAnswers;
        *value = GL_FALSE;
    }
}

// The real call goes first, so the forced answer overwrites its result. Other queries, such as the
// compile status, pass through unchanged.
void GLAPIENTRY slowGetShaderiv(GLuint shader, GLenum name, GLint* value)
{
    realGetShaderiv(shader, name, value);
    if (name == GL_COMPLETION_STATUS_ARB)
        answerCompletion(value);
}

void GLAPIENTRY slowGetProgramiv(GLuint program, GLenum name, GLint* value)
{
    realGetProgramiv(program, name, value);
    if (name == GL_COMPLETION_STATUS_ARB)
        answerCompletion(value);
}

// Installs both slow queries and restores the real ones at the end of its scope. As with
// RecordedSources, only one may exist at a time, or the saved pointers would lead back to the slow
// functions.
struct SlowDriver {
    explicit SlowDriver(int notDone)
    {
        realGetShaderiv = glGetShaderiv;
        realGetProgramiv = glGetProgramiv;
        glGetShaderiv = slowGetShaderiv;
        glGetProgramiv = slowGetProgramiv;
        notDoneAnswers = notDone;
        completionQuestions = 0;
    }
    ~SlowDriver()
    {
        glGetShaderiv = realGetShaderiv;
        glGetProgramiv = realGetProgramiv;
    }
};

// Each frame asks each object at most once whether it is done, and the running program draws
// until the frame that finds the new one done.
TEST_F(RebuiltProgram, AsksTheDriverOnceAFrameAndSwapsWhenDone)
{
    if (!ProgramRebuild::parallelCompile())
        GTEST_SKIP() << "this driver compiles within the calls; there is nothing to wait for";
    Shader shader;
    buildProgram(shader, {{GL_VERTEX_SHADER, vertex}, {GL_FRAGMENT_SHADER, fragment}});
    const GLuint running = shader.id;
    // Set up after the build, so that start-up uses up none of the seven answers.
    SlowDriver slow(7);
    int frames = 0;
    Shader::Rebuild outcome = Shader::Rebuild::UnderWay;
    while (outcome == Shader::Rebuild::UnderWay && frames < 100) {
        // The counter runs on over all frames, so the value before the call is needed to get this
        // frame's share.
        const int asked = completionQuestions;
        outcome = shader.rebuild();
        ++frames;
        EXPECT_LE(completionQuestions - asked, 3) << "two stages and the program, once each, in frame " << frames;
        if (outcome == Shader::Rebuild::UnderWay) {
            EXPECT_EQ(shader.id, running) << "frame " << frames;
            EXPECT_TRUE(shader.rebuilding());
        }
    }
    EXPECT_EQ(outcome, Shader::Rebuild::Swapped);
    // At most three questions a frame use up the seven answers as 3 + 3 + 1, so the third frame
    // still meets a "not done" and the fourth is the earliest that can swap.
    EXPECT_GE(frames, 4) << "seven answers of \"not done\" take several frames";
    EXPECT_NE(shader.id, running);
    EXPECT_FALSE(shader.rebuilding());
}

// A rebuild has only what the Shader itself remembers, so the type, path and definitions of its
// stages must be stored by the builder. The build's error output is captured and dropped, as it is
// not under test.
TEST_F(GLTest, BuildersRememberTheirStages)
{
    Shader variant;
    testing::internal::CaptureStderr();
    buildLightingProgram(variant, noAlphaCutDefinition);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(variant.stages.size(), 2u);
    EXPECT_EQ(variant.stages[0].type, static_cast<unsigned>(GL_VERTEX_SHADER));
    EXPECT_EQ(variant.stages[0].path, "src/Shader/lighting_vert.shader");
    EXPECT_EQ(variant.stages[1].path, "src/Shader/lighting_frag.shader");
    EXPECT_EQ(variant.stages[1].definitions, noAlphaCutDefinition);
}

} // namespace
