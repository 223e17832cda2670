#version 450 core
// The sky's colour in the direction of the cube's vertex.
in vec3 direction;

uniform samplerCube skybox;

out vec4 fragColor;

void main()
{
    fragColor = texture(skybox, direction);
#if defined(DEBUG_VIEW_OVERDRAW)
    fragColor = vec4(1.0 / 255.0);
#elif defined(DEBUG_VIEW) && !defined(DEBUG_VIEW_ALBEDO)
    // The sky has nothing to show in the other views.
    fragColor = vec4(0.0, 0.0, 0.0, 1.0);
#endif
}
