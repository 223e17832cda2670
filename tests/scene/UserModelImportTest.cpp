/*
 * Runs the model import on good and bad files and checks what comes back. A table of bad inputs
 * drives one parameterised test: a row's function makes or finds the input, the import reads the
 * returned path, and the error has to begin with the row's text. An empty path skips the row
 * instead of failing it. The two tests at the end cover accepted files, with and without
 * animation. Inputs made here live in a TempDir that is removed at the end of its scope, so it has
 * to outlive the import.
 */
#include "scene/UserModelImport.h"

#include "model/GltfFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using gltffixtures::squareScene;

// Keeps its trailing slash because relative names are appended to it as plain text.
const std::string testModels = "/usr/share/assimp/models/";

// The maker is a plain function pointer, so a row can use a lambda only if it captures nothing;
// whatever it needs comes through dir.
struct RefusalCase {
    const char* name;
    // Makes the input in dir and returns its path; empty when it cannot be made here (a file of
    // assimp-testmodels that is not installed, a file root may read whatever its permissions).
    std::string (*make)(const TempDir& dir);
    // The refusal starts with this.
    const char* refusal;
};

// Turns a model that is not installed into the empty path, which the test reads as a skip.
std::string installed(const std::string& relative)
{
    const std::string path = testModels + relative;
    return std::filesystem::exists(path) ? path : std::string();
}

// A square whose nodes are given.
std::string squareWithNodes(const TempDir& dir, const std::string& nodes)
{
    // The nodes are the JSON text of the whole node array. This lets a case keep the same square
    // and break just its placement or its hierarchy, as with a translation of 2e6 or a node listed
    // among its own children.
    return dir.write("nodes.gltf", squareScene("{}", nodes));
}

// A glTF whose one buffer is the file buffer.bin of `fileBytes` bytes while it claims 4096.
std::string outsideItsBuffer(const TempDir& dir, std::size_t fileBytes, bool writeBuffer)
{
    // Without the write, the URI names a file that does not exist and fileBytes has no effect.
    if (writeBuffer)
        dir.write("buffer.bin", std::string(fileBytes, '\0'));
    // The JSON agrees with itself: 8 VEC3 floats take 8 * 12 = 96 bytes, and 4000 + 96 ends
    // exactly at the claimed 4096. What is wrong is the file on disc: with 100 bytes, the view
    // starts far past its end.
    return dir.write("outside.gltf",
        "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"mesh\":0}],"
        "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0}}]}],"
        "\"buffers\":[{\"byteLength\":4096,\"uri\":\"buffer.bin\"}],"
        "\"bufferViews\":[{\"buffer\":0,\"byteOffset\":4000,\"byteLength\":96}],"
        "\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":8,\"type\":\"VEC3\","
        "\"min\":[0,0,0],\"max\":[1,1,1]}]}");
}

class Refusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusals, AreOneShortLineWithNothingToUpload)
{
    const RefusalCase& c = GetParam();
    TempDir dir;
    // The maker runs here, inside the test, so its files land in this test's own directory.
    const std::string path = c.make(dir);
    if (path.empty())
        GTEST_SKIP() << "this input cannot be made here";
    const UserModelImport result = importUserModel(path, 16384);
    EXPECT_FALSE(result.ok());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test; a
    // case may leave out the part of the message that varies, such as a path.
    EXPECT_EQ(result.error.rfind(c.refusal, 0), 0u) << result.error;
    EXPECT_LE(result.error.size(), maxRefusalLength + 40);
    EXPECT_EQ(result.error.find('\n'), std::string::npos);
    EXPECT_TRUE(result.model.meshes.empty() || !result.ok());
    EXPECT_TRUE(result.clipNames.empty());
    EXPECT_EQ(result.clipSource.scene, nullptr);
}

