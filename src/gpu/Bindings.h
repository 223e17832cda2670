#pragma once

// Texture units, vertex attribute locations and uniform array sizes shared by the C++ side
// and the GLSL sources under src/Shader/ (which declare the same numbers explicitly).
namespace bindings {

// Material textures of a mesh take units from 0 upward, in the order of its texture list.
constexpr unsigned firstMaterialUnit = 0;

// Terrain program units.
constexpr unsigned terrainHeightMapUnit = 0;
constexpr unsigned terrainRockDiffuseUnit = 1;
constexpr unsigned terrainRockNormalUnit = 2;
constexpr unsigned terrainGrassDiffuseUnit = 3;
constexpr unsigned terrainGrassNormalUnit = 4;
constexpr unsigned terrainSnowDiffuseUnit = 5;
constexpr unsigned terrainSnowNormalUnit = 6;
constexpr unsigned terrainShadowMapUnit = 7;

// The sky's cube map.
constexpr unsigned skyboxUnit = 0;

// Shadow maps during the lit pass.
constexpr unsigned directionalShadowUnit = 10;
constexpr unsigned pointShadowUnit = 11;

// The sky as light, bound once at start-up and left there (src/Shader/sky_light_frag.shader
// declares the same units): the irradiance's coefficients, the specular cube prefiltered by
// roughness, the split-sum table.
constexpr unsigned skyIrradianceUnit = 12;
constexpr unsigned skySpecularUnit = 13;
constexpr unsigned skyBrdfLutUnit = 14;

// The shadow map preview reads one map at a time on this unit and keeps the sun's depth range
// in this shader storage binding; it hands both back as it found them.
constexpr unsigned shadowPreviewUnit = 0;
constexpr unsigned shadowPreviewRangeBinding = 0;

// Model vertex attributes (the Vertex record).
constexpr unsigned attribPosition = 0;
constexpr unsigned attribNormal = 1;
constexpr unsigned attribTexCoords = 2;
constexpr unsigned attribTangent = 3;
constexpr unsigned attribBitangent = 4;
constexpr unsigned attribBoneIds = 5;
constexpr unsigned attribWeights = 6;
// A user model's vertex colours, from a buffer of their own beside the vertex record.
constexpr unsigned attribColor = 7;

// Terrain control points and the sky cube.
constexpr unsigned terrainAttribPosition = 0;
constexpr unsigned terrainAttribTexCoord = 1;
constexpr unsigned skyboxAttribPosition = 0;

// Uniform arrays.
constexpr int maxBoneMatrices = 100;
// A skin of more bones is drawn by the programs' variants that read the bone matrices from the
// shader storage buffer on this binding, as many as it has up to the second number.
constexpr unsigned boneMatrixBinding = 1;
constexpr int maxBufferBoneMatrices = 65536;
constexpr int cubeFaceCount = 6;

// Far plane of the point light's cube projection, also sent as "farPlane".
constexpr float pointShadowFarPlane = 25.0f;
// The lighting program discards a fragment whose diffuse alpha is under this (its variant with
// NO_ALPHA_CUT does not).
constexpr float alphaCut = 0.1f;

} // namespace bindings
