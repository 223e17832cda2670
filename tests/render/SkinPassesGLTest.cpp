#include "animation/Animation.h"
#include "animation/Animator.h"
#include "gpu/Shader.h"
#include "model/Model.h"
#include "model/ModelImport.h"
#include "model/SceneObject.h"
#include "render/DirectionalShadowPass.h"
#include "render/FrameContext.h"
#include "render/LitPass.h"
#include "render/PbrPrograms.h"
#include "render/PointShadowPass.h"
#include "render/Renderer.h"
#include "render/ShadowCasters.h"
#include "render/ShadowMaps.h"
#include "render/SkinningPrograms.h"

#include "support/GLTestEnvironment.h"

#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using gltest::GLTest;

constexpr int viewSize = 256; // the test window's, and the shadow maps' here
constexpr float objectDepth = -4.0f;
// How far the bend or the morph carries the quad's top edge along x.
constexpr float bendShift = 1.5f;
constexpr int jointCount = 150;

// Where the window, the sun's map and the lamp's first face see a point of the object's own
// space: all three look down -z from the origin through the same projection.
glm::ivec2 pixelOf(const glm::vec2& local)
{
    const glm::mat4 projection = glm::perspective(glm::radians(60.0f), 1.0f, 0.1f, 100.0f);
    const glm::vec4 clip = projection * glm::vec4(local, objectDepth, 1.0f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return glm::ivec2((0.5f * ndc + 0.5f) * static_cast<float>(viewSize));
}

// Left of the top edge before the bend, right of the quad after it.
const glm::vec2 leftTop(-0.7f, 0.7f);
const glm::vec2 rightOfQuad(1.6f, 0.7f);

Vertex vertexAt(float x, float y, int bone)
{
    Vertex v;
    v.position = glm::vec3(x, y, 0.0f);
    v.normal = glm::vec3(0, 0, 1);
    v.tangent = glm::vec3(1, 0, 0);
    v.bitangent = glm::vec3(0, 1, 0);
    if (bone >= 0) {
        v.boneIds[0] = bone;
        v.weights[0] = 1.0f;
    }
    return v;
}

// A 2 x 2 quad in the z = 0 plane, both faces (the lamp's pass culls front faces); its bottom
// corners follow bone bottomBone, its top ones topBone (-1: no bone).
ImportedMesh quadMesh(int bottomBone, int topBone)
{
    ImportedMesh mesh;
    mesh.vertices = {vertexAt(-1, -1, bottomBone), vertexAt(1, -1, bottomBone), vertexAt(1, 1, topBone),
        vertexAt(-1, 1, topBone)};
    mesh.indices = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
    return mesh;
}

// What the three object passes drew over a point: the window's depth, the sun's map and the
// lamp's first face all nearer than far.
struct Coverage {
    bool lit = false;
    bool sun = false;
    bool lamp = false;
};

class SkinPasses : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        testing::internal::CaptureStderr();
        buildLightingProgram(lit.program);
        buildLightingProgram(lit.opaqueProgram, noAlphaCutDefinition);
        buildPbrPrograms(lit.pbrProgram, lit.pbrOpaqueProgram);
        buildDepthProgram(sun.program);
        buildPointDepthProgram(lamp.program);
        ASSERT_EQ(testing::internal::GetCapturedStderr(), "");
        maps.shadowWidth = viewSize;
        maps.shadowHeight = viewSize;
        maps.pointShadowSize = viewSize;
        maps.init();
        sun.target(maps);
        lamp.target(maps);

        frame.width = viewSize;
        frame.height = viewSize;
        frame.projection = glm::perspective(glm::radians(60.0f), 1.0f, 0.1f, 100.0f);
        frame.viewProjection = frame.projection;
        frame.lightSpaceMatrix = frame.projection;
        for (glm::mat4& face : frame.shadowTransforms)
            face = frame.projection;
        frame.shadowTransformCount = frame.shadowTransforms.size();
        frame.directionalShadowMap = maps.depthMap;
        frame.pointShadowMap = maps.depthCubeMap;
    }

    void TearDown() override
    {
        glUseProgram(0);
        glActiveTexture(GL_TEXTURE0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_CULL_FACE);
        GLTest::TearDown();
    }

    void upload(ImportedModel&& imported)
    {
        imported.imported = true;
        testing::internal::CaptureStdout();
        model = std::make_unique<Model>(std::move(imported));
        testing::internal::GetCapturedStdout();
    }

    void place(Animator* animator)
    {
        SceneObject object;
        object.model = model.get();
        object.modelMatrix = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, objectDepth));
        object.animated = animator != nullptr;
        object.animator = animator;
        objects = {object};
    }

    // One frame's object passes in their order, then what each left over the two points.
    std::vector<Coverage> drawFrame(const std::vector<glm::vec2>& points)
    {
        casters.plan(frame, objects, maps, sun.program.id, lamp.program.id);
        sun.draw(frame, casters.redraw, objects, renderer);
        lamp.draw(frame, casters.redraw.cube(), objects, renderer);
        lit.draw(frame, objects, renderer);
        glFinish();
        std::vector<Coverage> found;
        for (const glm::vec2& point : points) {
            const glm::ivec2 p = pixelOf(point);
            float window = 1.0f, sunDepth = 1.0f, lampDepth = 1.0f;
            glReadPixels(p.x, p.y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &window);
            glGetTextureSubImage(maps.depthMap, 0, p.x, p.y, 0, 1, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT,
                sizeof(float), &sunDepth);
            glGetTextureSubImage(maps.depthCubeMap, 0, p.x, p.y, 0, 1, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT,
                sizeof(float), &lampDepth);
            found.push_back({window < 0.999f, sunDepth < 0.999f, lampDepth < 0.999f});
        }
        return found;
    }

    static void expectCoverage(const Coverage& got, bool covered, const std::string& what)
    {
        EXPECT_EQ(got.lit, covered) << what << ": lit pass";
        EXPECT_EQ(got.sun, covered) << what << ": sun's map";
        EXPECT_EQ(got.lamp, covered) << what << ": lamp's map";
    }

    LitPass lit;
    DirectionalShadowPass sun;
    PointShadowPass lamp;
    ShadowMaps maps;
    ShadowCasters casters;
    Renderer renderer;
    FrameContext frame;
    std::unique_ptr<Model> model;
    std::vector<SceneObject> objects;
};

