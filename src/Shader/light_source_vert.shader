#version 450 core
// A plain emitter program: it is built with the others but no pass draws with it.
layout(location = 0) in vec3 aPos;

uniform mat4 viewProjMatrix;
uniform mat4 modelMatrix;

void main()
{
    gl_Position = viewProjMatrix * modelMatrix * vec4(aPos, 1.0);
}
