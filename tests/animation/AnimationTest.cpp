/*
 * Loads small clip files through Animation and checks the timing, the bones, the node tree and the
 * ids the bones get. Standard output is captured during a load because errors are reported there.
 * Expected values are either written out or taken from Assimp's own reading of the same file. When
 * a model is passed in, its bone map and count are extended by the clip, so the order of loading
 * decides the ids.
 */
#include "animation/Animation.h"
#include "model/AssimpConversion.h"
#include "model/Model.h"

#include "ClipFixtures.h"
#include "support/TempDir.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

// A model whose import failed: no meshes, no GL objects, an empty bone map to bind clips to.
class EmptyModel {
public:
    EmptyModel()
    {
        // Whatever is printed while the model is built is captured and dropped. GoogleTest allows
        // one capture of standard output at a time, so this one must end before loadClip begins
        // its own.
        testing::internal::CaptureStdout();
        model = std::make_unique<Model>("", false);
        testing::internal::GetCapturedStdout();
    }
    std::unique_ptr<Model> model;
};

// Builds the clip while standard output is captured and replaces the contents of output with the
// captured text. model may be null; otherwise its bone map can grow during the call.
std::unique_ptr<Animation> loadClip(const std::string& path, Model* model, std::string& output)
{
    testing::internal::CaptureStdout();
    auto clip = std::make_unique<Animation>(path, model);
    output = testing::internal::GetCapturedStdout();
    return clip;
}

// The state a failed load must leave: no length, no bones and a nameless root without children.
// The checks are non-fatal, so one run shows each field that differs.
void expectEmpty(const Animation& clip)
{
    EXPECT_EQ(clip.duration, 0.0f);
    EXPECT_EQ(clip.ticksPerSecond, 0);
    EXPECT_TRUE(clip.bones.empty());
    EXPECT_TRUE(clip.boneBindings.empty());
    EXPECT_TRUE(clip.rootNode.name.empty());
    EXPECT_EQ(clip.rootNode.childCount, 0);
    EXPECT_TRUE(clip.rootNode.children.empty());
}

TEST(AnimationLoad, UnreadableFileGivesAnEmptyClipAndTheImportersError)
{
    TempDir dir;
    const std::string path = dir.write("broken.dae", "<COLLADA>this is not a clip");
    // A separate importer reads the same file, so the expected text follows the wording of the
    // installed Assimp instead of being fixed here.
    Assimp::Importer reference;
    reference.ReadFile(path, aiProcess_Triangulate);
    const std::string importerError = reference.GetErrorString();
    ASSERT_FALSE(importerError.empty());

    EmptyModel m;
    std::string output;
    auto clip = loadClip(path, m.model.get(), output);
    EXPECT_EQ(output, "ERROR::ASSIMP:: " + importerError + "\n");
    expectEmpty(*clip);
    // A failed clip must leave the model's bone map and count as they were.
    EXPECT_EQ(m.model->boneCount, 0);
    EXPECT_TRUE(m.model->boneBindings.empty());
}

TEST(AnimationLoad, MissingFileGivesAnEmptyClipAndOneErrorLine)
{
    std::string output;
    auto clip = loadClip("no/such/clip.dae", nullptr, output);
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(output.rfind("ERROR::ASSIMP:: ", 0), 0u) << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    expectEmpty(*clip);
}