// A chain of joints j0 -> j1 -> ... -> j149, all at the origin; the quad's top follows the last.
// Over one tick the last joint carries it bendShift along x.
class LargeSkin : public SkinPasses {
protected:
    void SetUp() override
    {
        SkinPasses::SetUp();
        ImportedModel imported;
        imported.meshes.push_back(quadMesh(0, jointCount - 1));
        for (int i = 0; i < jointCount; ++i)
            imported.boneBindings["j" + std::to_string(i)] = BoneBinding {i, glm::mat4(1.0f)};
        imported.boneCount = jointCount;
        clip.boneBindings = imported.boneBindings;
        upload(std::move(imported));

        clip.ticksPerSecond = 1;
        clip.duration = 2.0f;
        SkeletonNode* node = &clip.rootNode;
        node->name = "j0";
        for (int i = 1; i < jointCount; ++i) {
            node->children.emplace_back();
            node->childCount = 1;
            node = &node->children.back();
            node->name = "j" + std::to_string(i);
        }
        clip.bones.emplace_back("j" + std::to_string(jointCount - 1), jointCount - 1,
            std::vector<PositionKey> {{{0, 0, 0}, 0.0f}, {{bendShift, 0, 0}, 1.0f}, {{bendShift, 0, 0}, 2.0f}},
            std::vector<RotationKey> {}, std::vector<ScaleKey> {});
        animator = std::make_unique<Animator>(&clip);
        place(animator.get());
    }

    Animation clip;
    std::unique_ptr<Animator> animator;

    // At rest the chain covers the top left; one tick on it bends over to the right of the quad,
    // in the window and in both shadow maps, which redraw only what moved.
    void expectBendsOverOneTick()
    {
        animator->update(0.0f);
        std::vector<Coverage> rest = drawFrame({leftTop, rightOfQuad});
        expectCoverage(rest[0], true, "top left at rest");
        expectCoverage(rest[1], false, "right of the quad at rest");
        animator->update(1.0f);
        std::vector<Coverage> bent = drawFrame({leftTop, rightOfQuad});
        expectCoverage(bent[0], false, "top left once bent");
        expectCoverage(bent[1], true, "right of the quad once bent");
    }
};

TEST_F(LargeSkin, BendsInEveryObjectPassAtTheClipsTimes)
{
    ASSERT_EQ(animator->finalBoneMatrices.size(), static_cast<std::size_t>(jointCount));
    expectBendsOverOneTick();
}

