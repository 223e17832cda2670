/*
 * Feeds small glTF files to importUserModel and checks the meshes, bone bindings, clips and bounds
 * that come back, or the refusal text. Most tests wrap JSON around accessor indices handed out by
 * GltfBuilder, so an accessor has to be added before the text that names it. Some then edit the
 * finished document, which ties them to the order in which the builder writes its buffers, views
 * and accessors. The last test compares an OBJ with what the gltfpack tool makes of it, and is
 * skipped where that tool is not found.
 */
#include "scene/UserModelImport.h"

#include "model/GltfFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using gltffixtures::GltfBuilder;

template <typename T>
std::string bytesOf(const std::vector<T>& values)
{
    // Copies the values' memory as it lies, so T must be a plain type without padding, and the
    // bytes match glTF's little-endian layout only on a little-endian host.
    return std::string(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
}

std::string n(int value) { return std::to_string(value); }

// One triangle whose corners each lean fully on joint `joint` of a skin of `joints` nodes
// (nodes 1.. after the mesh node); the skin has no inverse bind matrices unless given.
std::string skinnedTriangle(int joints, int joint, const std::string& inverseBinds = "")
{
    GltfBuilder builder;
    const int position = builder.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3", 3, true);
    // Joint numbers are stored as bytes, so joint has to stay below 256.
    const auto j = static_cast<std::uint8_t>(joint);
    const int jointIds = builder.joints({j, 0, 0, 0, j, 0, 0, 0, j, 0, 0, 0});
    // Weights that do not add up to one are renormalised.
    const int weights = builder.floats({2, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0}, "VEC4", 4);
    std::string nodes = "{\"mesh\":0,\"skin\":0}";
    std::string jointList;
    // Node 0 is the mesh, so joint i is node i + 1: for two joints the skin lists [1,2] and
    // "joint1" is node 2.
    for (int i = 0; i < joints; ++i) {
        nodes += ",{\"name\":\"joint" + n(i) + "\"}";
        jointList += (i ? "," : "") + n(i + 1);
    }
    // The joints are siblings at the top of the scene, not a chain; two joints give the roots
    // 0,1,2.
    std::string roots = "0";
    for (int i = 0; i < joints; ++i)
        roots += "," + n(i + 1);
    // inverseBinds is pasted straight after the joint list's bracket, so a caller's text must
    // begin with its own comma.
    return builder.document("\"scene\":0,\"scenes\":[{\"nodes\":[" + roots + "]}],\"nodes\":[" + nodes
        + "],\"skins\":[{\"joints\":[" + jointList + "]" + inverseBinds + "}],\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":"
        + n(position) + ",\"JOINTS_0\":" + n(jointIds) + ",\"WEIGHTS_0\":" + n(weights) + "}}]}],");
}

UserModelImport imported(const TempDir& dir, const std::string& name, const std::string& text)
{
    // The number is the texture size limit, fixed here so that no GL context has to be asked for
    // one.
    return importUserModel(dir.write(name, text), 16384);
}

TEST(GltfUserModel, ASkinWithoutInverseBindMatricesBindsItsJointsWithIdentity)
{
    TempDir dir;
    const UserModelImport result = imported(dir, "skin.gltf", skinnedTriangle(2, 1));
    ASSERT_TRUE(result.ok()) << result.error;
    const ImportedModel& model = result.model;
    ASSERT_EQ(model.boneCount, 2);
    ASSERT_EQ(model.boneBindings.count("joint1"), 1u);
    const BoneBinding& binding = model.boneBindings.at("joint1");
    EXPECT_EQ(binding.offsetMatrix, glm::mat4(1.0f));
    ASSERT_EQ(model.meshes.size(), 1u);
    for (const Vertex& vertex : model.meshes[0].vertices) {
        // The expected id is read from the binding, so the test does not depend on how the
        // importer numbers its bones.
        EXPECT_EQ(vertex.boneIds[0], binding.id);
        EXPECT_FLOAT_EQ(vertex.weights[0], 1.0f);
        // The file fills the other three influences with joint 0 at weight 0. They must become the
        // empty slot, -1, and not a second lean on bone 0.
        EXPECT_EQ(vertex.boneIds[1], -1);
    }
}

TEST(GltfUserModel, ASkinOf150JointsKeepsThemAllAndTheirInverseBinds)
{
    std::vector<float> matrices;
    for (int i = 0; i < 150; ++i) {
        // glTF matrices are stored column by column, so the thirteenth number is the x
        // translation: joint i gets a shift of -i, which makes each matrix tell which joint it
        // belongs to.
        const std::vector<float> m {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -static_cast<float>(i), 0, 0, 1};
        matrices.insert(matrices.end(), m.begin(), m.end());
    }
    // The matrices go in a builder of their own: its accessor index is what the skin names.
    GltfBuilder probe;
    TempDir dir;
    // Names accessor 3 before it exists; the three insertions below add the buffer, the view and
    // the accessor it needs.
    std::string text = skinnedTriangle(150, 149, ",\"inverseBindMatrices\":3");
    // skinnedTriangle made accessors 0..2; the matrices become accessor 3 of a second buffer.
    const std::string blob = bytesOf(matrices);
    const std::string extraBuffer = ",{\"byteLength\":" + n(static_cast<int>(blob.size())) + ",\"uri\":\""
        + gltffixtures::dataUri("application/octet-stream", blob) + "\"}";
    // The first closing bracket after the list's start ends the list, because a buffer entry holds
    // no brackets: base64 has none either.
    text.insert(text.find("]", text.find("\"buffers\":[")), extraBuffer);
    // The builder wrote one view per accessor, 0 to 2, so this one becomes view 3, the number the
    // accessor below names.
    text.insert(text.find("]", text.find("\"bufferViews\":[")), ",{\"buffer\":1,\"byteLength\":" + n(static_cast<int>(blob.size())) + "}");
    // Relies on the accessors being the document's last list, so that the last bracket closes it
    // and the new entry gets index 3. 5126 is glTF's code for float.
    text.insert(text.rfind("]"), ",{\"bufferView\":3,\"componentType\":5126,\"count\":150,\"type\":\"MAT4\"}");
    const UserModelImport result = imported(dir, "many.gltf", text);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.model.boneCount, 150);
    EXPECT_FALSE(result.model.animationDropped);
    const BoneBinding& last = result.model.boneBindings.at("joint149");
    EXPECT_EQ(result.model.meshes[0].vertices[0].boneIds[0], last.id);
    // Column 3, row 0 is the x translation: joint 149 was given -149, so a matrix paired with the
    // wrong joint or read transposed would fail here.
    EXPECT_EQ(last.offsetMatrix[3][0], -149.0f);
}