TEST(AnimationLoad, FileWithoutAnimationGivesAnEmptyClipAndALineNamingIt)
{
    TempDir dir;
    // One valid triangle: the file can be imported but has no animation, so the error line has to
    // come from the check for clips and not from the importer.
    const std::string path = dir.write("still.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    std::string output;
    auto clip = loadClip(path, nullptr, output);
    EXPECT_EQ(output.rfind("ERROR::ASSIMP:: ", 0), 0u) << output;
    EXPECT_NE(output.find(path), std::string::npos) << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    expectEmpty(*clip);
}

// frameTime is the seconds per frame written into the motion file, and ticksPerSecond is its
// reciprocal cut to a whole number: 1 / 0.8 = 1.25 gives 1, and 1 / 2.0 = 0.5 gives 0.
struct TicksCase {
    const char* name;
    const char* frameTime;
    int ticksPerSecond;
};

class TicksTable : public ::testing::TestWithParam<TicksCase> {};

TEST_P(TicksTable, TicksPerSecondTruncatedTowardZero)
{
    const TicksCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.write("clip.bvh", clipfixtures::twoJointBvh(c.frameTime));
    std::string output;
    auto clip = loadClip(path, nullptr, output);
    EXPECT_EQ(output, "");
    EXPECT_EQ(clip->ticksPerSecond, c.ticksPerSecond);
    // The duration is counted in ticks, not seconds, so it stays 2 for each frame time.
    EXPECT_EQ(clip->duration, 2.0f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, TicksTable,
    ::testing::Values(TicksCase {"Whole", "0.03125", 32}, TicksCase {"OneAndAQuarter", "0.8", 1},
        TicksCase {"Half", "2.0", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnimationLoad, ColladaClipInMillisecondTicks)
{
    TempDir dir;
    const std::string path = dir.write("strip.dae", clipfixtures::skinnedStripDae());
    std::string output;
    auto clip = loadClip(path, nullptr, output);
    EXPECT_EQ(output, "");
    // 1000 ticks at 1000 ticks per second make a clip of one second.
    EXPECT_EQ(clip->ticksPerSecond, 1000);
    EXPECT_EQ(clip->duration, 1000.0f);
    ASSERT_EQ(clip->bones.size(), 1u);
    EXPECT_EQ(clip->bones[0].name, "Arm");
    EXPECT_EQ(clip->bones[0].numRotations, 2);
}

TEST(AnimationBinding, KnownNamesKeepTheirIdsAndNewOnesGetTheNextWithAZeroOffset)
{
    TempDir dir;
    const std::string path = dir.write("clip.bvh", clipfixtures::twoJointBvh("0.5"));
    EmptyModel m;
    Model& model = *m.model;
    glm::mat4 armOffset(1.0f);
    armOffset[3] = glm::vec4(0, -1, 0, 1);
    // The model already knows Arm under id 0 with an offset of its own. boneCount is set to match,
    // because the next new name takes its id from there.
    model.boneBindings["Arm"] = BoneBinding {0, armOffset};
    model.boneCount = 1;

    std::string output;
    auto clip = loadClip(path, &model, output);
    ASSERT_EQ(clip->bones.size(), 2u);
    EXPECT_EQ(clip->bones[0].name, "Hips");
    // Hips is the clip's first bone but new to the model, so it gets the next id, 1, while Arm
    // keeps 0. The order of bones therefore says nothing about their ids.
    EXPECT_EQ(clip->bones[0].id, 1);
    EXPECT_EQ(clip->bones[1].name, "Arm");
    EXPECT_EQ(clip->bones[1].id, 0);

    EXPECT_EQ(model.boneCount, 2);
    ASSERT_EQ(model.boneBindings.size(), 2u);
    EXPECT_EQ(model.boneBindings.at("Hips").id, 1);
    // Only an added name gets the zero matrix; the offset already stored for Arm must survive the
    // load.
    EXPECT_EQ(model.boneBindings.at("Hips").offsetMatrix, glm::mat4(0.0f));
    EXPECT_EQ(model.boneBindings.at("Arm").offsetMatrix, armOffset);

    // The clip holds its own copy of the map, taken after the new names were added.
    ASSERT_EQ(clip->boneBindings.size(), 2u);
    EXPECT_EQ(clip->boneBindings.at("Hips").id, 1);
    EXPECT_EQ(clip->boneBindings.at("Hips").offsetMatrix, glm::mat4(0.0f));
    EXPECT_EQ(clip->boneBindings.at("Arm").id, 0);

    // A second clip of the same model adds nothing for names it already has.
    auto second = loadClip(path, &model, output);
    EXPECT_EQ(model.boneCount, 2);
    EXPECT_EQ(second->findBone("Hips")->id, 1);
}

TEST(AnimationBinding, ASecondClipExtendsTheSameMapWithFurtherIds)
{
    TempDir dir;
    const std::string bvh = dir.write("clip.bvh", clipfixtures::twoJointBvh("0.5"));
    const std::string dae = dir.write("strip.dae", clipfixtures::skinnedStripDae());
    EmptyModel m;
    std::string output;
    // The Collada clip comes first and gives Arm id 0; the motion file then finds Arm and adds
    // only Hips as 1.
    auto first = loadClip(dae, m.model.get(), output);
    EXPECT_EQ(m.model->boneBindings.at("Arm").id, 0);
    auto second = loadClip(bvh, m.model.get(), output);
    EXPECT_EQ(m.model->boneBindings.at("Hips").id, 1);
    EXPECT_EQ(m.model->boneCount, 2);
    EXPECT_EQ(first->boneBindings.size(), 1u) << "the first clip's copy was taken before";
    EXPECT_EQ(second->boneBindings.size(), 2u);
}

TEST(AnimationBinding, WithoutAModelTheClipNumbersItsOwnChannels)
{
    TempDir dir;
    const std::string path = dir.write("clip.bvh", clipfixtures::twoJointBvh("0.5"));
    std::string output;
    auto clip = loadClip(path, nullptr, output);
    ASSERT_EQ(clip->boneBindings.size(), 2u);
    // Without a model the ids start at 0 and follow the order of the channels.
    EXPECT_EQ(clip->boneBindings.at("Hips").id, 0);
    EXPECT_EQ(clip->boneBindings.at("Arm").id, 1);
}

TEST(AnimationFindBone, ExactNameOnly)
{
    TempDir dir;
    const std::string path = dir.write("clip.bvh", clipfixtures::twoJointBvh("0.5"));
    std::string output;
    auto clip = loadClip(path, nullptr, output);
    ASSERT_NE(clip->findBone("Arm"), nullptr);
    // The result points into the clip's own vector, so it is valid only while the clip lives and
    // its bones are not rearranged.
    EXPECT_EQ(clip->findBone("Arm"), &clip->bones[1]);
    EXPECT_EQ(clip->findBone("arm"), nullptr);
    EXPECT_EQ(clip->findBone("Ar"), nullptr);
    EXPECT_EQ(clip->findBone("Arm "), nullptr);
    EXPECT_EQ(clip->findBone(""), nullptr);
}

// Compares a copied node with its source, then their children pairwise in order, and adds each
// node reached to visited. A failed ASSERT returns from this call only, before the loop could
// index past a shorter child list.
void expectSameHierarchy(const SkeletonNode& copy, const aiNode& source, int& visited)
{
    ++visited;
    EXPECT_EQ(copy.name, toStdString(source.mName));
    EXPECT_EQ(copy.transform, toGlm(source.mTransformation)) << copy.name;
    ASSERT_EQ(copy.childCount, static_cast<int>(source.mNumChildren)) << copy.name;
    ASSERT_EQ(copy.children.size(), source.mNumChildren) << copy.name;
    for (unsigned i = 0; i < source.mNumChildren; ++i)
        expectSameHierarchy(copy.children[i], *source.mChildren[i], visited);
}

class HierarchyTable : public ::testing::TestWithParam<const char*> {};

TEST_P(HierarchyTable, CopyMatchesTheFilesNodes)
{
    TempDir dir;
    const std::string name = GetParam();
    // The parameter is the file name; its extension also helps Assimp to pick the importer.
    const std::string path = dir.write(name,
        name == "strip.dae" ? std::string(clipfixtures::skinnedStripDae()) : clipfixtures::twoJointBvh("0.5"));
    // The importer owns the scene, so it has to outlive the comparison below.
    Assimp::Importer reference;
    const aiScene* scene = reference.ReadFile(path, aiProcess_Triangulate);
    ASSERT_NE(scene, nullptr);
    std::string output;
    auto clip = loadClip(path, nullptr, output);
    int visited = 0;
    expectSameHierarchy(clip->rootNode, *scene->mRootNode, visited);
    // Makes sure that the recursion went below the root instead of comparing a single node.
    EXPECT_GE(visited, 3);
}

INSTANTIATE_TEST_SUITE_P(Files, HierarchyTable, ::testing::Values("strip.dae", "clip.bvh"),
    [](const auto& info) { return std::string(info.param) == "strip.dae" ? "Collada" : "MotionCapture"; });

} // namespace
