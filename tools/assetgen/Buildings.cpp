/*
 * Models the town's house, small building and tower from boxes, quads and triangles, grouped into
 * parts by material name. The two gabled buildings fill in a BuildingSpec and pass it to building,
 * which works mostly from the ground up: plinth, storeys, wall openings, roof, gables, chimney.
 * Their materials come from townMaterials, under the same names as the parts. The tower is built
 * directly, with one part and one material, whose atlas cells must agree with the UV regions its
 * geometry uses.
 */
#include "Buildings.h"

#include "Materials.h"
#include "MeshBuilder.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace assetgen {

namespace {

using glm::vec3;

struct Opening {
    float x;      // centre along the wall
    float bottom; // height of the sill
    float width;
    float height;
    const char* material;
};

// A thin slab proud of a wall face (doors, windows, beams). `face` is the outward normal of
// an axis-aligned wall, `along` the horizontal direction on it.
void onWall(ModelDesign& d, const std::string& material, const vec3& wallPoint, const vec3& face, const vec3& along,
            float centreAlong, float bottom, float width, float height, float proud, float tile)
{
    // Moving the centre out by half of proud puts the slab's back on the wall plane and its front
    // proud metres outside. The wall tables below keep along x up = face, a right-handed set.
    const vec3 c = wallPoint + along * centreAlong + vec3(0, bottom + height * 0.5f, 0) + face * (proud * 0.5f);
    MeshBuilder(d.part(material)).box(c, vec3(width * 0.5f, height * 0.5f, proud * 0.5f), tile, {}, along, vec3(0, 1, 0), face);
}

// storeys and wallMaterials run in parallel from the ground up and need at least one entry,
// because the last wall material also covers the gables. sink is how far the plinth reaches below
// y = 0.
struct BuildingSpec {
    float width, depth;
    float plinthTop, sink;
    std::vector<float> storeys; // heights
    std::vector<const char*> wallMaterials;
    bool timberUpper;
    float roofRise, overhang;
    bool chimney;
    std::vector<Opening> front, back, left, right; // per wall, heights from y = 0
};

void building(ModelDesign& d, const BuildingSpec& s)
{
    const float hw = s.width * 0.5f, hd = s.depth * 0.5f;
    // Foundation / plinth.
    MeshBuilder(d.part("stone")).box(vec3(0, (s.plinthTop - s.sink) * 0.5f, 0),
                                     vec3(hw + 0.06f, (s.plinthTop + s.sink) * 0.5f, hd + 0.06f), 2.0f);
    // The plinth spans -sink to plinthTop, for the house -0.2 to 0.3, and the storeys stack on top
    // of it from here.
    float y = s.plinthTop;
    for (std::size_t i = 0; i < s.storeys.size(); ++i) {
        const float h = s.storeys[i];
        MeshBuilder(d.part(s.wallMaterials[i])).box(vec3(0, y + h * 0.5f, 0), vec3(hw, h * 0.5f, hd), 2.5f);
        // The top storey gets a band only with timberUpper. The band ends 1 cm above its storey,
        // covering the joint with the next one.
        if (i + 1 < s.storeys.size() || s.timberUpper) {
            // Floor beam band.
            MeshBuilder(d.part("timber")).box(vec3(0, y + h - 0.1f, 0), vec3(hw + 0.05f, 0.11f, hd + 0.05f), 2.0f);
        }
        if (s.timberUpper && i > 0) {
            // Posts and a rail on every side.
            const struct { vec3 point, face, along; float half; } walls[] = {
                {vec3(0, y, hd), vec3(0, 0, 1), vec3(1, 0, 0), hw},
                {vec3(0, y, -hd), vec3(0, 0, -1), vec3(-1, 0, 0), hw},
                {vec3(hw, y, 0), vec3(1, 0, 0), vec3(0, 0, -1), hd},
                {vec3(-hw, y, 0), vec3(-1, 0, 0), vec3(0, 0, 1), hd},
            };
            for (const auto& w : walls) {
                // Counts the gaps, not the posts: a 7 m wall gives round(5.83) = 6 gaps and 7
                // posts. The wall must be wide enough for at least one gap, since the spacing
                // divides by this count.
                const int posts = static_cast<int>(std::round(w.half * 2.0f / 1.2f));
                for (int p = 0; p <= posts; ++p) {
                    const float a = -w.half + 0.1f + (w.half * 2.0f - 0.2f) * static_cast<float>(p) / posts;
                    onWall(d, "timber", w.point, w.face, w.along, a, 0.0f, 0.18f, h, 0.05f, 2.0f);
                }
                // Slightly less proud than the posts, so the crossing faces do not share a plane
                // and flicker.
                onWall(d, "timber", w.point, w.face, w.along, 0.0f, h * 0.45f, w.half * 2.0f, 0.14f, 0.045f, 2.0f);
            }
        }
        y += h;
    }
    const float top = y;

    // Openings on the four walls.
    const struct { const std::vector<Opening>* list; vec3 point, face, along; } walls[] = {
        {&s.front, vec3(0, 0, hd), vec3(0, 0, 1), vec3(1, 0, 0)},
        {&s.back, vec3(0, 0, -hd), vec3(0, 0, -1), vec3(-1, 0, 0)},
        {&s.right, vec3(hw, 0, 0), vec3(1, 0, 0), vec3(0, 0, -1)},
        {&s.left, vec3(-hw, 0, 0), vec3(-1, 0, 0), vec3(0, 0, 1)},
    };
    // Wall points sit at y = 0 here, unlike the post walls above, which start at the storey's
    // floor.
    for (const auto& w : walls) {
        for (const Opening& o : *w.list) {
            // Compared as a string, since the material is a plain pointer. Doors get a step,
            // everything else a sill.
            const bool door = std::string(o.material) == "door";
            onWall(d, o.material, w.point, w.face, w.along, o.x, o.bottom, o.width, o.height, 0.08f, door ? o.height : o.height);
            // Frame: lintel and sill (or threshold) in timber / stone.
            onWall(d, "timber", w.point, w.face, w.along, o.x, o.bottom + o.height, o.width + 0.24f, 0.14f, 0.12f, 2.0f);
            if (!door) onWall(d, "stone", w.point, w.face, w.along, o.x, o.bottom - 0.08f, o.width + 0.2f, 0.08f, 0.14f, 2.0f);
            else {
                // A stone step in front of the door, from the ground to the door's threshold.
                const vec3 c = w.point + w.along * o.x + w.face * 0.25f + vec3(0, o.bottom * 0.5f, 0);
                MeshBuilder(d.part("stone")).box(c, vec3(o.width * 0.5f + 0.2f, o.bottom * 0.5f, 0.25f), 2.0f, {}, w.along,
                                                 vec3(0, 1, 0), w.face);
            }
        }
    }

    // Gable roof with its ridge along x.
    const float rise = s.roofRise, over = s.overhang;
    const float ex = hw + over, ez = hd + over;
    // The slope carries on past the wall, so the underside passes through the wall's top edge. For
    // the house: 5.9 - 0.45 * 2.8 / 2.9 = about 5.47.
    const float eaveY = top - over * rise / hd;
    const vec3 ridgeA(-ex, top + rise, 0), ridgeB(ex, top + rise, 0);
    const vec3 frontEaveA(-ex, eaveY, ez), frontEaveB(ex, eaveY, ez), backEaveA(-ex, eaveY, -ez), backEaveB(ex, eaveY, -ez);
    const vec3 thick(0, 0.12f, 0);
    MeshBuilder roof(d.part("roof"));
    // Corners run counter-clockwise seen from outside; the underside quads below reverse the order
    // to face down.
    roof.quad(frontEaveA + thick, frontEaveB + thick, ridgeB + thick, ridgeA + thick, 2.0f, 2.0f);
    roof.quad(backEaveB + thick, backEaveA + thick, ridgeA + thick, ridgeB + thick, 2.0f, 2.0f);
    // Under side and edges of the slabs.
    MeshBuilder under(d.part("timber"));
    under.quad(frontEaveB, frontEaveA, ridgeA, ridgeB, 2.0f, 2.0f);
    under.quad(backEaveA, backEaveB, ridgeB, ridgeA, 2.0f, 2.0f);
    under.quad(frontEaveA, frontEaveB, frontEaveB + thick, frontEaveA + thick, 2.0f, 2.0f);
    under.quad(backEaveB, backEaveA, backEaveA + thick, backEaveB + thick, 2.0f, 2.0f);
    // The slabs' thin ends above the gables.
    under.quad(ridgeA, frontEaveA, frontEaveA + thick, ridgeA + thick, 2.0f, 2.0f);
    under.quad(backEaveA, ridgeA, ridgeA + thick, backEaveA + thick, 2.0f, 2.0f);
    under.quad(frontEaveB, ridgeB, ridgeB + thick, frontEaveB + thick, 2.0f, 2.0f);
    under.quad(ridgeB, backEaveB, backEaveB + thick, ridgeB + thick, 2.0f, 2.0f);
    // Gable walls.
    const char* gable = s.wallMaterials.back();
    // The peak meets the ridge of the roof's underside and the edges follow its slope, so no gap
    // opens between wall and roof.
    MeshBuilder(d.part(gable)).triangle(vec3(-hw, top, -hd), vec3(-hw, top, hd), vec3(-hw, top + rise * (hd + 0.0f) / hd, 0), 2.5f * 2.4f);
    MeshBuilder(d.part(gable)).triangle(vec3(hw, top, hd), vec3(hw, top, -hd), vec3(hw, top + rise, 0), 2.5f * 2.4f);
    // Starts 0.6 m below the wall top, inside the building, and ends at top + 1.2 * rise + 0.6:
    // 9.86 for the house, against a roof ridge of 8.82.
    if (s.chimney) {
        MeshBuilder(d.part("stone")).box(vec3(hw * 0.55f, top + rise * 0.6f, -hd * 0.35f), vec3(0.35f, rise * 0.6f + 0.6f, 0.35f), 2.0f);
    }
}

// The order of the entries matters, because makeSmallBuilding replaces surfaces by index. Each
// surface gets its own seed, counted up from the caller's.
std::vector<MaterialSpec> townMaterials(const std::string& prefix, bool plasterUpper, std::uint32_t seed)
{
    using namespace surfaces;
    std::vector<MaterialSpec> m;
    m.push_back({materialFiles("stone", prefix, ".jpg", false, 24.0f), stoneBlocks({0.62f, 0.58f, 0.52f}, 8, 4, seed + 1), 1024, 1.6f});
    m.push_back({materialFiles("plaster", prefix, ".jpg", false, 8.0f), plaster({0.86f, 0.8f, 0.68f}, seed + 2), 512, 0.6f});
    m.push_back({materialFiles("timber", prefix, ".jpg", false, 12.0f), woodGrain({0.36f, 0.23f, 0.13f}, seed + 3), 512, 1.2f});
    m.push_back({materialFiles("roof", prefix, ".jpg", false, 20.0f), roofTiles({0.62f, 0.3f, 0.2f}, 12, 8, seed + 4), 1024, 2.0f});
    m.push_back({materialFiles("door", prefix, ".jpg", false, 16.0f), planks({0.45f, 0.28f, 0.15f}, 5, seed + 5), 512, 1.5f});
    m.push_back({materialFiles("window", prefix, ".jpg", false, 96.0f), window(false, seed + 6), 512, 1.0f});
    m.push_back({materialFiles("window_lit", prefix, ".jpg", true, 96.0f), window(true, seed + 7), 512, 1.0f});
    // Without plaster the later entries move up by one: timber becomes 1 and roof 2.
    if (!plasterUpper) m.erase(m.begin() + 1);
    return m;
}

} // namespace