TEST(GltfUserModel, QuantizedPositionsAndNodeScaleGiveTheBoundsOfTheFloats)
{
    // KHR_mesh_quantization: unsigned shorts, the node scales them back.
    GltfBuilder builder;
    // Three shorts and one of padding make 8 bytes a corner: (0,0,0), (1000,0,0) and (0,1000,0).
    // 5123 is glTF's code for unsigned short.
    const int position = builder.raw(bytesOf<std::uint16_t>({0, 0, 0, 0, 1000, 0, 0, 0, 0, 1000, 0, 0}),
        5123, 3, "VEC3", ",\"byteStride\":8,\"min\":[0,0,0],\"max\":[1000,1000,0]");
    // Signed bytes (code 5120), three and one of padding. Being normalized, 127 stands for 127 /
    // 127 = 1, the z checked at the end.
    const int normal = builder.raw(bytesOf<std::int8_t>({0, 0, 127, 0, 0, 0, 127, 0, 0, 0, 127, 0}), 5120, 3, "VEC3",
        ",\"normalized\":true");
    // The strides ride on the buffer views: the builder wrote one view per accessor.
    std::string text = builder.document("\"extensionsUsed\":[\"KHR_mesh_quantization\"],\"extensionsRequired\":[\"KHR_mesh_quantization\"],"
        "\"scene\":0,\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"mesh\":0,\"scale\":[0.002,0.002,0.002]}],"
        "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":" + n(position) + ",\"NORMAL\":" + n(normal) + "}}]}],");
    // Both views hold eight-byte elements (shorts and bytes each padded to a multiple of four).
    const std::string viewStart = "\"bufferViews\":[";
    std::size_t at = text.find(viewStart);
    for (int view = 0; view < 2; ++view) {
        // Finds the brace that closes the current view; the stride goes in just before it.
        at = text.find("}", at);
        // Positions step by 8 bytes (four shorts), normals by 4 (four signed bytes).
        text.insert(at, std::string(",\"byteStride\":") + (view == 0 ? "8" : "4"));
        // Steps past the same brace, which the insertion pushed along; without this the second
        // pass would find view 0 again and give it both strides.
        at = text.find("}", at) + 1;
    }
    // byteStride on an accessor is not glTF's: the fixture's extra bounds only.
    text.replace(text.find(",\"byteStride\":8,\"min\""), std::strlen(",\"byteStride\":8"), "");
    TempDir dir;
    const UserModelImport result = imported(dir, "quantized.gltf", text);
    ASSERT_TRUE(result.ok()) << result.error;
    // The bounds include the node's scale: 1000 * 0.002 = 2.
    EXPECT_NEAR(result.boundsMax.x, 2.0f, 1e-5f);
    EXPECT_NEAR(result.boundsMax.y, 2.0f, 1e-5f);
    EXPECT_NEAR(result.model.meshes[0].vertices[1].normal.z, 1.0f, 1e-5f);
}

