#version 450 core
// Terrain control points: flat grid positions and heightmap coordinates, passed on untouched;
// the evaluation stage displaces them.
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aTexCoord;

out vec2 vertexTexCoord;

void main()
{
    gl_Position = vec4(aPos, 1.0);
    vertexTexCoord = aTexCoord;
}
