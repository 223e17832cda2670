#version 450 core
// Overlay lines: world-space end points with a colour each.
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aColour;

uniform mat4 viewProjMatrix;

out vec3 lineColour;

void main()
{
    lineColour = aColour;
    gl_Position = viewProjMatrix * vec4(aPos, 1.0);
}
