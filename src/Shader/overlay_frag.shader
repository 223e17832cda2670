#version 450 core
in vec3 lineColour;

out vec4 fragColor;

void main()
{
    fragColor = vec4(lineColour, 1.0);
}