TEST(GltfUserModel, PointsAndLinesArriveAsSuch)
{
    GltfBuilder builder;
    const int position = builder.floats({0, 0, 0, 1, 0, 0, 1, 1, 0}, "VEC3", 3, true);
    // The four primitives share one position accessor and differ only in mode: 0 is points, 3 a
    // line strip, 2 a line loop and 6 a triangle fan.
    const std::string text = builder.document("\"scene\":0,\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"mesh\":0}],"
        "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":" + n(position) + "},\"mode\":0},"
        "{\"attributes\":{\"POSITION\":" + n(position) + "},\"mode\":3},"
        "{\"attributes\":{\"POSITION\":" + n(position) + "},\"mode\":2},"
        "{\"attributes\":{\"POSITION\":" + n(position) + "},\"mode\":6}]}],");
    TempDir dir;
    const UserModelImport result = imported(dir, "marks.gltf", text);
    ASSERT_TRUE(result.ok()) << result.error;
    ASSERT_EQ(result.model.meshes.size(), 4u);
    EXPECT_EQ(result.model.meshes[0].primitive, MeshPrimitive::Points);
    EXPECT_EQ(result.model.meshes[0].indices, (std::vector<unsigned> {0, 1, 2}));
    EXPECT_EQ(result.model.meshes[1].primitive, MeshPrimitive::Lines);
    // Strips are spelled out as separate segments, two indices each: 0-1 and 1-2.
    EXPECT_EQ(result.model.meshes[1].indices, (std::vector<unsigned> {0, 1, 1, 2}));
    EXPECT_EQ(result.model.meshes[2].indices, (std::vector<unsigned> {0, 1, 1, 2, 2, 0})) << "a loop closes";
    EXPECT_EQ(result.model.meshes[3].primitive, MeshPrimitive::Triangles);
    // A fan of three corners is a single triangle, so it comes out as a plain index list.
    EXPECT_EQ(result.model.meshes[3].indices, (std::vector<unsigned> {0, 1, 2}));
}

