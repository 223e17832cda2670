/*
 * Imports the same one-square COLLADA scene twice, with 0 and with 1 as the fourth diffuse
 * component, and expects an opaque base colour from both.
 */
#include "scene/UserModelImport.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A COLLADA square whose diffuse colour has the given fourth component, as exporters write it.
std::string colladaSquare(const std::string& diffuse)
{
    // The raw string is cut in two so that the colour text lands between the color tags. The
    // colour reaches the mesh through a chain of ids: the polylist's symbol "paint" is bound to
    // the material, which instances the effect "fx"; with a link broken, the square would not
    // carry this colour.
    return R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
  <asset><unit meter="1"/><up_axis>Y_UP</up_axis></asset>
  <library_effects><effect id="fx"><profile_COMMON><technique sid="common"><blinn>
    <diffuse><color>)" + diffuse + R"(</color></diffuse>
  </blinn></technique></profile_COMMON></effect></library_effects>
  <library_materials><material id="paint"><instance_effect url="#fx"/></material></library_materials>
  <library_geometries><geometry id="square"><mesh>
    <source id="p"><float_array id="pa" count="12">0 0 0 1 0 0 1 1 0 0 1 0</float_array>
      <technique_common><accessor source="#pa" count="4" stride="3">
        <param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/>
      </accessor></technique_common></source>
    <vertices id="v"><input semantic="POSITION" source="#p"/></vertices>
    <polylist material="paint" count="1"><input semantic="VERTEX" source="#v" offset="0"/>
      <vcount>4</vcount><p>0 1 2 3</p></polylist>
  </mesh></geometry></library_geometries>
  <library_visual_scenes><visual_scene id="scene"><node id="n">
    <instance_geometry url="#square"><bind_material><technique_common>
      <instance_material symbol="paint" target="#paint"/></technique_common></bind_material></instance_geometry>
  </node></visual_scene></library_visual_scenes>
  <scene><instance_visual_scene url="#scene"/></scene>
</COLLADA>
)";
}

// The fourth component of a diffuse colour is not the surface's opacity: a square written with
// 0 there (as ConcavePolygon.dae of assimp-testmodels is) is drawn, not cut away whole.
TEST(DiffuseColourAlpha, IsNotTakenForOpacity)
{
    // The two strings differ only in the last number, so the second pass shows what the first must
    // equal.
    for (const char* diffuse : {"0.141176 0.184314 0.411765 0", "0.141176 0.184314 0.411765 1"}) {
        TempDir dir;
        const UserModelImport result = importUserModel(dir.write("square.dae", colladaSquare(diffuse)), 16384);
        ASSERT_TRUE(result.ok()) << result.error;
        ASSERT_EQ(result.model.meshes.size(), 1u);
        const glm::vec4 base = result.model.meshes[0].material.baseColorFactor;
        // Blue is checked so that a default material cannot pass: a plain white one would also
        // have alpha 1, but its blue would be 1 and not 0.411765.
        EXPECT_NEAR(base.b, 0.411765f, 1e-5f) << diffuse;
        EXPECT_EQ(base.a, 1.0f) << diffuse;
    }
}

} // namespace
