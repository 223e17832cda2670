/*
 * Writes a small OBJ model with its material file and one image to a temporary folder, then checks
 * the two loading steps that need no GL. importModel lists meshes and textures without decoding
 * anything, and decodeTextures afterwards fills in the pixels. The same model is also imported
 * from memory and on a worker thread, and the geometry must match. A last test covers a path that
 * cannot be opened.
 */
#include "common/WorkerPool.h"
#include "model/ModelImport.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

namespace {

// A 2 x 2 RGB image in the portable pixmap format, which the image decoder reads.
std::string pixmap(unsigned char shade)
{
    // P6 is the binary form: width, height and largest value as text, then the raw bytes.
    std::string image = "P6\n2 2\n255\n";
    // 2 x 2 pixels of 3 channels make 12 bytes. A shade of 200 may turn negative as a char, but
    // the stored byte reads back as 200 when unsigned.
    image.append(12, static_cast<char>(shade));
    return image;
}

// Three objects: the first two name one diffuse file (and the second a specular one too),
// the third has a material without any diffuse texture.
const char* threeObjects = "mtllib m.mtl\n"
                           "o first\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
                           "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nusemtl A\nf 1/1 2/2 3/3 4/4\n"
                           "o second\nv 0 0 1\nv 1 0 1\nv 1 1 1\nusemtl B\nf 5 6 7\n"
                           "o third\nv 0 0 2\nv 1 0 2\nv 1 1 2\nusemtl C\nf 8 9 10\n";
// missing.png is named here but not written by the fixture, so it serves as the unreadable
// texture.
const char* threeMaterials = "newmtl A\nNs 12\nmap_Kd d.png\n"
                             "newmtl B\nmap_Kd d.png\nmap_Ks missing.png\n"
                             "newmtl C\nKd 1 1 1\n";

class ModelImportSteps : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir.write("m.mtl", threeMaterials);
        // The name ends in png while the bytes are a pixmap; the decoder goes by the content, not
        // the extension.
        dir.write("d.png", pixmap(200));
        // Written beside the other two files, because both the mtllib name and the texture names
        // are relative to the model.
        path = dir.write("m.obj", threeObjects);
    }

    TempDir dir;
    std::string path;
};

TEST_F(ModelImportSteps, ListsEachDistinctTextureOnceInFirstUseOrder)
{
    const ImportedModel model = importModel(path, false);
    ASSERT_TRUE(model.imported) << model.error;
    EXPECT_EQ(model.directory, dir.path().string());
    ASSERT_EQ(model.meshes.size(), 3u);
    // Materials A and B both name d.png, which makes one entry. Both meshes refer to it as index
    // 0.
    ASSERT_EQ(model.textures.size(), 2u);
    EXPECT_EQ(model.textures[0].path, dir.file("d.png"));
    EXPECT_EQ(model.textures[0].type, "diffuseTexture");
    EXPECT_EQ(model.textures[1].path, dir.file("missing.png"));
    EXPECT_EQ(model.textures[1].type, "specularTexture");
    // Binding order within a mesh: diffuse before specular.
    EXPECT_EQ(model.meshes[0].textures, (std::vector<std::size_t> {0}));
    EXPECT_EQ(model.meshes[1].textures, (std::vector<std::size_t> {0, 1}));
    EXPECT_TRUE(model.meshes[2].textures.empty());
    EXPECT_EQ(model.meshes[0].needsDefaultDiffuse, false);
    EXPECT_EQ(model.meshes[2].needsDefaultDiffuse, true);
    // One mesh in need is enough to set the model's flag: the third has no diffuse map, the first
    // does.
    EXPECT_TRUE(model.needsDefaultDiffuse);
    EXPECT_EQ(model.defaultDiffuse.path, defaultDiffuseTexturePath);
    // The first object is a quad, split into two triangles of three indices.
    EXPECT_EQ(model.meshes[0].indices.size(), 6u);
    EXPECT_EQ(model.meshes[0].shininess, 12.0f);
    EXPECT_EQ(model.boneCount, 0);
    // Nothing is decoded by the import itself.
    EXPECT_EQ(model.textures[0].source.pixels, nullptr);
}

