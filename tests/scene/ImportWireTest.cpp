/*
 * Turns a hand-built import into a byte stream and back, and checks that a sound stream keeps its
 * values while a damaged one is refused. Most tests start from the same sample: it is compared
 * after the round trip, cut short at each length, altered before encoding, or altered as bytes
 * afterwards. Altering it before encoding gives a stream with a sound layout but impossible
 * values, so the decoder has to check what the values mean as well as how long they are. The
 * sample's counts therefore matter: many damage cases sit just one step past them.
 */
#include "scene/ImportWire.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

// A small import that uses every part of the stream: two meshes (one with colours and a morph
// target), a decoded picture, a texture left to the viewer, bones, and a clip with keys, a morph
// track and a two-level hierarchy.
UserModelImport sampleImport()
{
    UserModelImport import;
    import.name = "sample.gltf";
    ImportedModel& model = import.model;
    model.imported = true;
    model.userModel = true;
    model.directory = "/models";
    // Makes 0 and 1 the valid bone ids for bindings, vertices and clips; the damage cases use 2, 5
    // and 7 as ids that do not exist.
    model.boneCount = 2;
    model.boneBindings["root"] = BoneBinding {0, glm::mat4(1.0f)};
    // A diagonal of 2, so that this matrix cannot be mistaken for the identity of the root.
    model.boneBindings["arm"] = BoneBinding {1, glm::mat4(2.0f)};
    model.animationCount = 1;
    model.reports = {"a report"};

    ImportedTexture picture("/models/a.png", "diffuseTexture", TextureSource());
    picture.source.path = "/models/a.png";
    picture.source.width = 2;
    picture.source.height = 1;
    picture.source.channels = 3;
    // Six bytes are 2 pixels by 1 row by 3 channels, a red pixel and a blue one. The reset below
    // hands the buffer to the texture, so it is not freed here.
    auto* pixels = static_cast<unsigned char*>(std::malloc(6));
    const unsigned char rgb[6] = {255, 0, 0, 0, 0, 255};
    std::memcpy(pixels, rgb, 6);
    picture.source.pixels.reset(pixels);
    model.textures.push_back(std::move(picture));
    ImportedTexture dds("/models/b.dds", "normalTexture", TextureSource());
    // This texture gets no pixels, only the raw bytes below, and so has to come back in the list
    // of textures still to be decoded.
    dds.source.kind = TextureSource::Kind::DdsHeaderTooShort;
    dds.origin = ImportedTexture::Origin::Embedded;
    dds.bytes = {1, 2, 3};
    model.textures.push_back(std::move(dds));

    ImportedMesh skinned;
    for (int i = 0; i < 3; ++i) {
        Vertex vertex;
        vertex.position = glm::vec3(float(i), 1.0f, 2.0f);
        // Gives bones 0, 1, 0, all within the bone count.
        vertex.boneIds[0] = i % 2;
        vertex.weights[0] = 1.0f;
        skinned.vertices.push_back(vertex);
    }
    // One triangle over three vertices: 2 is the highest valid index, and the number of indices
    // has to stay a multiple of three.
    skinned.indices = {0, 1, 2};
    // Positions in the model's texture list, which holds two.
    skinned.textures = {0, 1};
    skinned.colors.assign(3, glm::vec4(0.5f));
    MorphTarget target;
    // One offset for each vertex. The normal offsets stay empty, which is accepted; a list of any
    // other length than the vertices' is not, as the damage case with 2 shows.
    target.positionOffsets.assign(3, glm::vec3(0.0f, 1.0f, 0.0f));
    skinned.morphTargets.push_back(target);
    // One weight for each morph target.
    skinned.morphWeights = {0.25f};
    skinned.material.baseColorFactor = glm::vec4(0.1f, 0.2f, 0.3f, 0.4f);
    // Differs from the roughness below, so two swapped fields would show up in the comparison.
    skinned.material.metallicFactor = 0.75f;
    skinned.material.roughnessFactor = 0.25f;
    skinned.material.normalScale = 2.0f;
    skinned.material.occlusionStrength = 0.5f;
    skinned.material.alphaMode = AlphaMode::Blend;
    skinned.material.doubleSided = false;
    model.meshes.push_back(skinned);
    ImportedMesh lines;
    lines.primitive = MeshPrimitive::Lines;
    lines.vertices.resize(2);
    // Two indices make one line, where a triangle mesh would need three.
    lines.indices = {0, 1};
    model.meshes.push_back(lines);

    Animation clip;
    clip.duration = 2.0f;
    clip.ticksPerSecond = 1;
    // Each key is a value followed by its time: position 1 at time 0 and position 2 at time 2. The
    // scale keys are left empty to send a list of length zero.
    clip.bones.emplace_back("arm", 1, std::vector<PositionKey> {{glm::vec3(1.0f), 0.0f}, {glm::vec3(2.0f), 2.0f}},
        std::vector<RotationKey> {{glm::quat(1.0f, 0.0f, 0.0f, 0.0f), 0.0f}}, std::vector<ScaleKey> {});
    // The track drives mesh 0, and each key holds one weight because that mesh has one morph
    // target.
    clip.morphTracks.push_back(MorphWeightTrack {{0}, {{{0.0f}, 0.0f}, {{1.0f}, 2.0f}}});
    clip.rootNode.name = "root";
    clip.rootNode.children.resize(1);
    // Kept beside the vector and not derived from it, so it has to be set to match the resize
    // above.
    clip.rootNode.childCount = 1;
    clip.rootNode.children[0].name = "arm";
    clip.boneBindings = model.boneBindings;
    import.boundClips.push_back(std::move(clip));
    import.clipNames = {"wave"};
    import.boundsMin = glm::vec3(0.0f, 1.0f, 2.0f);
    import.boundsMax = glm::vec3(2.0f, 1.0f, 2.0f);
    return import;
}

