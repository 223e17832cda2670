/*
 * Imports a textbook square whose file lists various extensions as required, and checks whether it
 * is shown with report lines or refused with an error. Each case supplies the extension list, the
 * material and the expected outcome; the test body pastes the first two into a glTF scene and
 * compares the import with the third.
 */
#include "scene/UserModelImport.h"

#include "model/GltfFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A required extension that only changes how the surfaces look leaves the geometry readable:
// the file is shown with its core materials and a line that says what was left out. One that
// the geometry or the pictures need still refuses the file by name.
struct RequiredCase {
    const char* name;
    // Quoted JSON strings parted by commas, without the brackets, because the test pastes the text
    // into two lists.
    std::string required; // the extensionsRequired list's entries
    std::string material;
    std::string refusal;  // empty: shown
    // Compared whole and in order, so two reported extensions need their lines in the order the
    // file lists them.
    std::vector<std::string> reports;
};

// GoogleTest prints the parameter of a failing case through this, giving its name instead of raw
// bytes.
std::ostream& operator<<(std::ostream& out, const RequiredCase& c) { return out << c.name; }

class RequiredExtension : public testing::TestWithParam<RequiredCase> {};

TEST_P(RequiredExtension, ShowsTheGeometryOrRefusesByName)
{
    const RequiredCase& c = GetParam();
    TempDir dir;
    // The same entries go into both lists, since glTF wants a required extension to be declared as
    // used too.
    const std::string text = gltffixtures::squareScene(c.material, "[{\"mesh\":0}]", "[0]",
        "\"extensionsUsed\":[" + c.required + "],\"extensionsRequired\":[" + c.required + "],");
    const UserModelImport result = importUserModel(dir.write("square.gltf", text), 16384);
    EXPECT_EQ(result.error, c.refusal);
    // A refused case ends here, so its reports in the table are not compared.
    if (!c.refusal.empty())
        return;
    ASSERT_EQ(result.model.meshes.size(), 1u);
    EXPECT_EQ(result.model.meshes[0].vertices.size(), 4u);
    EXPECT_EQ(result.boundsMax, glm::vec3(1.0f, 1.0f, 0.0f));
    EXPECT_EQ(result.model.reports, c.reports);
}

const std::string techniqueMaterial
    = "{\"extensions\":{\"KHR_technique_webgl\":{\"technique\":0,\"values\":{\"diffuse\":[0.8,0.2,0.2,1]}}}}";
const std::string specularGlossiness
    = "{\"extensions\":{\"KHR_materials_pbrSpecularGlossiness\":{\"diffuseFactor\":[0.8,0.2,0.2,1]}}}";

// In specularGlossinessAfterQuantization only the second extension gets a line: quantization is
// handled and passes silently. In pictures the unlit extension comes first, yet the refusal names
// the texture one, so a look-only entry must not end the scan of the list.
INSTANTIATE_TEST_SUITE_P(Cases, RequiredExtension,
    testing::Values(
        RequiredCase {"technique", "\"KHR_technique_webgl\"", techniqueMaterial, "",
            {"It requires KHR_technique_webgl, which is not supported: its materials are drawn without it"}},
        RequiredCase {"specularGlossinessAfterQuantization", "\"KHR_mesh_quantization\",\"KHR_materials_pbrSpecularGlossiness\"",
            specularGlossiness, "",
            {"It requires KHR_materials_pbrSpecularGlossiness, which is not supported: its materials are drawn without it"}},
        RequiredCase {"twoLooks", "\"KHR_materials_unlit\",\"KHR_techniques_webgl\"", "{}", "",
            {"It requires KHR_materials_unlit, which is not supported: its materials are drawn without it",
                "It requires KHR_techniques_webgl, which is not supported: its materials are drawn without it"}},
        RequiredCase {"pictures", "\"KHR_materials_unlit\",\"KHR_texture_basisu\"", "{}",
            "needs KHR_texture_basisu, which is not supported", {}},
        RequiredCase {"geometry", "\"EXT_mesh_gpu_instancing\"", "{}",
            "needs EXT_mesh_gpu_instancing, which is not supported", {}}),
    [](const testing::TestParamInfo<RequiredCase>& info) { return std::string(info.param.name); });

} // namespace
