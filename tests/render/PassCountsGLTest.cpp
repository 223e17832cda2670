/*
 * Checks the draw and triangle counts that a PassProfiler reports for a pass. Small inline shaders
 * are written to a temporary folder, built and drawn into an offscreen target between the
 * profiler's begin and end, with plain, tessellated and geometry-amplified output. The order
 * begin, draw, end matters: triangles are taken from what the GL generates between the two calls,
 * while the number of draws is simply handed to end. Further tests fix when counts become readable
 * without timing, that counting switched off leaves no query active, and that the lit pass's own
 * tally of draws agrees.
 */
#include "render/PassProfiler.h"

#include "gpu/Shader.h"
#include "gpu/Texture.h"
#include "gpu/TextureSource.h"
#include "model/Model.h"
#include "model/SceneObject.h"
#include "render/FrameContext.h"
#include "render/LitPass.h"
#include "render/Renderer.h"

#include "support/GLTestEnvironment.h"
#include "support/OffscreenTarget.h"
#include "support/TempDir.h"

#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>
#include <stb_image_write.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using gltest::GLTest;
using gltest::OffscreenTarget;

// Positions come from gl_VertexID alone, in rows of three, so no vertex buffer is needed: vertex 4
// lands at (0.1, 0.01). Each triangle of a list is then three points on one row and has no area,
// which does not disturb the counts, since primitives are counted before rasterization.
const char* const pointsVertex = R"(#version 450 core
void main() { gl_Position = vec4(float(gl_VertexID % 3) * 0.1, float(gl_VertexID / 3) * 0.01, 0.0, 1.0); }
)";
const char* const plainFragment = "#version 450 core\nout vec4 colour;\nvoid main() { colour = vec4(1.0); }\n";
// Quad patches at a fixed level 4 everywhere: 4 x 4 quads, 32 triangles each.
const char* const patchControl = R"(#version 450 core
layout(vertices = 4) out;
void main()
{
    gl_out[gl_InvocationID].gl_Position = gl_in[gl_InvocationID].gl_Position;
    gl_TessLevelOuter[0] = 4.0;
    gl_TessLevelOuter[1] = 4.0;
    gl_TessLevelOuter[2] = 4.0;
    gl_TessLevelOuter[3] = 4.0;
    gl_TessLevelInner[0] = 4.0;
    gl_TessLevelInner[1] = 4.0;
}
)";
// Positions come from the tessellation coordinate alone, so the patches all land on the same unit
// square whatever their corners were; only the number of triangles matters here.
const char* const patchEvaluation = R"(#version 450 core
layout(quads, equal_spacing, ccw) in;
void main() { gl_Position = vec4(gl_TessCoord.xy, 0.0, 1.0); }
)";
// Every triangle sent on three times, as the lamp's pass sends one to each cube face it reaches.
const char* const threeTimes = R"(#version 450 core
layout(triangles) in;
layout(triangle_strip, max_vertices = 9) out;
void main()
{
    for (int copy = 0; copy < 3; ++copy) {
        for (int i = 0; i < 3; ++i) {
            gl_Position = gl_in[i].gl_Position;
            EmitVertex();
        }
        EndPrimitive();
    }
}
)";

// Chooses the stages that build() adds to the vertex and fragment shader: none, the two
// tessellation stages, or the geometry stage.
enum class Program { Triangles, Patches, Amplified };

struct CountCase {
    const char* name;
    Program program;
    GLenum mode;
    // Vertices of each draw, and how many draws.
    int vertices;
    unsigned draws;
    // Expected for the whole pass, all draws together: a strip of 6 vertices makes 4 triangles, so
    // two draws of it make 8.
    std::uint64_t triangles;
};

