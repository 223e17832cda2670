/*
 * Checks which PBR material values a glTF file hands to an imported mesh, along two import routes.
 * Each row of a table pairs a material's JSON with the factors, alpha settings and texture roles
 * expected of it, and the parameterized test writes that JSON into a one-square scene and reads it
 * back with the glTF reader. A separate test sends a similar material through importModel with
 * user options. In both, the mesh holds indices into the model's texture list, and the roles are
 * collected through those indices, so their order is checked too.
 */
#include "model/ModelImport.h"
#include "model/gltf/GltfReader.h"

#include "model/GltfFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gltffixtures::squareScene;

// A material of a square, with two images beside the file (paint.png, data.png) for its maps.
struct PbrCase {
    // Becomes the test's name suffix, so it must be unique in the table and hold only characters
    // gtest accepts there.
    const char* name;
    std::string material;
    float metallic;
    float roughness;
    float normalScale;
    float occlusionStrength;
    // The emissive factor already multiplied by the emissive strength extension, where the
    // material has one.
    glm::vec3 emissive;
    AlphaMode mode;
    // Non-zero only for masked materials in this table; opaque and blended rows expect 0.
    float cutoff;
    bool doubleSided;
    // Texture roles of the mesh, in binding order.
    std::vector<std::string> roles;
};

// Texture 0 is paint.png and texture 1 is data.png, which is what the "index" values in the
// materials refer to. The trailing comma lets further JSON members follow it.
const std::string images = "\"textures\":[{\"source\":0},{\"source\":1}],\"images\":[{\"uri\":\"paint.png\"},"
                           "{\"uri\":\"data.png\"}],";

// Rows without any map still expect a "diffuseTexture", so the reader has to supply one itself. In
// the last row the emission is factor times strength: 0.5 * 4, 0.25 * 4 and 1 * 4 give (2, 1, 4).
// Its two images fill five roles, and the expected order is the mesh's binding order, not the
// order in which the JSON names the maps.
const PbrCase pbrCases[] = {
    {"GltfDefaults", "{}", 1.0f, 1.0f, 1.0f, 1.0f, glm::vec3(1.0f), AlphaMode::Opaque, 0.0f, false, {"diffuseTexture"}},
    {"FactorsAndSides",
        "{\"pbrMetallicRoughness\":{\"metallicFactor\":0.25,\"roughnessFactor\":0.75},\"doubleSided\":true}", 0.25f,
        0.75f, 1.0f, 1.0f, glm::vec3(1.0f), AlphaMode::Opaque, 0.0f, true, {"diffuseTexture"}},
    {"FactorsOutOfRangeAreClamped", "{\"pbrMetallicRoughness\":{\"metallicFactor\":3,\"roughnessFactor\":-1}}", 1.0f,
        0.0f, 1.0f, 1.0f, glm::vec3(1.0f), AlphaMode::Opaque, 0.0f, false, {"diffuseTexture"}},
    {"MaskKeepsItsCutoff", "{\"alphaMode\":\"MASK\",\"alphaCutoff\":0.3}", 1.0f, 1.0f, 1.0f, 1.0f, glm::vec3(1.0f),
        AlphaMode::Mask, 0.3f, false, {"diffuseTexture"}},
    {"BlendIsBlendedNotCut", "{\"alphaMode\":\"BLEND\"}", 1.0f, 1.0f, 1.0f, 1.0f, glm::vec3(1.0f), AlphaMode::Blend,
        0.0f, false, {"diffuseTexture"}},
    // One image as colour and as data is two textures: the colour one decoded from sRGB.
    {"EveryMapInItsRole",
        "{\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":0},\"metallicRoughnessTexture\":{\"index\":1}},"
        "\"normalTexture\":{\"index\":1,\"scale\":0.5},\"occlusionTexture\":{\"index\":0,\"strength\":0.25},"
        "\"emissiveTexture\":{\"index\":0},\"emissiveFactor\":[0.5,0.25,1],"
        "\"extensions\":{\"KHR_materials_emissive_strength\":{\"emissiveStrength\":4}}}",
        1.0f, 1.0f, 0.5f, 0.25f, glm::vec3(2.0f, 1.0f, 4.0f), AlphaMode::Opaque, 0.0f, false,
        {"diffuseTexture", "normalTexture", "emissionTexture", "metallicRoughnessTexture", "occlusionTexture"}},
};

