#include "scene/UserModelImport.h"

#include "model/GltfFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// gltfpack writes an image with neither a uri nor a buffer view for a map its source named but
// could not find. The model shows: that map is left undecoded (white stands in for it at the
// worker, with its line) and the file's other map still decodes.
struct ImageCase {
    const char* name;
    bool binary;
};

std::ostream& operator<<(std::ostream& out, const ImageCase& c) { return out << c.name; }

class ImageWithoutSource : public testing::TestWithParam<ImageCase> {};

TEST_P(ImageWithoutSource, LeavesTheMapWhiteAndShowsTheModel)
{
    gltffixtures::GltfBuilder builder;
    const std::string primitive = gltffixtures::squarePrimitive(builder);
    const std::string png = gltffixtures::solidPng(2, 0, 0, 255);
    const std::string rest = "\"scene\":0,\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"mesh\":0}],\"meshes\":[{\"primitives\":["
        + primitive + "]}],\"materials\":[{\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":0}},"
        "\"emissiveTexture\":{\"index\":1},\"emissiveFactor\":[1,1,1]}],\"textures\":[{\"source\":0},{\"source\":1}],"
        "\"images\":[{},{\"uri\":\"" + gltffixtures::dataUri("image/png", png) + "\"}],";
    TempDir dir;
    const bool binary = GetParam().binary;
    const std::string path = dir.write(binary ? "packed.glb" : "packed.gltf", binary ? builder.glb(rest) : builder.document(rest));
    const UserModelImport result = importUserModel(path, 16384);
    ASSERT_TRUE(result.ok()) << result.error;
    ASSERT_EQ(result.model.meshes.size(), 1u);
    const ImportedMesh& mesh = result.model.meshes[0];
    EXPECT_EQ(mesh.vertices.size(), 4u);
    bool sawBase = false;
    bool sawEmission = false;
    for (std::size_t index : mesh.textures) {
        const ImportedTexture& texture = result.model.textures.at(index);
        if (texture.type == "diffuseTexture") {
            sawBase = true;
            EXPECT_EQ(texture.report.rfind("Failed to load texture: ", 0), 0u) << "one byte is no picture";
            EXPECT_EQ(texture.source.width, 1) << "white in its place";
        } else if (texture.type == "emissionTexture") {
            sawEmission = true;
            EXPECT_EQ(texture.report, "");
            EXPECT_NE(texture.source.pixels, nullptr);
            EXPECT_EQ(texture.source.width, 2);
        }
    }
    EXPECT_TRUE(sawBase);
    EXPECT_TRUE(sawEmission);
}

INSTANTIATE_TEST_SUITE_P(Files, ImageWithoutSource, testing::Values(ImageCase {"gltf", false}, ImageCase {"glb", true}),
    [](const testing::TestParamInfo<ImageCase>& info) { return std::string(info.param.name); });

} // namespace
