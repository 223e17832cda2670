#version 450 core
// Stores the distance to the light, scaled to [0, 1] by the cube projection's far plane.
in vec4 worldPosition;

uniform vec3 lightPos;
uniform float farPlane;

void main()
{
    gl_FragDepth = length(worldPosition.xyz - lightPos) / farPlane;
}
