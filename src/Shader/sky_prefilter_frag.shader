#version 450 core
// One texel of one level of the specular cube: the radiance seen through the GGX lobe of the
// level's roughness around the texel's direction, taking the view along the normal. Each sample
// reads the radiance mip whose texels cover the sample's share of the lobe, so a few samples
// give a smooth result.
out vec4 fragColor;

uniform samplerCube radiance;
uniform float radianceSize; // texels across a face of the radiance cube's base level
uniform float size;         // texels across a face of this level
uniform float roughness;
uniform uint samples;

vec3 skyFaceDirection(int face, vec2 st);
vec2 skyHammersley(uint i, uint count);
vec3 skySampleGGX(vec2 xi, float roughness);

void main()
{
    vec2 st = gl_FragCoord.xy / size * 2.0 - 1.0;
    vec3 N = normalize(skyFaceDirection(gl_Layer, st));
    if (roughness <= 0.0) {
        fragColor = vec4(textureLod(radiance, N, max(log2(radianceSize / size), 0.0)).rgb, 1.0);
        return;
    }
    vec3 up = abs(N.z) < 0.999 ? vec3(0.0, 0.0, 1.0) : vec3(1.0, 0.0, 0.0);
    vec3 tangent = normalize(cross(up, N));
    vec3 bitangent = cross(N, tangent);
    float a2 = roughness * roughness * roughness * roughness;
    float texelSolidAngle = 4.0 * 3.14159265359 / (6.0 * radianceSize * radianceSize);
    vec3 sum = vec3(0.0);
    float weight = 0.0;
    for (uint i = 0u; i < samples; ++i) {
        vec3 h = skySampleGGX(skyHammersley(i, samples), roughness);
        vec3 H = tangent * h.x + bitangent * h.y + N * h.z;
        vec3 L = 2.0 * dot(N, H) * H - N;
        float NdotL = dot(N, L);
        if (NdotL <= 0.0)
            continue;
        // With the view along the normal the density of L is D / 4.
        float d = h.z * h.z * (a2 - 1.0) + 1.0;
        float pdf = a2 / (3.14159265359 * d * d) / 4.0;
        float sampleSolidAngle = 1.0 / (float(samples) * pdf + 1e-6);
        float lod = max(0.5 * log2(sampleSolidAngle / texelSolidAngle) + 1.0, 0.0);
        sum += textureLod(radiance, L, lod).rgb * NdotL;
        weight += NdotL;
    }
    fragColor = vec4(sum / max(weight, 1e-6), 1.0);
}
