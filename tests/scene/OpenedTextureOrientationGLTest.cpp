/*
 * Checks that pictures on opened models are not upside down, whatever the file format's texture
 * coordinate convention. A writer function puts the same square into a temporary directory in one
 * format, with a red-over-blue image beside it or embedded. The parameterised test imports that
 * file, uploads it as a model, draws it into a small offscreen target and reads two pixels back.
 * The import runs first and its bounds are checked before the model is moved out of it. The
 * fixture sets up the target and flat lighting the drawing relies on, and the table of cases ties
 * test names to writers.
 */
#include "gpu/Texture.h"
#include "model/Model.h"
#include "scene/UserModelImport.h"

#include "model/GltfFixtures.h"
#include "model/LightingProgramSuite.h"
#include "support/OffscreenTarget.h"
#include "support/TempDir.h"

#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

// Width and height of the picture in pixels. Being a multiple of 4, it puts the quarter-height
// samples on whole rows: 8 and 24.
constexpr int side = 32;

// An image whose top row is red and bottom row blue, as a PNG (first row at the top).
std::string redOverBluePng()
{
    // Neither colour has any green, which leaves green free to mark background pixels in the drawn
    // picture.
    const unsigned char red[3] = {255, 0, 0};
    const unsigned char blue[3] = {0, 0, 255};
    return gltffixtures::twoRowPng(red, blue);
}

// Each fixture is the unit square in the xy plane facing +z, its corners' texture coordinates
// written as the format means them, painted with updown.png: its top edge (y = 1) should show
// the image's top row.

// OBJ: v up, (0, 0) at the image's bottom left.
std::string writeObj(const TempDir& dir)
{
    // The material file names the image by a relative path, so the image has to lie in the same
    // directory under exactly this name.
    dir.write("square.mtl", "newmtl paint\nKd 1 1 1\nmap_Kd updown.png\n");
    // Face corners are position/texture/normal, counted from 1. Corner 3/3/1 is position (1, 1, 0)
    // with texture coordinate (1, 1), so the top edge carries v = 1.
    return dir.write("square.obj",
        "mtllib square.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 0 1\n"
        "usemtl paint\nf 1/1/1 2/2/1 3/3/1\nf 1/1/1 3/3/1 4/4/1\n");
}

// COLLADA: as OBJ, v up.
std::string writeCollada(const TempDir& dir)
{
    // The index list holds three numbers per corner: position, normal, texture coordinate, counted
    // from 0. The triple "2 0 2" is position (1, 1, 0), the one normal, and coordinate (1, 1). The
    // image is reached through a chain of ids, from texture to sampler to surface to image, so
    // renaming one link loses the picture.
    return dir.write("square.dae", R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
  <asset><unit name="meter" meter="1"/><up_axis>Y_UP</up_axis></asset>
  <library_images><image id="updown"><init_from>updown.png</init_from></image></library_images>
  <library_effects>
    <effect id="paint-effect"><profile_COMMON>
      <newparam sid="surface"><surface type="2D"><init_from>updown</init_from></surface></newparam>
      <newparam sid="sampler"><sampler2D><source>surface</source></sampler2D></newparam>
      <technique sid="common"><lambert><diffuse><texture texture="sampler" texcoord="uv"/></diffuse></lambert></technique>
    </profile_COMMON></effect>
  </library_effects>
  <library_materials><material id="paint"><instance_effect url="#paint-effect"/></material></library_materials>
  <library_geometries>
    <geometry id="square"><mesh>
      <source id="positions"><float_array id="positions-array" count="12">0 0 0 1 0 0 1 1 0 0 1 0</float_array>
        <technique_common><accessor source="#positions-array" count="4" stride="3">
          <param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/>
        </accessor></technique_common></source>
      <source id="normals"><float_array id="normals-array" count="3">0 0 1</float_array>
        <technique_common><accessor source="#normals-array" count="1" stride="3">
          <param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/>
        </accessor></technique_common></source>
      <source id="uvs"><float_array id="uvs-array" count="8">0 0 1 0 1 1 0 1</float_array>
        <technique_common><accessor source="#uvs-array" count="4" stride="2">
          <param name="S" type="float"/><param name="T" type="float"/>
        </accessor></technique_common></source>
      <vertices id="vertices"><input semantic="POSITION" source="#positions"/></vertices>
      <triangles material="paint-symbol" count="2">
        <input semantic="VERTEX" source="#vertices" offset="0"/>
        <input semantic="NORMAL" source="#normals" offset="1"/>
        <input semantic="TEXCOORD" source="#uvs" offset="2" set="0"/>
        <p>0 0 0 1 0 1 2 0 2 0 0 0 2 0 2 3 0 3</p>
      </triangles>
    </mesh></geometry>
  </library_geometries>
  <library_visual_scenes>
    <visual_scene id="scene"><node id="square-node">
      <instance_geometry url="#square"><bind_material><technique_common>
        <instance_material symbol="paint-symbol" target="#paint">
          <bind_vertex_input semantic="uv" input_semantic="TEXCOORD" input_set="0"/>
        </instance_material>
      </technique_common></bind_material></instance_geometry>
    </node></visual_scene>
  </library_visual_scenes>
  <scene><instance_visual_scene url="#scene"/></scene>
</COLLADA>
)");
}

