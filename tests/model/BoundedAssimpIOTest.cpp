/*
 * Checks that Assimp reading through the bounded file system gives the same results as Assimp
 * reading by itself. The first test imports each model twice and compares text digests of the two
 * scenes. The second takes one stream from each side through the same seeks and reads, then tests
 * the places where the bounded one is meant to differ. The third checks which files end up in the
 * list of refusals. readThroughBoundedFiles has to be called on an importer before its files are
 * opened; the list it returns fills up as they are.
 */
#include "model/BoundedAssimpIO.h"

#include "common/InputFileKinds.h"
#include "model/MeshBuilder.h"
#include "scene/TownTable.h"
#include "support/TempDir.h"

#include <assimp/DefaultIOSystem.h>
#include <assimp/IOStream.hpp>
#include <assimp/IOSystem.hpp>
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Sample models that may not be present on a machine; the cases that need them are then skipped.
const std::string testModels = "/usr/share/assimp/models/";

// What an import made of a file, in enough detail that a byte read wrong or a side file not
// found shows: counts, every coordinate's sum, the materials' texture names, the node tree.
std::string digest(const aiScene* scene)
{
    // A fixed text rather than an empty one, so that the test can tell a failed import from a real
    // digest.
    if (scene == nullptr)
        return "no scene";
    std::ostringstream out;
    // Nine significant digits for the sums. Both imports add the same numbers in the same order,
    // so equal scenes print equal text.
    out.precision(9);
    out << "meshes " << scene->mNumMeshes << " materials " << scene->mNumMaterials << " animations "
        << scene->mNumAnimations << " textures " << scene->mNumTextures << '\n';
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh& mesh = *scene->mMeshes[m];
        double positions = 0.0;
        double uvs = 0.0;
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            // The different weights make exchanged coordinates show: (1, 2, 3) adds 14 but (3, 2,
            // 1) only 10.
            positions += mesh.mVertices[v].x + 2.0 * mesh.mVertices[v].y + 3.0 * mesh.mVertices[v].z;
            // Assimp leaves the first texture channel null on a mesh without coordinates, and the
            // sum then stays 0.
            if (mesh.mTextureCoords[0] != nullptr)
                uvs += mesh.mTextureCoords[0][v].x + 2.0 * mesh.mTextureCoords[0][v].y;
        }
        out << "mesh " << mesh.mNumVertices << ' ' << mesh.mNumFaces << ' ' << mesh.mNumBones << ' '
            << mesh.mMaterialIndex << ' ' << positions << ' ' << uvs << '\n';
    }
    for (unsigned m = 0; m < scene->mNumMaterials; ++m) {
        for (aiTextureType type : {aiTextureType_DIFFUSE, aiTextureType_SPECULAR, aiTextureType_NORMALS,
                 aiTextureType_HEIGHT, aiTextureType_EMISSIVE, aiTextureType_BASE_COLOR}) {
            for (unsigned t = 0; t < scene->mMaterials[m]->GetTextureCount(type); ++t) {
                aiString name;
                scene->mMaterials[m]->GetTexture(type, t, &name);
                out << "texture " << m << ' ' << type << ' ' << name.C_Str() << '\n';
            }
        }
    }
    // Walks the tree with a list of its own instead of recursion, taking the last child first. The
    // order does not matter as long as it is the same for both scenes, and child counts are
    // printed so that a changed shape shows. A null root is dropped by the check in the loop.
    std::vector<const aiNode*> nodes {scene->mRootNode};
    while (!nodes.empty()) {
        const aiNode* node = nodes.back();
        nodes.pop_back();
        if (node == nullptr)
            continue;
        out << "node " << node->mName.C_Str() << ' ' << node->mNumMeshes << ' ' << node->mNumChildren << '\n';
        nodes.insert(nodes.end(), node->mChildren, node->mChildren + node->mNumChildren);
    }
    return out.str();
}

// A null `name` marks one of the town's models, whose test name is made from its path.
struct SameFileCase {
    const char* name;
    std::string path;
    bool flipUVs;
};

