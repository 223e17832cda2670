/*
 * Loads the generated models and animation clips back through Assimp and checks that they arrive
 * complete. The fixtures first require that GeneratedPack succeeded, then each test reads files
 * from that shared directory. Static checks cover textures, materials and UV coordinates,
 * comparing the latter with the generator's own design. Character checks add skin weights and the
 * link between a model and its separate clip, which rests on equal bone and node names.
 */
#include "GeneratedPack.h"

#include "Humanoid.h"
#include "Models.h"

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>

namespace {

// Applied to every model; clips are only triangulated. Joining identical vertices changes their
// number and order, so the tests compare sets and sums rather than vertex positions in a list.
constexpr unsigned viewerFlags = aiProcess_CalcTangentSpace | aiProcess_JoinIdenticalVertices | aiProcess_Triangulate |
                                 aiProcess_GenSmoothNormals;

struct ModelCase {
    const char* path;
    // Whether the import has to flip v. It must match the way the file was written, or the
    // coordinate test fails.
    bool flipUVs;
    // Applies to the meshes one by one: all of them must have bones, or none may.
    bool skinned;
    bool glows; // some material has an emission map
};

const ModelCase modelCases[] = {
    {"models/backpack/backpack.obj", false, false, false},
    {"models/city_house_2/city_house_2_bi.dae", true, false, true},
    {"models/Medieval tower/Medieval tower_High/Medieval tower_mid.dae", true, false, false},
    {"models/castle_guard/castle_guard.dae", true, true, false},
    {"models/Peasant Girl/Peasant Girl.dae", true, true, false},
    {"models/pavement/pavement.obj", true, false, false},
    {"models/Street Light/street_light.obj", true, false, true},
    {"models/small_building_1/small_building_1.dae", true, false, true},
    {"models/hanging_sign/hanging_sign.obj", true, false, false},
    {"models/well/well.obj", true, false, false},
    {"models/water_plane/water_plane.obj", true, false, false},
};

// Gives the part before the last slash, or the whole path if there is none.
std::string directoryOf(const std::string& path)
{
    return path.substr(0, path.rfind('/'));
}

class ModelImportTest : public ::testing::TestWithParam<ModelCase> {
protected:
    // A fatal failure in SetUp keeps the test body from running, so a failed generation does not
    // show up as a series of import errors. The first test to get here also sets the generation
    // off.
    void SetUp() override { ASSERT_TRUE(GeneratedPack::instance().generated); }
};

TEST_P(ModelImportTest, ImportsCompleteWithEveryTextureRoleResolvingToAFile)
{
    const ModelCase& c = GetParam();
    const std::string path = GeneratedPack::instance().file(c.path);
    Assimp::Importer importer;
    // The scene belongs to the importer and disappears with it, so the importer must outlive every
    // use of the scene.
    const aiScene* scene = importer.ReadFile(path, viewerFlags | (c.flipUVs ? aiProcess_FlipUVs : 0u));
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    EXPECT_EQ(scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE, 0u);
    ASSERT_NE(scene->mRootNode, nullptr);
    ASSERT_GT(scene->mNumMeshes, 0u);
    const std::string dir = directoryOf(path);
    bool anyEmission = false;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh* mesh = scene->mMeshes[m];
        EXPECT_TRUE(mesh->HasTextureCoords(0)) << mesh->mName.C_Str();
        EXPECT_TRUE(mesh->HasNormals());
        const aiMaterial* material = scene->mMaterials[mesh->mMaterialIndex];
        // Diffuse, specular and normal map must be present exactly once per material. Emission is
        // optional on a single mesh and settled for the model as a whole at the end.
        for (aiTextureType type : {aiTextureType_DIFFUSE, aiTextureType_SPECULAR, aiTextureType_NORMALS, aiTextureType_EMISSIVE}) {
            const unsigned count = aiGetMaterialTextureCount(material, type);
            if (type != aiTextureType_EMISSIVE) {
                EXPECT_EQ(count, 1u) << c.path << " mesh " << m << " role " << type;
            }
            if (type == aiTextureType_EMISSIVE && count > 0) anyEmission = true;
            for (unsigned i = 0; i < count; ++i) {
                aiString texture;
                ASSERT_EQ(aiGetMaterialTexture(material, type, i, &texture), aiReturn_SUCCESS);
                const std::string relative = texture.C_Str();
                // The rule concerns the path written inside the model file. Folders above it may
                // contain spaces, as "Street Light" does.
                EXPECT_EQ(relative.find(' '), std::string::npos) << relative;
                // Texture paths are relative to the model's own directory, not to the root of the
                // pack.
                EXPECT_TRUE(std::filesystem::is_regular_file(dir + "/" + relative)) << dir + "/" + relative;
            }
        }
        float shininess = 0.0f;
        EXPECT_EQ(aiGetMaterialFloatArray(material, AI_MATKEY_SHININESS, &shininess, nullptr), aiReturn_SUCCESS);
        EXPECT_GT(shininess, 0.0f);
        EXPECT_EQ(mesh->HasBones(), c.skinned);
    }
    // Works in both directions: a model that should glow needs one glowing material, and the
    // others may have none.
    EXPECT_EQ(anyEmission, c.glows);
}

