/*
 * Checks what the Renderer's bone upload and lit draw leave in a linked program, by reading
 * uniforms back from the GL instead of looking at pixels. The tests unbind the program before the
 * call, so the current program afterwards shows whether the renderer bound the shader itself.
 * Where a value must change or must survive, a known one is put in the uniform beforehand.
 * Matrices with distinct elements reveal a swapped argument, a wrong index or a transposed upload,
 * and a primitive query around the lit draw shows that the model was really drawn.
 */
#include "animation/Animator.h"
#include "gpu/Shader.h"
#include "model/Model.h"
#include "render/Renderer.h"

#include "support/GLTestEnvironment.h"
#include "support/TempDir.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using gltest::GLTest;

glm::mat4 readMat4(GLuint program, const std::string& name)
{
    // The fill of -7 is a value no test expects, so when the uniform is missing the comparison in
    // the caller fails too, after the failure reported here.
    glm::mat4 m(-7.0f);
    const GLint location = glGetUniformLocation(program, name.c_str());
    EXPECT_NE(location, -1) << name;
    if (location != -1)
        glGetUniformfv(program, location, &m[0][0]);
    return m;
}

int readInt(GLuint program, const char* name)
{
    // Starts from a value outside the expected ones, so a read that writes nothing cannot pass for
    // a right answer.
    GLint value = -7;
    const GLint location = glGetUniformLocation(program, name);
    EXPECT_NE(location, -1) << name;
    glGetUniformiv(program, location, &value);
    return value;
}

float readFloat(GLuint program, const char* name)
{
    // The location is not checked here: with a missing uniform the GL writes nothing, and the -7
    // that stays makes the caller's comparison fail.
    GLfloat value = -7.0f;
    glGetUniformfv(program, glGetUniformLocation(program, name), &value);
    return value;
}

glm::vec3 readVec3(GLuint program, const char* name)
{
    glm::vec3 value(-7.0f);
    glGetUniformfv(program, glGetUniformLocation(program, name), &value[0]);
    return value;
}

// Matrices that differ in every element and from matrix to matrix.
std::vector<glm::mat4> distinctMatrices(size_t count)
{
    std::vector<glm::mat4> matrices(count);
    // Numbers run on from one matrix to the next: matrix 1, column 2, row 3 holds 16 + 11 + 0.5 =
    // 27.5. Such halves are exact in a float, so the tests can compare with EXPECT_EQ.
    for (size_t i = 0; i < count; ++i)
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                matrices[i][c][r] = static_cast<float>(i) * 16.0f + static_cast<float>(c * 4 + r) + 0.5f;
    return matrices;
}

struct ProgramCase {
    const char* name;
    // A plain function pointer; a lambda without captures converts to it, which is how
    // buildLightingProgram, able to take a define as well, fits into the table.
    void (*build)(Shader&);
};

class BoneUploadTable : public GLTest, public ::testing::WithParamInterface<ProgramCase> {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        testing::internal::CaptureStderr();
        GetParam().build(shader);
        testing::internal::GetCapturedStderr();
        // Leaves no program bound, so an upload that relied on the caller's binding would be
        // noticed.
        glUseProgram(0);
    }
    Shader shader;
    Renderer renderer;
};

TEST_P(BoneUploadTable, UniformsReadBackEqualTheAnimatorsMatrices)
{
    // No animation is needed: the test fills the matrices itself and uses the animator only as
    // their holder.
    Animator animator(nullptr);
    animator.finalBoneMatrices = distinctMatrices(100);
    shader.use();
    // Starts the flag at 0, so the 1 read back later can only come from the upload.
    shader.setInt("isAnimated", 0);
    glUseProgram(0);

    renderer.uploadBoneMatrices(shader, animator.finalBoneMatrices);

    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<GLuint>(current), shader.id);
    EXPECT_EQ(readInt(shader.id, "isAnimated"), 1);
    for (size_t i = 0; i < 100; ++i)
        EXPECT_EQ(readMat4(shader.id, "boneMatrices[" + std::to_string(i) + "]"), animator.finalBoneMatrices[i]) << i;
}

TEST_P(BoneUploadTable, AnEmptyArraySetsOnlyTheFlag)
{
    shader.use();
    shader.setInt("isAnimated", 0);
    // The second matrix, 16.5 to 31.5, is neither zero nor identity, so slot 0 would show any
    // write to it.
    const glm::mat4 before = distinctMatrices(2)[1];
    shader.setMat4("boneMatrices[0]", before);
    glUseProgram(0);

    // With no matrices the flag is still raised, and the slots keep what an earlier upload left in
    // them.
    renderer.uploadBoneMatrices(shader, {});
    EXPECT_EQ(readInt(shader.id, "isAnimated"), 1);
    EXPECT_EQ(readMat4(shader.id, "boneMatrices[0]"), before);
}

TEST_P(BoneUploadTable, AShorterArrayLeavesTheRest)
{
    const std::vector<glm::mat4> all = distinctMatrices(100);
    renderer.uploadBoneMatrices(shader, all);
    renderer.uploadBoneMatrices(shader, {glm::mat4(2.0f), glm::mat4(3.0f)});
    EXPECT_EQ(readMat4(shader.id, "boneMatrices[0]"), glm::mat4(2.0f));
    EXPECT_EQ(readMat4(shader.id, "boneMatrices[1]"), glm::mat4(3.0f));
    // Slot 2 is the first one past the shorter array and slot 99 the last of the longer; both must
    // still hold the first upload.
    EXPECT_EQ(readMat4(shader.id, "boneMatrices[2]"), all[2]);
    EXPECT_EQ(readMat4(shader.id, "boneMatrices[99]"), all[99]);
}