// The opened models' program shares the lit pass's vertex stage, bone buffer and all.
TEST_F(LargeSkin, OpenedFromAFileBendsInTheLitPassByTheOpenedModelsVariant)
{
    objects[0].sourcePath = "chain.gltf";
    expectBendsOverOneTick();
    bool pbrVariant = false;
    for (const Shader* variant : renderer.skinning.programs())
        for (const ShaderStage& stage : variant->stages)
            pbrVariant = pbrVariant
                || (stage.path == "src/Shader/pbr_frag.shader" && stage.definitions.find("BONE_BUFFER") != std::string::npos);
    EXPECT_TRUE(pbrVariant) << "no bone-buffer variant of the opened models' program";
}

TEST_F(LargeSkin, IsDrawnByTheBoneBufferVariantsAndTheTownsSkinsAreNot)
{
    animator->update(0.0f);
    drawFrame({leftTop});
    const std::vector<Shader*> variants = renderer.skinning.programs();
    // The quad has no diffuse map, so the lit pass draws it with its cut only.
    ASSERT_EQ(variants.size(), 3u) << "the lit program with its cut, the sun's and the lamp's depth";
    for (const Shader* variant : variants) {
        for (const ShaderStage& stage : variant->stages)
            EXPECT_NE(stage.definitions.find(boneBufferDefinition), std::string::npos) << stage.path;
        GLint linked = 0;
        glGetProgramiv(variant->id, GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE);
        GLint bufferBlock = -1;
        bufferBlock = static_cast<GLint>(glGetProgramResourceIndex(variant->id, GL_SHADER_STORAGE_BLOCK, "BoneMatrices"));
        EXPECT_NE(bufferBlock, static_cast<GLint>(GL_INVALID_INDEX));
        EXPECT_EQ(glGetUniformLocation(variant->id, "boneMatrices[0]"), -1) << "no uniform array in the variant";
    }
    GLint size = 0;
    glGetNamedBufferParameteriv(renderer.skinning.buffer, GL_BUFFER_SIZE, &size);
    EXPECT_EQ(size, jointCount * 64);

    // A skin of 100 matrices keeps the programs it always had.
    Animation small;
    Animator hundred(&small);
    SceneObject town = objects[0];
    town.animator = &hundred;
    EXPECT_FALSE(SkinningPrograms::needsBoneBuffer(town));
    EXPECT_EQ(&renderer.programFor(lit.program, town), &lit.program);
    EXPECT_NE(&renderer.programFor(lit.program, objects[0]), &lit.program);
}

// A rebuilt program (a shader reload) gets its variant built again from it.
TEST_F(LargeSkin, AVariantFollowsItsProgramsRebuild)
{
    Shader& before = renderer.skinning.variantOf(sun.program);
    const unsigned oldVariant = before.id;
    testing::internal::CaptureStderr();
    Shader::Rebuild outcome = Shader::Rebuild::UnderWay;
    while (outcome == Shader::Rebuild::UnderWay)
        outcome = sun.program.rebuild();
    ASSERT_EQ(outcome, Shader::Rebuild::Swapped);
    testing::internal::GetCapturedStderr();
    Shader& after = renderer.skinning.variantOf(sun.program);
    EXPECT_NE(after.id, oldVariant);
    EXPECT_EQ(after.id, renderer.skinning.variantOf(sun.program).id) << "built once per rebuild";
}

struct MorphCase {
    const char* name;
    float defaultWeight;
    // A clip from weight 0 at tick 0 to 1 at tick 1, played to this tick; none below 0.
    float clipTime;
    bool bent;
};

class MorphedQuad : public SkinPasses, public ::testing::WithParamInterface<MorphCase> {};