TEST_P(ModelImportTest, TextureCoordinatesComeBackAsWritten)
{
    // The flip on import must undo the flip of the file, so what the viewer samples is the
    // generator's own coordinate (v counted from the image's first row).
    const ModelCase& c = GetParam();
    // Looks up the generator's entry by the same relative path that names the file, so the design
    // is built afresh and compared with what was written.
    const assetgen::ModelEntry& entry = assetgen::modelEntry(c.path);
    const assetgen::ModelDesign design = entry.design();
    std::set<std::pair<int, int>> designed;
    for (const assetgen::MeshPart& p : design.parts)
        for (const assetgen::MeshVertex& v : p.vertices) {
            // Coordinates are rounded to whole thousandths, for instance 0.25 to 250, so small
            // losses from writing and reading numbers do not spoil the exact lookup.
            designed.insert({int(std::lround(v.uv.x * 1000)), int(std::lround(v.uv.y * 1000))});
        }
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(GeneratedPack::instance().file(c.path), viewerFlags | (c.flipUVs ? aiProcess_FlipUVs : 0u));
    ASSERT_NE(scene, nullptr);
    std::size_t misses = 0, total = 0;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m)
        for (unsigned i = 0; i < scene->mMeshes[m]->mNumVertices; ++i, ++total) {
            const aiVector3D& t = scene->mMeshes[m]->mTextureCoords[0][i];
            // An imported coordinate has to appear somewhere in the design. All parts share one
            // set, because imported meshes need not line up with the generator's parts.
            if (!designed.count({int(std::lround(t.x * 1000)), int(std::lround(t.y * 1000))})) ++misses;
        }
    EXPECT_EQ(misses, 0u) << "of " << total;
}

INSTANTIATE_TEST_SUITE_P(Models, ModelImportTest, ::testing::ValuesIn(modelCases),
                         [](const ::testing::TestParamInfo<ModelCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in a test
                             // name, so "Peasant Girl" becomes "Peasant_Girl". Names must also be
                             // unique, so two models with the same file stem cannot both be in the
                             // table.
                             std::string n = std::filesystem::path(info.param.path).stem().string();
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

// ---- characters and clips ----

struct CharacterCase {
    // Skinned model and clip are separate files, joined only by their bone names.
    const char* model;
    const char* clip;
    double durationTicks;
};

// Durations are in ticks of a millisecond: 6000 is a loop of 6 seconds, 8000 one of 8.
const CharacterCase characterCases[] = {
    {"models/castle_guard/castle_guard.dae", "models/Unarmed Idle Looking Ver. 2.dae", 6000.0},
    {"models/Peasant Girl/Peasant Girl.dae", "models/Catwalk Walk Turn 180 Tight.dae", 8000.0},
};

class CharacterTest : public ::testing::TestWithParam<CharacterCase> {
protected:
    void SetUp() override { ASSERT_TRUE(GeneratedPack::instance().generated); }
};

// Adds the node and everything below it. The node must not be null; names that occur twice are
// kept once.
void collectNames(const aiNode* node, std::set<std::string>& names)
{
    names.insert(node->mName.C_Str());
    for (unsigned i = 0; i < node->mNumChildren; ++i) collectNames(node->mChildren[i], names);
}

TEST_P(CharacterTest, SkinHasAHumanSkeletonAndNormalisedInfluences)
{
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(GeneratedPack::instance().file(GetParam().model), viewerFlags | aiProcess_FlipUVs);
    ASSERT_NE(scene, nullptr);
    std::set<std::string> bones;
    std::size_t triangles = 0;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh* mesh = scene->mMeshes[m];
        triangles += mesh->mNumFaces;
        // Assimp lists the weights by bone, so they are gathered per vertex here before number and
        // sum can be checked.
        std::vector<int> influences(mesh->mNumVertices, 0);
        std::vector<float> sums(mesh->mNumVertices, 0.0f);
        for (unsigned b = 0; b < mesh->mNumBones; ++b) {
            bones.insert(mesh->mBones[b]->mName.C_Str());
            for (unsigned w = 0; w < mesh->mBones[b]->mNumWeights; ++w) {
                const aiVertexWeight& vw = mesh->mBones[b]->mWeights[w];
                ++influences[vw.mVertexId];
                sums[vw.mVertexId] += vw.mWeight;
            }
        }
        for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
            // Fatal checks stop at the first bad vertex instead of printing a message for
            // thousands of them.
            ASSERT_GE(influences[v], 1) << "vertex " << v;
            ASSERT_LE(influences[v], 4) << "vertex " << v;
            ASSERT_NEAR(sums[v], 1.0f, 1e-3f) << "vertex " << v;
        }
    }
    // Keeps the characters detailed enough to look right and light enough to draw; faces are
    // triangles thanks to the import flags.
    EXPECT_GE(triangles, 5000u);
    EXPECT_LE(triangles, 15000u);
    // Joint count and names come from the generator's skeleton, because the bones gathered above
    // include only joints with skin.
    const assetgen::Skeleton skeleton = assetgen::makeHumanoidSkeleton();
    EXPECT_GE(skeleton.joints.size(), 40u);
    EXPECT_LE(skeleton.joints.size(), 65u);
    for (const char* required : {"Spine", "Neck", "Head", "LeftArm", "RightHand", "LeftHandIndex1", "RightUpLeg", "LeftFoot"})
        EXPECT_NE(skeleton.find(required), -1) << required;
    // Most joints carry skin (end joints such as the toe tips need not).
    EXPECT_GE(bones.size(), 36u);
}

