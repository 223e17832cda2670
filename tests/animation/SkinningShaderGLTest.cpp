#include "animation/Animation.h"
#include "animation/Animator.h"
#include "common/Transforms.h"
#include "gpu/Shader.h"
#include "model/Mesh.h"
#include "model/Model.h"

#include "ClipFixtures.h"
#include "support/GLTestEnvironment.h"
#include "support/TempDir.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The vertex stages of the three model programs, run on the GPU and read back through
// transform feedback, against skinning computed here on the CPU.
namespace {

using gltest::GLTest;

constexpr int boneSlots = 100;

// The point a skinned vertex is drawn at: the weighted sum of its bones' transforms in
// homogeneous coordinates, w being the sum of the weights that count (ids 0 to 99). Without
// influences, or when the object is not animated, the rest position.
glm::vec3 drawnAt(const Vertex& v, const std::vector<glm::mat4>& bones, const glm::mat4& model, bool animated)
{
    glm::vec4 local(v.position, 1.0f);
    if (animated) {
        glm::vec4 sum(0.0f);
        for (int j = 0; j < MAX_BONE_INFLUENCE; ++j) {
            const int id = v.boneIds[j];
            if (id >= 0 && id < boneSlots)
                sum += v.weights[j] * (bones[static_cast<size_t>(id)] * glm::vec4(v.position, 1.0f));
        }
        if (sum.w > 0.0f)
            local = sum / sum.w;
    }
    return glm::vec3(model * local);
}

// Relinks a built program so that it records the given outputs of its last vertex stage.
void recordOutputs(Shader& shader, const std::vector<const char*>& names)
{
    glTransformFeedbackVaryings(shader.id, static_cast<GLsizei>(names.size()), names.data(), GL_INTERLEAVED_ATTRIBS);
    glLinkProgram(shader.id);
    GLint linked = GL_FALSE;
    glGetProgramiv(shader.id, GL_LINK_STATUS, &linked);
    ASSERT_EQ(linked, GL_TRUE);
}

// Draws the mesh with the program's recorded outputs going to a buffer, nothing rasterised,
// and returns them: `floats` per vertex for at most `vertices` vertices.
std::vector<float> recordDraw(Shader& shader, Mesh& mesh, size_t floats, size_t vertices)
{
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, buffer);
    std::vector<float> recorded(floats * vertices, -12345.0f);
    glBufferData(GL_TRANSFORM_FEEDBACK_BUFFER, static_cast<GLsizeiptr>(recorded.size() * sizeof(float)),
        recorded.data(), GL_STATIC_READ);
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, buffer);
    GLuint query = 0;
    glGenQueries(1, &query);

    shader.use();
    glEnable(GL_RASTERIZER_DISCARD);
    glBeginQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN, query);
    glBeginTransformFeedback(GL_TRIANGLES);
    mesh.draw(shader);
    glEndTransformFeedback();
    glEndQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN);
    glDisable(GL_RASTERIZER_DISCARD);

    GLuint primitives = 0;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &primitives);
    EXPECT_EQ(primitives * 3, vertices) << "triangles recorded";
    glGetBufferSubData(GL_TRANSFORM_FEEDBACK_BUFFER, 0, static_cast<GLsizeiptr>(recorded.size() * sizeof(float)),
        recorded.data());
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
    glDeleteQueries(1, &query);
    glDeleteBuffers(1, &buffer);
    glUseProgram(0);
    return recorded;
}

void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

glm::vec3 at3(const std::vector<float>& values, size_t offset)
{
    return glm::vec3(values[offset], values[offset + 1], values[offset + 2]);
}

glm::vec4 at4(const std::vector<float>& values, size_t offset)
{
    return glm::vec4(values[offset], values[offset + 1], values[offset + 2], values[offset + 3]);
}

// Bones that each move a point differently (turns, a scale, translations) and an object placed
// as the town places its models: far from the origin, turned and scaled.
std::vector<glm::mat4> distinctBones()
{
    using namespace transforms;
    std::vector<glm::mat4> bones(boneSlots, glm::mat4(1.0f));
    bones[0] = translation({2.0f, 0.5f, -1.0f}) * rotation(toRadians(30.0f), {0, 1, 0});
    bones[1] = translation({-1.0f, 3.0f, 0.0f}) * rotation(toRadians(-45.0f), {0, 0, 1}) * scaling(glm::vec3(1.2f));
    bones[2] = rotation(toRadians(90.0f), {1, 0, 0});
    bones[3] = translation({0.0f, -2.0f, 4.0f});
    bones[99] = translation({5.0f, 5.0f, 5.0f}) * rotation(toRadians(10.0f), {0, 1, 0});
    return bones;
}