class PbrMaterials : public ::testing::TestWithParam<PbrCase> {};

// Runs once for each row; a failed ASSERT ends that row only, and the others still run.
TEST_P(PbrMaterials, TheGltfReaderCarriesThemToTheMesh)
{
    const PbrCase& c = GetParam();
    TempDir dir;
    // Both images are written for every row, before the model file that refers to them by a
    // relative name.
    dir.write("paint.png", gltffixtures::solidPng(2, 200, 100, 50));
    dir.write("data.png", gltffixtures::solidPng(2, 0, 128, 255));
    const gltf::GltfImport read
        = gltf::readGltfFile(dir.write("m.gltf", squareScene(c.material, "[{\"mesh\":0}]", "[0]", images)));
    // Import success and the mesh count are asserted, not just expected, because the lines below
    // index into the mesh list.
    ASSERT_TRUE(read.model.imported) << read.model.error;
    ASSERT_EQ(read.model.meshes.size(), 1u);
    const ImportedMesh& mesh = read.model.meshes[0];
    const MeshMaterial& m = mesh.material;
    EXPECT_FLOAT_EQ(m.metallicFactor, c.metallic);
    EXPECT_FLOAT_EQ(m.roughnessFactor, c.roughness);
    EXPECT_FLOAT_EQ(m.normalScale, c.normalScale);
    EXPECT_FLOAT_EQ(m.occlusionStrength, c.occlusionStrength);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(m.emissiveFactor[i], c.emissive[i]) << "emission " << i;
    EXPECT_EQ(m.alphaMode, c.mode);
    EXPECT_FLOAT_EQ(m.alphaCutoff, c.cutoff);
    EXPECT_EQ(m.doubleSided, c.doubleSided);
    // Two uses of one image show up as two entries here, as each role has its own texture record.
    // An index outside the texture list makes at() throw, which fails the test instead of reading
    // past the end.
    std::vector<std::string> roles;
    for (std::size_t index : mesh.textures)
        roles.push_back(read.model.textures.at(index).type);
    // Comparing whole vectors catches a missing, extra or misplaced role in one check.
    EXPECT_EQ(roles, c.roles);
}

INSTANTIATE_TEST_SUITE_P(Table, PbrMaterials, ::testing::ValuesIn(pbrCases),
    [](const auto& info) { return std::string(info.param.name); });

// Through Assimp, a user's glTF names its packed metallic-roughness map and its occlusion map
// (which Assimp puts among the light maps) in their own roles, and keeps the factors.
TEST(PbrMaterialsThroughAssimp, MapsLandInTheirRolesAndFactorsStay)
{
    TempDir dir;
    dir.write("paint.png", gltffixtures::solidPng(2, 200, 100, 50));
    dir.write("data.png", gltffixtures::solidPng(2, 0, 128, 255));
    const std::string material
        = "{\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":0},\"metallicRoughnessTexture\":{\"index\":1},"
          "\"metallicFactor\":0.5,\"roughnessFactor\":0.25},\"occlusionTexture\":{\"index\":1},\"alphaMode\":\"BLEND\"}";
    // The user-model switch is what asks importModel for the material's own factors and roles.
    ModelImportOptions options;
    options.userModel = true;
    const ImportedModel model
        = importModel(dir.write("m.gltf", squareScene(material, "[{\"mesh\":0}]", "[0]", images)), options);
    ASSERT_TRUE(model.imported) << model.error;
    ASSERT_EQ(model.meshes.size(), 1u);
    const ImportedMesh& mesh = model.meshes[0];
    EXPECT_FLOAT_EQ(mesh.material.metallicFactor, 0.5f);
    EXPECT_FLOAT_EQ(mesh.material.roughnessFactor, 0.25f);
    EXPECT_EQ(mesh.material.alphaMode, AlphaMode::Blend);
    std::vector<std::string> roles;
    for (std::size_t index : mesh.textures)
        roles.push_back(model.textures.at(index).type);
    // Texture 1 serves two roles in this material, so three entries are expected from two images.
    EXPECT_EQ(roles, (std::vector<std::string> {"diffuseTexture", "metallicRoughnessTexture", "occlusionTexture"}));
}

} // namespace
