/*
 * Turns texture coordinates into surface samples: colour, specular, height and, for lit surfaces,
 * glow. A builder captures its settings in a function, which is then called with u and v for a
 * point. Patterned surfaces scale u and v to a grid, where the whole part picks a cell and the
 * fraction a place in it, and smooth masks made from noise or distance blend the materials.
 * Builders also nest: one paints over another's result, and atlas routes a point to one of several
 * surfaces.
 */
#include "Materials.h"

#include "Noise.h"

#include <glm/common.hpp>

#include <cmath>
#include <memory>

namespace assetgen {
namespace surfaces {

namespace {

constexpr float pi = 3.14159265358979f;

// Shade scales the colour alone, and nothing is clamped here, so channels may exceed 1. Glow keeps
// its defaults until the caller sets it.
SurfaceSample colourSample(const glm::vec3& c, float shade, float spec, float height)
{
    SurfaceSample s;
    s.r = c.r * shade;
    s.g = c.g * shade;
    s.b = c.b * shade;
    s.specular = spec;
    s.height = height;
    return s;
}

float fract(float x)
{
    return x - std::floor(x);
}

// Distance (in cell units) to the nearest edge of a unit cell.
float edgeDistance(float x, float y)
{
    return std::min(std::min(x, 1.0f - x), std::min(y, 1.0f - y));
}

} // namespace

SurfaceFunction plaster(const glm::vec3& colour, std::uint32_t seed)
{
    return [=](float u, float v) {
        const float blotch = fbm(u * 6.0f, v * 6.0f, 6, 4, seed);
        const float grain = fbm(u * 96.0f, v * 96.0f, 96, 2, seed + 3u);
        // The second factor limits stains to v above 0.3 and lets them grow towards v = 1, where
        // they darken the wall by up to a quarter.
        const float stain = smoothstep(0.6f, 0.85f, fbm(u * 3.0f, v * 3.0f, 3, 3, seed + 5u)) * smoothstep(0.3f, 1.0f, v);
        const float shade = (0.86f + 0.18f * blotch + 0.08f * grain) * (1.0f - 0.25f * stain);
        return colourSample(colour, shade, 0.06f + 0.04f * grain, 0.5f * blotch + 0.5f * grain);
    };
}

SurfaceFunction stoneBlocks(const glm::vec3& colour, int rows, int perRow, std::uint32_t seed)
{
    return [=](float u, float v) {
        const float fy = v * rows;
        const int row = static_cast<int>(std::floor(fy));
        // Odd rows shift by half a block for a running bond. An even row count keeps the stagger
        // going when the texture repeats in v.
        const float shift = (row % 2) ? 0.5f : 0.0f;
        const float fx = u * perRow + shift;
        const int col = static_cast<int>(std::floor(fx));
        // A shifted row has a half block at both ends; wrapping the column gives the two halves
        // one tone, so the repeat shows no seam. With perRow = 6, u near 1 gives column 6, which
        // becomes 0.
        const int colWrapped = ((col % perRow) + perRow) % perRow;
        const float lx = fract(fx), ly = fract(fy);
        // Mortar width in block units, wider across the short side.
        const float ex = std::min(lx, 1.0f - lx) * (static_cast<float>(rows) / perRow);
        const float ey = std::min(ly, 1.0f - ly);
        // Doubling ex makes upright joints half as wide as level ones on a square texture. With 16
        // rows of 6, full mortar reaches 0.04 / 16 = 0.0025 from a level edge and 0.04 / (5.33 *
        // 6) = 0.00125 from an upright one.
        const float edge = std::min(ex * 2.0f, ey);
        const float mortar = 1.0f - smoothstep(0.04f, 0.09f, edge);
        const float tone = hashUnit(colWrapped, row, seed);
        const float surface = fbm(u * 48.0f, v * 48.0f, 48, 3, seed + 1u);
        const float chips = fbm(u * 16.0f, v * 16.0f, 16, 3, seed + 2u);
        const float wet = smoothstep(0.55f, 0.8f, fbm(u * 4.0f, v * 4.0f, 4, 3, seed + 9u));
        const float stoneShade = 0.75f + 0.3f * tone + 0.15f * surface - 0.1f * wet;
        SurfaceSample s = colourSample(colour, mix(stoneShade, 0.55f, mortar), mix(0.18f + 0.5f * wet, 0.03f, mortar),
                                       (1.0f - mortar) * (0.7f + 0.2f * chips + 0.1f * surface) + 0.05f * surface);
        // Colour switches sharply halfway through the joint's soft edge, while specular and height
        // keep their gradual blend, so the relief stays smooth.
        if (mortar > 0.5f) {
            s.r = 0.55f * 0.9f; s.g = 0.53f * 0.9f; s.b = 0.48f * 0.9f;
        }
        return s;
    };
}

SurfaceFunction bricks(const glm::vec3& colour, std::uint32_t seed)
{
    return stoneBlocks(colour, 16, 6, seed);
}

SurfaceFunction roofTiles(const glm::vec3& colour, int rows, int perRow, std::uint32_t seed)
{
    return [=](float u, float v) {
        const float fy = v * rows;
        const int row = static_cast<int>(std::floor(fy));
        const float fx = u * perRow + ((row % 2) ? 0.5f : 0.0f);
        const int col = ((static_cast<int>(std::floor(fx)) % perRow) + perRow) % perRow;
        const float lx = fract(fx), ly = fract(fy);
        // Each tile is rounded across and thickens towards its lower edge, overlapping the next row.
        const float across = std::sin(lx * pi);
        // Height climbs along the row and drops back where the next begins; that step makes the
        // tiles look overlapped.
        const float along = ly;
        const float gap = smoothstep(0.0f, 0.06f, lx) * smoothstep(0.0f, 0.06f, 1.0f - lx);
        const float tone = hashUnit(col, row, seed);
        const float moss = smoothstep(0.62f, 0.8f, fbm(u * 5.0f, v * 5.0f, 5, 3, seed + 4u));
        const float grain = fbm(u * 64.0f, v * 64.0f, 64, 2, seed + 5u);
        const float shade = (0.6f + 0.35f * across * gap) * (0.8f + 0.35f * tone) * (0.9f + 0.15f * grain) * (0.7f + 0.3f * along);
        SurfaceSample s = colourSample(colour, shade, 0.12f + 0.15f * across, (0.3f + 0.5f * along) * gap * (0.6f + 0.4f * across));
        s.r = mix(s.r, 0.25f, moss * 0.6f);
        s.g = mix(s.g, 0.32f, moss * 0.6f);
        s.b = mix(s.b, 0.12f, moss * 0.6f);
        s.specular *= 1.0f - 0.8f * moss;
        return s;
    };
}

SurfaceFunction planks(const glm::vec3& colour, int boards, std::uint32_t seed)
{
    return [=](float u, float v) {
        const float fx = u * boards;
        const int board = static_cast<int>(std::floor(fx));
        const float lx = fract(fx);
        const float offset = hashUnit(board, 0, seed) * 10.0f;
        const float grain = fbm(u * boards * 2.0f, (v + offset) * 3.0f, 0, 4, seed + 1u);
        // Noise used as the phase of a sine gives curved bands, like cut growth rings.
        const float rings = 0.5f + 0.5f * std::sin((grain * 12.0f + lx * 3.0f) * pi);
        const float seam = smoothstep(0.0f, 0.04f, lx) * smoothstep(0.0f, 0.04f, 1.0f - lx);
        const float tone = 0.8f + 0.35f * hashUnit(board, 1, seed);
        // Nail heads near the top and bottom of every board.
        const float ny = std::min(std::fabs(v - 0.08f), std::fabs(v - 0.92f));
        // lx spans one board, so dividing by boards squared turns its offset into u units and
        // keeps the nail round. With 3 boards, an lx offset of 0.03 is 0.01 in u, inside the fade
        // between 0.006 and 0.012.
        const float nail = 1.0f - smoothstep(0.006f, 0.012f, std::sqrt((lx - 0.5f) * (lx - 0.5f) / (boards * boards) + ny * ny));
        SurfaceSample s = colourSample(colour, (0.55f + 0.3f * rings) * tone * (0.35f + 0.65f * seam), 0.08f, seam * (0.7f + 0.2f * rings));
        if (nail > 0.0f) {
            s.r = mix(s.r, 0.2f, nail); s.g = mix(s.g, 0.2f, nail); s.b = mix(s.b, 0.22f, nail);
            s.specular = mix(s.specular, 0.7f, nail);
            s.height += 0.15f * nail;
        }
        return s;
    };
}

SurfaceFunction woodGrain(const glm::vec3& colour, std::uint32_t seed)
{
    return [=](float u, float v) {
        const float g = fbm(u * 2.0f, v * 24.0f, 2, 4, seed);
        const float rings = 0.5f + 0.5f * std::sin((g * 16.0f) * pi);
        const float fine = fbm(u * 8.0f, v * 128.0f, 8, 2, seed + 1u);
        return colourSample(colour, 0.6f + 0.25f * rings + 0.15f * fine, 0.1f, 0.5f * rings + 0.3f * fine);
    };
}

SurfaceFunction window(bool lit, std::uint32_t seed)
{
    return [=](float u, float v) {
        // Frame 8% wide, a cross of mullions, four panes.
        const float frame = std::min(edgeDistance(u, v) / 0.08f, 1.0f);
        const float mullion = std::min(std::fabs(u - 0.5f), std::fabs(v - 0.45f)) / 0.03f;
        // The distances were divided by the frame's width and the half-width of the bars, so a
        // value below 1 means inside the wood.
        const bool wood = frame < 1.0f || mullion < 1.0f;
        const float grain = fbm(u * 4.0f, v * 40.0f, 4, 3, seed);
        if (wood) {
            SurfaceSample s = colourSample({0.33f, 0.2f, 0.1f}, 0.7f + 0.3f * grain, 0.1f, 0.9f);
            return s;
        }
        const float pane = fbm(u * 8.0f, v * 8.0f, 8, 2, seed + 3u);
        SurfaceSample s;
        if (lit) {
            const float warm = 0.75f + 0.25f * pane;
            s = colourSample({1.0f, 0.78f, 0.45f}, warm, 0.9f, 0.2f);
            s.er = 1.0f * warm; s.eg = 0.72f * warm; s.eb = 0.35f * warm;
        } else {
            s = colourSample({0.16f, 0.2f, 0.24f}, 0.7f + 0.5f * pane, 0.95f, 0.2f);
        }
        return s;
    };
}

SurfaceFunction cobbles(std::uint32_t seed)
{
    return [=](float u, float v) {
        const CellSample c = cellular(u * 12.0f, v * 12.0f, 12, seed);
        // The two nearest distances are almost equal on the border between stones, so a small
        // difference marks the gap, which is filled with dirt.
        const float gap = smoothstep(0.04f, 0.16f, c.second - c.nearest);
        const float tone = static_cast<float>(c.id & 0xFF) / 255.0f;
        const float grain = fbm(u * 96.0f, v * 96.0f, 96, 2, seed + 1u);
        const float dome = 1.0f - smoothstep(0.0f, 0.7f, c.nearest);
        const float wet = smoothstep(0.55f, 0.75f, fbm(u * 3.0f, v * 3.0f, 3, 3, seed + 2u));
        const glm::vec3 stone = glm::vec3(0.5f, 0.48f, 0.45f) * (0.75f + 0.4f * tone) * (0.9f + 0.2f * grain) * (1.0f - 0.25f * wet);
        const glm::vec3 dirt(0.28f, 0.24f, 0.2f);
        const glm::vec3 col = glm::mix(dirt, stone, gap);
        SurfaceSample s = colourSample(col, 1.0f, mix(0.04f, 0.2f + 0.6f * wet, gap), gap * (0.5f + 0.5f * dome) + 0.05f * grain);
        return s;
    };
}

SurfaceFunction metal(const glm::vec3& colour, float rust, std::uint32_t seed)
{
    return [=](float u, float v) {
        const float brushed = fbm(u * 4.0f, v * 160.0f, 4, 2, seed);
        // Rust scales the mask, so 0 leaves bare metal. Spots lose shine, from 0.85 towards 0.15,
        // and are raised in height.
        const float spots = smoothstep(0.55f, 0.8f, fbm(u * 8.0f, v * 8.0f, 8, 4, seed + 1u)) * rust;
        glm::vec3 c = colour * (0.85f + 0.25f * brushed);
        c = glm::mix(c, glm::vec3(0.42f, 0.2f, 0.08f), spots);
        return colourSample(c, 1.0f, mix(0.85f, 0.15f, spots), 0.3f * brushed + 0.5f * spots);
    };
}

SurfaceFunction cloth(const glm::vec3& colour, int threads, std::uint32_t seed)
{
    return [=](float u, float v) {
        const float warp = 0.5f + 0.5f * std::sin(u * threads * 2.0f * pi);
        const float weft = 0.5f + 0.5f * std::sin(v * threads * 2.0f * pi);
        // The parity of column plus row makes a checkerboard that decides which thread lies on
        // top. An even thread count keeps it unbroken when the texture repeats.
        const bool over = (static_cast<int>(std::floor(u * threads)) + static_cast<int>(std::floor(v * threads))) % 2 == 0;
        const float weave = over ? warp : weft;
        const float dirt = fbm(u * 5.0f, v * 5.0f, 5, 4, seed);
        return colourSample(colour, (0.75f + 0.25f * weave) * (0.8f + 0.3f * dirt), 0.03f, 0.6f * weave + 0.2f * dirt);
    };
}

SurfaceFunction leather(const glm::vec3& colour, std::uint32_t seed)
{
    return [=](float u, float v) {
        const CellSample c = cellular(u * 40.0f, v * 40.0f, 40, seed);
        const float crease = smoothstep(0.0f, 0.2f, c.second - c.nearest);
        const float wear = fbm(u * 6.0f, v * 6.0f, 6, 4, seed + 1u);
        return colourSample(colour, (0.7f + 0.2f * crease) * (0.8f + 0.35f * wear), 0.25f + 0.15f * wear, crease * 0.8f);
    };
}

SurfaceFunction water(std::uint32_t seed)
{
    return [=](float u, float v) {
        const float ripples = fbm(u * 8.0f, v * 8.0f, 8, 5, seed);
        // Noise fed through a sine draws lines along equal noise levels; over a range of 0 to 1 it
        // passes 18 / (2 * pi), about 2.9, cycles.
        const float rings = 0.5f + 0.5f * std::sin(ripples * 18.0f);
        const glm::vec3 deep(0.06f, 0.16f, 0.2f), light(0.16f, 0.32f, 0.36f);
        SurfaceSample s = colourSample(glm::mix(deep, light, ripples), 1.0f, 0.95f, 0.6f * ripples + 0.2f * rings);
        return s;
    };
}

SurfaceFunction lampGlass()
{
    return [](float u, float v) {
        const float bars = std::min(std::min(std::fabs(u - 0.5f), edgeDistance(u, v)), std::fabs(v - 0.5f));
        SurfaceSample s;
        if (bars < 0.03f) {
            s = colourSample({0.12f, 0.12f, 0.13f}, 1.0f, 0.7f, 1.0f);
            return s;
        }
        const float glow = 1.0f - 0.35f * std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f));
        s = colourSample({1.0f, 0.85f, 0.55f}, glow, 0.9f, 0.3f);
        s.er = 1.0f * glow; s.eg = 0.82f * glow; s.eb = 0.5f * glow;
        return s;
    };
}

