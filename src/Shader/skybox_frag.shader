#version 450 core
in vec3 direction;

uniform samplerCube skybox;

out vec4 fragColor;

void main()
{
    fragColor = texture(skybox, direction);
}
