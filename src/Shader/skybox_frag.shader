#version 450 core
// The sky's colour in the direction of the cube's vertex.
in vec3 direction;

uniform samplerCube skybox;

out vec4 fragColor;

void main()
{
    fragColor = texture(skybox, direction);
}