// One target carries the quad's top corners bendShift along x: a bend without bones.
TEST_P(MorphedQuad, ShowsTheWeightsOfItsDefaultsOrItsClip)
{
    const MorphCase& c = GetParam();
    ImportedModel imported;
    imported.meshes.push_back(quadMesh(-1, -1));
    MorphTarget target;
    target.positionOffsets = {glm::vec3(0), glm::vec3(0), glm::vec3(bendShift, 0, 0), glm::vec3(bendShift, 0, 0)};
    imported.meshes[0].morphTargets = {target};
    imported.meshes[0].morphWeights = {c.defaultWeight};
    upload(std::move(imported));

    Animation clip;
    clip.ticksPerSecond = 1;
    clip.duration = 2.0f;
    MorphWeightTrack track;
    track.meshes = {0};
    track.keys = {{{0.0f}, 0.0f}, {{1.0f}, 1.0f}, {{1.0f}, 2.0f}};
    clip.morphTracks = {track};
    Animator animator(&clip);
    place(c.clipTime >= 0.0f ? &animator : nullptr);

    // A first frame at rest (the clip at 0) or at the defaults, then the case's.
    animator.update(0.0f);
    drawFrame({leftTop});
    if (c.clipTime >= 0.0f)
        animator.update(c.clipTime);
    std::vector<Coverage> got = drawFrame({leftTop, rightOfQuad});
    expectCoverage(got[0], !c.bent, "top left");
    expectCoverage(got[1], c.bent, "right of the quad");
}

INSTANTIATE_TEST_SUITE_P(Weights, MorphedQuad,
    ::testing::Values(MorphCase {"DefaultZero", 0.0f, -1.0f, false}, MorphCase {"DefaultOneAtUpload", 1.0f, -1.0f, true},
        MorphCase {"ClipAtItsStart", 1.0f, 0.0f, false}, MorphCase {"ClipAtOneTick", 0.0f, 1.0f, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A line across the window above the middle and a point below it, no triangles.
class PointsAndLines : public SkinPasses {
protected:
    void SetUp() override
    {
        SkinPasses::SetUp();
        ImportedModel imported;
        ImportedMesh line;
        line.primitive = MeshPrimitive::Lines;
        line.vertices = {vertexAt(-1.5f, 0.5f, -1), vertexAt(1.5f, 0.5f, -1)};
        line.indices = {0, 1};
        ImportedMesh point;
        point.primitive = MeshPrimitive::Points;
        point.vertices = {vertexAt(-0.5f, -0.5f, -1)};
        point.indices = {0};
        imported.meshes.push_back(std::move(line));
        imported.meshes.push_back(std::move(point));
        upload(std::move(imported));
        place(nullptr);
    }

    // Whether the window's depth shows something within rows (or columns) around a pixel.
    static bool litNear(const glm::ivec2& p, const glm::ivec2& step, int reach)
    {
        for (int k = -reach; k <= reach; ++k) {
            float depth = 1.0f;
            glReadPixels(p.x + k * step.x, p.y + k * step.y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
            if (depth < 0.999f)
                return true;
        }
        return false;
    }
};

TEST_F(PointsAndLines, AreDrawnAsSuchAndCastNoShadow)
{
    ASSERT_EQ(model->meshes.size(), 2u);
    EXPECT_EQ(model->meshes[0].primitive, MeshPrimitive::Lines);
    EXPECT_EQ(model->meshes[1].primitive, MeshPrimitive::Points);
    std::vector<Coverage> got = drawFrame({glm::vec2(0.0f, 0.5f), glm::vec2(-0.5f, -0.5f)});
    EXPECT_FALSE(got[0].sun || got[0].lamp || got[1].sun || got[1].lamp) << "the depth passes draw triangles only";
    EXPECT_EQ(sun.draws, 0u);
    EXPECT_EQ(lamp.draws, 0u);

    const glm::ivec2 onLine = pixelOf(glm::vec2(0.0f, 0.5f));
    EXPECT_TRUE(litNear(onLine, {0, 1}, 1)) << "the line crosses its column";
    EXPECT_TRUE(litNear(onLine + glm::ivec2(60, 0), {0, 1}, 1)) << "and far along it";
    EXPECT_FALSE(litNear(onLine + glm::ivec2(0, 8), {0, 1}, 2)) << "one pixel wide";
    const glm::ivec2 atPoint = pixelOf(glm::vec2(-0.5f, -0.5f));
    EXPECT_TRUE(litNear(atPoint, {1, 0}, 0)) << "the point's pixel";
    EXPECT_TRUE(litNear(atPoint + glm::ivec2(1, 1), {1, 0}, 0)) << "points are wider than one pixel";
    EXPECT_FALSE(litNear(atPoint + glm::ivec2(4, 0), {0, 1}, 3)) << "a few pixels wide, no more";
    GLfloat pointSize = 0.0f;
    glGetFloatv(GL_POINT_SIZE, &pointSize);
    EXPECT_EQ(pointSize, 1.0f) << "the point size is put back";
}

} // namespace
