#include "model/UserMaterial.h"

#include "model/MaterialRules.h"

#include <assimp/GltfMaterial.h>
#include <assimp/material.h>

#include <algorithm>
#include <cmath>

namespace {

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
    if (hasMetallic || hasRoughness) {
        result.factors.specularStrength = materialrules::specularStrength(metallic, roughness);
        result.hasShininess = true;
        result.shininess = materialrules::shininessFromRoughness(roughness);
    }

    glm::vec4 emissive(0.0f);
    const bool hasEmissiveColor = readColor(material, AI_MATKEY_COLOR_EMISSIVE, emissive);
    const glm::vec3 glow = glm::max(glm::vec3(emissive), glm::vec3(0.0f));
    if (hasEmissionMap)
        result.factors.emissiveFactor = hasEmissiveColor ? glow : glm::vec3(1.0f);
    else if (glow != glm::vec3(0.0f)) {
        result.factors.emissiveFactor = glow;
        result.needsWhiteEmission = true;
    }

    aiString alphaMode;
    if (aiGetMaterialString(&material, AI_MATKEY_GLTF_ALPHAMODE, &alphaMode) == AI_SUCCESS) {
        float cutoff = NAN;
        readFloat(material, AI_MATKEY_GLTF_ALPHACUTOFF, cutoff);
        result.factors.alphaCutoff = materialrules::alphaCutoff(alphaMode.C_Str(), cutoff);
    }
    return result;
}
