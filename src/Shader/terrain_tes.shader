#version 450 core
// Places each generated point on the heightmap: red channel x 100 - 100.
layout(quads, fractional_even_spacing, ccw) in;

in vec2 controlTexCoord[];

uniform sampler2D heightMap;
uniform mat4 model;
uniform mat4 view;
uniform mat4 projection;

out vec3 worldPos;
out vec2 heightCoord;

void main()
{
    float u = gl_TessCoord.x;
    float v = gl_TessCoord.y;
    // Control points 0, 1 run along x at the patch's first z; 2, 3 along x at its second z.
    vec2 uv = mix(mix(controlTexCoord[0], controlTexCoord[1], u), mix(controlTexCoord[2], controlTexCoord[3], u), v);
    vec4 p = mix(mix(gl_in[0].gl_Position, gl_in[1].gl_Position, u), mix(gl_in[2].gl_Position, gl_in[3].gl_Position, u), v);
    p.y = texture(heightMap, uv).r * 100.0 - 100.0;

    vec4 world = model * p;
    worldPos = world.xyz;
    heightCoord = uv;
    gl_Position = projection * view * world;
}