TEST(ImportWire, AnImportComesBackAsItWent)
{
    const std::string bytes = importwire::encode(sampleImport());
    UserModelImport back;
    std::string why;
    // Receives the positions of the textures that the stream carries undecoded.
    std::vector<std::size_t> decodeHere;
    ASSERT_TRUE(importwire::decode(bytes, back, why, &decodeHere)) << why;

    const ImportedModel& model = back.model;
    EXPECT_EQ(back.name, "sample.gltf");
    EXPECT_TRUE(back.ok());
    EXPECT_EQ(model.boneCount, 2);
    EXPECT_EQ(model.boneBindings.at("arm").offsetMatrix, glm::mat4(2.0f));
    EXPECT_EQ(model.reports, std::vector<std::string> {"a report"});
    ASSERT_EQ(model.textures.size(), 2u);
    ASSERT_TRUE(model.textures[0].source.pixels);
    // The last of the six bytes, the blue of the second pixel, so the picture came through to its
    // end.
    EXPECT_EQ(model.textures[0].source.pixels.get()[5], 255);
    EXPECT_EQ(model.textures[0].source.width, 2);
    // The DDS texture is the viewer's to decode, from the bytes it came with.
    EXPECT_EQ(decodeHere, std::vector<std::size_t> {1});
    EXPECT_EQ(model.textures[1].bytes, (std::vector<unsigned char> {1, 2, 3}));
    ASSERT_EQ(model.meshes.size(), 2u);
    EXPECT_EQ(model.meshes[0].vertices[2].position, glm::vec3(2.0f, 1.0f, 2.0f));
    EXPECT_EQ(model.meshes[0].vertices[1].boneIds[0], 1);
    EXPECT_EQ(model.meshes[0].morphTargets[0].positionOffsets[2], glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(model.meshes[0].morphWeights, std::vector<float> {0.25f});
    // Compared without a tolerance: the floats have to come back exactly, even values such as 0.1
    // that binary cannot hold exactly.
    EXPECT_EQ(model.meshes[0].material.baseColorFactor, glm::vec4(0.1f, 0.2f, 0.3f, 0.4f));
    const MeshMaterial& material = model.meshes[0].material;
    EXPECT_EQ(material.metallicFactor, 0.75f);
    EXPECT_EQ(material.roughnessFactor, 0.25f);
    EXPECT_EQ(material.normalScale, 2.0f);
    EXPECT_EQ(material.occlusionStrength, 0.5f);
    EXPECT_EQ(material.alphaMode, AlphaMode::Blend);
    EXPECT_FALSE(material.doubleSided);
    EXPECT_EQ(model.textures[1].type, "normalTexture");
    EXPECT_EQ(model.meshes[1].primitive, MeshPrimitive::Lines);
    ASSERT_EQ(back.boundClips.size(), 1u);
    const Animation& clip = back.boundClips[0];
    EXPECT_EQ(clip.duration, 2.0f);
    ASSERT_EQ(clip.bones.size(), 1u);
    EXPECT_EQ(clip.bones[0].getId(), 1);
    EXPECT_EQ(clip.bones[0].numPositions, 2);
    // Time 1 is halfway between the keys at 0 and 2, so the position is 1 + 0.5 * (2 - 1) = 1.5.
    // The decoded bone can be sampled, not just compared.
    EXPECT_EQ(clip.bones[0].samplePosition(1.0f), glm::vec3(1.5f));
    EXPECT_EQ(clip.morphTracks[0].keys[1].weights, std::vector<float> {1.0f});
    EXPECT_EQ(clip.rootNode.childCount, 1);
    EXPECT_EQ(clip.rootNode.children[0].name, "arm");
    EXPECT_EQ(back.clipNames, std::vector<std::string> {"wave"});
    EXPECT_EQ(back.boundsMax, glm::vec3(2.0f, 1.0f, 2.0f));
}

TEST(ImportWire, EveryCutOfTheStreamIsRefused)
{
    const std::string bytes = importwire::encode(sampleImport());
    // Stops one short of the full size, since the whole stream is the one length that is sound.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        // Fresh for each cut, so a reason left by an earlier one cannot pass for this one's.
        UserModelImport back;
        std::string why;
        EXPECT_FALSE(importwire::decode(bytes.substr(0, length), back, why)) << "cut at " << length;
        EXPECT_FALSE(why.empty());
    }
}

