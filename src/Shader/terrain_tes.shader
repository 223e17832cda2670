#version 450 core
// Places each generated point on the heightmap: red channel x 100 - 100, the height the
// CPU-side ground query reports.
layout(quads, fractional_even_spacing, ccw) in;

in vec2 controlTexCoord[];

uniform sampler2D heightMap;
uniform mat4 model;
uniform mat4 view;
uniform mat4 projection;

out vec3 worldPos;
out vec2 heightCoord;
out vec3 vertexNormal;
#if defined(DEBUG_VIEW_TESSELLATION)
out float patchLevel;
#endif

// World units between neighbouring heightmap pixels.
const float pixelSpacing = 0.5;

float groundAt(vec2 uv, float level)
{
    return textureLod(heightMap, clamp(uv, vec2(0.0), vec2(1.0)), level).r * 100.0 - 100.0;
}

void main()
{
    float u = gl_TessCoord.x;
    float v = gl_TessCoord.y;
    // Control points 0, 1 run along x at the patch's first z; 2, 3 along x at its second z.
    vec2 uv = mix(mix(controlTexCoord[0], controlTexCoord[1], u), mix(controlTexCoord[2], controlTexCoord[3], u), v);
    vec4 p = mix(mix(gl_in[0].gl_Position, gl_in[1].gl_Position, u), mix(gl_in[2].gl_Position, gl_in[3].gl_Position, u), v);

    // Clamped to texel centres: the map repeats, and its far edge must not blend with the near one.
    vec2 halfTexel = 0.5 / vec2(textureSize(heightMap, 0));
    vec2 mapUv = clamp(uv, halfTexel, 1.0 - halfTexel);
    p.y = textureLod(heightMap, mapUv, 0.0).r * 100.0 - 100.0;

    // The ground's normal here from central differences on a mip level of the map that matches
    // the spacing of the generated points: no finer than two pixels, which smooths the steps of
    // the 8-bit heights, and never finer than the points, so far normals do not alias.
    vec2 patchPixels = abs(controlTexCoord[3] - controlTexCoord[0]) * vec2(textureSize(heightMap, 0));
    float pixelsPerSegment = max(patchPixels.x, patchPixels.y) / max(max(gl_TessLevelInner[0], gl_TessLevelInner[1]), 1.0);
    float level = max(1.0, log2(pixelsPerSegment));
    vec2 texel = exp2(level) * 2.0 * halfTexel;
    float left = groundAt(mapUv - vec2(texel.x, 0.0), level);
    float right = groundAt(mapUv + vec2(texel.x, 0.0), level);
    float near = groundAt(mapUv - vec2(0.0, texel.y), level);
    float far = groundAt(mapUv + vec2(0.0, texel.y), level);
    float spacing = exp2(level) * pixelSpacing;
    vertexNormal = mat3(model) * vec3(left - right, 2.0 * spacing, near - far);

    vec4 world = model * p;
    worldPos = world.xyz;
    heightCoord = mapUv;
    gl_Position = projection * view * world;
#if defined(DEBUG_VIEW_TESSELLATION)
    patchLevel = max(gl_TessLevelInner[0], gl_TessLevelInner[1]);
#endif
}