TEST(GltfUserModel, MorphTargetsTheirWeightsAndAWeightsClipAreRead)
{
    GltfBuilder builder;
    const int position = builder.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3", 3, true);
    const int delta = builder.floats({0, 0, 1, 0, 0, 2, 0, 0, 3}, "VEC3", 3, true);
    const int times = builder.floats({0, 1}, "SCALAR", 1, true);
    const int values = builder.floats({0, 1}, "SCALAR", 1);
    const std::string text = builder.document("\"scene\":0,\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"mesh\":0}],"
        "\"meshes\":[{\"weights\":[0.25],\"primitives\":[{\"attributes\":{\"POSITION\":" + n(position) + "},\"targets\":[{\"POSITION\":"
        + n(delta) + "}]}]}],\"animations\":[{\"samplers\":[{\"input\":" + n(times) + ",\"output\":" + n(values)
        + "}],\"channels\":[{\"sampler\":0,\"target\":{\"node\":0,\"path\":\"weights\"}}]}],");
    TempDir dir;
    const UserModelImport result = imported(dir, "morph.gltf", text);
    ASSERT_TRUE(result.ok()) << result.error;
    const ImportedMesh& mesh = result.model.meshes.at(0);
    ASSERT_EQ(mesh.morphTargets.size(), 1u);
    EXPECT_EQ(mesh.morphTargets[0].positionOffsets, (std::vector<glm::vec3> {{0, 0, 1}, {0, 0, 2}, {0, 0, 3}}));
    // The target gives positions only, and its missing normals stay an empty list instead of zeros
    // for each vertex.
    EXPECT_TRUE(mesh.morphTargets[0].normalOffsets.empty());
    // The mesh's own resting weight, 0.25, equals neither of the clip's keys (0 and 1), so it
    // cannot have been taken from them.
    EXPECT_EQ(mesh.morphWeights, (std::vector<float> {0.25f}));
    ASSERT_EQ(result.boundClips.size(), 1u);
    ASSERT_EQ(result.boundClips[0].morphTracks.size(), 1u);
    const MorphWeightTrack& track = result.boundClips[0].morphTracks[0];
    // The channel targets a node, while the track names places in the model's mesh list; node 0's
    // one mesh is entry 0.
    EXPECT_EQ(track.meshes, (std::vector<std::size_t> {0}));
    ASSERT_EQ(track.keys.size(), 2u);
    EXPECT_EQ(track.keys[1].weights, (std::vector<float> {1.0f}));
    EXPECT_FLOAT_EQ(track.keys[1].timeStamp, 1000.0f) << "milliseconds, 1000 ticks a second";
}

TEST(GltfUserModel, AStepClipMovesItsNodeAsAOneBoneSkinInSteps)
{
    GltfBuilder builder;
    const std::string primitive = gltffixtures::squarePrimitive(builder);
    const int times = builder.floats({0, 1}, "SCALAR", 1, true);
    const int values = builder.floats({0, 0, 0, 5, 0, 0}, "VEC3", 3);
    const std::string text = builder.document("\"scene\":0,\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"name\":\"box\",\"mesh\":0,"
        "\"rotation\":[0,0,0.7071068,0.7071068]}],\"meshes\":[{\"primitives\":[" + primitive + "]}],\"materials\":[{}],"
        "\"animations\":[{\"name\":\"Hop\",\"samplers\":[{\"input\":" + n(times) + ",\"output\":" + n(values)
        + ",\"interpolation\":\"STEP\"}],\"channels\":[{\"sampler\":0,\"target\":{\"node\":0,\"path\":\"translation\"}}]}],");
    TempDir dir;
    UserModelImport result = imported(dir, "hop.gltf", text);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.clipNames, (std::vector<std::string> {"Hop"}));
    ASSERT_EQ(result.boundClips.size(), 1u);
    Animation& clip = result.boundClips[0];
    EXPECT_EQ(clip.ticksPerSecond, 1000);
    EXPECT_FLOAT_EQ(clip.duration, 1000.0f);
    Bone* bone = clip.findBone("box");
    ASSERT_NE(bone, nullptr);
    EXPECT_EQ(bone->id, result.model.boneBindings.at("box").id);
    // The file has no skin: the moved node itself becomes a bone, and the square's vertices are
    // bound to it.
    EXPECT_EQ(result.model.meshes[0].vertices[0].boneIds[0], bone->id);
    // One tick before the second key the first still holds; a linear blend would give x = 4.995
    // here.
    EXPECT_EQ(bone->samplePosition(999.0f), glm::vec3(0.0f)) << "held, not blended";
    EXPECT_EQ(bone->samplePosition(1000.0f), glm::vec3(5, 0, 0));
    // The rotation the clip leaves alone stays the node's own.
    const glm::quat turn = bone->sampleRotation(500.0f);
    // The node's quaternion is a quarter turn about z. Were it replaced by identity wherever the
    // clip has no rotation channel, z would be 0.
    EXPECT_NEAR(turn.z, 0.7071068f, 1e-5f);
    // The clip's root stands above the file's own nodes, so the box is found one level down.
    ASSERT_EQ(clip.rootNode.children.size(), 1u);
    EXPECT_EQ(clip.rootNode.children[0].name, "box");
}

