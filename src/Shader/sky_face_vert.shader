#version 450 core
// One triangle over the whole target, with no vertex buffer: the sky-light programs shade
// every texel of a cube face or of the BRDF table.
void main()
{
    const vec2 corners[3] = vec2[3](vec2(-1.0, -1.0), vec2(3.0, -1.0), vec2(-1.0, 3.0));
    gl_Position = vec4(corners[gl_VertexID], 0.0, 1.0);
}
