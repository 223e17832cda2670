#version 450 core
// The split-sum table: the scale (red) and bias (green) of F0 in the GGX lobe's integral for
// a white sky, NdotV across and roughness up, each at its texel's middle.
out vec2 fragColor;

uniform float size;
uniform uint samples;

vec2 skyHammersley(uint i, uint count);
vec3 skySampleGGX(vec2 xi, float roughness);

float smithSchlick(float NdotV, float NdotL, float roughness)
{
    float k = roughness * roughness / 2.0;
    return NdotV / (NdotV * (1.0 - k) + k) * (NdotL / (NdotL * (1.0 - k) + k));
}

void main()
{
    float NdotV = gl_FragCoord.x / size;
    float roughness = gl_FragCoord.y / size;
    vec3 V = vec3(sqrt(max(0.0, 1.0 - NdotV * NdotV)), 0.0, NdotV);
    vec2 sum = vec2(0.0);
    for (uint i = 0u; i < samples; ++i) {
        vec3 H = skySampleGGX(skyHammersley(i, samples), roughness);
        vec3 L = 2.0 * dot(V, H) * H - V;
        float NdotL = max(L.z, 0.0);
        float NdotH = max(H.z, 0.0);
        float VdotH = max(dot(V, H), 0.0);
        if (NdotL <= 0.0)
            continue;
        float visibility = smithSchlick(NdotV, NdotL, roughness) * VdotH / (NdotH * NdotV);
        float fresnel = pow(1.0 - VdotH, 5.0);
        sum += vec2((1.0 - fresnel) * visibility, fresnel * visibility);
    }
    fragColor = sum / float(samples);
}