SurfaceFunction signBoard(std::uint32_t seed)
{
    const SurfaceFunction wood = planks({0.5f, 0.33f, 0.18f}, 3, seed);
    return [=](float u, float v) {
        // Painted border and a golden tankard-like emblem: a cup with a handle.
        SurfaceSample s = wood(u, v);
        const float border = edgeDistance(u, v);
        const bool frame = border > 0.05f && border < 0.08f;
        // Scaled so that the cup is the square from -1 to 1, covering u = 0.27 to 0.63 and v =
        // 0.27 to 0.77.
        const float cx = (u - 0.45f) / 0.18f, cy = (v - 0.52f) / 0.25f;
        const bool cup = std::fabs(cx) < 1.0f && std::fabs(cy) < 1.0f;
        const float hx = (u - 0.66f) / 0.08f, hy = (v - 0.52f) / 0.12f;
        const float hr = std::sqrt(hx * hx + hy * hy);
        // A ring cut off at u = 0.6, inside the cup's edge at 0.63, so handle and cup join without
        // a gap.
        const bool handle = hr > 0.6f && hr < 1.0f && u > 0.6f;
        const bool foam = std::fabs(cx) < 1.15f && cy > -1.35f && cy < -0.85f;
        if (frame || cup || handle) {
            s.r = 0.78f; s.g = 0.6f; s.b = 0.18f; s.specular = 0.6f; s.height += 0.1f;
        }
        // Tested last so that foam overwrites gold where it overlaps the cup, between v = 0.27 and
        // about 0.31; the height increases add up there.
        if (foam) {
            s.r = 0.92f; s.g = 0.9f; s.b = 0.82f; s.specular = 0.2f; s.height += 0.12f;
        }
        return s;
    };
}

