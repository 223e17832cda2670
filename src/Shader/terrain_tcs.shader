#version 450 core
// Tessellation levels of one four-point patch from the size its edges take on screen, capped at
// maxTessLevel and faded with the distance settings; patches outside the view get level 0.
layout(vertices = 4) out;

in vec2 vertexTexCoord[];
out vec2 controlTexCoord[];

uniform sampler2D heightMap;
uniform mat4 model;
uniform mat4 view;
uniform mat4 projection;
uniform vec3 cameraPos; // y is the camera's height above the ground, not its world height
uniform float minDistance;
uniform float maxDistance;
uniform float minTessLevel;
uniform float maxTessLevel;

// Segments across the full screen height that an edge spanning it would get: about one
// segment per 20 pixels at 800 pixels high. Finer levels cost llvmpipe more in vertex work and
// in partly covered pixel blocks than they add to the ground's outline.
#if defined(TECHNIQUE_SETTINGS)
uniform float segmentsPerScreenHeight = 40.0;
#else
const float segmentsPerScreenHeight = 40.0;
#endif
// Ground heights lie between these (red 0 and red 1 of the heightmap).
const float lowestGround = -100.0;
const float highestGround = 0.0;
// The fade toward the far distance keeps at least this share of the screen-size level, so
// that far mountains keep their outline.
const float farShare = 0.5;

vec2 mapCoord(vec2 uv)
{
    // Clamped to texel centres: the map repeats, and its far edge must not blend with the near one.
    vec2 halfTexel = 0.5 / vec2(textureSize(heightMap, 0));
    return clamp(uv, halfTexel, 1.0 - halfTexel);
}

vec3 groundPoint(int i)
{
    vec3 p = gl_in[i].gl_Position.xyz;
    p.y = textureLod(heightMap, mapCoord(vertexTexCoord[i]), 0.0).r * 100.0 - 100.0;
    return (model * vec4(p, 1.0)).xyz;
}

// Depends only on the edge's two end points, so the two patches sharing an edge agree on its
// level and no crack opens between them.
float edgeLevel(vec3 a, vec3 b, vec3 flatA, vec3 flatB)
{
    vec3 centre = 0.5 * (a + b);
    float viewDistance = max(length((view * vec4(centre, 1.0)).xyz), 1e-3);
    // Diameter of the edge's bounding sphere on screen, in units of the screen height; the
    // sphere does not change with the camera's rotation, so turning does not change levels.
    float onScreen = distance(a, b) * projection[1][1] / viewDistance * 0.5;
    float level = onScreen * segmentsPerScreenHeight;

    float range = max(maxDistance - minDistance, 1e-3);
    float fade = clamp((distance(0.5 * (flatA + flatB), cameraPos) - minDistance) / range, 0.0, 1.0);
    level *= mix(1.0, farShare, fade);
    // Never below 1 for a visible patch: a level of 0 would discard it.
    return max(min(level, maxTessLevel), max(minTessLevel, 1.0));
}

bool outsideView(vec3 boxMin, vec3 boxMax)
{
    mat4 toClip = projection * view * model;
    vec4 corners[8];
    for (int k = 0; k < 8; ++k) {
        vec3 corner = vec3((k & 1) != 0 ? boxMax.x : boxMin.x, (k & 2) != 0 ? boxMax.y : boxMin.y,
            (k & 4) != 0 ? boxMax.z : boxMin.z);
        corners[k] = toClip * vec4(corner, 1.0);
    }
    // Outside when every corner lies beyond the same clip plane (in homogeneous space, which
    // also holds for corners behind the eye).
    for (int plane = 0; plane < 6; ++plane) {
        int axis = plane / 2;
        float side = (plane % 2 == 0) ? 1.0 : -1.0;
        bool allOut = true;
        for (int k = 0; k < 8; ++k)
            allOut = allOut && side * corners[k][axis] > corners[k].w;
        if (allOut)
            return true;
    }
    return false;
}

void main()
{
    gl_out[gl_InvocationID].gl_Position = gl_in[gl_InvocationID].gl_Position;
    controlTexCoord[gl_InvocationID] = vertexTexCoord[gl_InvocationID];

    if (gl_InvocationID == 0) {
        vec3 flat0 = gl_in[0].gl_Position.xyz;
        vec3 flat3 = gl_in[3].gl_Position.xyz;
        vec3 boxMin = vec3(min(flat0.x, flat3.x), lowestGround, min(flat0.z, flat3.z));
        vec3 boxMax = vec3(max(flat0.x, flat3.x), highestGround, max(flat0.z, flat3.z));
        if (outsideView(boxMin, boxMax)) {
            gl_TessLevelOuter[0] = 0.0;
            gl_TessLevelOuter[1] = 0.0;
            gl_TessLevelOuter[2] = 0.0;
            gl_TessLevelOuter[3] = 0.0;
            gl_TessLevelInner[0] = 0.0;
            gl_TessLevelInner[1] = 0.0;
            return;
        }

        vec3 p0 = groundPoint(0);
        vec3 p1 = groundPoint(1);
        vec3 p2 = groundPoint(2);
        vec3 p3 = groundPoint(3);
        vec3 f0 = gl_in[0].gl_Position.xyz;
        vec3 f1 = gl_in[1].gl_Position.xyz;
        vec3 f2 = gl_in[2].gl_Position.xyz;
        vec3 f3 = gl_in[3].gl_Position.xyz;
        // Outer 0: edge u = 0 (points 0, 2); 1: v = 0 (0, 1); 2: u = 1 (1, 3); 3: v = 1 (2, 3).
        gl_TessLevelOuter[0] = edgeLevel(p0, p2, f0, f2);
        gl_TessLevelOuter[1] = edgeLevel(p0, p1, f0, f1);
        gl_TessLevelOuter[2] = edgeLevel(p1, p3, f1, f3);
        gl_TessLevelOuter[3] = edgeLevel(p2, p3, f2, f3);
        gl_TessLevelInner[0] = max(gl_TessLevelOuter[1], gl_TessLevelOuter[3]);
        gl_TessLevelInner[1] = max(gl_TessLevelOuter[0], gl_TessLevelOuter[2]);
    }
}
