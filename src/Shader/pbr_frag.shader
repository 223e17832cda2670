#version 450 core
// Opened models: the glTF metallic-roughness BRDF in linear light under the town's sun and lamp,
// both shadowed by their maps; the result is encoded to sRGB before it is written.
in VertexOut {
    vec3 worldPos;
    vec2 texCoords;
    vec3 normal;
    vec3 tangent;
    vec3 bitangent;
} fin;
in vec4 vertexColor;

struct Material {
    sampler2D diffuseTexture; // base colour, sRGB: sampled as linear
    sampler2D normalTexture;
    sampler2D emissionTexture; // sRGB: sampled as linear
    sampler2D metallicRoughnessTexture; // blue metal, green roughness
    sampler2D occlusionTexture; // red
    float shininess;
};

struct DirLight {
    vec3 direction;
    vec3 color;
    vec3 ambient;
    vec3 diffuse;
    vec3 specular;
};

struct PointLight {
    vec3 position;
    vec3 color;
    vec3 ambient;
    vec3 diffuse;
    vec3 specular;
    vec3 attenuation; // constant, linear, quadratic
};

uniform Material material;
uniform int hasNormalMap;
uniform int hasEmission;
uniform int hasMetallicRoughnessMap = 0;
uniform int hasOcclusionMap = 0;
uniform DirLight dirLight;
uniform PointLight pointLight;
uniform vec3 viewPos;
uniform mat4 lightSpaceMatrix;
uniform sampler2D shadowMap;
uniform samplerCube pointShadowMap;
uniform float farPlane;
uniform int pointLightOn;
uniform int normalMappingOn;
uniform vec4 baseColorFactor = vec4(1.0);
uniform vec3 emissiveFactor = vec3(1.0);
uniform float alphaCutoff = 0.5;
uniform int hasVertexColors = 0;
uniform float metallicFactor = 1.0;
uniform float roughnessFactor = 1.0;
uniform float normalScale = 1.0;
uniform float occlusionStrength = 1.0;
// 0 opaque (alpha ignored), 1 mask, 2 blend.
uniform int alphaMode = 0;
// The Khronos PBR Neutral curve before the encoding.
uniform int toneMapping = 0;
#if defined(TECHNIQUE_SETTINGS)
// The technique settings a variant takes as uniforms; each default is the constant the default
// program is built with.
uniform float sunShadowBiasScale = 1.0;
uniform float lampShadowBiasScale = 1.0;
uniform float normalStrength = 1.0;
#endif

out vec4 fragColor;

const float PI = 3.14159265358979;

vec3 facingNormal()
{
    vec3 n = normalize(fin.normal);
    return gl_FrontFacing ? n : -n;
}

vec3 shadingNormal(vec3 n)
{
    if (hasNormalMap != 1 || normalMappingOn != 1)
        return n;
    vec3 t = fin.tangent - n * dot(n, fin.tangent);
    if (dot(t, t) < 1e-12)
        return n;
    t = normalize(t);
    vec3 b = cross(n, t);
    if (dot(b, fin.bitangent) < 0.0)
        b = -b;
    vec3 tangentNormal = texture(material.normalTexture, fin.texCoords).xyz * 2.0 - 1.0;
    tangentNormal.xy *= normalScale;
#if defined(TECHNIQUE_SETTINGS)
    tangentNormal.xy *= normalStrength;
#endif
    return normalize(mat3(t, b, n) * tangentNormal);
}

