#version 450 core
// The sky's cube at half its size as linear radiance: sampled between four texels (an even
// box filter), its display colours decoded from sRGB.
out vec4 fragColor;

uniform samplerCube source;
uniform int face;
uniform float size;

vec3 skyFaceDirection(int face, vec2 st);

vec3 linearFromSrgb(vec3 c)
{
    return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), greaterThan(c, vec3(0.04045)));
}

void main()
{
    vec2 st = gl_FragCoord.xy / size * 2.0 - 1.0;
    vec3 colour = textureLod(source, skyFaceDirection(face, st), 0.0).rgb;
    fragColor = vec4(linearFromSrgb(clamp(colour, 0.0, 1.0)), 1.0);
}