const glm::mat4 placement = transforms::translation({5.8f, -84.0f, 18.9f})
    * transforms::rotation(transforms::toRadians(-34.0f), {0, 1, 0}) * transforms::scaling(glm::vec3(1.6f));

struct InfluenceCase {
    const char* name;
    std::vector<int> ids;
    std::vector<float> weights;
    bool animated;
};

std::vector<Vertex> influencedTriangle(const InfluenceCase& c)
{
    const glm::vec3 corners[3] = {{0.3f, 1.2f, -0.4f}, {1.0f, 0.0f, 0.5f}, {-0.5f, 2.0f, 1.0f}};
    std::vector<Vertex> vertices(3);
    for (int i = 0; i < 3; ++i) {
        vertices[i].position = corners[i];
        vertices[i].normal = {0, 1, 0};
        vertices[i].tangent = {1, 0, 0};
        vertices[i].bitangent = {0, 0, 1};
        for (size_t j = 0; j < c.ids.size(); ++j) {
            vertices[i].boneIds[j] = c.ids[j];
            vertices[i].weights[j] = c.weights[j];
        }
    }
    return vertices;
}

class SkinningPrograms : public GLTest, public ::testing::WithParamInterface<InfluenceCase> {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        testing::internal::CaptureStderr();
        buildLightingProgram(lighting);
        buildDepthProgram(depth);
        buildPointDepthProgram(pointDepth);
        testing::internal::GetCapturedStderr();
        recordOutputs(lighting, {"VertexOut.worldPos", "gl_Position"});
        recordOutputs(depth, {"gl_Position"});
        recordOutputs(pointDepth, {"worldPosition", "gl_Position"});

        const InfluenceCase& c = GetParam();
        for (Shader* shader : {&lighting, &depth, &pointDepth}) {
            shader->use();
            shader->setMat4("modelMatrix", placement);
            shader->setInt("isAnimated", c.animated ? 1 : 0);
            for (int i = 0; i < boneSlots; ++i)
                shader->setMat4("boneMatrices[" + std::to_string(i) + "]", bones[static_cast<size_t>(i)]);
        }
        lighting.use();
        lighting.setMat4("viewProjMatrix", viewProjection);
        // The lit stage's cube and 2D samplers may not share a unit.
        lighting.setInt("shadowMap", 10);
        lighting.setInt("pointShadowMap", 11);
        depth.use();
        depth.setMat4("lightSpaceMatrix", lightSpace);
        pointDepth.use();
        // Every face sees the whole triangle, so each face records it.
        for (int face = 0; face < 6; ++face)
            pointDepth.setMat4("shadowMatrices[" + std::to_string(face) + "]", cubeFace);
        glUseProgram(0);
    }

    const std::vector<glm::mat4> bones = distinctBones();
    const glm::mat4 viewProjection = transforms::perspective(1.0471973f, 1.5f, 0.1f, 500.0f)
        * transforms::lookAt({30.0f, -60.0f, 60.0f}, {5.0f, -84.0f, 18.0f}, {0.0f, 1.0f, 0.0f});
    const glm::mat4 lightSpace = transforms::orthographic(-40.0f, 40.0f, -40.0f, 40.0f, 1.0f, 300.0f)
        * transforms::lookAt({40.0f, -20.0f, 40.0f}, {5.0f, -84.0f, 18.0f}, {0.0f, 1.0f, 0.0f});
    const glm::mat4 cubeFace = transforms::scaling(glm::vec3(1.0f / 200.0f));
    Shader lighting;
    Shader depth;
    Shader pointDepth;
};

TEST_P(SkinningPrograms, LitAndShadowPositionsAreWhereTheVertexIsDrawn)
{
    const InfluenceCase& c = GetParam();
    const std::vector<Vertex> vertices = influencedTriangle(c);
    Mesh mesh(vertices, {0, 1, 2}, {});
    mesh.setupMesh();
    std::vector<glm::vec3> expected;
    for (const Vertex& v : vertices)
        expected.push_back(drawnAt(v, bones, placement, c.animated));

    // Lit pass: the position the fragment stage lights and shadow-tests, and the drawn one.
    const std::vector<float> lit = recordDraw(lighting, mesh, 7, 3);
    for (size_t i = 0; i < 3; ++i) {
        const glm::vec4 clip = at4(lit, i * 7 + 3);
        const glm::vec4 expectedClip = viewProjection * glm::vec4(expected[i], 1.0f);
        expectNear(at3(lit, i * 7), expected[i], 2e-3f, "lit position of corner " + std::to_string(i));
        expectNear(glm::vec3(clip) / clip.w, glm::vec3(expectedClip) / expectedClip.w, 1e-5f,
            "drawn position of corner " + std::to_string(i));
    }

    // Sun's depth pass: only the projected point matters there.
    const std::vector<float> sun = recordDraw(depth, mesh, 4, 3);
    for (size_t i = 0; i < 3; ++i) {
        const glm::vec4 clip = at4(sun, i * 4);
        expectNear(glm::vec3(clip) / clip.w, glm::vec3(lightSpace * glm::vec4(expected[i], 1.0f)), 1e-5f,
            "sun depth position of corner " + std::to_string(i));
    }

    // Lamp's depth pass: the fragment stage measures the distance from the world position
    // the geometry stage passes on, on each of the six faces.
    const std::vector<float> lamp = recordDraw(pointDepth, mesh, 8, 18);
    for (size_t k = 0; k < 18; ++k) {
        const glm::vec4 world = at4(lamp, k * 8);
        expectNear(glm::vec3(world), expected[k % 3], 2e-3f, "lamp depth world position " + std::to_string(k));
        const glm::vec4 clip = at4(lamp, k * 8 + 4);
        expectNear(glm::vec3(clip) / clip.w, glm::vec3(cubeFace * glm::vec4(expected[k % 3], 1.0f)), 1e-5f,
            "lamp depth drawn position " + std::to_string(k));
    }
}