ModelDesign makeHouse()
{
    ModelDesign d;
    BuildingSpec s;
    s.width = 7.0f;
    // Tied to the header's constant so the front wall stays at z = 2.9, the plane the inn sign is
    // placed against.
    s.depth = houseHalfDepth * 2.0f;
    s.plinthTop = 0.3f;
    s.sink = houseFoundationDepth;
    s.storeys = {3.0f, 2.6f};
    s.wallMaterials = {"stone", "plaster"};
    s.timberUpper = true;
    s.roofRise = 2.8f;
    s.overhang = 0.45f;
    s.chimney = true;
    // The inn sign hangs at x = -2.4 on the upper front wall: no window there.
    s.front = {{0.6f, 0.3f, 1.05f, 2.05f, "door"}, {-2.1f, 1.2f, 0.9f, 1.1f, "window"}, {2.3f, 1.2f, 0.9f, 1.1f, "window"},
               {-0.7f, 3.9f, 0.9f, 1.1f, "window_lit"}, {1.9f, 3.9f, 0.9f, 1.1f, "window_lit"}};
    // Seen from behind, the x axis is mirrored: x = -1.5 on this wall lies at world x = +1.5.
    s.back = {{-1.5f, 1.2f, 0.9f, 1.1f, "window"}, {1.5f, 1.2f, 0.9f, 1.1f, "window"}, {0.0f, 3.9f, 0.9f, 1.1f, "window_lit"}};
    s.left = {{0.0f, 1.2f, 0.9f, 1.1f, "window"}, {0.0f, 3.9f, 0.9f, 1.1f, "window"}};
    s.right = {{-0.8f, 1.2f, 0.9f, 1.1f, "window"}, {0.8f, 3.9f, 0.9f, 1.1f, "window_lit"}};
    building(d, s);
    d.materials = townMaterials("textures/", true, 100u);
    return d;
}