// The lambda at the end makes a row's name part of the test's name, so names have to be unique and
// hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Inputs, Refusals,
    ::testing::Values(RefusalCase {"Folder", [](const TempDir& dir) { return dir.path().string(); }, "is a folder"},
        RefusalCase {"MissingFile", [](const TempDir& dir) { return dir.file("none.glb"); }, "no such file"},
        RefusalCase {"EmptyFile", [](const TempDir& dir) { return dir.write("empty.glb", ""); }, "is empty"},
        RefusalCase {"NotAPlainFile", [](const TempDir&) { return std::string("/dev/zero"); }, "is not a plain file"},
        RefusalCase {"UnreadableFile",
            [](const TempDir& dir) {
                const std::string path = dir.write("locked.gltf", squareScene("{}", "[{\"mesh\":0}]"));
                // Permissions go after the content is written, since an ordinary user could not
                // open the file for writing afterwards. Opening it then shows whether the mode
                // really keeps this user out.
                std::filesystem::permissions(path, std::filesystem::perms::none);
                // Whoever may read it anyway (root) gets the import's own verdict.
                return std::ifstream(path) ? std::string() : path;
            },
            "cannot be read"},
        // Two gigabytes that take no room on disc: refused from the size alone, never read.
        RefusalCase {"LargerThanTheLimit",
            [](const TempDir& dir) {
                const std::string path = dir.write("huge.glb", "glTF");
                // The cast matters: 2 << 30 is 2147483648, one more than a 32-bit int can hold.
                std::filesystem::resize_file(path, std::uintmax_t(2) << 30);
                return path;
            },
            "is larger than 256 MB"},
        RefusalCase {"TruncatedGltf",
            [](const TempDir& dir) {
                // Half of a document that is otherwise well formed, so the file exists and has
                // content, and the parser is what meets the damage.
                const std::string whole = squareScene("{}", "[{\"mesh\":0}]");
                return dir.write("cut.gltf", whole.substr(0, whole.size() / 2));
            },
            "the importer refused it"},
        RefusalCase {"TruncatedGlb",
            [](const TempDir& dir) {
                // The header promises 4096 bytes and a JSON chunk; the file ends in it.
                const std::string header = std::string("glTF") + std::string("\x02\0\0\0", 4)
                    + std::string("\0\x10\0\0", 4) + std::string("\0\x08\0\0", 4) + "JSON{\"asse";
                // The file is 26 bytes long: a 12-byte header, 8 bytes of chunk header and 6 of
                // JSON. The explicit lengths above keep the zero bytes, which would otherwise end
                // the strings.
                return dir.write("cut.glb", header);
            },
            "its GLB header claims more bytes than the file holds"},
        // Lengths that fit, around JSON that stops halfway.
        RefusalCase {"GlbWithJsonCutShort",
            [](const TempDir& dir) {
                const std::string json = "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"sce";
                // The total counts the 12-byte file header and the 8-byte chunk header besides the
                // JSON: 20 + 41 = 61. Each length is written as one low byte and three zeros,
                // which holds only while the total stays below 256.
                const std::string header = std::string("glTF") + std::string("\x02\0\0\0", 4)
                    + std::string(1, static_cast<char>(20 + json.size())) + std::string(3, '\0')
                    + std::string(1, static_cast<char>(json.size())) + std::string(3, '\0') + "JSON";
                return dir.write("half.glb", header + json);
            },
            "the importer refused it"},
        // A few hundred bytes whose JSON chunk claims four gigabytes: refused before the
        // importer would allocate them.
        RefusalCase {"GlbClaimingMoreThanTheFileHolds",
            [](const TempDir& dir) {
                // The total length is true, 0x214 = 532 = 20 + 512, so the chunk's own length,
                // 4294967294, is what has to be caught.
                const std::string header = std::string("glTF") + std::string("\x02\0\0\0", 4)
                    + std::string("\x14\x02\0\0", 4) + std::string("\xfe\xff\xff\xff", 4) + "JSON";
                return dir.write("claims.glb", header + std::string(512, ' '));
            },
            "its GLB header claims more bytes than the file holds"},
        RefusalCase {"FormatTheImporterRefuses",
            [](const TempDir& dir) { return dir.write("notes.xyz", "just some words\n"); }, "the importer refused it"},
        RefusalCase {"NoMesh",
            [](const TempDir& dir) {
                // Valid glTF whose single node has no mesh, so parsing can succeed and the refusal
                // concerns the content.
                return dir.write("empty.gltf",
                    "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{}]}");
            },
            "holds no"},
        RefusalCase {"CoordinatesNotANumber",
            [](const TempDir& dir) { return dir.write("nan.gltf", squareScene("{}", "[{\"mesh\":0}]", "[0]", "", NAN)); },
            "its coordinates are not finite"},
        RefusalCase {"CoordinatesBeyondTheLimit",
            [](const TempDir& dir) { return dir.write("far.gltf", squareScene("{}", "[{\"mesh\":0}]", "[0]", "", 3e6f)); },
            "its coordinates reach beyond 1000000 units"},
        RefusalCase {"NodePlacedBeyondTheLimit",
            [](const TempDir& dir) { return squareWithNodes(dir, "[{\"mesh\":0,\"translation\":[0,2e6,0]}]"); },
            "its coordinates reach beyond"},
        RefusalCase {"NodeThatIsItsOwnChild",
            [](const TempDir& dir) { return squareWithNodes(dir, "[{\"mesh\":0,\"children\":[0]}]"); },
            "the importer refused it"},
        RefusalCase {"NodesInACircle",
            [](const TempDir& dir) { return squareWithNodes(dir, "[{\"children\":[1]},{\"mesh\":0,\"children\":[0]}]"); },
            "the importer refused it"},
        RefusalCase {"BufferPastTheEndOfItsFile",
            [](const TempDir& dir) { return outsideItsBuffer(dir, 100, true); }, "the importer refused it"},
        RefusalCase {"MissingBinFile", [](const TempDir& dir) { return outsideItsBuffer(dir, 0, false); },
            "cannot read "},
        RefusalCase {"TestModelRecursiveNodes",
            [](const TempDir&) { return installed("glTF2/RecursiveNodes/RecursiveNodes.gltf"); },
            "the importer refused it"},
        RefusalCase {"TestModelMissingBin",
            [](const TempDir&) { return installed("glTF2/MissingBin/BoxTextured.gltf"); }, "cannot read "},
        RefusalCase {"TestModelInfinities",
            [](const TempDir&) { return installed("glTF2/BoxWithInfinites-glTF-Binary/BoxWithInfinites.glb"); },
            "its coordinates are not finite"},
        RefusalCase {"TestModelMalformedObj", [](const TempDir&) { return installed("invalid/malformed.obj"); },
            "the importer refused it"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UserModelImport, AnAcceptedFileHasFiniteBoundsDecodedTexturesAndItsClipsNamed)
{
    gltffixtures::GltfBuilder builder;
    const std::string primitive = gltffixtures::squarePrimitive(builder);
    // The builder returns accessor numbers, which the samplers below name as input and output; the
    // arrays therefore have to be added before the JSON text is put together.
    const int times = builder.floats({0.0f, 1.0f}, "SCALAR", 1, true);
    // Two keys, one for each time: the origin at 0 s and (0, 1, 0) at 1 s.
    const int values = builder.floats({0, 0, 0, 0, 1, 0}, "VEC3", 3);
    TempDir dir;
    // Two animations share the same accessors; the second has no name, to exercise the fallback.
    const std::string path = dir.write("walker.gltf",
        builder.document("\"scene\":0,\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"mesh\":0,\"translation\":[1,2,3]}],"
                         "\"meshes\":[{\"primitives\":["
            + primitive + "]}],\"materials\":[{}],\"animations\":[{\"name\":\"Walk\",\"samplers\":[{\"input\":"
            + std::to_string(times) + ",\"output\":" + std::to_string(values)
            + "}],\"channels\":[{\"sampler\":0,\"target\":{\"node\":0,\"path\":\"translation\"}}]},"
              "{\"samplers\":[{\"input\":"
            + std::to_string(times) + ",\"output\":" + std::to_string(values)
            + "}],\"channels\":[{\"sampler\":0,\"target\":{\"node\":0,\"path\":\"translation\"}}]}],"));
    const UserModelImport result = importUserModel(path, 16384);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.name, "walker.gltf");
    // The unit square lies in the plane z = 0, so the node's translation (1, 2, 3) gives (1, 2, 3)
    // to (2, 3, 3). The clips' first key would put it at the origin instead: the bounds follow the
    // node's own placement.
    EXPECT_EQ(result.boundsMin, glm::vec3(1, 2, 3));
    EXPECT_EQ(result.boundsMax, glm::vec3(2, 3, 3));
    // A nameless clip is called after its position, counted from one.
    EXPECT_EQ(result.clipNames, (std::vector<std::string> {"Walk", "clip 2"}));
    // Read without Assimp: the clips arrive bound, with no clip scene kept.
    EXPECT_EQ(result.boundClips.size(), 2u);
    // The white map under the material is ready to upload.
    ASSERT_EQ(result.model.textures.size(), 1u);
    EXPECT_NE(result.model.textures[0].source.pixels, nullptr);
}

TEST(UserModelImport, AFileWithoutAnimationIsReadOnce)
{
    TempDir dir;
    const UserModelImport result = importUserModel(squareWithNodes(dir, "[{\"mesh\":0}]"), 16384);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_TRUE(result.clipNames.empty());
    // With no clips to play, no importer is kept alive in the result.
    EXPECT_EQ(result.clipSource.importer, nullptr);
}

} // namespace
