/*
 * Turns an Assimp material into the factors a user's model is lit with. The two helpers write to
 * the caller's variable only when the key is present and its value is finite, so the value set
 * before each call is the fallback. Base colour is settled first, then metallic and roughness,
 * from which the specular strength and shininess follow, then emission and the alpha mode.
 */
#include "model/UserMaterial.h"

#include "model/MaterialRules.h"

#include <assimp/GltfMaterial.h>
#include <assimp/material.h>

#include <algorithm>
#include <cmath>

namespace {

// One infinite or NaN component refuses the whole colour; no partial value reaches the caller.
bool readColor(const aiMaterial& material, const char* key, unsigned type, unsigned index, glm::vec4& color)
{
    aiColor4D value;
    if (aiGetMaterialColor(&material, key, type, index, &value) != AI_SUCCESS)
        return false;
    const glm::vec4 read(value.r, value.g, value.b, value.a);
    for (int c = 0; c < 4; ++c)
        if (!std::isfinite(read[c]))
            return false;
    color = read;
    return true;
}

bool readFloat(const aiMaterial& material, const char* key, unsigned type, unsigned index, float& value)
{
    float read = 0.0f;
    if (aiGetMaterialFloatArray(&material, key, type, index, &read, nullptr) != AI_SUCCESS || !std::isfinite(read))
        return false;
    value = read;
    return true;
}

} // namespace

UserMaterial readUserMaterial(const aiMaterial& material, bool hasDiffuseMap, bool hasEmissionMap)
{
    UserMaterial result;
    glm::vec4 base(1.0f);
    // A base colour counts even beside a diffuse map and keeps its alpha. A diffuse colour is
    // tried only without a map.
    if (readColor(material, AI_MATKEY_BASE_COLOR, base))
        result.factors.baseColorFactor = glm::clamp(base, glm::vec4(0.0f), glm::vec4(1.0f));
    else if (!hasDiffuseMap && readColor(material, AI_MATKEY_COLOR_DIFFUSE, base)) {
        // A diffuse colour's fourth component is no opacity (COLLADA files write 0 there for
        // opaque colours, which the cut would take away whole); only a base colour's alpha is.
        base.a = 1.0f;
        result.factors.baseColorFactor = glm::clamp(base, glm::vec4(0.0f), glm::vec4(1.0f));
    }

    float metallic = 0.0f;
    float roughness = 1.0f;
    const bool hasMetallic = readFloat(material, AI_MATKEY_METALLIC_FACTOR, metallic);
    const bool hasRoughness = readFloat(material, AI_MATKEY_ROUGHNESS_FACTOR, roughness);
    result.factors.metallicFactor = materialrules::unitFactor(hasMetallic ? metallic : 0.0f, 0.0f);
    result.factors.roughnessFactor = materialrules::unitFactor(roughness, 1.0f);
    float scale = 1.0f;
    if (readFloat(material, AI_MATKEY_GLTF_TEXTURE_SCALE(aiTextureType_NORMALS, 0), scale))
        result.factors.normalScale = scale;
    float occlusion = 1.0f;
    // The ambient occlusion slot is asked only when the lightmap slot gives no finite strength.
    if (readFloat(material, AI_MATKEY_GLTF_TEXTURE_STRENGTH(aiTextureType_LIGHTMAP, 0), occlusion)
        || readFloat(material, AI_MATKEY_GLTF_TEXTURE_STRENGTH(aiTextureType_AMBIENT_OCCLUSION, 0), occlusion))
        result.factors.occlusionStrength = materialrules::unitFactor(occlusion, 1.0f);
    int twoSided = 1;
    if (aiGetMaterialInteger(&material, AI_MATKEY_TWOSIDED, &twoSided) == AI_SUCCESS)
        result.factors.doubleSided = twoSided != 0;
    // One of the two factors is enough. The missing one takes its default, so metallic 0.5 alone
    // is passed on with roughness 1.
    if (hasMetallic || hasRoughness) {
        result.factors.specularStrength = materialrules::specularStrength(metallic, roughness);
        result.hasShininess = true;
        result.shininess = materialrules::shininessFromRoughness(roughness);
    }

    glm::vec4 emissive(0.0f);
    const bool hasEmissiveColor = readColor(material, AI_MATKEY_COLOR_EMISSIVE, emissive);
    // KHR_materials_emissive_strength arrives as the emissive intensity.
    float intensity = 1.0f;
    // A negative intensity counts as 1; zero is kept and puts the glow out.
    if (!readFloat(material, AI_MATKEY_EMISSIVE_INTENSITY, intensity) || intensity < 0.0f)
        intensity = 1.0f;
    // Emissive 0.5 at intensity 4 glows at 2. The limit is per channel, so a very bright colour
    // can shift in hue.
    const glm::vec3 glow = glm::min(glm::max(glm::vec3(emissive) * intensity, glm::vec3(0.0f)), glm::vec3(1.0e4f));
    // A black emissive colour therefore silences the map, while a missing colour shows it
    // unscaled, whatever the intensity.
    if (hasEmissionMap)
        result.factors.emissiveFactor = hasEmissiveColor ? glow : glm::vec3(1.0f);
    else if (glow != glm::vec3(0.0f)) {
        result.factors.emissiveFactor = glow;
        result.needsWhiteEmission = true;
    }

    aiString alphaMode;
    if (aiGetMaterialString(&material, AI_MATKEY_GLTF_ALPHAMODE, &alphaMode) == AI_SUCCESS) {
        // NaN tells alphaCutoff that the file gives no cutoff; readFloat cannot return one from
        // the file, as it refuses NaN.
        float cutoff = NAN;
        readFloat(material, AI_MATKEY_GLTF_ALPHACUTOFF, cutoff);
        result.factors.alphaCutoff = materialrules::alphaCutoff(alphaMode.C_Str(), cutoff);
        result.factors.alphaMode = materialrules::alphaModeOf(alphaMode.C_Str());
    }
    return result;
}
