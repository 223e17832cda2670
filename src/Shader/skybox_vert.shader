#version 450 core
// The cube is drawn around the eye and pushed to the far plane (depth 1.0).
layout(location = 0) in vec3 aPos;

uniform mat4 view;
uniform mat4 projection;

out vec3 direction;

void main()
{
    direction = aPos;
    vec4 clip = projection * view * vec4(aPos, 1.0);
    gl_Position = clip.xyww;
}