// With 4 vertices to a patch, 12 vertices are 3 patches of 32 triangles, 96 in all. Amplified, 6
// vertices are 2 triangles sent on 3 times, which makes 6.
const CountCase countCases[] = {
    {"FiveTrianglesInOneDraw", Program::Triangles, GL_TRIANGLES, 15, 1, 5},
    {"StripOfSixTwice", Program::Triangles, GL_TRIANGLE_STRIP, 6, 2, 8},
    {"ThreeTessellatedPatches", Program::Patches, GL_PATCHES, 12, 1, 3 * 32},
    {"TwoTrianglesSentThrice", Program::Amplified, GL_TRIANGLES, 6, 1, 6},
    {"NothingDrawn", Program::Triangles, GL_TRIANGLES, 0, 0, 0},
};

// Plain TEST_F tests share this fixture with the table, so SetUp and TearDown must not call
// GetParam, which is valid only in a parameterized test.
class PassCounting : public GLTest, public ::testing::WithParamInterface<CountCase> {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        vertex = dir.write("v.shader", pointsVertex);
        fragment = dir.write("f.shader", plainFragment);
        // The array holds no attributes; it is bound because a core profile context refuses to
        // draw without one.
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
    }

    void TearDown() override
    {
        glBindVertexArray(0);
        glDeleteVertexArrays(1, &vao);
        glUseProgram(0);
        GLTest::TearDown();
    }

    void build(Shader& shader, Program program)
    {
        std::vector<ShaderStage> stages = {{GL_VERTEX_SHADER, vertex}, {GL_FRAGMENT_SHADER, fragment}};
        if (program == Program::Patches) {
            stages.push_back({GL_TESS_CONTROL_SHADER, dir.write("c.shader", patchControl)});
            stages.push_back({GL_TESS_EVALUATION_SHADER, dir.write("e.shader", patchEvaluation)});
        } else if (program == Program::Amplified) {
            stages.push_back({GL_GEOMETRY_SHADER, dir.write("g.shader", threeTimes)});
        }
        buildProgram(shader, stages);
    }

    // One pass of the case between the profiler's begin and end, as the frame renderer runs it.
    void drawPass(PassProfiler& profiler, Pass pass, const CountCase& c)
    {
        profiler.begin(pass);
        for (unsigned i = 0; i < c.draws && c.vertices > 0; ++i)
            glDrawArrays(c.mode, 0, c.vertices);
        // The pass states its number of draws itself; the profiler does not see the single
        // glDrawArrays calls.
        profiler.end(pass, c.draws);
    }

    TempDir dir;
    std::string vertex;
    std::string fragment;
    unsigned vao = 0;
};

TEST_P(PassCounting, CountsTheDrawsAndTheTrianglesMade)
{
    const CountCase& c = GetParam();
    Shader shader;
    build(shader, c.program);
    shader.use();
    // Matches the four vertices the control shader puts out. Triangle modes ignore the setting, so
    // it is made for every case.
    glPatchParameteri(GL_PATCH_VERTICES, 4);
    OffscreenTarget target(16, 16);
    glViewport(0, 0, 16, 16);

    PassProfiler profiler;
    profiler.setCounting(true);
    drawPass(profiler, Pass::Terrain, c);
    // Timing keeps its default here, and the counts are expected as soon as end has returned,
    // unlike in the test without times.
    EXPECT_EQ(profiler.count(Pass::Terrain).draws, c.draws);
    EXPECT_EQ(profiler.count(Pass::Terrain).triangles, c.triangles);
    EXPECT_EQ(profiler.count(Pass::Lit).triangles, 0u) << "other passes stay apart";
}

INSTANTIATE_TEST_SUITE_P(Table, PassCounting, ::testing::ValuesIn(countCases),
    [](const auto& info) { return std::string(info.param.name); });

