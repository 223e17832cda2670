/*
 * Checks how importModel treats materials, vertex colours and texture images, for models supplied
 * by a user and for the town's own. The tests write small glTF or OBJ files into a temporary
 * directory, import them, and compare factors, texture types and colours. Where pixels matter,
 * decodeTextures must run after the import: the import records where an image comes from, and
 * decoding then fills in its pixels or its failure report. The two kinds of model differ on
 * purpose: a user's unusable image becomes a white pixel, while the town's stays without pixels.
 */
#include "model/ModelImport.h"

#include "model/GltfFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

namespace {

using gltffixtures::squareScene;

// Options for the user-model route; the town's route is taken by passing false to importModel
// instead.
ModelImportOptions userOptions()
{
    ModelImportOptions options;
    options.userModel = true;
    return options;
}

// One untransformed node holding mesh 0, so vertex positions come out as the file gives them.
const std::string oneNode = "[{\"mesh\":0}]";

// One material and what the imported mesh should carry for it. The shininess sits beside the
// expected material because it is a field of the mesh, not of MeshMaterial.
struct MaterialCase {
    const char* name;
    std::string material;
    MeshMaterial expected;
    float shininess;
    // Texture types of the mesh, in binding order.
    std::vector<std::string> textures;
};

// The default arguments are glTF's own defaults, so a row spells out only what its JSON changes.
// Fields not set here, such as the normal scale, keep MeshMaterial's initial values, and the test
// below does not compare them.
MeshMaterial factors(glm::vec4 base, float specular, glm::vec3 emissive, float cutoff,
    float metallic = 1.0f, float roughness = 1.0f, AlphaMode mode = AlphaMode::Opaque, bool doubleSided = false)
{
    MeshMaterial m;
    m.metallicFactor = metallic;
    m.roughnessFactor = roughness;
    m.alphaMode = mode;
    m.doubleSided = doubleSided;
    m.baseColorFactor = base;
    m.specularStrength = specular;
    m.emissiveFactor = emissive;
    m.alphaCutoff = cutoff;
    return m;
}

class GltfMaterials : public ::testing::TestWithParam<MaterialCase> {};

TEST_P(GltfMaterials, FactorsReachTheMeshAndMissingMapsAreWhite)
{
    const MaterialCase& c = GetParam();
    TempDir dir;
    const ImportedModel model = importModel(dir.write("m.gltf", squareScene(c.material, oneNode)), userOptions());
    ASSERT_TRUE(model.imported) << model.error;
    ASSERT_EQ(model.meshes.size(), 1u);
    const ImportedMesh& mesh = model.meshes[0];
    const MeshMaterial& m = mesh.material;
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(m.baseColorFactor[i], c.expected.baseColorFactor[i], 1e-6f) << "base colour " << i;
    EXPECT_NEAR(m.specularStrength, c.expected.specularStrength, 1e-6f);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(m.emissiveFactor[i], c.expected.emissiveFactor[i], 1e-6f) << "emission " << i;
    // Compared exactly: 0 for rows that cut nothing, or the same 0.3 that the JSON spells out.
    EXPECT_EQ(m.alphaCutoff, c.expected.alphaCutoff);
    EXPECT_NEAR(m.metallicFactor, c.expected.metallicFactor, 1e-6f);
    EXPECT_NEAR(m.roughnessFactor, c.expected.roughnessFactor, 1e-6f);
    EXPECT_EQ(m.alphaMode, c.expected.alphaMode);
    EXPECT_EQ(m.doubleSided, c.expected.doubleSided);
    // The tolerance is relative, since shininess spans a wide range: at 30 it allows 0.0003, at 1
    // only 0.00001.
    EXPECT_NEAR(mesh.shininess, c.shininess, c.shininess * 1e-5f);
    std::vector<std::string> types;
    for (std::size_t index : mesh.textures) {
        // at() checks the index here, so the plain subscript on the next line stays in range.
        types.push_back(model.textures.at(index).type);
        EXPECT_EQ(model.textures[index].origin, ImportedTexture::Origin::White);
    }
    EXPECT_EQ(types, c.textures);
    // A user's model never falls back on the town's stone.
    EXPECT_FALSE(model.needsDefaultDiffuse);
}

// Roughness drives the shininess: 1 gives 1 and 0.5 gives 30. Without an emissiveFactor the
// expected emission is (1, 1, 1) but no "emissionTexture" is listed; naming a factor is what adds
// the white emission map in the last row.
INSTANTIATE_TEST_SUITE_P(Materials, GltfMaterials,
    ::testing::Values(
        // glTF's defaults: a rough metal, opaque.
        MaterialCase {"Defaults", "{}", factors(glm::vec4(1), 0.0f, glm::vec3(1), 0.0f), 1.0f, {"diffuseTexture"}},
        MaterialCase {"BaseColourMetalnessRoughness",
            "{\"pbrMetallicRoughness\":{\"baseColorFactor\":[0.5,0.25,1,1],\"metallicFactor\":0,\"roughnessFactor\":0.5}}",
            factors({0.5f, 0.25f, 1.0f, 1.0f}, 0.02f, glm::vec3(1), 0.0f, 0.0f, 0.5f), 30.0f, {"diffuseTexture"}},
        MaterialCase {"MaskCutsAtItsCutoff", "{\"alphaMode\":\"MASK\",\"alphaCutoff\":0.3}",
            factors(glm::vec4(1), 0.0f, glm::vec3(1), 0.3f, 1.0f, 1.0f, AlphaMode::Mask), 1.0f, {"diffuseTexture"}},
        MaterialCase {"BlendIsBlendedAndCutsNothing",
            "{\"alphaMode\":\"BLEND\",\"pbrMetallicRoughness\":{\"baseColorFactor\":[1,1,1,0.4]}}",
            factors({1, 1, 1, 0.4f}, 0.0f, glm::vec3(1), 0.0f, 1.0f, 1.0f, AlphaMode::Blend), 1.0f, {"diffuseTexture"}},
        MaterialCase {"DoubleSidedIsKept", "{\"doubleSided\":true}",
            factors(glm::vec4(1), 0.0f, glm::vec3(1), 0.0f, 1.0f, 1.0f, AlphaMode::Opaque, true), 1.0f,
            {"diffuseTexture"}},
        MaterialCase {"EmissionWithoutAMapGlowsThroughWhite", "{\"emissiveFactor\":[1,0.5,0]}",
            factors(glm::vec4(1), 0.0f, {1.0f, 0.5f, 0.0f}, 0.0f), 1.0f, {"diffuseTexture", "emissionTexture"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Imports one coloured square by both routes: the user's copy keeps the colours, the town's copy
// drops them and the material along with them.
TEST(UserMaterials, VertexColoursAreKeptForUserModelsOnly)
{
    gltffixtures::GltfBuilder builder;
    // Four RGBA colours, one per corner. The last, (2, -1, 1, 1), is out of range and should
    // arrive as (1, 0, 1, 1). The accessor has to be added first, because its index is written
    // into the primitive's text below.
    const int colors = builder.floats({1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0.5f, 2, -1, 1, 1}, "VEC4", 4);
    const std::string primitive
        = gltffixtures::squarePrimitive(builder, 1.0f, (",\"COLOR_0\":" + std::to_string(colors)).c_str());
    TempDir dir;
    const std::string path = dir.write("coloured.gltf",
        builder.document("\"scene\":0,\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"mesh\":0}],\"meshes\":[{\"primitives\":["
            + primitive + "]}],\"materials\":[{}],"));
    const ImportedModel user = importModel(path, userOptions());
    ASSERT_TRUE(user.imported) << user.error;
    const ImportedMesh& mesh = user.meshes.at(0);
    // Asserted so that the loop can index both arrays with the same i.
    ASSERT_EQ(mesh.colors.size(), mesh.vertices.size());
    // Each vertex keeps its own colour (found by its position), out-of-range channels clamped.
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        // An importer may reorder vertices, so the corner is identified by position rather than by
        // index. Exact comparison works because the node applies no transform and the coordinates
        // are whole numbers.
        const glm::vec3& p = mesh.vertices[i].position;
        const glm::vec4 expected = p == glm::vec3(0, 0, 0) ? glm::vec4(1, 0, 0, 1)
            : p == glm::vec3(1, 0, 0)                      ? glm::vec4(0, 1, 0, 1)
            : p == glm::vec3(1, 1, 0)                      ? glm::vec4(0, 0, 1, 0.5f)
                                                           : glm::vec4(1, 0, 1, 1);
        EXPECT_EQ(mesh.colors[i], expected) << "vertex " << i;
    }
    const ImportedModel town = importModel(path, false);
    ASSERT_TRUE(town.imported);
    EXPECT_TRUE(town.meshes.at(0).colors.empty());
    // The town's mesh is left with a default-constructed material, although the file does have
    // one.
    EXPECT_EQ(town.meshes[0].material, MeshMaterial());
}

// A material with a base colour map whose image is given by `uri`.
std::string texturedMaterial() { return "{\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":0}}}"; }
// The URI goes into the JSON as it stands, so a caller must escape backslashes and quotes itself.
std::string imageMembers(const std::string& uri)
{
    return "\"textures\":[{\"source\":0}],\"images\":[{\"uri\":\"" + uri + "\"}],";
}

// The image travels inside the glTF as base64, so no separate image file is written and the
// texture's origin must be Embedded.
TEST(UserTextures, ADataUriImageIsDecodedFromTheBytesTheFileCarries)
{
    TempDir dir;
    const std::string png = gltffixtures::solidPng(4, 30, 120, 240);
    const std::string path = dir.write("embedded.gltf",
        squareScene(texturedMaterial(), oneNode, "[0]", imageMembers(gltffixtures::dataUri("image/png", png))));
    ImportedModel model = importModel(path, userOptions());
    ASSERT_TRUE(model.imported) << model.error;
    ASSERT_EQ(model.textures.size(), 1u);
    EXPECT_EQ(model.textures[0].origin, ImportedTexture::Origin::Embedded);
    EXPECT_EQ(model.textures[0].type, "diffuseTexture");
    // Fills in the pixels of the textures in place, which is why the model is not const.
    decodeTextures(model, 16384);
    const TextureSource& source = model.textures[0].source;
    ASSERT_NE(source.pixels, nullptr);
    EXPECT_EQ(source.width, 4);
    EXPECT_EQ(source.height, 4);
    // PNG is lossless and the picture is one solid colour, so the first pixel must match exactly.
    EXPECT_EQ(source.pixels.get()[0], 30);
    EXPECT_EQ(source.pixels.get()[1], 120);
    EXPECT_EQ(source.pixels.get()[2], 240);
    EXPECT_TRUE(model.textures[0].report.empty());
    EXPECT_TRUE(model.textures[0].bytes.empty()) << "the file's copy is let go once decoded";
}

// The image source is a plain function pointer, so the lambdas in the table must not capture
// anything; what they need comes in through dir.
struct UnusableImageCase {
    const char* name;
    // Writes what the image URI points at into dir and returns the URI.
    std::string (*image)(const TempDir& dir);
};

class UnusableImages : public ::testing::TestWithParam<UnusableImageCase> {};

// A base colour map that cannot be shown: one line, and white in its place so the material's
// colour still shows. A picture that claims 100000 x 100000 pixels is refused from its header.
TEST_P(UnusableImages, BecomeWhiteWithTheFailureLine)
{
    TempDir dir;
    // Runs before the model is written, since the URI it returns becomes part of the model's text.
    const std::string uri = GetParam().image(dir);
    const std::string path = dir.write("m.gltf", squareScene(texturedMaterial(), oneNode, "[0]", imageMembers(uri)));
    ImportedModel model = importModel(path, userOptions());
    ASSERT_TRUE(model.imported) << model.error;
    ASSERT_EQ(model.textures.size(), 1u);
    decodeTextures(model, 16384);
    const ImportedTexture& texture = model.textures[0];
    // rfind with start position 0 can match only at the beginning, so this tests for a prefix.
    EXPECT_EQ(texture.report.rfind("Failed to load texture: ", 0), 0u) << texture.report;
    // The replacement is a real 1 x 1 image and not a null pointer, so later code can treat it
    // like any decoded texture.
    ASSERT_NE(texture.source.pixels, nullptr);
    EXPECT_EQ(texture.source.width, 1);
    EXPECT_EQ(texture.source.height, 1);
    EXPECT_EQ(texture.source.pixels.get()[0], 255);
}

INSTANTIATE_TEST_SUITE_P(Images, UnusableImages,
    ::testing::Values(UnusableImageCase {"MissingFile", [](const TempDir&) { return std::string("nowhere.png"); }},
        UnusableImageCase {"HugeClaimInAFile",
            [](const TempDir& dir) {
                // At four bytes per pixel the claimed size would need 40 GB, so a decoder that
                // allocated before checking would fail here.
                dir.write("huge.png", gltffixtures::pngHeaderOnly(100000, 100000));
                return std::string("huge.png");
            }},
        UnusableImageCase {"HugeClaimCarried",
            [](const TempDir&) {
                // The same claim inside a data URI, so the size check is exercised for carried
                // bytes as well as for a file on disk.
                return gltffixtures::dataUri("image/png", gltffixtures::pngHeaderOnly(100000, 100000));
            }},
        UnusableImageCase {"NotAPicture",
            [](const TempDir& dir) {
                // The name ends in .png but the content is text, so the file is found and opening
                // it is not what fails.
                dir.write("text.png", "this is not a picture");
                return std::string("text.png");
            }}),
    [](const auto& info) { return std::string(info.param.name); });

// The relative URI is resolved against the model's folder, not the working directory. The C++
// literal's four backslashes are two in the JSON, which its parser reads as one, and the resulting
// path must still equal maps/wood.png.
TEST(UserTextures, ExternalMapsAreFoundBesideTheModelFile)
{
    TempDir dir;
    // The subfolder must exist before a file is written into it.
    std::filesystem::create_directories(dir.path() / "maps");
    dir.write("maps/wood.png", gltffixtures::solidPng(2, 90, 60, 30));
    // Written by a Windows tool: a backslash separates the folders.
    const std::string path
        = dir.write("m.gltf", squareScene(texturedMaterial(), oneNode, "[0]", imageMembers("maps\\\\wood.png")));
    ImportedModel model = importModel(path, userOptions());
    ASSERT_TRUE(model.imported) << model.error;
    ASSERT_EQ(model.textures.size(), 1u);
    EXPECT_EQ(model.textures[0].path, dir.file("maps/wood.png"));
    decodeTextures(model, 16384);
    ASSERT_NE(model.textures[0].source.pixels, nullptr);
    EXPECT_EQ(model.textures[0].source.pixels.get()[0], 90);
    EXPECT_TRUE(model.textures[0].report.empty());
}

// The town's own rule stands: a map that cannot be read stays in the list without pixels (its
// upload prints the failure and it samples black); no white stands in.
TEST(UserTextures, TheTownsModelsKeepTheirUnreadableMapsEmpty)
{
    TempDir dir;
    dir.write("m.mtl", "newmtl M\nmap_Kd missing.png\n");
    // A single triangle whose material names an image that was not written.
    const std::string path = dir.write("m.obj", "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl M\nf 1 2 3\n");
    ImportedModel model = importModel(path, false);
    ASSERT_EQ(model.textures.size(), 1u);
    // Decoding must leave both the pixels and the report empty here, where a user's model would
    // get a white pixel and a failure line.
    decodeTextures(model, 16384);
    EXPECT_EQ(model.textures[0].source.pixels, nullptr);
    EXPECT_TRUE(model.textures[0].report.empty());
}

} // namespace