ModelDesign makeSmallBuilding()
{
    ModelDesign d;
    BuildingSpec s;
    s.width = 5.0f;
    s.depth = 4.0f;
    s.plinthTop = 0.25f;
    s.sink = 0.0f;
    s.storeys = {2.9f};
    s.wallMaterials = {"stone"};
    s.timberUpper = false;
    s.roofRise = 1.7f;
    s.overhang = 0.35f;
    s.chimney = false;
    s.front = {{-0.9f, 0.25f, 1.0f, 2.0f, "door"}, {1.2f, 1.1f, 0.9f, 1.0f, "window_lit"}};
    s.back = {{0.0f, 1.1f, 0.9f, 1.0f, "window"}};
    s.left = {{0.0f, 1.1f, 0.8f, 1.0f, "window"}};
    s.right = {{0.0f, 1.1f, 0.8f, 1.0f, "window"}};
    building(d, s);
    d.materials = townMaterials("textures/", false, 200u);
    // A darker, older stone and weathered shingles tell it apart from the houses.
    d.materials[0].surface = surfaces::stoneBlocks({0.5f, 0.48f, 0.45f}, 10, 5, 211u);
    // Index 2 is the roof because the plaster entry has been removed. Only the surface changes;
    // file names, size and normal strength stay.
    d.materials[2].surface = surfaces::roofTiles({0.42f, 0.36f, 0.3f}, 14, 10, 214u);
    return d;
}