// The sun's and the lamp's shadow lookups, as the town's objects take them (their tap variants too).
float directionalVisibility(vec3 n, vec3 toSun)
{
    vec2 texelsAcross = vec2(textureSize(shadowMap, 0));
    float worldPerTexel = 2.0 / (length(vec3(lightSpaceMatrix[0][0], lightSpaceMatrix[1][0], lightSpaceMatrix[2][0]))
        * texelsAcross.x);
    float depthPerUnit = 0.5 * length(vec3(lightSpaceMatrix[0][2], lightSpaceMatrix[1][2], lightSpaceMatrix[2][2]));

    float cosTheta = clamp(dot(n, toSun), 0.05, 1.0);
    float slope = min(sqrt(1.0 - cosTheta * cosTheta) / cosTheta, 8.0);
    vec3 lookup = fin.worldPos + n * worldPerTexel * (1.0 - cosTheta + 0.5);
    vec4 lightSpace = lightSpaceMatrix * vec4(lookup, 1.0);
    vec3 projected = lightSpace.xyz / lightSpace.w * 0.5 + 0.5;
    if (projected.z > 1.0)
        return 1.0;
    float bias = depthPerUnit * worldPerTexel * (0.5 + 1.5 * slope);
#if defined(TECHNIQUE_SETTINGS)
    bias *= sunShadowBiasScale;
#endif

#if defined(SUN_SHADOW_TAPS_1)
    vec2 under = (floor(projected.xy * texelsAcross) + 0.5) / texelsAcross;
    return step(projected.z - bias, texture(shadowMap, under).r);
#elif defined(SUN_SHADOW_TAPS_4)
    return dot(step(vec4(projected.z - bias), textureGather(shadowMap, projected.xy)), vec4(0.25));
#elif defined(SUN_SHADOW_TAPS_16)
    vec2 texel = 1.0 / texelsAcross;
    vec4 reference = vec4(projected.z - bias);
    float lit = dot(step(reference, textureGather(shadowMap, projected.xy + vec2(-1.0, -1.0) * texel)), vec4(1.0))
        + dot(step(reference, textureGather(shadowMap, projected.xy + vec2(1.0, -1.0) * texel)), vec4(1.0))
        + dot(step(reference, textureGather(shadowMap, projected.xy + vec2(-1.0, 1.0) * texel)), vec4(1.0))
        + dot(step(reference, textureGather(shadowMap, projected.xy + vec2(1.0, 1.0) * texel)), vec4(1.0));
    return lit / 16.0;
#else
    vec2 centre = floor(projected.xy * texelsAcross);
    vec2 lowCorner = centre / texelsAcross;
    vec2 highCorner = (centre + 2.0) / texelsAcross;
    vec4 reference = vec4(projected.z - bias);
    vec4 lowLow = step(reference, textureGather(shadowMap, lowCorner));
    vec4 highLow = step(reference, textureGather(shadowMap, vec2(highCorner.x, lowCorner.y)));
    vec4 lowHigh = step(reference, textureGather(shadowMap, vec2(lowCorner.x, highCorner.y)));
    vec4 highHigh = step(reference, textureGather(shadowMap, highCorner));
    float lit = dot(lowLow, vec4(1.0)) + dot(highLow, vec4(1.0, 0.0, 0.0, 1.0))
        + dot(lowHigh, vec4(0.0, 0.0, 1.0, 1.0)) + highHigh.w;
    return lit / 9.0;
#endif
}

float pointVisibility(vec3 n)
{
    vec3 fromLamp = fin.worldPos - pointLight.position;
    float distance = length(fromLamp);
    if (distance <= 0.0)
        return 1.0;
    vec3 direction = fromLamp / distance;
    float cosTheta = clamp(dot(n, -direction), 0.05, 1.0);
    float slope = min(sqrt(1.0 - cosTheta * cosTheta) / cosTheta, 8.0);
    float texelSize = 2.0 * distance / float(textureSize(pointShadowMap, 0).x);
    float bias = texelSize * (1.5 + 2.0 * slope) + 0.01;
#if defined(TECHNIQUE_SETTINGS)
    bias *= lampShadowBiasScale;
#endif

#if defined(LAMP_SHADOW_TAPS_1)
    return step(distance - bias, texture(pointShadowMap, direction).r * farPlane);
#elif defined(LAMP_SHADOW_TAPS_16)
    vec3 magnitude = abs(direction);
    float major = max(magnitude.x, max(magnitude.y, magnitude.z));
    vec3 onFace = direction / major;
    float across = 2.0 / float(textureSize(pointShadowMap, 0).x);
    vec3 u = (magnitude.x == major ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0)) * across;
    vec3 v = (magnitude.z == major ? vec3(0.0, 1.0, 0.0) : vec3(0.0, 0.0, 1.0)) * across;
    vec4 reference = vec4(distance - bias);
    float lit = dot(step(reference, textureGather(pointShadowMap, onFace - u - v) * farPlane), vec4(1.0))
        + dot(step(reference, textureGather(pointShadowMap, onFace + u - v) * farPlane), vec4(1.0))
        + dot(step(reference, textureGather(pointShadowMap, onFace - u + v) * farPlane), vec4(1.0))
        + dot(step(reference, textureGather(pointShadowMap, onFace + u + v) * farPlane), vec4(1.0));
    return lit / 16.0;
#else
    vec4 stored = textureGather(pointShadowMap, direction) * farPlane;
    return dot(step(vec4(distance - bias), stored), vec4(0.25));
#endif
}

float lampAttenuation(float distance)
{
    return 1.0 / (pointLight.attenuation.x + pointLight.attenuation.y * distance
        + pointLight.attenuation.z * distance * distance);
}

