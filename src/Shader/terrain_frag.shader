#version 450 core
// Rock, grass and snow blended by height and slope with their normal maps, lit by the fixed
// light and shadowed by the sun's depth map with a filtered comparison.
//
// Written for software rasterisers too: llvmpipe runs every texture fetch of a shader whatever
// the branches, and a filtered fetch from a compressed layer costs about 20 ms a frame at
// 800 x 800. So there are no branches around fetches, the layers are read with one mip level
// (bilinear at the rounded level of detail, half the price of trilinear; the level comes from
// the derivatives rather than from a query), the shadow is read with gathers (four texels for
// the price of one fetch) and the ground's normal comes from the evaluation stage.
in vec3 worldPos;
in vec2 heightCoord;
in vec3 vertexNormal;

uniform sampler2D heightMap;
uniform sampler2D rockDiffuse;
uniform sampler2D rockNormal;
uniform sampler2D grassDiffuse;
uniform sampler2D grassNormal;
uniform sampler2D snowDiffuse;
uniform sampler2D snowNormal;
uniform sampler2D shadowMap;
uniform mat4 lightSpaceMatrix;
uniform vec3 lightDir; // toward the light
uniform vec3 viewPos;  // a fixed viewing direction for the highlights
#if defined(TECHNIQUE_SETTINGS)
// The technique settings a variant takes as uniforms; each default is the constant the default
// program is built with.
uniform float groundShadowBiasScale = 1.0;
uniform float normalStrength = 1.0;
// The ground's share of light whatever faces the sun, and the sun's colour over its default one.
uniform float groundAmbient = 0.3;
uniform vec3 groundSunTint = vec3(1.0);
#endif

out vec4 fragColor;
#if defined(DEBUG_VIEW_TESSELLATION)
in float patchLevel;
#endif

// World units between neighbouring heightmap pixels.
const float pixelSpacing = 0.5;
// One layer tile per this many world units.
const float tileSize = 8.0;

// Share of the sun's light that reaches this point: 1 lit, 0 in shadow. Sixteen depth
// comparisons from four gathers (1, 4 or 9 in the GROUND_SHADOW_TAPS_ variants). The ground is not in the depth map itself; the comparison
// point is moved along the normal and biased more on slopes turned from the light, so that
// what stands on the ground shadows it without the ground shadowing itself.
float sunVisibility(vec3 n, vec3 toLight)
{
    float facing = clamp(dot(n, toLight), 0.0, 1.0);
    vec3 offsetPos = worldPos + n * (0.05 + 0.15 * (1.0 - facing));
    vec4 lightSpace = lightSpaceMatrix * vec4(offsetPos, 1.0);
    vec3 projected = lightSpace.xyz / lightSpace.w * 0.5 + 0.5;
    float bias = mix(0.002, 0.0005, facing);
#if defined(TECHNIQUE_SETTINGS)
    bias *= groundShadowBiasScale;
#endif
    vec2 texel = 1.0 / vec2(textureSize(shadowMap, 0));
    vec4 reference = vec4(projected.z - bias);
#if defined(GROUND_SHADOW_TAPS_1)
    // The one texel under the point (the map is read nearest).
    vec2 size = vec2(textureSize(shadowMap, 0));
    float lit = step(reference.x, texture(shadowMap, (floor(projected.xy * size) + 0.5) / size).r);
#elif defined(GROUND_SHADOW_TAPS_4)
    // One gather: the 2 x 2 texels around the point.
    float lit = dot(step(reference, textureGather(shadowMap, projected.xy)), vec4(0.25));
#elif defined(GROUND_SHADOW_TAPS_9)
    // The 3 x 3 texels around the one under the point (c), from four gathers on texel corners,
    // each returning one 2 x 2 block: c-1..c and c+1..c+2 on each axis, the c+2 row and column
    // left out. A gather returns texels (i0, j1), (i1, j1), (i1, j0), (i0, j0).
    vec2 size = vec2(textureSize(shadowMap, 0));
    vec2 centre = floor(projected.xy * size);
    vec2 lowCorner = centre / size;
    vec2 highCorner = (centre + 2.0) / size;
    vec4 lowLow = step(reference, textureGather(shadowMap, lowCorner));
    vec4 highLow = step(reference, textureGather(shadowMap, vec2(highCorner.x, lowCorner.y)));
    vec4 lowHigh = step(reference, textureGather(shadowMap, vec2(lowCorner.x, highCorner.y)));
    vec4 highHigh = step(reference, textureGather(shadowMap, highCorner));
    float lit = (dot(lowLow, vec4(1.0)) + dot(highLow, vec4(1.0, 0.0, 0.0, 1.0))
        + dot(lowHigh, vec4(0.0, 0.0, 1.0, 1.0)) + highHigh.w) / 9.0;
#else
    float lit = 0.0;
    lit += dot(step(reference, textureGather(shadowMap, projected.xy + vec2(-1.0, -1.0) * texel)), vec4(0.25));
    lit += dot(step(reference, textureGather(shadowMap, projected.xy + vec2(1.0, -1.0) * texel)), vec4(0.25));
    lit += dot(step(reference, textureGather(shadowMap, projected.xy + vec2(-1.0, 1.0) * texel)), vec4(0.25));
    lit += dot(step(reference, textureGather(shadowMap, projected.xy + vec2(1.0, 1.0) * texel)), vec4(0.25));
    lit *= 0.25;
#endif
    // Beyond the light's volume nothing casts a shadow.
    bool outside = lightSpace.w <= 0.0 || projected.z > 1.0 || any(lessThan(projected.xy, vec2(0.0)))
        || any(greaterThan(projected.xy, vec2(1.0)));
    return outside ? 1.0 : lit;
}

