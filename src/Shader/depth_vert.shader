#version 450 core
// Directional shadow pass: depth only, skinned like the lit pass.
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aTexCoords;
layout(location = 3) in vec3 aTangent;
layout(location = 4) in vec3 aBitangent;
layout(location = 5) in ivec4 aBoneIds;
layout(location = 6) in vec4 aWeights;

const int MAX_BONES = 100;

uniform mat4 lightSpaceMatrix;
uniform mat4 modelMatrix;
uniform int isAnimated;
#if defined(BONE_BUFFER)
// A skin of more joints than the array takes reads them from a storage buffer.
layout(std430, binding = 1) readonly buffer BoneMatrices {
    mat4 boneMatrices[];
};
#else
uniform mat4 boneMatrices[MAX_BONES];
#endif

vec4 skinnedPosition()
{
    vec4 rest = vec4(aPos, 1.0);
    if (isAnimated != 1)
        return rest;
    vec4 blended = vec4(0.0);
    float total = 0.0;
    for (int i = 0; i < 4; ++i) {
        int bone = aBoneIds[i];
#if defined(BONE_BUFFER)
        if (bone < 0 || bone >= boneMatrices.length())
#else
        if (bone < 0 || bone >= MAX_BONES)
#endif
            continue;
        blended += boneMatrices[bone] * rest * aWeights[i];
        total += aWeights[i];
    }
    return total > 0.0 ? blended : rest;
}

void main()
{
    gl_Position = lightSpaceMatrix * modelMatrix * skinnedPosition();
}
