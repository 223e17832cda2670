#version 450 core
// Lit model pass: world position and tangent frame per vertex,
// skinned by the bone matrices when the object is animated.
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aTexCoords;
layout(location = 3) in vec3 aTangent;
layout(location = 4) in vec3 aBitangent;
layout(location = 5) in ivec4 aBoneIds;
layout(location = 6) in vec4 aWeights;
layout(location = 7) in vec4 aColor; // a user model's vertex colours, where it has them

const int MAX_BONES = 100;

uniform mat4 viewProjMatrix;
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

out VertexOut {
    vec3 worldPos;
    vec2 texCoords;
    vec3 normal;
    vec3 tangent;
    vec3 bitangent;
} vout;
out vec4 vertexColor;

mat4 skinMatrix()
{
    if (isAnimated != 1)
        return mat4(1.0);
    mat4 blended = mat4(0.0);
    float total = 0.0;
    for (int i = 0; i < 4; ++i) {
        int bone = aBoneIds[i];
#if defined(BONE_BUFFER)
        if (bone < 0 || bone >= boneMatrices.length())
#else
        if (bone < 0 || bone >= MAX_BONES)
#endif
            continue;
        blended += boneMatrices[bone] * aWeights[i];
        total += aWeights[i];
    }
    return total > 0.0 ? blended : mat4(1.0);
}

void main()
{
    mat4 toWorld = modelMatrix * skinMatrix();
    // Weights that do not sum to one leave their sum in w; the vertex is drawn at xyz / w, and
    // it must be lit and shadow-tested there too.
    vec4 world = toWorld * vec4(aPos, 1.0);
    world /= world.w;
    mat3 normalMatrix = transpose(inverse(mat3(toWorld)));

    vout.worldPos = world.xyz;
    vout.texCoords = aTexCoords;
    vertexColor = aColor;
    vout.normal = normalMatrix * aNormal;
    vout.tangent = mat3(toWorld) * aTangent;
    vout.bitangent = mat3(toWorld) * aBitangent;
    gl_Position = viewProjMatrix * world;
}
