#version 450 core
// The sky as light for a program that links this file as one more fragment stage and declares
//   vec3 skyDiffuse(vec3 n);
//   vec3 skySpecular(vec3 r, float roughness, float NdotV, vec3 F0);
// The three textures stay bound on their units (the same numbers as the C++ side's).
layout(binding = 12) uniform sampler2D skyIrradianceSH; // 9 x 1: the coefficients, convolved and over pi
layout(binding = 13) uniform samplerCube skySpecularMap; // a roughness per mip, 0 to 1
layout(binding = 14) uniform sampler2D skyBrdfLut;       // F0 scale and bias by (NdotV, roughness)

// The sky's irradiance on a surface facing n (unit length) over pi: a white sky gives 1, so a
// Lambertian surface's ambient is this times its diffuse colour.
vec3 skyDiffuse(vec3 n)
{
    vec3 e = texelFetch(skyIrradianceSH, ivec2(0, 0), 0).rgb * 0.282095;
    e += texelFetch(skyIrradianceSH, ivec2(1, 0), 0).rgb * (0.488603 * n.y);
    e += texelFetch(skyIrradianceSH, ivec2(2, 0), 0).rgb * (0.488603 * n.z);
    e += texelFetch(skyIrradianceSH, ivec2(3, 0), 0).rgb * (0.488603 * n.x);
    e += texelFetch(skyIrradianceSH, ivec2(4, 0), 0).rgb * (1.092548 * n.x * n.y);
    e += texelFetch(skyIrradianceSH, ivec2(5, 0), 0).rgb * (1.092548 * n.y * n.z);
    e += texelFetch(skyIrradianceSH, ivec2(6, 0), 0).rgb * (0.315392 * (3.0 * n.z * n.z - 1.0));
    e += texelFetch(skyIrradianceSH, ivec2(7, 0), 0).rgb * (1.092548 * n.x * n.z);
    e += texelFetch(skyIrradianceSH, ivec2(8, 0), 0).rgb * (0.546274 * (n.x * n.x - n.y * n.y));
    return max(e, vec3(0.0));
}

// The sky's specular light along the reflected direction r for a GGX surface of this
// perceptual roughness, NdotV and F0 (split sum: prefiltered radiance times F0 * scale + bias).
vec3 skySpecular(vec3 r, float roughness, float NdotV, vec3 F0)
{
    float lod = clamp(roughness, 0.0, 1.0) * float(textureQueryLevels(skySpecularMap) - 1);
    vec3 prefiltered = textureLod(skySpecularMap, r, lod).rgb;
    vec2 scaleBias = texture(skyBrdfLut, vec2(clamp(NdotV, 0.0, 1.0), clamp(roughness, 0.0, 1.0))).rg;
    return prefiltered * (F0 * scaleBias.x + scaleBias.y);
}
