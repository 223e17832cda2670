/*
 * Turns one glTF material into the factors, texture list and coordinate choice that the mesh
 * reader uses. readMaterial looks the material up, passes its numbers through finiteOr and
 * materialrules, then asks textureEntry for each map in binding order. textureEntry follows
 * texture to image, and entryFor finds or adds the matching entry in model.textures, which the
 * materials read into that model share. The base colour map has to come first, because the later
 * maps' coordinates are compared with its own.
 */
#include "model/gltf/GltfMaterial.h"

#include "model/MaterialRules.h"
#include "model/gltf/GltfValue.h"

#include <algorithm>
#include <cmath>

namespace gltf {

namespace {

// A glowing factor large enough to wash out any light, not more: keeps the sum finite.
constexpr float maxEmission = 1.0e4f;

float finiteOr(double value, float fallback)
{
    // A double beyond float's range turns infinite in the cast, so the check comes after it.
    const float v = static_cast<float>(value);
    return std::isfinite(v) ? v : fallback;
}

std::size_t entryFor(ImportedModel& model, const std::string& path, const std::string& type,
    const std::vector<unsigned char>* bytes)
{
    // A path and type already listed give back the earlier position, and bytes is not looked at.
    // Positions stay right as the list grows, where pointers into it would not.
    for (std::size_t i = 0; i < model.textures.size(); ++i)
        // One image in two roles is two textures: a colour map is decoded from sRGB, a data map not.
        if (model.textures[i].path == path && model.textures[i].type == type)
            return i;
    ImportedTexture entry;
    entry.path = path;
    entry.type = type;
    if (bytes == nullptr) {
        entry.origin = ImportedTexture::Origin::White;
    } else {
        // A file that could not be read arrives empty: decoding fails and its line is printed.
        entry.origin = ImportedTexture::Origin::Embedded;
        entry.bytes = *bytes;
    }
    model.textures.push_back(std::move(entry));
    return model.textures.size() - 1;
}

// The bracketed name serves as the path, so white textures of one type share a single entry.
std::size_t white(ImportedModel& model, const std::string& type) { return entryFor(model, "(white " + type + ")", type, nullptr); }

// The image a texture shows, as an entry; false when the texture names none the file has.
bool textureEntry(const tinygltf::Model& gltf, int textureIndex, const std::string& type, ImportedModel& model,
    std::size_t& entry)
{
    // On false, entry keeps its old value, so callers must test the result before using it.
    if (textureIndex < 0 || static_cast<std::size_t>(textureIndex) >= gltf.textures.size())
        return false;
    const int source = gltf.textures[static_cast<std::size_t>(textureIndex)].source;
    if (source < 0 || static_cast<std::size_t>(source) >= gltf.images.size())
        return false;
    const tinygltf::Image& image = gltf.images[static_cast<std::size_t>(source)];
    // A data: URI or an image without a URI has no file name, so its index makes the key: image 3
    // becomes "*3" after the directory.
    const bool external = !image.uri.empty() && image.uri.compare(0, 5, "data:") != 0;
    const std::string path
        = model.directory + "/" + (external ? decodeUri(image.uri) : "*" + std::to_string(source));
    entry = entryFor(model, path, type, &image.image);
    return true;
}

TextureTransform transformOf(const tinygltf::ExtensionMap& extensions, int& texCoord)
{
    // texCoord comes in as the texture's own set and is replaced only when the extension gives a
    // number for it.
    TextureTransform transform;
    const tinygltf::Value* ext = extension(extensions, "KHR_texture_transform");
    if (ext == nullptr)
        return transform;
    const tinygltf::Value& offset = member(*ext, "offset");
    const tinygltf::Value& scale = member(*ext, "scale");
    // The fallbacks, 0 for offset and rotation and 1 for scale, leave that part of the coordinates
    // unchanged.
    transform.offset = glm::vec2(finiteOr(numberOr(element(offset, 0), 0), 0), finiteOr(numberOr(element(offset, 1), 0), 0));
    transform.scale = glm::vec2(finiteOr(numberOr(element(scale, 0), 1), 1), finiteOr(numberOr(element(scale, 1), 1), 1));
    transform.rotation = finiteOr(numberOr(member(*ext, "rotation"), 0), 0);
    const tinygltf::Value& set = member(*ext, "texCoord");
    if (set.IsNumber())
        texCoord = set.GetNumberAsInt();
    return transform;
}

} // namespace

std::string decodeUri(const std::string& uri)
{
    auto hex = [](char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < uri.size(); ++i) {
        // Both digits must be there, so "100%" is copied as it is. The text is gone over once:
        // "%2520" becomes "%20" and stays that way.
        if (uri[i] == '%' && i + 2 < uri.size() && hex(uri[i + 1]) >= 0 && hex(uri[i + 2]) >= 0) {
            out += static_cast<char>(hex(uri[i + 1]) * 16 + hex(uri[i + 2]));
            i += 2;
        } else {
            out += uri[i];
        }
    }
    return out;
}

PrimitiveMaterial readMaterial(const tinygltf::Model& gltf, int materialIndex, ImportedModel& model)
{
    PrimitiveMaterial result;
    // An unknown index reads this default-constructed material, so the rest of the method needs no
    // separate path.
    const tinygltf::Material fallback;
    const bool known = materialIndex >= 0 && static_cast<std::size_t>(materialIndex) < gltf.materials.size();
    const tinygltf::Material& material = known ? gltf.materials[static_cast<std::size_t>(materialIndex)] : fallback;
    const tinygltf::PbrMetallicRoughness& pbr = material.pbrMetallicRoughness;

    // A factor without exactly four channels is passed over and the default stays.
    if (pbr.baseColorFactor.size() == 4)
        for (int c = 0; c < 4; ++c)
            result.factors.baseColorFactor[c] = std::clamp(finiteOr(pbr.baseColorFactor[static_cast<std::size_t>(c)], 1.0f), 0.0f, 1.0f);
    const float metallic = finiteOr(pbr.metallicFactor, 1.0f);
    const float roughness = finiteOr(pbr.roughnessFactor, 1.0f);
    // These two rules take the factors before they are held to the unit range; unitFactor is
    // applied to the stored pair below.
    result.factors.specularStrength = materialrules::specularStrength(metallic, roughness);
    result.shininess = materialrules::shininessFromRoughness(roughness);
    // A cutoff that is not finite goes on as NAN, so no replacement number is chosen here.
    result.factors.alphaCutoff = materialrules::alphaCutoff(material.alphaMode, finiteOr(material.alphaCutoff, NAN));
    result.factors.alphaMode = materialrules::alphaModeOf(material.alphaMode);
    result.factors.metallicFactor = materialrules::unitFactor(metallic, 1.0f);
    result.factors.roughnessFactor = materialrules::unitFactor(roughness, 1.0f);
    result.factors.doubleSided = material.doubleSided;

    // Binding order: diffuse, normal, emission, metallic-roughness, occlusion.
    std::size_t entry = 0;
    const tinygltf::TextureInfo& base = pbr.baseColorTexture;
    if (textureEntry(gltf, base.index, "diffuseTexture", model, entry)) {
        result.textures.push_back(entry);
        result.baseColorSet = base.texCoord;
        // Must follow the line above, because a texCoord in the extension overrides the texture's
        // own.
        result.baseColorTransform = transformOf(base.extensions, result.baseColorSet);
    } else {
        // With this, textures[0] is a diffuse entry whether or not the material has an image for
        // it.
        result.textures.push_back(white(model, "diffuseTexture"));
    }
    // set is a copy, so an override in the other map's extension affects this comparison alone.
    // Base set 0 against a normal map on set 1 gives true, as does the same set with another
    // transform.
    auto differs = [&](int set, const tinygltf::ExtensionMap& extensions) {
        const TextureTransform transform = transformOf(extensions, set);
        return set != result.baseColorSet || !(transform == result.baseColorTransform);
    };
    if (textureEntry(gltf, material.normalTexture.index, "normalTexture", model, entry)) {
        result.textures.push_back(entry);
        result.factors.normalScale = finiteOr(material.normalTexture.scale, 1.0f);
        result.otherMapsDiffer |= differs(material.normalTexture.texCoord, material.normalTexture.extensions);
    }

    float strength = 1.0f;
    // A strength that is not finite counts as 1, a negative one as 0.
    if (const tinygltf::Value* ext = extension(material.extensions, "KHR_materials_emissive_strength"))
        strength = std::max(finiteOr(numberOr(member(*ext, "emissiveStrength"), 1.0), 1.0f), 0.0f);
    glm::vec3 glow(0.0f);
    // Each channel is clamped after the multiplication: 0.5 at strength 4 gives 2, and a product
    // that overflows to infinity ends at maxEmission.
    if (material.emissiveFactor.size() == 3)
        for (int c = 0; c < 3; ++c)
            glow[c] = std::clamp(finiteOr(material.emissiveFactor[static_cast<std::size_t>(c)], 0.0f) * strength, 0.0f, maxEmission);
    const bool hasEmissionMap = textureEntry(gltf, material.emissiveTexture.index, "emissionTexture", model, entry);
    if (hasEmissionMap) {
        result.textures.push_back(entry);
        result.factors.emissiveFactor = glow;
        result.otherMapsDiffer |= differs(material.emissiveTexture.texCoord, material.emissiveTexture.extensions);
    } else if (glow != glm::vec3(0.0f)) {
        result.factors.emissiveFactor = glow;
        // A glow without a map gets a white texture to go with its factor; with neither map nor
        // glow, no emission entry is added.
        result.textures.push_back(white(model, "emissionTexture"));
    }
    // Blue is metal, green roughness; the occlusion map's red darkens the ambient light only.
    if (textureEntry(gltf, pbr.metallicRoughnessTexture.index, "metallicRoughnessTexture", model, entry)) {
        result.textures.push_back(entry);
        result.otherMapsDiffer |= differs(pbr.metallicRoughnessTexture.texCoord, pbr.metallicRoughnessTexture.extensions);
    }
    if (textureEntry(gltf, material.occlusionTexture.index, "occlusionTexture", model, entry)) {
        result.textures.push_back(entry);
        result.factors.occlusionStrength = materialrules::unitFactor(finiteOr(material.occlusionTexture.strength, 1.0f), 1.0f);
        result.otherMapsDiffer |= differs(material.occlusionTexture.texCoord, material.occlusionTexture.extensions);
    }
    // The mesh reader joins this number to TEXCOORD_ to find the attribute, so a negative set
    // becomes 0.
    if (result.baseColorSet < 0)
        result.baseColorSet = 0;
    return result;
}

} // namespace gltf