// Changes to one import that a sound stream never holds, each with what it breaks.
struct Damage {
    const char* name;
    // Changes the import before it is encoded; each case gets a newly built sample, so cases do
    // not affect one another.
    std::function<void(UserModelImport&)> apply;
};

class DamagedImports : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedImports, AreRefused)
{
    UserModelImport import = sampleImport();
    GetParam().apply(import);
    UserModelImport back;
    std::string why;
    // The encoder has to write the impossible values as they are; refusing them is the decoder's
    // part.
    EXPECT_FALSE(importwire::decode(importwire::encode(import), back, why));
    EXPECT_FALSE(why.empty());
}

// Most cases break one rule by the smallest step: index 3 with three vertices, a fourth index in a
// triangle list, bone 2 of two bones, texture 2 of two textures. The negative bone count also
// clears the bindings, since their ids would be out of range as well. The tests ask for a refusal
// with some reason, not for a particular one.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedImports,
    ::testing::Values(Damage {"index_past_the_vertices", [](UserModelImport& i) { i.model.meshes[0].indices[2] = 3; }},
        Damage {"half_a_triangle", [](UserModelImport& i) { i.model.meshes[0].indices.push_back(0); }},
        Damage {"bone_the_model_lacks", [](UserModelImport& i) { i.model.meshes[0].vertices[0].boneIds[1] = 2; }},
        Damage {"negative_bone", [](UserModelImport& i) { i.model.meshes[0].vertices[0].boneIds[1] = -2; }},
        Damage {"texture_the_model_lacks", [](UserModelImport& i) { i.model.meshes[0].textures.push_back(2); }},
        Damage {"unknown_texture_role", [](UserModelImport& i) { i.model.textures[0].type = "heightTexture"; }},
        Damage {"unknown_alpha_mode", [](UserModelImport& i) { i.model.meshes[0].material.alphaMode = static_cast<AlphaMode>(3); }},
        Damage {"infinite_roughness",
            [](UserModelImport& i) { i.model.meshes[0].material.roughnessFactor = std::numeric_limits<float>::infinity(); }},
        Damage {"colours_not_one_a_vertex", [](UserModelImport& i) { i.model.meshes[0].colors.pop_back(); }},
        Damage {"morph_target_of_another_size",
            [](UserModelImport& i) { i.model.meshes[0].morphTargets[0].normalOffsets.resize(2); }},
        Damage {"morph_weights_not_one_a_target", [](UserModelImport& i) { i.model.meshes[0].morphWeights.push_back(1.0f); }},
        Damage {"binding_outside_the_bones", [](UserModelImport& i) { i.model.boneBindings["leg"] = BoneBinding {5, {}}; }},
        Damage {"clip_bone_outside_the_bones",
            [](UserModelImport& i) { i.boundClips[0].bones[0] = Bone("arm", 7, {}, {}, {}); }},
        Damage {"morph_track_of_a_missing_mesh", [](UserModelImport& i) { i.boundClips[0].morphTracks[0].meshes = {9}; }},
        Damage {"clip_without_a_name", [](UserModelImport& i) { i.clipNames.clear(); }},
        Damage {"infinite_bound",
            [](UserModelImport& i) { i.boundsMin.x = std::numeric_limits<float>::infinity(); }},
        Damage {"negative_clip_length", [](UserModelImport& i) { i.boundClips[0].duration = -1.0f; }},
        Damage {"negative_bone_count", [](UserModelImport& i) { i.model.boneCount = -1; i.model.boneBindings.clear(); }}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// Raw bytes no encoder writes: another format, another version, a count beyond the stream,
// and bytes after a complete import.
TEST(ImportWire, ForeignOrOversizedStreamsAreRefused)
{
    const std::string good = importwire::encode(sampleImport());
    std::string otherVersion = good;
    // Bytes 0 to 3 are the magic and 4 to 7 the version, so this changes the version alone.
    otherVersion[4] = 9;
    // Eight equal bytes read the same in either byte order, about 9.2e18, so the claimed length
    // has to be checked against the bytes that are left.
    std::string hugeName = good;
    // The name's length, right after the magic and the version: claims far more than is there.
    for (int i = 8; i < 16; ++i)
        hugeName[static_cast<std::size_t>(i)] = '\x7f';
    // The last case is a complete import with one byte too many: reading everything successfully
    // is not enough, the stream has to end there too.
    const std::string cases[] = {"", "not an import at all", otherVersion, hugeName, good + "x"};
    for (const std::string& bytes : cases) {
        UserModelImport back;
        std::string why;
        EXPECT_FALSE(importwire::decode(bytes, back, why)) << bytes.size() << " bytes";
    }
}

// The writer lists the bone map in the order of its names; a stream that lists them otherwise
// (or names one twice) is not one of ours.
TEST(ImportWire, BonesOutOfTheOrderOfTheirNamesAreRefused)
{
    UserModelImport import;
    import.model.imported = true;
    import.model.boneCount = 2;
    import.model.boneBindings["ab"] = BoneBinding {0, glm::mat4(1.0f)};
    import.model.boneBindings["ba"] = BoneBinding {1, glm::mat4(1.0f)};
    const std::string bytes = importwire::encode(import);
    UserModelImport back;
    std::string why;
    // The untouched stream has to pass first, so that a refusal below can only come from the
    // changed name.
    ASSERT_TRUE(importwire::decode(bytes, back, why)) << why;

    // With "ab" listed first, a second "ab" is a repeat and "aa" sorts before it; each name has to
    // be strictly greater than the one before.
    for (const char* second : {"ab", "aa"}) {
        std::string damaged = bytes;
        const std::size_t at = damaged.find("ba");
        ASSERT_NE(at, std::string::npos);
        // The new name is as long as the old one, so the stored lengths and all that follows stay
        // right.
        damaged.replace(at, 2, second);
        EXPECT_FALSE(importwire::decode(damaged, back, why)) << second;
    }
}

} // namespace