TEST_F(ModelImportSteps, DecodingFillsThePixelsAndLeavesUnreadableFilesEmpty)
{
    ImportedModel model = importModel(path, false);
    ASSERT_EQ(model.textures.size(), 2u);
    // The second argument is the largest allowed side in pixels, far above the 2 x 2 image.
    decodeTextures(model, 16384);
    const TextureSource& decoded = model.textures[0].source;
    ASSERT_NE(decoded.pixels, nullptr);
    EXPECT_EQ(decoded.width, 2);
    EXPECT_EQ(decoded.height, 2);
    // The file's three channels are kept, not widened to four.
    EXPECT_EQ(decoded.channels, 3);
    EXPECT_EQ(decoded.pixels.get()[0], 200);
    EXPECT_EQ(decoded.path, dir.file("d.png"));
    EXPECT_EQ(model.textures[1].source.pixels, nullptr);
    // The path is set even when decoding fails, so the source still says which file it stands for.
    EXPECT_EQ(model.textures[1].source.path, dir.file("missing.png"));
    // A size above the GL's limit is refused before decoding, like an unreadable file.
    ImportedModel tooLarge = importModel(path, false);
    // With a limit of 1, the readable 2 x 2 image is refused and its pixels stay null.
    decodeTextures(tooLarge, 1);
    EXPECT_EQ(tooLarge.textures[0].source.pixels, nullptr);
}

TEST_F(ModelImportSteps, FromMemoryAndOnWorkerThreadsGivesWhatTheFileGivesHere)
{
    const ImportedModel here = importModel(path, true);
    const std::string bytes = readWholeFile(path);
    // Bytes carry no file extension, so the format is passed as a hint, and the directory is given
    // separately.
    const ImportedModel fromMemory =
        importModelFromMemory(bytes.data(), bytes.size(), "obj", true, dir.path().string());
    WorkerPool pool(2);
    // The task reads the fixture's path through this, so it has to finish before the test ends;
    // get() below waits for it.
    std::future<ImportedModel> onWorker = pool.submit([this] { return importModel(path, true); });
    const ImportedModel worker = onWorker.get();
    for (const ImportedModel* other : {&fromMemory, &worker}) {
        // Sizes are asserted before the loops, which index both models with the same counters.
        ASSERT_EQ(other->meshes.size(), here.meshes.size());
        for (std::size_t m = 0; m < here.meshes.size(); ++m) {
            EXPECT_EQ(other->meshes[m].indices, here.meshes[m].indices);
            ASSERT_EQ(other->meshes[m].vertices.size(), here.meshes[m].vertices.size());
            for (std::size_t v = 0; v < here.meshes[m].vertices.size(); ++v) {
                // Compared exactly, without a tolerance: the same input must give the same floats
                // by any of the three routes.
                EXPECT_EQ(other->meshes[m].vertices[v].position, here.meshes[m].vertices[v].position);
                EXPECT_EQ(other->meshes[m].vertices[v].texCoords, here.meshes[m].vertices[v].texCoords);
                EXPECT_EQ(other->meshes[m].vertices[v].tangent, here.meshes[m].vertices[v].tangent);
            }
        }
    }
    // In memory the material file is not found beside the model; the meshes stand regardless.
    EXPECT_TRUE(fromMemory.imported);
}

TEST(ModelImportFailure, KeepsTheImportersWordsAndNoMeshes)
{
    // A failed import is reported through the returned model's imported flag and error text, with
    // both lists left empty.
    const ImportedModel model = importModel("no/such/model.obj", false);
    EXPECT_FALSE(model.imported);
    EXPECT_FALSE(model.error.empty());
    EXPECT_TRUE(model.meshes.empty());
    EXPECT_TRUE(model.textures.empty());
}

} // namespace