TEST(GltfUserModel, TheBaseColourMapsCoordinatesAreItsSetTransformed)
{
    GltfBuilder builder;
    const std::string png = gltffixtures::solidPng(2, 255, 0, 0);
    // The mesh has set 1 and no set 0, so coordinates read from the default set could not give the
    // values expected below.
    const int set1 = builder.floats({0, 0, 1, 0, 0, 1}, "VEC2", 2);
    const std::string attribute = ",\"TEXCOORD_1\":" + n(set1);
    const int position = builder.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3", 3, true);
    const std::string text = builder.document("\"scene\":0,\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"mesh\":0}],"
        "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":" + n(position) + attribute + "},\"material\":0}]}],"
        "\"materials\":[{\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":0,\"texCoord\":1,\"extensions\":{"
        "\"KHR_texture_transform\":{\"offset\":[0.5,0],\"scale\":[2,2]}}}},\"emissiveFactor\":[0.5,0.25,0],"
        "\"extensions\":{\"KHR_materials_emissive_strength\":{\"emissiveStrength\":4}}}],"
        "\"textures\":[{\"source\":0}],\"images\":[{\"uri\":\"" + gltffixtures::dataUri("image/png", png) + "\"}],");
    TempDir dir;
    const UserModelImport result = imported(dir, "moved.gltf", text);
    ASSERT_TRUE(result.ok()) << result.error;
    const ImportedMesh& mesh = result.model.meshes.at(0);
    EXPECT_EQ(mesh.vertices[0].texCoords, glm::vec2(0.5f, 0.0f));
    // Scale comes first, then the offset: u = 1 * 2 + 0.5 = 2.5. The other order would give 3.
    EXPECT_EQ(mesh.vertices[1].texCoords, glm::vec2(2.5f, 0.0f));
    EXPECT_EQ(mesh.vertices[2].texCoords, glm::vec2(0.5f, 2.0f));
    // 0.5 * 4 = 2 and 0.25 * 4 = 1, so the factor may exceed 1 and is not clamped.
    EXPECT_EQ(mesh.material.emissiveFactor, glm::vec3(2.0f, 1.0f, 0.0f)) << "the strength multiplies the factor";
    ASSERT_FALSE(mesh.textures.empty());
    // A mesh holds indices into the model's shared texture list, not the textures themselves.
    const ImportedTexture& base = result.model.textures.at(mesh.textures[0]);
    EXPECT_EQ(base.type, "diffuseTexture");
    ASSERT_NE(base.source.pixels, nullptr) << "decoded by our own decoder";
    EXPECT_EQ(base.source.width, 2);
}

TEST(GltfUserModel, ARequiredExtensionNotHandledIsRefusedByName)
{
    TempDir dir;
    const std::string text = gltffixtures::squareScene("{}", "[{\"mesh\":0}]", "[0]",
        "\"extensionsUsed\":[\"KHR_texture_basisu\"],\"extensionsRequired\":[\"KHR_mesh_quantization\",\"KHR_texture_basisu\"],");
    const UserModelImport result = imported(dir, "basis.gltf", text);
    // Quantization stands first in the required list and is handled, so the error names the second
    // entry.
    EXPECT_EQ(result.error, "needs KHR_texture_basisu, which is not supported");
    EXPECT_TRUE(result.boundClips.empty());
}