// glTF 2.0's metallic-roughness BRDF times n.l: GGX distribution,
// height-correlated Smith visibility, Schlick Fresnel; Lambert for the part not reflected.
vec3 brdfTimesCosine(vec3 n, vec3 v, vec3 l, vec3 diffuseColor, vec3 f0, float roughness)
{
    float NdotL = clamp(dot(n, l), 0.0, 1.0);
    float NdotV = clamp(abs(dot(n, v)), 1e-4, 1.0);
    if (NdotL <= 0.0)
        return vec3(0.0);
    vec3 h = normalize(l + v);
    float NdotH = clamp(dot(n, h), 0.0, 1.0);
    float VdotH = clamp(dot(v, h), 0.0, 1.0);
    float alpha = roughness * roughness;
    float a2 = max(alpha * alpha, 1e-7);
    float d = NdotH * NdotH * (a2 - 1.0) + 1.0;
    float D = a2 / (PI * d * d);
    float V = 0.5 / (NdotL * sqrt(NdotV * NdotV * (1.0 - a2) + a2) + NdotV * sqrt(NdotL * NdotL * (1.0 - a2) + a2));
    vec3 F = f0 + (1.0 - f0) * pow(1.0 - VdotH, 5.0);
    return ((1.0 - F) * diffuseColor / PI + F * D * V) * NdotL;
}

#if defined(SKY_LIGHT)
// The town's sky as light (sky_light_frag.shader, linked beside this stage, declares the same
// table on the same unit).
vec3 skyDiffuse(vec3 n);
vec3 skySpecular(vec3 r, float roughness, float NdotV, vec3 F0);
layout(binding = 14) uniform sampler2D skyBrdfLut;

// The light that reaches the fragment from everywhere at once: the sky's radiance prefiltered by
// roughness through the split-sum table, and its diffuse irradiance over the diffuse colour for
// what the specular part leaves, so that a white surface under a uniform sky shows that sky.
vec3 ambientLight(vec3 n, vec3 v, vec3 diffuseColor, vec3 f0, float roughness)
{
    float NdotV = clamp(abs(dot(n, v)), 1e-4, 1.0);
    vec2 scaleBias = texture(skyBrdfLut, vec2(NdotV, clamp(roughness, 0.0, 1.0))).rg;
    vec3 specularShare = f0 * scaleBias.x + scaleBias.y;
    return diffuseColor * (1.0 - specularShare) * skyDiffuse(n) + skySpecular(reflect(-v, n), roughness, NdotV, f0);
}
#else
// Without the sky's light (a program built before any model brought it): the town's flat
// ambient (the sun's, and the lamp's by its distance), over the diffuse colour and, for the
// specular part, an analytic fit of the split-sum table.
vec3 ambientLight(vec3 n, vec3 v, vec3 diffuseColor, vec3 f0, float roughness)
{
    vec3 ambient = dirLight.color * dirLight.ambient;
    if (pointLightOn == 1)
        ambient += lampAttenuation(length(pointLight.position - fin.worldPos)) * pointLight.color * pointLight.ambient;
    float NdotV = clamp(abs(dot(n, v)), 0.0, 1.0);
    vec4 c0 = vec4(-1.0, -0.0275, -0.572, 0.022);
    vec4 c1 = vec4(1.0, 0.0425, 1.04, -0.04);
    vec4 r = roughness * c0 + c1;
    float a004 = min(r.x * r.x, exp2(-9.28 * NdotV)) * r.x + r.y;
    vec2 ab = vec2(-1.04, 1.04) * a004 + r.zw;
    return ambient * (diffuseColor + f0 * ab.x + ab.y);
}
#endif

// Khronos PBR Neutral: linear in, linear out, hue kept, highlights compressed towards white.
vec3 neutralToneMap(vec3 color)
{
    const float startCompression = 0.8 - 0.04;
    const float desaturation = 0.15;
    float x = min(color.r, min(color.g, color.b));
    float offset = x < 0.08 ? x - 6.25 * x * x : 0.04;
    color -= offset;
    float peak = max(color.r, max(color.g, color.b));
    if (peak < startCompression)
        return color;
    const float d = 1.0 - startCompression;
    float newPeak = 1.0 - d * d / (peak + d - startCompression);
    color *= newPeak / peak;
    float g = 1.0 - 1.0 / (desaturation * (peak - newPeak) + 1.0);
    return mix(color, vec3(newPeak), g);
}

vec3 encodeSrgb(vec3 linear)
{
    vec3 c = clamp(linear, 0.0, 1.0);
    return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c));
}

#if defined(DEBUG_VIEW)
vec3 debugRamp(float t)
{
    float x = clamp(t, 0.0, 1.0) * 4.0;
    return clamp(vec3(1.5 - abs(x - 3.0), 1.5 - abs(x - 2.0), 1.5 - abs(x - 1.0)), 0.0, 1.0);
}

