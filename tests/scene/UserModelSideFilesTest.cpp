#include "scene/UserModelImport.h"

#include "common/InputFileKinds.h"
#include "gpu/ImageDecoding.h"
#include "model/BoundedAssimpIO.h"
#include "model/GltfFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// Far beyond what a refusal takes; a regression then fails here instead of hanging the run.
constexpr auto importDeadline = std::chrono::seconds(30);

// Which file beside the model is the bad one.
enum class SideFile { GltfBuffer, ObjMaterials, Texture };

struct SideFileCase {
    const char* name;
    SideFile file;
    InputFileKind kind;
};

const SideFileCase sideFileCases[] = {
    {"GltfBufferIsAPipe", SideFile::GltfBuffer, InputFileKind::NamedPipe},
    {"GltfBufferIsAFolder", SideFile::GltfBuffer, InputFileKind::Directory},
    {"GltfBufferIsOversized", SideFile::GltfBuffer, InputFileKind::OverTheLimit},
    {"ObjMaterialsArePipe", SideFile::ObjMaterials, InputFileKind::NamedPipe},
    {"ObjMaterialsAreAFolder", SideFile::ObjMaterials, InputFileKind::Directory},
    {"ObjMaterialsAreOversized", SideFile::ObjMaterials, InputFileKind::OverTheLimit},
    {"TextureIsAPipe", SideFile::Texture, InputFileKind::NamedPipe},
    {"TextureIsAFolder", SideFile::Texture, InputFileKind::Directory},
    {"TextureIsOversized", SideFile::Texture, InputFileKind::OverTheLimit},
};

// A textured square as OBJ, its material library and map beside it.
std::string writeObjSquare(const TempDir& dir, bool writeMaterials, bool writeTexture)
{
    if (writeTexture)
        dir.write("paint.png", gltffixtures::solidPng(2, 200, 100, 50));
    if (writeMaterials)
        dir.write("square.mtl", "newmtl paint\nKd 1 1 1\nmap_Kd paint.png\n");
    return dir.write("square.obj",
        "mtllib square.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 0 1\n"
        "usemtl paint\nf 1/1/1 2/2/1 3/3/1\nf 1/1/1 3/3/1 4/4/1\n");
}

// A square as glTF whose one buffer is the file square.bin.
std::string writeGltfSquare(const TempDir& dir, bool writeBuffer)
{
    gltffixtures::GltfBuilder builder;
    const std::string primitive = gltffixtures::squarePrimitive(builder);
    std::string document = builder.document("\"scene\":0,\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"mesh\":0}],"
                                            "\"meshes\":[{\"primitives\":["
        + primitive + "]}],\"materials\":[{}],");
    const std::string inlineBuffer = gltffixtures::dataUri("application/octet-stream", builder.blob);
    document.replace(document.find(inlineBuffer), inlineBuffer.size(), "square.bin");
    if (writeBuffer)
        dir.write("square.bin", builder.blob);
    return dir.write("square.gltf", document);
}

struct Outcome {
    bool finished = false;
    UserModelImport import;
};

// On a thread of its own, so a read that blocks fails the test at the deadline; the pipe is then
// given a writer that goes at once, which ends the blocked open and lets the thread finish.
Outcome importWithin(const std::string& path, const std::string& pipe)
{
    auto task = std::make_shared<std::packaged_task<UserModelImport()>>(
        [path] { return importUserModel(path, 4096); });
    std::future<UserModelImport> result = task->get_future();
    std::thread([task] { (*task)(); }).detach();
    Outcome outcome;
    outcome.finished = result.wait_for(importDeadline) == std::future_status::ready;
    while (!pipe.empty() && result.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
        const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
    }
    outcome.import = result.get();
    return outcome;
}

int linesNaming(const std::vector<std::string>& lines, const std::string& path)
{
    return static_cast<int>(std::count_if(
        lines.begin(), lines.end(), [&](const std::string& line) { return line.find(path) != std::string::npos; }));
}

