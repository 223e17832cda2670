#version 450 core
// The one triangle once on each of a cube level's six faces (the layers of the target), in
// one draw: a software GL pays for each draw far more than for the vertices.
layout(triangles, invocations = 6) in;
layout(triangle_strip, max_vertices = 3) out;

void main()
{
    for (int i = 0; i < 3; ++i) {
        gl_Position = gl_in[i].gl_Position;
        gl_Layer = gl_InvocationID;
        EmitVertex();
    }
    EndPrimitive();
}