// The level of detail the sampler would choose for a layer here, rounded to a whole level:
// computed from the screen derivatives rather than queried, which costs llvmpipe a fetch.
float wholeLevel(sampler2D map, vec2 dx, vec2 dy)
{
    vec2 size = vec2(textureSize(map, 0));
    vec2 alongX = dx * size;
    vec2 alongY = dy * size;
    float footprint = max(dot(alongX, alongX), dot(alongY, alongY));
    return floor(0.5 * log2(max(footprint, 1e-20)) + 0.5);
}

// Tangent-space normal of a layer: the one texel under uv at a whole mip level, unfiltered.
// One texel instead of four bilinear ones (each decoded from its compressed block) keeps the
// three normal layers cheap; at the level chosen a texel is about a pixel wide, and the
// lighting of the ground smooths what filtering would have.
vec3 layerNormal(sampler2D map, vec2 uv, float level)
{
    int lod = int(clamp(level, 0.0, float(max(textureQueryLevels(map) - 1, 0))));
    ivec2 size = textureSize(map, lod);
    ivec2 texel = ivec2(floor(fract(uv) * vec2(size)));
    vec3 stored = texelFetch(map, texel, lod).xyz;
    // A layer without an image reads black, which no normal map holds: it stands for a flat
    // layer, not for (-1, -1, -1), which would turn the ground from the light.
    return dot(stored, stored) > 0.0 ? stored * 2.0 - 1.0 : vec3(0.0, 0.0, 1.0);
}

#if defined(DEBUG_VIEW)
// The debug views' colour ramp: 0 dark blue, through cyan, green and yellow, to 1 dark red.
vec3 debugRamp(float t)
{
    float x = clamp(t, 0.0, 1.0) * 4.0;
    return clamp(vec3(1.5 - abs(x - 3.0), 1.5 - abs(x - 2.0), 1.5 - abs(x - 1.0)), 0.0, 1.0);
}

// The level a layer is read at, within the levels it has.
float levelRead(sampler2D map, float level)
{
    return clamp(level, 0.0, float(max(textureQueryLevels(map) - 1, 0)));
}
#endif