class UserModelSideFiles : public ::testing::TestWithParam<SideFileCase> {};

TEST_P(UserModelSideFiles, AreRefusedPromptlyWithOneLineNamingThem)
{
    const SideFileCase& c = GetParam();
    TempDir dir;
    std::string model;
    std::string bad;
    std::size_t limit = maxImportFileBytes;
    switch (c.file) {
    case SideFile::GltfBuffer:
        model = writeGltfSquare(dir, false);
        bad = dir.file("square.bin");
        break;
    case SideFile::ObjMaterials:
        model = writeObjSquare(dir, false, true);
        bad = dir.file("square.mtl");
        break;
    case SideFile::Texture:
        model = writeObjSquare(dir, true, false);
        bad = dir.file("paint.png");
        limit = maxTextureFileBytes;
        break;
    }
    const std::string reason = makeInputFileOfKind(c.kind, bad, limit);
    const Outcome outcome = importWithin(model, c.kind == InputFileKind::NamedPipe ? bad : "");
    ASSERT_TRUE(outcome.finished) << "the import of " << model << " did not return within the deadline";
    const UserModelImport& import = outcome.import;

    switch (c.file) {
    case SideFile::GltfBuffer:
        // The model cannot be built without its buffer: the refusal is the file's one line.
        EXPECT_EQ(import.error, "cannot read " + bad + ": " + reason);
        break;
    case SideFile::ObjMaterials:
        // The importer goes on without materials; the upload prints the one line.
        ASSERT_TRUE(import.ok()) << import.error;
        EXPECT_EQ(linesNaming(import.model.reports, bad), 1);
        EXPECT_NE(std::find(import.model.reports.begin(), import.model.reports.end(), "Cannot read " + bad + ": " + reason),
            import.model.reports.end());
        break;
    case SideFile::Texture:
        {
            ASSERT_TRUE(import.ok()) << import.error;
            const auto& textures = import.model.textures;
            const auto texture = std::find_if(
                textures.begin(), textures.end(), [&](const ImportedTexture& t) { return t.path == bad; });
            ASSERT_NE(texture, textures.end());
            EXPECT_EQ(texture->report, "Failed to load texture: " + bad + ": " + reason);
            EXPECT_EQ(linesNaming(import.model.reports, bad), 0) << "named once, by the texture's line";
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, UserModelSideFiles, ::testing::ValuesIn(sideFileCases),
    [](const auto& info) { return std::string(info.param.name); });

// The same files, all well formed, read through the bounded file system: the square and its
// paint arrive as they would through Assimp's own.
TEST(UserModelSideFiles, WellFormedOnesAreReadWhole)
{
    TempDir dir;
    for (const std::string& path : {writeGltfSquare(dir, true), writeObjSquare(dir, true, true)}) {
        const Outcome outcome = importWithin(path, "");
        ASSERT_TRUE(outcome.finished);
        const UserModelImport& import = outcome.import;
        ASSERT_TRUE(import.ok()) << path << ": " << import.error;
        EXPECT_TRUE(import.model.refusedFiles.empty());
        ASSERT_EQ(import.model.meshes.size(), 1u) << path;
        EXPECT_EQ(import.model.meshes[0].indices.size(), 6u) << path;
        EXPECT_EQ(import.boundsMax, glm::vec3(1.0f, 1.0f, 0.0f)) << path;
    }
    const UserModelImport obj = importWithin(dir.file("square.obj"), "").import;
    const auto& textures = obj.model.textures;
    const auto paint = std::find_if(textures.begin(), textures.end(),
        [&](const ImportedTexture& t) { return t.path == dir.file("paint.png"); });
    ASSERT_NE(paint, textures.end()) << "the material library was read";
    EXPECT_EQ(paint->source.width, 2);
    EXPECT_TRUE(paint->report.empty()) << paint->report;
}

} // namespace
