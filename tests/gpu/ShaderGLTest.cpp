#include "gpu/Shader.h"

#include "support/GLTestEnvironment.h"
#include "support/TempDir.h"

#include <GL/glew.h>

#include <filesystem>
#include <functional>
#include <vector>

namespace {

using gltest::GLTest;

// build is a plain function pointer. Builders that take further arguments are wrapped in lambdas
// without captures, which convert to it; default arguments are not part of a function's type.
// stageOrder is the order in which the stages are attached, not their order in the pipeline:
// Terrain has its fragment stage before the two tessellation stages.
struct ProgramCase {
    const char* name;
    void (*build)(Shader&);
    std::vector<GLenum> stageOrder;
};

const ProgramCase programCases[] = {
    {"Depth", buildDepthProgram, {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER}},
    {"LightSource", buildLightSourceProgram, {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER}},
    {"Lighting", [](Shader& shader) { buildLightingProgram(shader); }, {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER}},
    {"LightingWithoutAlphaCut", [](Shader& shader) { buildLightingProgram(shader, noAlphaCutDefinition); },
        {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER}},
    {"PointDepth", buildPointDepthProgram, {GL_VERTEX_SHADER, GL_GEOMETRY_SHADER, GL_FRAGMENT_SHADER}},
    {"Skybox", [](Shader& shader) { buildSkyboxProgram(shader); }, {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER}},
    {"Terrain", [](Shader& shader) { buildTerrainProgram(shader); },
        {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER, GL_TESS_CONTROL_SHADER, GL_TESS_EVALUATION_SHADER}},
};

class ProgramTable : public GLTest, public ::testing::WithParamInterface<ProgramCase> {};

TEST_P(ProgramTable, CompilesAndLinksSilentlyWithStagesInOrder)
{
    const ProgramCase& c = GetParam();
    Shader shader;
    testing::internal::CaptureStderr();
    c.build(shader);
    // Anything printed during the build fails the case, even if the program links.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    ASSERT_NE(shader.id, 0u);
    GLint linked = 0;
    glGetProgramiv(shader.id, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);

    // Eight slots are more than the four stages of the largest case, so a surplus stage shows up
    // in count instead of being cut off.
    GLuint attached[8] = {};
    GLsizei count = 0;
    glGetAttachedShaders(shader.id, 8, &count, attached);
    ASSERT_EQ(count, static_cast<GLsizei>(c.stageOrder.size()));
    for (GLsizei i = 0; i < count; ++i) {
        GLint type = 0;
        GLint deleted = 0;
        glGetShaderiv(attached[i], GL_SHADER_TYPE, &type);
        glGetShaderiv(attached[i], GL_DELETE_STATUS, &deleted);
        // Comparing by index relies on the driver listing the shaders in the order they were
        // attached.
        EXPECT_EQ(static_cast<GLenum>(type), c.stageOrder[i]) << "stage " << i;
        // Deleting an attached shader only flags it; GL frees it once no program holds it. The
        // flag shows that the program's own deletion will release the stages too.
        EXPECT_EQ(deleted, GL_TRUE) << "stage " << i << " should be flagged for deletion";
    }
}

INSTANTIATE_TEST_SUITE_P(SixPrograms, ProgramTable, ::testing::ValuesIn(programCases),
    [](const auto& info) { return std::string(info.param.name); });

// Counts the driver's location queries by standing in for GLEW's entry point.
PFNGLGETUNIFORMLOCATIONPROC realGetUniformLocation = nullptr;
int locationQueries = 0;
// Forwards to the saved pointer, so realGetUniformLocation must be set before this is installed.
// GLAPIENTRY gives it the calling convention GLEW's pointer type expects.
GLint GLAPIENTRY countingGetUniformLocation(GLuint program, const GLchar* name)
{
    ++locationQueries;
    return realGetUniformLocation(program, name);
}

TEST_F(GLTest, UniformLocationCacheAsksTheDriverOncePerName)
{
    Shader shader;
    buildLightingProgram(shader);
    shader.use();

    // Swapped only after the build and use(), so lookups made there do not count.
    realGetUniformLocation = glGetUniformLocation;
    glGetUniformLocation = countingGetUniformLocation;
    locationQueries = 0;

    shader.setFloat("farPlane", 25.0f);
    shader.setFloat("farPlane", 26.0f);
    // A name the program lacks gets location -1, which GL ignores when a uniform is set. The miss
    // has to be cached as well, or the second call would ask again.
    shader.setInt("noSuchUniform", 3);
    shader.setInt("noSuchUniform", 4);
    const int queries = locationQueries;
    // Put back before the first check, so that the later GL calls and tests reach the driver
    // directly.
    glGetUniformLocation = realGetUniformLocation;

    // Four calls with two distinct names make two queries.
    EXPECT_EQ(queries, 2);
    EXPECT_EQ(shader.uniformLocationCache.at("noSuchUniform"), -1);
    EXPECT_GE(shader.uniformLocationCache.at("farPlane"), 0);

    GLfloat farPlane = 0.0f;
    glGetUniformfv(shader.id, shader.uniformLocationCache.at("farPlane"), &farPlane);
    // The second value proves that a cached location still leads to a write.
    EXPECT_EQ(farPlane, 26.0f);
}

TEST_F(GLTest, SettersWriteTheCurrentProgram)
{
    Shader shader;
    buildLightingProgram(shader);
    shader.use();
    // glm takes the values column by column and GL returns them in the same order, so element i
    // must read back as i + 1.
    const glm::mat4 matrix(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    shader.setMat4("modelMatrix", matrix);
    shader.setVec3("viewPos", glm::vec3(1.5f, -2.0f, 3.25f));
    shader.setInt("pointLightOn", 1);
    // A single number fills only the diagonal, so the first two floats read back as 2 and 0.
    const glm::mat4 second(2.0f);
    shader.setMat4v("viewProjMatrix", 1, GL_FALSE, &second[0][0]);

    GLfloat readMatrix[16] = {};
    glGetUniformfv(shader.id, shader.getUniformLocation("modelMatrix"), readMatrix);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(readMatrix[i], static_cast<float>(i + 1));
    GLfloat readVec[3] = {};
    glGetUniformfv(shader.id, shader.getUniformLocation("viewPos"), readVec);
    EXPECT_EQ(readVec[0], 1.5f);
    EXPECT_EQ(readVec[1], -2.0f);
    EXPECT_EQ(readVec[2], 3.25f);
    GLint readInt = 0;
    glGetUniformiv(shader.id, shader.getUniformLocation("pointLightOn"), &readInt);
    EXPECT_EQ(readInt, 1);
    glGetUniformfv(shader.id, shader.getUniformLocation("viewProjMatrix"), readMatrix);
    EXPECT_EQ(readMatrix[0], 2.0f);
    EXPECT_EQ(readMatrix[1], 0.0f);
}

TEST_F(GLTest, MissingStageFileIsReportedWithTheDriverLog)
{
    testing::internal::CaptureStderr();
    // Even without a source file a shader object comes back. It is attached to no program, so the
    // test deletes it itself.
    const unsigned stage = compileShader(GL_VERTEX_SHADER, "src/Shader/no_such_file.shader");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(stage, 0u);
    const std::string prefix = "Error in compileShader for src/Shader/no_such_file.shader: ";
    ASSERT_EQ(err.compare(0, prefix.size(), prefix), 0) << err;
    // The extra 1 is the closing newline; anything beyond it is text from the log.
    EXPECT_GT(err.size(), prefix.size() + 1) << "the driver's log should follow";
    EXPECT_EQ(err.back(), '\n');
    glDeleteShader(stage);
}

PFNGLGETSHADERIVPROC realGetShaderiv = nullptr;
// Passes each query on and then overrides only the log length. The compile status stays real, so
// compileShader still sees the failure but finds no log to print.
void GLAPIENTRY emptyLogGetShaderiv(GLuint shader, GLenum name, GLint* value)
{
    realGetShaderiv(shader, name, value);
    if (name == GL_INFO_LOG_LENGTH)
        *value = 0;
}

TEST_F(GLTest, CompileFailureWithEmptyLogEndsAfterColon)
{
    TempDir dir;
    const std::string path = dir.write("broken.shader", "#version 450 core\nvoid main() { nonsense }\n");
    realGetShaderiv = glGetShaderiv;
    glGetShaderiv = emptyLogGetShaderiv;
    testing::internal::CaptureStderr();
    const unsigned stage = compileShader(GL_FRAGMENT_SHADER, path);
    const std::string err = testing::internal::GetCapturedStderr();
    glGetShaderiv = realGetShaderiv;
    // With no log the message is just the prefix, its colon and space, and the newline.
    EXPECT_EQ(err, "Error in compileShader for " + path + ": \n");
    glDeleteShader(stage);
}

// compileLine and linkLine say whether each message must appear. False means it must be absent, so
// a message too many fails as well.
struct BrokenProgramCase {
    const char* name;
    const char* vertex;
    const char* fragment;
    bool compileLine;
    bool linkLine;
};

// In the second case both stages compile, since helper() is declared. Its body is missing, which
// only the link can notice.
const BrokenProgramCase brokenProgramCases[] = {
    // The link then fails too, but that says nothing the compile line did not.
    {"BrokenStageIsStillLinked", "#version 450 core\nvoid main() { broken }\n", "#version 450 core\nvoid main() {}\n",
        true, false},
    {"StagesThatDoNotLink", "#version 450 core\nvoid main() {}\n",
        "#version 450 core\nvec4 helper();\nout vec4 c;\nvoid main() { c = helper(); }\n", false, true},
};

class BrokenProgram : public GLTest, public ::testing::WithParamInterface<BrokenProgramCase> {};

TEST_P(BrokenProgram, IsLinkedAndReportedOnce)
{
    const BrokenProgramCase& c = GetParam();
    TempDir dir;
    // Same relative names that buildDepthProgram opens, so with the working directory moved to dir
    // it picks up these sources.
    dir.write("src/Shader/depth_vert.shader", c.vertex);
    dir.write("src/Shader/depth_frag.shader", c.fragment);
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    Shader shader;
    testing::internal::CaptureStderr();
    buildDepthProgram(shader);
    const std::string err = testing::internal::GetCapturedStderr();
    // Restored right after the build, because later tests load the real shaders by relative path
    // and dir does not outlive this test.
    std::filesystem::current_path(previous);

    EXPECT_EQ(err.find("Error in compileShader for src/Shader/depth_vert.shader: ") != std::string::npos,
        c.compileLine) << err;
    EXPECT_EQ(err.find("Error in linking program of src/Shader/depth_vert.shader, src/Shader/depth_frag.shader: ")
            != std::string::npos,
        c.linkLine) << err;
    EXPECT_EQ(err.find("\n\n"), std::string::npos) << "no empty lines: " << err;
    GLint attachedCount = 0;
    glGetProgramiv(shader.id, GL_ATTACHED_SHADERS, &attachedCount);
    // A stage that failed to compile is attached all the same, so both cases end with two.
    EXPECT_EQ(attachedCount, 2);
}

INSTANTIATE_TEST_SUITE_P(Table, BrokenProgram, ::testing::ValuesIn(brokenProgramCases),
    [](const auto& info) { return std::string(info.param.name); });

// The inner block ends the shader's life before glGetError runs, so an error raised by its
// destructor would be seen here.
TEST_F(GLTest, UnbuiltShaderIsDestroyedSafely)
{
    { Shader unbuilt; }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
