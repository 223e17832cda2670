#version 450 core
// Tessellation levels of one 4-point patch from its distance to the camera.
layout(vertices = 4) out;

in vec2 vertexTexCoord[];
out vec2 controlTexCoord[];

uniform mat4 model;
uniform mat4 view;
uniform vec3 cameraPos;
uniform float minDistance;
uniform float maxDistance;
uniform float minTessLevel;
uniform float maxTessLevel;

float levelAt(vec3 point)
{
    float d = clamp((distance(point, cameraPos) - minDistance) / (maxDistance - minDistance), 0.0, 1.0);
    return max(mix(maxTessLevel, minTessLevel, d), 1.0);
}

void main()
{
    gl_out[gl_InvocationID].gl_Position = gl_in[gl_InvocationID].gl_Position;
    controlTexCoord[gl_InvocationID] = vertexTexCoord[gl_InvocationID];

    if (gl_InvocationID == 0) {
        // Edge levels depend only on the edge's own midpoint, so neighbours agree and no crack opens.
        vec3 p0 = (model * gl_in[0].gl_Position).xyz;
        vec3 p1 = (model * gl_in[1].gl_Position).xyz;
        vec3 p2 = (model * gl_in[2].gl_Position).xyz;
        vec3 p3 = (model * gl_in[3].gl_Position).xyz;
        gl_TessLevelOuter[0] = levelAt(0.5 * (p0 + p2));
        gl_TessLevelOuter[1] = levelAt(0.5 * (p0 + p1));
        gl_TessLevelOuter[2] = levelAt(0.5 * (p1 + p3));
        gl_TessLevelOuter[3] = levelAt(0.5 * (p2 + p3));
        gl_TessLevelInner[0] = max(gl_TessLevelOuter[1], gl_TessLevelOuter[3]);
        gl_TessLevelInner[1] = max(gl_TessLevelOuter[0], gl_TessLevelOuter[2]);
    }
}