ModelDesign makeTower()
{
    ModelDesign d;
    const UvRegion stone = atlasCell(0, 0, 2, 2), roof = atlasCell(1, 0, 2, 2), wood = atlasCell(0, 1, 2, 2),
                   slit = atlasCell(1, 1, 2, 2);
    const std::string m = "tower";
    const float hw = 2.5f, wallTop = 12.0f;
    auto wallBox = [&](const vec3& c, const vec3& h, const UvRegion& r, float tile) { MeshBuilder(d.part(m)).box(c, h, tile, r); };
    wallBox(vec3(0, 0.2f, 0), vec3(hw + 0.2f, 0.2f, hw + 0.2f), stone, 2.5f); // footing
    wallBox(vec3(0, wallTop * 0.5f, 0), vec3(hw, wallTop * 0.5f, hw), stone, 2.5f);
    // Corbelled parapet with merlons.
    wallBox(vec3(0, wallTop + 0.25f, 0), vec3(hw + 0.35f, 0.25f, hw + 0.35f), stone, 2.5f);
    const float pw = hw + 0.35f;
    for (int side = 0; side < 4; ++side) {
        for (int k = 0; k < 4; ++k) {
            // Four blocks at -2.5, -0.83, 0.83 and 2.5; those of neighbouring sides overlap at the
            // corners.
            const float a = -pw + 0.35f + k * (2.0f * pw - 0.7f) / 3.0f;
            vec3 c = side == 0 ? vec3(a, 0, pw - 0.2f) : side == 1 ? vec3(a, 0, -pw + 0.2f) : side == 2 ? vec3(pw - 0.2f, 0, a) : vec3(-pw + 0.2f, 0, a);
            c.y = wallTop + 0.5f + 0.4f;
            wallBox(c, vec3(0.3f, 0.4f, 0.3f), stone, 2.5f);
        }
    }
    // Pyramid roof on an inner drum.
    wallBox(vec3(0, wallTop + 0.5f + 0.6f, 0), vec3(hw - 0.4f, 0.6f, hw - 0.4f), stone, 2.5f);
    // Sits on the drum, which ends at 12.5 + 1.2 = 13.7; the roof's edge reaches 0.5 m past it.
    const float base = wallTop + 1.7f, rw = hw + 0.1f;
    const vec3 apex(0, towerHeight, 0);
    const vec3 c0(-rw, base, rw), c1(rw, base, rw), c2(rw, base, -rw), c3(-rw, base, -rw);
    MeshBuilder r(d.part(m));
    const float slant = glm::length(apex - (c0 + c1) * 0.5f);
    // Each roof face is one tile of the shingle cell; the apex sits at the top centre.
    auto roofFace = [&](const vec3& a, const vec3& b) {
        // Each face adds its own vertices, so normals stay flat and the edges between faces sharp.
        // a to b must run counter-clockwise seen from above, or the normal would point inward.
        const vec3 n = glm::normalize(glm::cross(b - a, apex - a));
        const auto ia = r.addVertex(a, n, roof.origin + glm::vec2(0.0f, 1.0f) * roof.size);
        const auto ib = r.addVertex(b, n, roof.origin + glm::vec2(1.0f, 1.0f) * roof.size);
        // The apex height in the cell follows the face's real proportions: slant 3.16 over width
        // 5.2 gives 0.61, so it lies at 0.39 of the cell. The clamp keeps a steeper roof inside
        // its cell.
        const auto ic = r.addVertex(apex, n, roof.origin + glm::vec2(0.5f, 1.0f - std::min(1.0f, slant / (2.0f * rw))) * roof.size);
        r.addTriangle(ia, ib, ic);
    };
    roofFace(c0, c1);
    roofFace(c1, c2);
    roofFace(c2, c3);
    roofFace(c3, c0);
    r.quad(c3, c2, c1, c0, 2.0f * rw, 2.0f * rw, wood); // underside
    // Door, arrow slits and top windows, proud of the walls.
    MeshBuilder(d.part(m)).box(vec3(0, 0.4f + 1.1f, hw + 0.05f), vec3(0.55f, 1.1f, 0.05f), 2.2f, wood);
    MeshBuilder(d.part(m)).box(vec3(0, 0.4f + 2.2f + 0.1f, hw + 0.08f), vec3(0.75f, 0.1f, 0.08f), 2.0f, wood);
    MeshBuilder(d.part(m)).box(vec3(0, 0.2f, hw + 0.35f), vec3(0.8f, 0.2f, 0.35f), 2.5f, stone); // step
    const float slitHeights[] = {4.5f, 8.0f, 10.8f};
    const struct { vec3 face, along; } faces[] = {{vec3(0, 0, 1), vec3(1, 0, 0)}, {vec3(0, 0, -1), vec3(-1, 0, 0)},
                                                 {vec3(1, 0, 0), vec3(0, 0, -1)}, {vec3(-1, 0, 0), vec3(0, 0, 1)}};
    for (const auto& f : faces) {
        for (float h : slitHeights) {
            // The heights are slit centres: the top one covers 10.25 to 11.35, below the parapet
            // at 12.
            const vec3 c = f.face * (hw + 0.04f) + vec3(0, h, 0);
            MeshBuilder(d.part(m)).box(c, vec3(0.2f, 0.55f, 0.04f), 1.1f, slit, f.along, vec3(0, 1, 0), f.face);
        }
    }
    using namespace surfaces;
    MaterialSpec spec;
    spec.def = materialFiles("tower", "", ".jpg", false, 24.0f);
    spec.surface = atlas(2, 2, {{0, 0, stoneBlocks({0.6f, 0.57f, 0.52f}, 6, 3, 301u)},
                                {1, 0, roofTiles({0.35f, 0.27f, 0.22f}, 10, 6, 302u)},
                                {0, 1, planks({0.42f, 0.27f, 0.15f}, 4, 303u)},
                                {1, 1, window(false, 304u)}});
    spec.size = 1024;
    spec.normalStrength = 1.6f;
    d.materials.push_back(spec);
    return d;
}

} // namespace assetgen
