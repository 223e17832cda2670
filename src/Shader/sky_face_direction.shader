#version 450 core
// The direction through a point of a cube face, st in [-1, 1] across the face with t along
// its rows (the cube-map selection rules run backwards). Built into the sky-light programs as
// one more stage of whichever kind they are.
vec3 skyFaceDirection(int face, vec2 st)
{
    switch (face) {
    case 0: return vec3(1.0, -st.y, -st.x);
    case 1: return vec3(-1.0, -st.y, st.x);
    case 2: return vec3(st.x, 1.0, st.y);
    case 3: return vec3(st.x, -1.0, -st.y);
    case 4: return vec3(st.x, -st.y, 1.0);
    default: return vec3(-st.x, -st.y, -1.0);
    }
}

// GGX importance sampling around +z, the same sequence the CPU's split sum uses.
vec2 skyHammersley(uint i, uint count)
{
    return vec2(float(i) / float(count), float(bitfieldReverse(i)) * 2.3283064365386963e-10);
}

vec3 skySampleGGX(vec2 xi, float roughness)
{
    float a = roughness * roughness;
    float phi = 6.28318530718 * xi.x;
    float cosTheta = sqrt((1.0 - xi.y) / (1.0 + (a * a - 1.0) * xi.y));
    float sinTheta = sqrt(max(0.0, 1.0 - cosTheta * cosTheta));
    return vec3(cos(phi) * sinTheta, sin(phi) * sinTheta, cosTheta);
}