INSTANTIATE_TEST_SUITE_P(Influences, SkinningPrograms,
    ::testing::Values(InfluenceCase {"WeightsSumToOne", {0, 1}, {0.6f, 0.4f}, true},
        InfluenceCase {"WeightsSumToPointEight", {0, 1}, {0.5f, 0.3f}, true},
        InfluenceCase {"OneBoneAtPointEight", {2}, {0.8f}, true},
        InfluenceCase {"FourInfluences", {0, 1, 2, 3}, {0.1f, 0.2f, 0.3f, 0.4f}, true},
        // What is left when the import dropped a fifth influence.
        InfluenceCase {"FourLeftOfFive", {0, 1, 2, 3}, {0.3f, 0.25f, 0.2f, 0.15f}, true},
        // Ids beyond the 100 matrices are ignored, with their weight.
        InfluenceCase {"IdOfOneHundredIgnored", {0, 100}, {0.8f, 0.2f}, true},
        InfluenceCase {"HighestId", {99, 3}, {0.5f, 0.5f}, true},
        InfluenceCase {"NoInfluences", {}, {}, true},
        InfluenceCase {"NotAnimated", {0, 1}, {0.5f, 0.3f}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- a clip's pose ---

struct PoseCase {
    const char* name;
    float seconds;
};

class ClipPoseOnTheGpu : public GLTest, public ::testing::WithParamInterface<PoseCase> {};

TEST_P(ClipPoseOnTheGpu, LitPositionsMatchTheAnimatorsMatricesAppliedOnTheCpu)
{
    TempDir dir;
    const std::string path = dir.write("strip.dae", clipfixtures::skinnedStripDae());
    testing::internal::CaptureStdout();
    Model model(path, false);
    Animation clip(path, &model);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(model.meshes.size(), 1u);
    Animator animator(&clip);
    animator.update(GetParam().seconds);

    Shader lighting;
    testing::internal::CaptureStderr();
    buildLightingProgram(lighting);
    testing::internal::GetCapturedStderr();
    recordOutputs(lighting, {"VertexOut.worldPos", "gl_Position"});
    lighting.use();
    lighting.setMat4("modelMatrix", placement);
    lighting.setMat4("viewProjMatrix", glm::mat4(1.0f));
    lighting.setInt("isAnimated", 1);
    lighting.setInt("shadowMap", 10);
    lighting.setInt("pointShadowMap", 11);
    for (size_t i = 0; i < animator.finalBoneMatrices.size(); ++i)
        lighting.setMat4("boneMatrices[" + std::to_string(i) + "]", animator.finalBoneMatrices[i]);

    Mesh& mesh = model.meshes[0];
    const std::vector<float> lit = recordDraw(lighting, mesh, 7, mesh.indices.size());
    for (size_t k = 0; k < mesh.indices.size(); ++k) {
        const Vertex& v = mesh.vertices[mesh.indices[k]];
        glm::vec4 posed(0.0f);
        for (int j = 0; j < MAX_BONE_INFLUENCE; ++j)
            if (v.boneIds[j] >= 0)
                posed += v.weights[j] * (animator.finalBoneMatrices[static_cast<size_t>(v.boneIds[j])] * glm::vec4(v.position, 1.0f));
        expectNear(at3(lit, k * 7), glm::vec3(placement * posed), 1e-3f, "index " + std::to_string(k));
    }
}

INSTANTIATE_TEST_SUITE_P(Times, ClipPoseOnTheGpu,
    ::testing::Values(PoseCase {"Start", 0.0f}, PoseCase {"Quarter", 0.25f}, PoseCase {"Half", 0.5f},
        PoseCase {"NearlyAtTheEnd", 0.875f}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