// FBX (its text form): v up, as OBJ.
std::string writeFbx(const TempDir& dir)
{
    // The polygon's last index is stored as its bitwise complement to mark the end: -4 stands for
    // corner 3, so 0,1,2,-4 is one four-cornered face. The connections at the end do the assembly:
    // geometry 1000 and material 3000 hang on model 2000, and texture 4000 feeds the material's
    // diffuse colour.
    return dir.write("square.fbx", R"(; FBX 7.4.0 project file
FBXHeaderExtension:  {
	FBXHeaderVersion: 1003
	FBXVersion: 7400
}
GlobalSettings:  {
	Version: 1000
	Properties70:  {
		P: "UpAxis", "int", "Integer", "",1
		P: "UpAxisSign", "int", "Integer", "",1
		P: "FrontAxis", "int", "Integer", "",2
		P: "FrontAxisSign", "int", "Integer", "",1
		P: "CoordAxis", "int", "Integer", "",0
		P: "CoordAxisSign", "int", "Integer", "",1
		P: "UnitScaleFactor", "double", "Number", "",1
	}
}
Objects:  {
	Geometry: 1000, "Geometry::square", "Mesh" {
		Vertices: *12 {
			a: 0,0,0,1,0,0,1,1,0,0,1,0
		}
		PolygonVertexIndex: *4 {
			a: 0,1,2,-4
		}
		GeometryVersion: 124
		LayerElementNormal: 0 {
			Version: 101
			Name: ""
			MappingInformationType: "ByPolygonVertex"
			ReferenceInformationType: "Direct"
			Normals: *12 {
				a: 0,0,1,0,0,1,0,0,1,0,0,1
			}
		}
		LayerElementUV: 0 {
			Version: 101
			Name: "map1"
			MappingInformationType: "ByPolygonVertex"
			ReferenceInformationType: "IndexToDirect"
			UV: *8 {
				a: 0,0,1,0,1,1,0,1
			}
			UVIndex: *4 {
				a: 0,1,2,3
			}
		}
		LayerElementMaterial: 0 {
			Version: 101
			Name: ""
			MappingInformationType: "AllSame"
			ReferenceInformationType: "IndexToDirect"
			Materials: *1 {
				a: 0
			}
		}
		Layer: 0 {
			Version: 100
			LayerElement:  {
				Type: "LayerElementNormal"
				TypedIndex: 0
			}
			LayerElement:  {
				Type: "LayerElementMaterial"
				TypedIndex: 0
			}
			LayerElement:  {
				Type: "LayerElementUV"
				TypedIndex: 0
			}
		}
	}
	Model: 2000, "Model::square", "Mesh" {
		Version: 232
		Properties70:  {
		}
		Shading: T
		Culling: "CullingOff"
	}
	Material: 3000, "Material::paint", "" {
		Version: 102
		ShadingModel: "lambert"
		MultiLayer: 0
		Properties70:  {
			P: "DiffuseColor", "Color", "", "A",1,1,1
		}
	}
	Texture: 4000, "Texture::updown", "" {
		Type: "TextureVideoClip"
		Version: 202
		TextureName: "Texture::updown"
		Media: "Video::updown"
		FileName: "updown.png"
		RelativeFilename: "updown.png"
	}
}
Connections:  {
	C: "OO",2000,0
	C: "OO",1000,2000
	C: "OO",3000,2000
	C: "OP",4000,3000, "DiffuseColor"
}
)");
}

