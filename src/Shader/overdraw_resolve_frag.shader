#version 450 core
// Turns the fragment counts that the overdraw view blended into the window (one 8-bit step per
// fragment) into the ramp, and draws the legend in the bottom-left corner: a swatch for each
// count from 0 to rampTop, its number written on it; the last stands for rampTop and more.
uniform sampler2D counts;
uniform int rampTop;

out vec4 fragColor;

const ivec2 legendCorner = ivec2(8, 8);
const int swatchSize = 24;
// Digits 0 to 9, 3 x 5 cells, the top row in the highest three bits.
const int digitGlyphs[10] = int[10](0x7B6F, 0x2C97, 0x73E7, 0x73CF, 0x5BC9, 0x79CF, 0x79EF, 0x7249, 0x7BEF, 0x7BCF);
const int glyphScale = 3;

vec3 debugRamp(float t)
{
    float x = clamp(t, 0.0, 1.0) * 4.0;
    return clamp(vec3(1.5 - abs(x - 3.0), 1.5 - abs(x - 2.0), 1.5 - abs(x - 1.0)), 0.0, 1.0);
}

vec3 countColour(int count)
{
    if (count <= 0)
        return vec3(0.0);
    return debugRamp(float(min(count, rampTop) - 1) / float(rampTop - 1));
}

// Whether the digit covers this cell of its swatch (cell from the swatch's bottom-left corner).
bool digitCovers(int digit, ivec2 cell)
{
    ivec2 glyphCorner = ivec2((swatchSize - 3 * glyphScale) / 2, (swatchSize - 5 * glyphScale) / 2);
    ivec2 glyphCell = (cell - glyphCorner) / glyphScale;
    if (any(lessThan(cell - glyphCorner, ivec2(0))) || glyphCell.x > 2 || glyphCell.y > 4)
        return false;
    // Cell rows count up from the bottom, glyph rows down from the top.
    int bit = glyphCell.y * 3 + (2 - glyphCell.x);
    return ((digitGlyphs[digit] >> bit) & 1) != 0;
}

void main()
{
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    ivec2 inLegend = pixel - legendCorner;
    if (all(greaterThanEqual(inLegend, ivec2(0))) && inLegend.x < swatchSize * (rampTop + 1)
        && inLegend.y < swatchSize) {
        int count = inLegend.x / swatchSize;
        vec3 swatch = countColour(count);
        float brightness = dot(swatch, vec3(0.3, 0.6, 0.1));
        vec3 ink = brightness < 0.45 ? vec3(1.0) : vec3(0.0);
        fragColor = vec4(digitCovers(min(count, 9), ivec2(inLegend.x % swatchSize, inLegend.y)) ? ink : swatch, 1.0);
        return;
    }
    int count = int(round(texelFetch(counts, pixel, 0).r * 255.0));
    fragColor = vec4(countColour(count), 1.0);
}