std::vector<SameFileCase> sameFileCases()
{
    std::vector<SameFileCase> cases;
    // The town's own models with the flags it gives them.
    for (const town::ModelFile& file : town::modelFiles)
        cases.push_back({nullptr, file.path, file.flipUVs});
    // Formats whose importers reach for side files or seek about in them.
    cases.push_back({"ObjWithMaterials", testModels + "OBJ/spider.obj", true});
    cases.push_back({"GltfWithBuffer", testModels + "glTF2/BoxTextured-glTF/BoxTextured.gltf", true});
    cases.push_back({"Glb", testModels + "glTF2/BoxTextured-glTF-Binary/BoxTextured.glb", true});
    cases.push_back({"ColladaInAZip", testModels + "Collada/duck.zae", true});
    cases.push_back({"Collada", testModels + "Collada/duck.dae", true});
    cases.push_back({"BinaryFbx", testModels + "FBX/spider.fbx", true});
    cases.push_back({"ThreeDs", testModels + "3DS/fels.3ds", true});
    return cases;
}

// Test names allow only letters, digits and underscores, so a file stem of old-house becomes
// Town_old_house. They must also be unique: two town files that share a stem would clash.
std::string sameFileName(const ::testing::TestParamInfo<SameFileCase>& info)
{
    if (info.param.name != nullptr)
        return info.param.name;
    std::string name = "Town_" + std::filesystem::path(info.param.path).stem().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

class BoundedFilesReadAsAssimpDoes : public ::testing::TestWithParam<SameFileCase> {};

TEST_P(BoundedFilesReadAsAssimpDoes, TheSameSceneComesOut)
{
    const SameFileCase& c = GetParam();
    if (!std::filesystem::exists(c.path))
        GTEST_SKIP() << c.path << " is not installed";
    // One set of flags for both imports, so that a difference can come only from the way the files
    // are read.
    const unsigned flags = meshbuilder::modelImportFlags(c.flipUVs);
    Assimp::Importer theirs;
    const std::string expected = digest(theirs.ReadFile(c.path, flags));
    // Without this, a model that neither importer can read would give "no scene" twice and pass.
    ASSERT_NE(expected, "no scene") << theirs.GetErrorString();
    Assimp::Importer ours;
    // Must come before ReadFile, since it changes how this importer opens files.
    const auto refused = readThroughBoundedFiles(ours);
    EXPECT_EQ(digest(ours.ReadFile(c.path, flags)), expected) << ours.GetErrorString();
    // Side files count too: one refused on the way fails the test even if the scene came out the
    // same.
    EXPECT_TRUE(refused->empty()) << refused->front().line();
}

INSTANTIATE_TEST_SUITE_P(Files, BoundedFilesReadAsAssimpDoes, ::testing::ValuesIn(sameFileCases()), sameFileName);

// The stream as importers use it, read step by step beside Assimp's own over the same file.
TEST(BoundedAssimpIO, StreamsReadSeekAndMeasureAsAssimpsOwn)
{
    TempDir dir;
    std::string bytes;
    // The stored byte wraps round at 256. As 7 is odd, the values repeat only every 256 bytes, so
    // a read from a slightly wrong place shows.
    for (int i = 0; i < 1000; ++i)
        bytes += static_cast<char>(i * 7);
    const std::string path = dir.write("data.bin", bytes);

    Assimp::Importer importer;
    readThroughBoundedFiles(importer);
    // The handler belongs to the importer, which therefore has to outlive this reference and the
    // streams opened through it.
    Assimp::IOSystem& bounded = *importer.GetIOHandler();
    Assimp::DefaultIOSystem plain;
    ASSERT_TRUE(bounded.Exists(path.c_str()));
    EXPECT_FALSE(bounded.Exists(dir.file("absent.bin").c_str()));
    EXPECT_EQ(bounded.Open(path.c_str(), "wb"), nullptr) << "an import never writes";

    // A stream must go back to the file system that opened it, so the deleter calls Close instead
    // of deleting. Both pointers are declared after their file systems and so are released before
    // them.
    std::unique_ptr<Assimp::IOStream, std::function<void(Assimp::IOStream*)>> ours(
        bounded.Open(path.c_str(), "rb"), [&](Assimp::IOStream* s) { bounded.Close(s); });
    std::unique_ptr<Assimp::IOStream, std::function<void(Assimp::IOStream*)>> theirs(
        plain.Open(path.c_str(), "rb"), [&](Assimp::IOStream* s) { plain.Close(s); });
    ASSERT_TRUE(ours && theirs);
    EXPECT_EQ(ours->FileSize(), theirs->FileSize());

    // One seek followed by one read of `count` elements of `size` bytes.
    struct Step {
        size_t seek;
        aiOrigin origin;
        size_t size;
        size_t count;
    };
    // Element reads that end mid-element, seeks from every origin, a read past the end.
    const Step steps[] = {{0, aiOrigin_SET, 3, 5}, {10, aiOrigin_CUR, 4, 7}, {0, aiOrigin_END, 3, 3},
        {990, aiOrigin_SET, 4, 10}, {0, aiOrigin_END, 1, 1}, {500, aiOrigin_SET, 1, 0}, {0, aiOrigin_SET, 1000, 1},
        {1, aiOrigin_SET, 1000, 1}};
    // The position carries over between steps, so their order matters: the first reads 15 bytes,
    // the second moves on 10 to 25 and its 28 bytes end at 53. From 990 only 10 bytes are left,
    // which is two whole elements of 4 and a part. From 1 there are 999, so not one element of
    // 1000 is complete.
    for (const Step& step : steps) {
        SCOPED_TRACE("seek " + std::to_string(step.seek) + " from " + std::to_string(step.origin));
        EXPECT_EQ(ours->Seek(step.seek, step.origin), theirs->Seek(step.seek, step.origin));
        EXPECT_EQ(ours->Tell(), theirs->Tell());
        // The spare byte shows a write beyond the requested size, and gives the step with count 0
        // a real buffer. Both buffers start alike, so bytes that neither stream touches compare
        // equal.
        std::vector<char> a(step.size * step.count + 1, 'a');
        std::vector<char> b(a.size(), 'a');
        EXPECT_EQ(ours->Read(a.data(), step.size, step.count), theirs->Read(b.data(), step.size, step.count));
        EXPECT_EQ(a, b);
        EXPECT_EQ(ours->Tell(), theirs->Tell());
    }
    // Past the end Assimp's file stream would let the position go; ours refuses, and counts an
    // offset from the end backwards, as Assimp's memory stream does.
    EXPECT_EQ(ours->Seek(1001, aiOrigin_SET), aiReturn_FAILURE);
    // Counted backwards from 1000, this would land on -1, before the start of the file.
    EXPECT_EQ(ours->Seek(1001, aiOrigin_END), aiReturn_FAILURE);
    // 1000 - 7 = 993.
    ASSERT_EQ(ours->Seek(7, aiOrigin_END), aiReturn_SUCCESS);
    EXPECT_EQ(ours->Tell(), 993u);
}

// A refused file is listed once, however often the importer asks for it, and a missing one
// not at all (importers look for files that may not be there).
TEST(BoundedAssimpIO, RefusalsAreListedOnceAndMissingFilesNot)
{
    TempDir dir;
    const std::string pipe = dir.file("pipe.bin");
    // Creates the pipe and returns the reason that the refusal is expected to give.
    const std::string reason = makeInputFileOfKind(InputFileKind::NamedPipe, pipe, maxImportFileBytes);
    Assimp::Importer importer;
    const auto refused = readThroughBoundedFiles(importer);
    Assimp::IOSystem& files = *importer.GetIOHandler();
    EXPECT_TRUE(files.Exists(pipe.c_str())) << "a pipe reaches Open, where it is named";
    // An ordinary open for reading waits until a pipe has a writer, and here there is none, so
    // coming back at all is part of the test. The second call checks that the same path is not
    // listed again.
    EXPECT_EQ(files.Open(pipe.c_str(), "rb"), nullptr);
    EXPECT_EQ(files.Open(pipe.c_str(), "rb"), nullptr);
    EXPECT_EQ(files.Open(dir.file("absent.bin").c_str(), "rb"), nullptr);
    // Three opens failed, but only the pipe is listed, and once.
    ASSERT_EQ(refused->size(), 1u);
    EXPECT_EQ(refused->front().line(), "Cannot read " + pipe + ": " + reason);
}

} // namespace