// glTF: (0, 0) at the image's top left, so the square's top corners carry v = 0. The picture
// beside the file, in a data URI, or in a GLB's own chunk.
std::string writeGltf(const TempDir& dir)
{
    // The extra properties end in a comma because more JSON follows them in the finished document.
    return dir.write("square.gltf",
        gltffixtures::squareScene("{\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":0}}}", "[{\"mesh\":0}]",
            "[0]", "\"textures\":[{\"source\":0}],\"images\":[{\"uri\":\"updown.png\"}],"));
}

// Gives the opening JSON properties shared by the two self-contained glTF cases. The primitive is
// made with the caller's builder, so the same builder must also finish the file. Texture 0 points
// at image 0, which the caller has to append as the first entry of "images", and the trailing
// comma leaves room for it.
std::string squareSceneStart(gltffixtures::GltfBuilder& builder)
{
    return "\"scene\":0,\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"mesh\":0}],\"meshes\":[{\"primitives\":["
        + gltffixtures::squarePrimitive(builder)
        + "]}],\"materials\":[{\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":0}}}],"
          "\"textures\":[{\"source\":0}],";
}

std::string writeGltfDataUri(const TempDir& dir)
{
    gltffixtures::GltfBuilder builder;
    const std::string start = squareSceneStart(builder);
    // The PNG bytes travel inside the JSON itself, so this case does not depend on updown.png.
    return dir.write("square_uri.gltf",
        builder.document(start + "\"images\":[{\"uri\":\"" + gltffixtures::dataUri("image/png", redOverBluePng()) + "\"}],"));
}

std::string writeGlbEmbedded(const TempDir& dir)
{
    gltffixtures::GltfBuilder builder;
    const std::string start = squareSceneStart(builder);
    // The view has to be added before the document is put together, since its index is written
    // into the image entry and its bytes must be in the builder by then.
    const int image = builder.view(redOverBluePng());
    return dir.write("square.glb",
        builder.glb(start + "\"images\":[{\"bufferView\":" + std::to_string(image) + ",\"mimeType\":\"image/png\"}],"));
}

// One row of the test table. The name becomes the end of a test name, so it must be unique and
// hold no spaces or dashes; the writer returns the path of the file to open.
struct FormatCase {
    const char* name;
    std::string (*write)(const TempDir& dir);
};

const FormatCase formatCases[] = {
    {"Obj", writeObj},
    {"Collada", writeCollada},
    {"Fbx", writeFbx},
    {"GltfPictureBeside", writeGltf},
    {"GltfDataUri", writeGltfDataUri},
    {"GlbEmbedded", writeGlbEmbedded},
};

using Pixel = std::array<int, 3>;