void main()
{
    vec3 n = normalize(vertexNormal);
    vec2 tiling = worldPos.xz / tileSize;

    // Grass on the low flats, snow on the heights, rock on steep slopes and in between.
    float slope = 1.0 - n.y;
    float height = worldPos.y;
    float steep = smoothstep(0.2, 0.45, slope);
    float snowLine = smoothstep(-44.0, -32.0, height);
    float rockBand = smoothstep(-64.0, -50.0, height) * (1.0 - snowLine);
    float rockWeight = max(steep * (1.0 - 0.6 * snowLine), rockBand * 0.7);
    float snowWeight = snowLine * (1.0 - steep * 0.5);
    float grassWeight = max(1.0 - rockWeight - snowWeight, 0.0);
    float total = rockWeight + snowWeight + grassWeight;
    rockWeight /= total;
    snowWeight /= total;
    grassWeight /= total;

    vec2 tilingDx = dFdx(tiling);
    vec2 tilingDy = dFdy(tiling);
    float rockLevel = wholeLevel(rockDiffuse, tilingDx, tilingDy);
    float grassLevel = wholeLevel(grassDiffuse, tilingDx, tilingDy);
    float snowLevel = wholeLevel(snowDiffuse, tilingDx, tilingDy);
    vec3 albedo = textureLod(rockDiffuse, tiling, rockLevel).rgb * rockWeight
        + textureLod(grassDiffuse, tiling, grassLevel).rgb * grassWeight
        + textureLod(snowDiffuse, tiling, snowLevel).rgb * snowWeight;
    vec3 detail = layerNormal(rockNormal, tiling, rockLevel) * rockWeight
        + layerNormal(grassNormal, tiling, grassLevel) * grassWeight
        + layerNormal(snowNormal, tiling, snowLevel) * snowWeight;
#if defined(TECHNIQUE_SETTINGS)
    // 0 leaves the ground's own normal, 1 the layers'.
    detail.xy *= normalStrength;
#endif

    // Layer normals are in the tangent frame of the tiling: u along +x, v along +z.
    vec3 tangent = normalize(vec3(n.y, -n.x, 0.0));
    vec3 bitangent = normalize(cross(tangent, n));
    // Layers that cancel out leave no direction: the ground normal alone then.
    vec3 shadingNormal = dot(detail, detail) > 1e-4
        ? normalize(tangent * detail.x + bitangent * detail.y + n * max(detail.z, 0.2))
        : n;

    vec3 toLight = normalize(lightDir);
    float diffuse = max(dot(shadingNormal, toLight), 0.0);
    vec3 halfway = normalize(toLight + normalize(viewPos));
    float specular = pow(max(dot(shadingNormal, halfway), 0.0), 32.0) * 0.15 * snowWeight;
    float visible = sunVisibility(n, toLight);
#if defined(TECHNIQUE_SETTINGS)
    vec3 color = groundSunTint * (albedo * (groundAmbient + 0.7 * diffuse * visible) + vec3(specular * visible));
#else
    vec3 color = albedo * (0.3 + 0.7 * diffuse * visible) + vec3(specular * visible);
#endif
    fragColor = vec4(color, 1.0);
#if defined(DEBUG_VIEW_ALBEDO)
    fragColor = vec4(albedo, 1.0);
#elif defined(DEBUG_VIEW_NORMALS)
    fragColor = vec4(n * 0.5 + 0.5, 1.0);
#elif defined(DEBUG_VIEW_SHADING_NORMALS)
    fragColor = vec4(shadingNormal * 0.5 + 0.5, 1.0);
#elif defined(DEBUG_VIEW_SUN)
    fragColor = vec4(vec3(visible), 1.0);
#elif defined(DEBUG_VIEW_LAYERS)
    fragColor = vec4(rockWeight, grassWeight, snowWeight, 1.0);
#elif defined(DEBUG_VIEW_TESSELLATION)
    fragColor = vec4(debugRamp(patchLevel / 64.0), 1.0);
#elif defined(DEBUG_VIEW_MIP)
    float levelShown = levelRead(rockDiffuse, rockLevel) * rockWeight + levelRead(grassDiffuse, grassLevel) * grassWeight
        + levelRead(snowDiffuse, snowLevel) * snowWeight;
    fragColor = vec4(debugRamp(levelShown / 8.0), 1.0);
#elif defined(DEBUG_VIEW_OVERDRAW)
    // Blended additively into the window: one step of an 8-bit channel per fragment.
    fragColor = vec4(1.0 / 255.0);
#elif defined(DEBUG_VIEW_UV)
    fragColor = vec4(fract(tiling), 0.0, 1.0);
#elif defined(DEBUG_VIEW)
    // The lamp does not light the ground.
    fragColor = vec4(0.0, 0.0, 0.0, 1.0);
#endif
}
