#version 450 core
// Sends every triangle to the faces of the layered depth cube map it can reach: a triangle
// wholly beyond one side of a face's frustum would be clipped away there anyway. Face i also
// takes viewport i, whose scissor holds the face's redraw to the region that changed.
layout(triangles) in;
layout(triangle_strip, max_vertices = 18) out;

uniform mat4 shadowMatrices[6];

out vec4 worldPosition;

void main()
{
    for (int face = 0; face < 6; ++face) {
        vec4 a = shadowMatrices[face] * gl_in[0].gl_Position;
        vec4 b = shadowMatrices[face] * gl_in[1].gl_Position;
        vec4 c = shadowMatrices[face] * gl_in[2].gl_Position;
        bvec3 beyondHigh = bvec3(uvec3(greaterThan(a.xyz, vec3(a.w))) & uvec3(greaterThan(b.xyz, vec3(b.w)))
            & uvec3(greaterThan(c.xyz, vec3(c.w))));
        bvec3 beyondLow = bvec3(uvec3(lessThan(a.xyz, vec3(-a.w))) & uvec3(lessThan(b.xyz, vec3(-b.w)))
            & uvec3(lessThan(c.xyz, vec3(-c.w))));
        if (any(beyondHigh) || any(beyondLow))
            continue;
        gl_Layer = face;
        gl_ViewportIndex = face;
        worldPosition = gl_in[0].gl_Position;
        gl_Position = a;
        EmitVertex();
        gl_Layer = face;
        gl_ViewportIndex = face;
        worldPosition = gl_in[1].gl_Position;
        gl_Position = b;
        EmitVertex();
        gl_Layer = face;
        gl_ViewportIndex = face;
        worldPosition = gl_in[2].gl_Position;
        gl_Position = c;
        EmitVertex();
        EndPrimitive();
    }
}