TEST(GltfUserModel, HostileSkinsAndAccessorsAreRefusedWithALine)
{
    TempDir dir;
    // A skin that names a node past the file's.
    std::string text = skinnedTriangle(1, 0);
    // Only nodes 0 and 1 exist. If the fixture's text changed and the search found nothing,
    // replace would throw out_of_range, so the test could not pass on an unedited file.
    text.replace(text.find("\"joints\":[1]"), std::strlen("\"joints\":[1]"), "\"joints\":[7]");
    UserModelImport result = imported(dir, "badskin.gltf", text);
    // rfind with position 0 matches only at the start, so this compares the beginning and leaves
    // the rest of the message free.
    EXPECT_EQ(result.error.rfind("the importer refused it: a skin names node 7", 0), 0u) << result.error;
    // Inverse bind matrices fewer than the joints.
    result = imported(dir, "fewbinds.gltf", skinnedTriangle(2, 0, ",\"inverseBindMatrices\":0"));
    // Accessor 0 is the triangle's positions, three VEC3 and no matrices. Only the common opening
    // of the message is checked, not the reason that follows it.
    EXPECT_EQ(result.error.rfind("the importer refused it:", 0), 0u) << result.error;
    // An accessor larger than its view.
    text = gltffixtures::squareScene("{}", "[{\"mesh\":0}]");
    // Raises the count of the first accessor written for four elements, while its buffer view
    // keeps its length.
    text.replace(text.find("\"count\":4"), std::strlen("\"count\":4"), "\"count\":400");
    result = imported(dir, "long.gltf", text);
    EXPECT_EQ(result.error, "the importer refused it: an accessor reaches past the end of its buffer view");
}

bool onPath(const char* tool)
{
    // Asks the shell, with its output thrown away, so the exit status alone gives the answer; this
    // needs a POSIX shell.
    const std::string command = std::string("command -v ") + tool + " > /dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

TEST(GltfUserModel, GltfpackOutputHasTheBoundsOfItsSource)
{
    if (!onPath("gltfpack"))
        GTEST_SKIP() << "gltfpack is not installed";
    TempDir dir;
    // The box runs from (-1, 0, -2) to (3, 2, 5). Its six limits all differ, so a swapped or
    // mirrored axis would show in the bounds.
    const std::string obj = dir.write("box.obj",
        "v -1 0 -2\nv 3 0 -2\nv 3 2 -2\nv -1 2 -2\nv -1 0 5\nv 3 0 5\nv 3 2 5\nv -1 2 5\n"
        "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
        "f 1/1 2/2 3/3 4/4\nf 5/1 8/4 7/3 6/2\nf 1/1 5/2 6/3 2/4\nf 4/1 3/2 7/3 8/4\nf 1/1 4/2 8/3 5/4\nf 2/1 6/2 7/3 3/4\n");
    const UserModelImport source = importUserModel(obj, 16384);
    ASSERT_TRUE(source.ok()) << source.error;
    // Plain output, then gltfpack's two compression levels; the flag also goes into the file name,
    // so the runs do not overwrite each other.
    for (const char* flags : {"", "-c", "-cc"}) {
        const std::string out = dir.file(std::string("box") + flags + ".glb");
        const std::string command = "gltfpack -i '" + obj + "' -o '" + out + "' " + flags + " > /dev/null 2>&1";
        // Stops at a failed run, so that a missing output file is not mistaken for an import
        // error.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const UserModelImport packed = importUserModel(out, 16384);
        ASSERT_TRUE(packed.ok()) << flags << ": " << packed.error;
        for (int c = 0; c < 3; ++c) {
            // gltfpack quantizes positions, so the bounds are compared within 0.01 and not
            // exactly.
            EXPECT_NEAR(packed.boundsMin[c], source.boundsMin[c], 0.01f) << flags << " axis " << c;
            EXPECT_NEAR(packed.boundsMax[c], source.boundsMax[c], 0.01f) << flags << " axis " << c;
        }
    }
}

} // namespace