SurfaceFunction skin(const glm::vec3& colour, std::uint32_t seed)
{
    return [=](float u, float v) {
        const float pores = fbm(u * 64.0f, v * 64.0f, 64, 2, seed);
        const float blush = fbm(u * 4.0f, v * 4.0f, 4, 3, seed + 1u);
        glm::vec3 c = colour * (0.92f + 0.1f * pores);
        c.r *= 1.0f + 0.06f * blush;
        return colourSample(c, 1.0f, 0.15f, 0.3f * pores);
    };
}

SurfaceFunction hair(const glm::vec3& colour, std::uint32_t seed)
{
    return [=](float u, float v) {
        // One noise value drives shade, shine and height, so highlights sit on the raised strands.
        // They run along v, where the frequency is 4 against 96.
        const float strands = fbm(u * 96.0f, v * 4.0f, 96, 3, seed);
        return colourSample(colour, 0.6f + 0.55f * strands, 0.3f * strands, strands);
    };
}

SurfaceFunction rope(std::uint32_t seed)
{
    return [=](float u, float v) {
        // Whole-number counts of 3 and 12 turns make the diagonal twist meet itself at the edges
        // of the texture.
        const float twist = 0.5f + 0.5f * std::sin((u * 3.0f + v * 12.0f) * 2.0f * pi);
        const float fibre = fbm(u * 64.0f, v * 64.0f, 64, 2, seed);
        return colourSample({0.62f, 0.52f, 0.34f}, 0.6f + 0.3f * twist + 0.1f * fibre, 0.04f, twist);
    };
}

SurfaceFunction atlas(int columns, int rows, std::vector<AtlasEntry> entries)
{
    // Copies of the returned function share one entry list instead of duplicating the surfaces.
    auto shared = std::make_shared<std::vector<AtlasEntry>>(std::move(entries));
    return [=](float u, float v) {
        const float fu = u * columns, fv = v * rows;
        // u = 1 gives fu = columns, one past the last cell; the clamp keeps it in the last one,
        // with a local coordinate of 1.
        const int c = std::min(columns - 1, static_cast<int>(fu));
        const int r = std::min(rows - 1, static_cast<int>(fv));
        // The first matching entry wins, and a cell without one yields a default sample.
        for (const AtlasEntry& e : *shared)
            if (e.column == c && e.row == r) return e.surface(fu - static_cast<float>(c), fv - static_cast<float>(r));
        return SurfaceSample{};
    };
}

} // namespace surfaces
} // namespace assetgen