// Runs once per format. The target lives from SetUp to TearDown, and draw() needs both it and the
// lighting to be in place.
class OpenedTextureOrientation : public LightingProgramSuite, public ::testing::WithParamInterface<FormatCase> {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        target = std::make_unique<gltest::OffscreenTarget>(side, side, true);
        // A fatal failure here makes the test body be skipped, so nothing is drawn into an
        // incomplete framebuffer.
        ASSERT_TRUE(target->complete());
        // The ambient term alone, at full strength: a fragment shows its base colour.
        lightFlatly(glm::vec3(1.0f), glm::vec3(0.0f));
    }

    void TearDown() override
    {
        // Released here rather than with the fixture object, so that its GL objects go before the
        // base class tears down.
        target.reset();
        unlight();
        GLTest::TearDown();
    }

    // The model filling the picture, seen from +z; the whole picture read back.
    std::vector<unsigned char> draw(Model& model)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer());
        glViewport(0, 0, side, side);
        glEnable(GL_DEPTH_TEST);
        // Clearing depth obeys the depth mask, so writing is switched on before the clear.
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LESS);
        // Green appears in neither half of the image, so a pixel the square misses gives itself
        // away.
        glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        program->use();
        // Maps x and y from 0 to 1 onto the whole viewport with y = 1 at the top, which is why the
        // square must keep its file coordinates. The depth range is wide because only the outline
        // matters.
        program->setMat4("viewProjMatrix", glm::ortho(0.0f, 1.0f, 0.0f, 1.0f, -100.0f, 100.0f));
        program->setInt("isAnimated", 0);
        model.draw(*program);
        std::vector<unsigned char> pixels(side * side * 4);
        // A row is 32 * 4 = 128 bytes, a multiple of the default pack alignment of 4, so rows
        // follow each other without padding.
        glReadPixels(0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glDisable(GL_DEPTH_TEST);
        return pixels;
    }

    // Row 0 is the picture's bottom.
    static Pixel at(const std::vector<unsigned char>& pixels, int x, int y)
    {
        // Four bytes per pixel, rows from the bottom up: pixel (16, 24) starts at (24 * 32 + 16) *
        // 4 = 3136. Alpha is dropped.
        const std::size_t i = (static_cast<std::size_t>(y) * side + static_cast<std::size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }

    std::unique_ptr<gltest::OffscreenTarget> target;
};

TEST_P(OpenedTextureOrientation, TheImagesTopShowsAtTheModelsTop)
{
    TempDir dir;
    // Written before the import, which for the formats that refer to it by name has to find it
    // beside the model.
    dir.write("updown.png", redOverBluePng());
    const std::string path = GetParam().write(dir);
    UserModelImport import = importUserModel(path, Texture::maxSize());
    ASSERT_TRUE(import.ok()) << import.error;
    // The square where its file put it, so the picture frames it exactly.
    ASSERT_NEAR(import.boundsMin.x, 0.0f, 1e-5f);
    // A change of scale would spoil the samples: a square shrunk to 0.01 would cover about a third
    // of a pixel.
    ASSERT_NEAR(import.boundsMin.y, 0.0f, 1e-5f);
    ASSERT_NEAR(import.boundsMax.x, 1.0f, 1e-5f);
    ASSERT_NEAR(import.boundsMax.y, 1.0f, 1e-5f);
    // Only the thickness is checked, not the depth itself, as an orthographic view looks the same
    // wherever the square lies within its range.
    ASSERT_NEAR(import.boundsMax.z - import.boundsMin.z, 0.0f, 1e-5f);

    testing::internal::CaptureStdout();
    // The import gives up its model here, so the bounds had to be read earlier.
    Model model(std::move(import.model));
    const std::string uploadOutput = testing::internal::GetCapturedStdout();
    // Upload trouble is looked for in the printed text, so the output is captured around the
    // constructor and shown if the check fails.
    ASSERT_EQ(uploadOutput.find("Failed"), std::string::npos) << uploadOutput;
    const std::vector<unsigned char> picture = draw(model);

    // A quarter in from the top and from the bottom, in the middle across.
    const Pixel top = at(picture, side / 2, side * 3 / 4);
    // Row 24's centre is at 24.5 / 32 = 0.766 and row 8's at 0.266, close to the middle of each
    // colour's half. Even linear filtering between two texel rows would mix in only about 3
    // percent of the other colour, well inside the limits below.
    const Pixel bottom = at(picture, side / 2, side / 4);
    // A flipped picture swaps red and blue, so it fails these four checks rather than slipping by
    // on one.
    EXPECT_GT(top[0], 200) << "the top is red";
    EXPECT_LT(top[2], 50) << "the top is red";
    EXPECT_GT(bottom[2], 200) << "the bottom is blue";
    EXPECT_LT(bottom[0], 50) << "the bottom is blue";
    // A missed sample would read green 255 from the clear colour and push the sum far over 50.
    EXPECT_LT(top[1] + bottom[1], 50) << "the square covers the picture";
}

// The generator turns the row's name into the test's suffix, so a failure reads as
// ".../GlbEmbedded" instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Formats, OpenedTextureOrientation, ::testing::ValuesIn(formatCases),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