TEST_P(CharacterTest, ClipDrivesEveryBoneByNameWithLoopTiming)
{
    Assimp::Importer modelImporter;
    const aiScene* model = modelImporter.ReadFile(GeneratedPack::instance().file(GetParam().model), viewerFlags | aiProcess_FlipUVs);
    ASSERT_NE(model, nullptr);
    // An importer holds one scene at a time and frees it on the next ReadFile, so comparing model
    // and clip takes two.
    Assimp::Importer clipImporter;
    const aiScene* clip = clipImporter.ReadFile(GeneratedPack::instance().file(GetParam().clip), aiProcess_Triangulate);
    ASSERT_NE(clip, nullptr) << clipImporter.GetErrorString();
    EXPECT_EQ(clip->mFlags & AI_SCENE_FLAGS_INCOMPLETE, 0u);
    ASSERT_GE(clip->mNumAnimations, 1u);
    const aiAnimation* anim = clip->mAnimations[0];
    EXPECT_DOUBLE_EQ(anim->mTicksPerSecond, 1000.0);
    EXPECT_NEAR(anim->mDuration, GetParam().durationTicks, 1e-3);
    // 6000 ticks at 1000 per second make 6 s, inside the accepted 3 to 8.
    const double seconds = anim->mDuration / anim->mTicksPerSecond;
    EXPECT_GE(seconds, 3.0);
    EXPECT_LE(seconds, 8.0);

    std::set<std::string> nodes;
    collectNames(clip->mRootNode, nodes);
    std::set<std::string> channels;
    for (unsigned c = 0; c < anim->mNumChannels; ++c) {
        const aiNodeAnim* ch = anim->mChannels[c];
        channels.insert(ch->mNodeName.C_Str());
        // A channel whose name matches no node in the clip would move nothing.
        EXPECT_TRUE(nodes.count(ch->mNodeName.C_Str())) << ch->mNodeName.C_Str();
        // At least 30 rotation keys per second, so a clip of 6 s needs 180 or more in each
        // channel.
        EXPECT_GE(ch->mNumRotationKeys / seconds, 30.0);
        // The last key has to lie at the very end, leaving no stretch without a key before the
        // loop starts over.
        EXPECT_NEAR(ch->mRotationKeys[ch->mNumRotationKeys - 1].mTime, anim->mDuration, 1e-3);
    }
    // Checked from the model's side: each bone with skin needs a node and a channel in the clip,
    // while the clip may hold more than the model uses.
    for (unsigned m = 0; m < model->mNumMeshes; ++m)
        for (unsigned b = 0; b < model->mMeshes[m]->mNumBones; ++b) {
            const std::string bone = model->mMeshes[m]->mBones[b]->mName.C_Str();
            EXPECT_TRUE(nodes.count(bone)) << bone << " is not a node of the clip";
            EXPECT_TRUE(channels.count(bone)) << bone << " has no channel";
        }
}

// The names follow the order of the table: row 0 is the guard, and any other row is called Girl. A
// third character needs a name of its own, since names may not repeat.
INSTANTIATE_TEST_SUITE_P(Characters, CharacterTest, ::testing::ValuesIn(characterCases),
                         [](const ::testing::TestParamInfo<CharacterCase>& info) { return info.index == 0 ? std::string("Guard") : std::string("Girl"); });

} // namespace
