#version 450 core
// The sky's diffuse light as nine spherical-harmonic coefficients: one work group sums the
// radiance cube's texels of one level, each weighted by its solid angle, and stores each
// coefficient already convolved with the cosine lobe and divided by pi, so that a white sky
// gives 1 in every direction.
layout(local_size_x = 256) in;

layout(rgba32f) uniform writeonly image2D coefficients;
uniform samplerCube radiance;
uniform float level;
uniform int size; // texels across a face at that level

vec3 skyFaceDirection(int face, vec2 st);

shared vec4 partial[256];

void basis(vec3 n, out float y[9])
{
    y[0] = 0.282095;
    y[1] = 0.488603 * n.y;
    y[2] = 0.488603 * n.z;
    y[3] = 0.488603 * n.x;
    y[4] = 1.092548 * n.x * n.y;
    y[5] = 1.092548 * n.y * n.z;
    y[6] = 0.315392 * (3.0 * n.z * n.z - 1.0);
    y[7] = 1.092548 * n.x * n.z;
    y[8] = 0.546274 * (n.x * n.x - n.y * n.y);
}

void main()
{
    uint id = gl_LocalInvocationIndex;
    int perFace = size * size;
    vec3 sums[9];
    for (int k = 0; k < 9; ++k)
        sums[k] = vec3(0.0);
    float weightSum = 0.0;
    for (int i = int(id); i < 6 * perFace; i += 256) {
        int face = i / perFace;
        int inFace = i - face * perFace;
        vec2 st = (vec2(inFace % size, inFace / size) + 0.5) / float(size) * 2.0 - 1.0;
        vec3 n = normalize(skyFaceDirection(face, st));
        float w = 1.0 / pow(1.0 + dot(st, st), 1.5);
        vec3 L = textureLod(radiance, n, level).rgb * w;
        float y[9];
        basis(n, y);
        for (int k = 0; k < 9; ++k)
            sums[k] += L * y[k];
        weightSum += w;
    }
    // The cosine lobe's bands over pi: 1, 2/3, 1/4.
    const float band[9] = float[9](1.0, 2.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0, 0.25, 0.25, 0.25, 0.25, 0.25);
    for (int k = 0; k < 9; ++k) {
        partial[id] = vec4(sums[k], weightSum);
        barrier();
        for (uint stride = 128u; stride > 0u; stride >>= 1u) {
            if (id < stride)
                partial[id] += partial[id + stride];
            barrier();
        }
        if (id == 0u) {
            // The weights' sum stands for the whole sphere's 4 pi.
            vec4 total = partial[0];
            imageStore(coefficients, ivec2(k, 0), vec4(total.rgb * (4.0 * 3.14159265359 / total.a) * band[k], 1.0));
        }
        barrier();
    }
}
