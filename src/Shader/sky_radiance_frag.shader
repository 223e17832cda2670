#version 450 core
// The sky's cube at a smaller size as linear radiance: each texel the mean of taps x taps linear
// reads, each between four of the source's texels (an even box filter), decoded from sRGB first
// when the source is the sky (its texels are display colours), as they are when it is a mip
// above of the radiance itself.
out vec4 fragColor;

uniform samplerCube source;
uniform float size;
uniform int taps; // per side of a texel
uniform bool decode;

vec3 skyFaceDirection(int face, vec2 st);

vec3 linearFromSrgb(vec3 c)
{
    return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), greaterThan(c, vec3(0.04045)));
}

void main()
{
    vec3 sum = vec3(0.0);
    for (int y = 0; y < taps; ++y) {
        for (int x = 0; x < taps; ++x) {
            vec2 at = floor(gl_FragCoord.xy) + (vec2(x, y) + 0.5) / float(taps);
            vec3 colour = textureLod(source, skyFaceDirection(gl_Layer, at / size * 2.0 - 1.0), 0.0).rgb;
            sum += decode ? linearFromSrgb(clamp(colour, 0.0, 1.0)) : colour;
        }
    }
    fragColor = vec4(sum / float(taps * taps), 1.0);
}