// Without times the frame never waits for the driver: a frame's counts come when its pass next
// begins, or when asked for.
TEST_F(PassCounting, WithoutTimesTheCountsComeAFrameLater)
{
    Shader shader;
    build(shader, Program::Triangles);
    shader.use();
    OffscreenTarget target(16, 16);
    glViewport(0, 0, 16, 16);
    PassProfiler profiler;
    profiler.setTiming(false);
    profiler.setCounting(true);

    drawPass(profiler, Pass::Lit, countCases[0]);
    // The first pass has ended, but its result has not been read back, so the count is still 0.
    EXPECT_EQ(profiler.count(Pass::Lit).triangles, 0u);
    // The begin in this call picks up the 5 triangles of the pass before; the 8 made now stay
    // pending in turn.
    drawPass(profiler, Pass::Lit, countCases[1]);
    EXPECT_EQ(profiler.count(Pass::Lit).triangles, 5u) << "the first frame's, read as the pass began again";
    // Brings in the pending result without another begin, which is how the last pass of a run gets
    // its count.
    profiler.collectCounts();
    EXPECT_EQ(profiler.count(Pass::Lit).triangles, 8u);
    EXPECT_EQ(profiler.count(Pass::Lit).draws, 2u);
    EXPECT_EQ(profiler.wallMilliseconds(Pass::Lit), 0.0) << "no times were taken";
}

TEST_F(PassCounting, CountingOffIssuesNoQueries)
{
    PassProfiler profiler;
    profiler.setTiming(false);
    GLint active = -1;
    profiler.begin(Pass::Sky);
    // Asked between begin and end, the only time a query of the profiler's would be active. The GL
    // answers 0 when there is none, and the -1 shows an answer that never came.
    glGetQueryiv(GL_PRIMITIVES_GENERATED, GL_CURRENT_QUERY, &active);
    profiler.end(Pass::Sky, 1);
    EXPECT_EQ(active, 0);
    // One draw was handed to end, yet nothing is recorded while counting is off.
    EXPECT_EQ(profiler.count(Pass::Sky).draws, 0u);
}

// The lit pass through the profiler as the frame runs it: one draw per mesh, each quad two
// triangles (both faces are drawn, culling off: still two).
TEST_F(GLTest, TheLitPassCountsItsMeshes)
{
    TempDir dir;
    dir.write("quad.obj", "v -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                          "vn 0 0 1\nf 1/1/1 2/2/1 3/3/1 4/4/1\n");
    const std::vector<unsigned char> pixels(4 * 4 * 4, 255);
    ASSERT_TRUE(stbi_write_png(dir.file("white.png").c_str(), 4, 4, 4, pixels.data(), 16) != 0);
    auto texture = std::make_shared<Texture>();
    texture->type = "diffuseTexture";
    testing::internal::CaptureStdout();
    texture->upload(readTextureSource(dir.file("white.png"), Texture::maxSize()));
    // Owns the models, while each SceneObject holds only a raw pointer. Through unique_ptr the
    // addresses stay the same when the vector grows.
    std::vector<std::unique_ptr<Model>> models;
    std::vector<SceneObject> objects;
    for (float z : {-2.0f, -3.0f, -4.0f}) {
        models.push_back(std::make_unique<Model>(dir.file("quad.obj"), false));
        for (Mesh& mesh : models.back()->meshes)
            mesh.textures = {texture};
        SceneObject object;
        object.model = models.back().get();
        object.modelMatrix = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, z));
        objects.push_back(object);
    }
    testing::internal::GetCapturedStdout();

    LitPass pass;
    testing::internal::CaptureStderr();
    buildLightingProgram(pass.program);
    buildLightingProgram(pass.opaqueProgram, noAlphaCutDefinition);
    ASSERT_EQ(testing::internal::GetCapturedStderr(), "");
    Renderer renderer;
    FrameContext frame;
    frame.width = 64;
    frame.height = 64;
    frame.projection = glm::perspective(glm::radians(60.0f), 1.0f, 0.1f, 100.0f);
    frame.viewProjection = frame.projection;

    PassProfiler profiler;
    profiler.setCounting(true);
    profiler.begin(Pass::Lit);
    pass.draw(frame, objects, renderer);
    // The tally is filled by pass.draw, so it can be handed over only after that call.
    profiler.end(Pass::Lit, pass.draws);
    EXPECT_EQ(pass.draws, 3u);
    EXPECT_EQ(profiler.count(Pass::Lit).draws, 3u);
    EXPECT_EQ(profiler.count(Pass::Lit).triangles, 6u);
    // This test runs on the bare GLTest fixture, so it puts back the program and the texture unit
    // itself.
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
}

} // namespace