INSTANTIATE_TEST_SUITE_P(ModelPrograms, BoneUploadTable,
    ::testing::Values(ProgramCase {"Depth", buildDepthProgram}, ProgramCase {"PointDepth", buildPointDepthProgram},
        ProgramCase {"Lighting", [](Shader& shader) { buildLightingProgram(shader); }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- lit draw ---

struct LitCase {
    const char* name;
    bool animated;
    bool pointLight;
    bool normalMapping;
    // Handed to the draw; without them it draws with the switches at their defaults (all on),
    // so pointLight and normalMapping must then be true.
    bool given;
};

// Builds the lighting program and loads one quad without normals or texture coordinates; its
// single face of four corners becomes two triangles.
class LitDraw : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        testing::internal::CaptureStderr();
        buildLightingProgram(shader);
        testing::internal::GetCapturedStderr();
        dir.write("quad.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n");
        testing::internal::CaptureStdout();
        model = std::make_unique<Model>(dir.file("quad.obj"), false);
        testing::internal::GetCapturedStdout();
        glUseProgram(0);
    }
    void TearDown() override
    {
        // Texturing in the draw can leave another unit active; later tests start from unit 0.
        glActiveTexture(GL_TEXTURE0);
        GLTest::TearDown();
    }

    TempDir dir;
    Shader shader;
    Renderer renderer;
    std::unique_ptr<Model> model;
};

class LitDrawTable : public LitDraw, public ::testing::WithParamInterface<LitCase> {};

TEST_P(LitDrawTable, SetsTheLitUniformsAndDrawsTheModel)
{
    const LitCase& c = GetParam();
    // Filled in for every case but handed over only when the case says so; otherwise the draw's
    // own defaults are under test.
    RenderSwitches frameSwitches;
    frameSwitches.pointLightOn = c.pointLight;
    frameSwitches.normalMappingOn = c.normalMapping;
    const std::vector<glm::mat4> m = distinctMatrices(3);
    const glm::vec3 viewPos(1.5f, -2.0f, 30.0f);

    GLuint query = 0;
    glGenQueries(1, &query);
    // Counts primitives before clipping, so the result does not depend on where these made-up
    // matrices put the quad.
    glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    if (c.given)
        renderer.drawLitObject(model.get(), shader, m[0], viewPos, m[1], m[2], c.animated, frameSwitches);
    else
        renderer.drawLitObject(model.get(), shader, m[0], viewPos, m[1], m[2], c.animated);
    glEndQuery(GL_PRIMITIVES_GENERATED);
    GLuint primitives = 0;
    // Asking for the result waits until the GL has finished the query.
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &primitives);
    glDeleteQueries(1, &query);

    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<GLuint>(current), shader.id);
    EXPECT_EQ(readMat4(shader.id, "modelMatrix"), m[0]);
    EXPECT_EQ(readMat4(shader.id, "viewProjMatrix"), m[1]);
    EXPECT_EQ(readMat4(shader.id, "lightSpaceMatrix"), m[2]);
    EXPECT_EQ(readVec3(shader.id, "viewPos"), viewPos);
    EXPECT_EQ(readInt(shader.id, "isAnimated"), c.animated ? 1 : 0);
    // The two texture units and the far plane are not among the draw's arguments: the test pins
    // them as fixed values.
    EXPECT_EQ(readInt(shader.id, "shadowMap"), 10);
    EXPECT_EQ(readInt(shader.id, "pointShadowMap"), 11);
    EXPECT_EQ(readFloat(shader.id, "farPlane"), 25.0f);
    EXPECT_EQ(readInt(shader.id, "pointLightOn"), c.pointLight ? 1 : 0);
    EXPECT_EQ(readInt(shader.id, "normalMappingOn"), c.normalMapping ? 1 : 0);
    EXPECT_EQ(primitives, 2u) << "the model's two triangles";
}

INSTANTIATE_TEST_SUITE_P(Switches, LitDrawTable,
    ::testing::Values(LitCase {"StaticDefaults", false, true, true, false},
        LitCase {"AnimatedDefaults", true, true, true, false}, LitCase {"GivenAllOn", false, true, true, true},
        LitCase {"GivenPointLightOff", false, false, true, true},
        LitCase {"GivenNormalMappingOff", true, true, false, true},
        LitCase {"GivenBothOff", true, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LitDraw, NullModelSetsNothing)
{
    shader.use();
    shader.setMat4("modelMatrix", glm::mat4(4.0f));
    glUseProgram(0);
    // A null model must end the call before the shader is bound: program 0 stays current and the
    // matrix with 4 on its diagonal stays in place.
    renderer.drawLitObject(nullptr, shader, glm::mat4(1.0f), glm::vec3(0.0f), glm::mat4(1.0f), glm::mat4(1.0f), true);
    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0);
    EXPECT_EQ(readMat4(shader.id, "modelMatrix"), glm::mat4(4.0f));
}

} // namespace