// What a debug view shows of this fragment, as it is written (colours encoded as displayed,
// data channels as their values).
vec4 debugViewColour(vec4 albedo, vec3 geometryNormal, vec3 n, vec3 toSun, float metallic, float roughness,
    float occlusion, vec3 emission)
{
#if defined(DEBUG_VIEW_ALBEDO)
    return vec4(encodeSrgb(albedo.rgb), 1.0);
#elif defined(DEBUG_VIEW_NORMALS)
    return vec4(geometryNormal * 0.5 + 0.5, 1.0);
#elif defined(DEBUG_VIEW_SHADING_NORMALS)
    return vec4(n * 0.5 + 0.5, 1.0);
#elif defined(DEBUG_VIEW_SUN)
    float sun = dot(geometryNormal, toSun) > 0.0 ? directionalVisibility(geometryNormal, toSun) : 0.0;
    return vec4(vec3(sun), 1.0);
#elif defined(DEBUG_VIEW_LAMP)
    if (pointLightOn != 1)
        return vec4(0.0, 0.0, 0.0, 1.0);
    vec3 toLamp = pointLight.position - fin.worldPos;
    float lamp = dot(geometryNormal, toLamp) > 0.0 ? pointVisibility(geometryNormal) : 0.0;
    return vec4(vec3(lamp * lampAttenuation(length(toLamp))), 1.0);
#elif defined(DEBUG_VIEW_MIP)
    return vec4(debugRamp(textureQueryLod(material.diffuseTexture, fin.texCoords).x / 8.0), 1.0);
#elif defined(DEBUG_VIEW_OVERDRAW)
    return vec4(1.0 / 255.0);
#elif defined(DEBUG_VIEW_UV)
    return vec4(fract(fin.texCoords), 0.0, 1.0);
#elif defined(DEBUG_VIEW_METALLIC)
    return vec4(vec3(metallic), 1.0);
#elif defined(DEBUG_VIEW_ROUGHNESS)
    return vec4(vec3(roughness), 1.0);
#elif defined(DEBUG_VIEW_OCCLUSION)
    return vec4(vec3(occlusion), 1.0);
#elif defined(DEBUG_VIEW_EMISSION)
    return vec4(encodeSrgb(emission), 1.0);
#else
    return vec4(vec3(0.5), 1.0);
#endif
}
#endif

void main()
{
    vec4 albedo = texture(material.diffuseTexture, fin.texCoords) * baseColorFactor;
    if (hasVertexColors == 1)
        albedo *= vertexColor;
#ifndef NO_ALPHA_CUT
    if (alphaMode == 1 && albedo.a < alphaCutoff)
        discard;
#endif
    vec3 baseColor = albedo.rgb;
    float metallic = metallicFactor;
    float roughness = roughnessFactor;
    if (hasMetallicRoughnessMap == 1) {
        vec4 mr = texture(material.metallicRoughnessTexture, fin.texCoords);
        metallic *= mr.b;
        roughness *= mr.g;
    }
    metallic = clamp(metallic, 0.0, 1.0);
    roughness = clamp(roughness, 0.0, 1.0);
    float occlusion = 1.0;
    if (hasOcclusionMap == 1)
        occlusion = 1.0 + occlusionStrength * (texture(material.occlusionTexture, fin.texCoords).r - 1.0);

    vec3 diffuseColor = mix(baseColor, vec3(0.0), metallic);
    vec3 f0 = mix(vec3(0.04), baseColor, metallic);
    vec3 geometryNormal = facingNormal();
    vec3 n = shadingNormal(geometryNormal);
    vec3 v = normalize(viewPos - fin.worldPos);

    vec3 color = occlusion * ambientLight(n, v, diffuseColor, f0, roughness);

    // A punctual light's radiance is pi times the town's diffuse term, so that a white
    // dielectric seen head-on is as bright as a town surface under the same light.
    vec3 toSun = normalize(-dirLight.direction);
    if (dot(geometryNormal, toSun) > 0.0) {
        vec3 sun = PI * dirLight.color * dirLight.diffuse;
        color += directionalVisibility(geometryNormal, toSun) * sun
            * brdfTimesCosine(n, v, toSun, diffuseColor, f0, roughness);
    }
    if (pointLightOn == 1) {
        vec3 toLamp = pointLight.position - fin.worldPos;
        float distance = length(toLamp);
        toLamp /= max(distance, 1e-4);
        if (dot(geometryNormal, toLamp) > 0.0) {
            vec3 lamp = PI * pointLight.color * pointLight.diffuse * lampAttenuation(distance);
            color += pointVisibility(geometryNormal) * lamp * brdfTimesCosine(n, v, toLamp, diffuseColor, f0, roughness);
        }
    }

    vec3 emission = vec3(0.0);
    if (hasEmission == 1)
        emission = texture(material.emissionTexture, fin.texCoords).rgb * emissiveFactor;
    color += emission;

    if (toneMapping == 1)
        color = neutralToneMap(color);
    fragColor = vec4(encodeSrgb(color), alphaMode == 2 ? clamp(albedo.a, 0.0, 1.0) : 1.0);
#if defined(DEBUG_VIEW)
    fragColor = debugViewColour(albedo, geometryNormal, n, toSun, metallic, roughness, occlusion, emission);
#endif
}
