/*
 * Builds the six prop designs as metre-sized geometry plus materials. Each function starts an
 * empty ModelDesign, appends boxes, cylinders, ellipsoids, rings or quads to parts picked by name,
 * then pushes one material per part under the same name. Asking for a part name again continues
 * the same mesh, so a shape made of many pieces stays one part per material. Dimensions come from
 * the header's constants where placement depends on them, and pieces overlap slightly where they
 * join.
 */
#include "Props.h"

#include "Materials.h"
#include "MeshBuilder.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace assetgen {

namespace {
using glm::vec3;
}

// All heights are written as b plus a distance above the base. With b = -0.6 the sack runs from
// -0.6 to -0.1 and the bedroll ends at 0, the origin. The front faces +z: the pocket and buckles
// are there, the shoulder straps at -z.
ModelDesign makeBackpack()
{
    using namespace surfaces;
    ModelDesign d;
    const float b = -backpackBaseBelowOrigin;
    // Body: canvas sack, rounded by an ellipsoid front pocket and a bedroll on top.
    MeshBuilder(d.part("canvas")).box(vec3(0, b + 0.25f, 0), vec3(0.19f, 0.25f, 0.1f), 0.5f);
    // Centred 3 cm below the sack's top edge and 6 cm high each way, it bulges from b + 0.41 to b
    // + 0.53 and so rounds off the box's flat top.
    MeshBuilder(d.part("canvas")).ellipsoid(vec3(0, b + 0.47f, 0), vec3(0.19f, 0.06f, 0.1f), 16, 8);
    MeshBuilder(d.part("canvas")).box(vec3(0, b + 0.17f, 0.12f), vec3(0.14f, 0.12f, 0.03f), 0.5f); // front pocket
    MeshBuilder(d.part("canvas")).box(vec3(0.21f, b + 0.2f, 0), vec3(0.025f, 0.1f, 0.06f), 0.5f);  // side pockets
    MeshBuilder(d.part("canvas")).box(vec3(-0.21f, b + 0.2f, 0), vec3(0.025f, 0.1f, 0.06f), 0.5f);
    // Leather flap, straps and bottom.
    MeshBuilder(d.part("leather")).box(vec3(0, b + 0.44f, 0.07f), vec3(0.2f, 0.06f, 0.05f), 0.5f);
    MeshBuilder(d.part("leather")).box(vec3(0, b + 0.31f, 0.105f), vec3(0.15f, 0.08f, 0.012f), 0.5f);
    MeshBuilder(d.part("leather")).box(vec3(0, b + 0.012f, 0), vec3(0.2f, 0.012f, 0.11f), 0.5f);
    // Straps and buckles share the x of this loop, so a buckle stays centred on its flap strap
    // when the spacing changes.
    for (float x : {-0.1f, 0.1f}) {
        MeshBuilder(d.part("leather")).box(vec3(x, b + 0.28f, -0.11f), vec3(0.025f, 0.22f, 0.012f), 0.5f); // shoulder straps
        MeshBuilder(d.part("leather")).box(vec3(x, b + 0.33f, 0.13f), vec3(0.018f, 0.16f, 0.008f), 0.5f);  // flap straps
        MeshBuilder(d.part("metal")).box(vec3(x, b + 0.2f, 0.14f), vec3(0.025f, 0.02f, 0.006f), 0.1f);     // buckles
    }
    // Bedroll strapped on top; it sets the height: 0.6 m.
    MeshBuilder(d.part("bedroll")).cylinder(vec3(-0.24f, b + 0.56f, 0), vec3(1, 0, 0), 0.04f, 0.04f, 0.48f, 16, 4, true, {}, 2.0f, 1.0f);
    // The thicker roll is shorter, 0.44 against 0.48, so the thin one shows 2 cm at each end. Its
    // top is b + 0.54 + 0.055 = b + 0.595, just under the thin roll's b + 0.6, which therefore
    // fixes the height.
    MeshBuilder(d.part("bedroll")).cylinder(vec3(-0.22f, b + 0.54f - 0.0f, 0), vec3(1, 0, 0), 0.055f, 0.055f, 0.44f, 20, 4, true, {}, 2.0f, 1.0f);
    d.materials.push_back({materialFiles("canvas", "textures/", ".png", false, 4.0f), cloth({0.55f, 0.48f, 0.33f}, 48, 401u), 512, 0.8f});
    d.materials.push_back({materialFiles("leather", "textures/", ".png", false, 24.0f), leather({0.38f, 0.22f, 0.12f}, 402u), 512, 1.0f});
    d.materials.push_back({materialFiles("metal", "textures/", ".png", false, 96.0f), metal({0.72f, 0.64f, 0.42f}, 0.2f, 403u), 512, 0.6f});
    d.materials.push_back({materialFiles("bedroll", "textures/", ".png", false, 4.0f), cloth({0.42f, 0.16f, 0.12f}, 32, 404u), 512, 0.8f});
    return d;
}

// An open slab: a top and four sides, with no face underneath. The corners of each quad run
// counter-clockwise seen from outside, which makes the top face up and the sides face out;
// swapping two corners would turn a face inward.
ModelDesign makePavement()
{
    ModelDesign d;
    // The origin lies in the walking surface, so the slab's thickness goes downward from it.
    const float h = pavementHalfSize, top = 0.0f, bottom = -0.03f;
    MeshBuilder b(d.part("cobbles"));
    b.quad(vec3(-h, top, h), vec3(h, top, h), vec3(h, top, -h), vec3(-h, top, -h), 3.0f, 3.0f);
    b.quad(vec3(-h, bottom, h), vec3(h, bottom, h), vec3(h, top, h), vec3(-h, top, h), 3.0f, 3.0f);
    b.quad(vec3(h, bottom, -h), vec3(-h, bottom, -h), vec3(-h, top, -h), vec3(h, top, -h), 3.0f, 3.0f);
    b.quad(vec3(h, bottom, h), vec3(h, bottom, -h), vec3(h, top, -h), vec3(h, top, h), 3.0f, 3.0f);
    b.quad(vec3(-h, bottom, -h), vec3(-h, bottom, h), vec3(-h, top, h), vec3(-h, top, -h), 3.0f, 3.0f);
    d.materials.push_back({materialFiles("cobbles", "textures/", ".jpg", false, 32.0f), surfaces::cobbles(501u), 1024, 2.2f});
    return d;
}

// Everything above the foot is placed relative to `lamp`, so moving the light point in the header
// moves the lantern, arm and post top with it.
ModelDesign makeStreetLight()
{
    using namespace surfaces;
    ModelDesign d;
    const float s = streetLightScale;
    // The point is stored in model units while this design is in metres, hence the multiplication:
    // 2.6 * 1.5 = 3.9 and 0.7 * 1.5 = 1.05.
    const vec3 lamp = streetLampModelPoint * s; // 3.9 m up, 1.05 m out
    MeshBuilder(d.part("iron")).cylinder(vec3(0, 0, 0), vec3(0, 1, 0), 0.2f, 0.16f, 0.12f, 16, 1, true, {}, 2.0f);   // foot
    MeshBuilder(d.part("iron")).cylinder(vec3(0, 0.12f, 0), vec3(0, 1, 0), 0.12f, 0.09f, 0.45f, 16, 2, true, {}, 2.0f);
    // Starts at 0.5, inside the thicker section that ends at 0.57, and the length subtracts that
    // start so the top lands at lamp.y + 0.45. The ball above reaches down to lamp.y + 0.4 and
    // hides the end.
    MeshBuilder(d.part("iron")).cylinder(vec3(0, 0.5f, 0), vec3(0, 1, 0), 0.055f, 0.045f, lamp.y + 0.45f - 0.5f, 12, 6, true, {}, 1.0f, 4.0f);
    MeshBuilder(d.part("iron")).ellipsoid(vec3(0, lamp.y + 0.47f, 0), vec3(0.07f), 12, 6);
    // Arm out to the lantern and a curl under it.
    MeshBuilder(d.part("iron")).cylinder(vec3(0, lamp.y + 0.4f, 0), vec3(0, 0, 1), 0.03f, 0.03f, lamp.z, 8, 2, true);
    // The direction is normalised so that 0.55 is the true length. The far end comes out near
    // lamp.y + 0.38, z = 0.51, against the underside of the arm.
    MeshBuilder(d.part("iron")).cylinder(vec3(0, lamp.y + 0.1f, 0.04f), glm::normalize(vec3(0, 0.3f, 0.5f)), 0.02f, 0.02f, 0.55f, 8, 2, true);
    // Hanger between cap and arm: from lamp.y + 0.26, 1 cm inside the cap's tip, to lamp.y + 0.41,
    // just past the arm's axis.
    MeshBuilder(d.part("iron")).cylinder(vec3(0, lamp.y + 0.26f, lamp.z), vec3(0, 1, 0), 0.015f, 0.015f, 0.15f, 6, 1, true);
    // Lantern: glass box around the light point, iron cap and base.
    MeshBuilder(d.part("lamp")).box(lamp, vec3(0.12f, 0.17f, 0.12f), 0.34f);
    MeshBuilder(d.part("iron")).box(lamp - vec3(0, 0.19f, 0), vec3(0.14f, 0.025f, 0.14f), 0.3f);
    // Four segments and a radius shrinking from 0.2 to 0.02 turn the cylinder into a small pyramid
    // roof.
    MeshBuilder(d.part("iron")).cylinder(lamp + vec3(0, 0.17f, 0), vec3(0, 1, 0), 0.2f, 0.02f, 0.1f, 4, 1, true);
    d.materials.push_back({materialFiles("iron", "textures/", ".png", false, 64.0f), metal({0.2f, 0.21f, 0.22f}, 0.35f, 601u), 512, 0.8f});
    d.materials.push_back({materialFiles("lamp", "textures/", ".png", true, 128.0f), lampGlass(), 512, 0.5f});
    return d;
}

// The wall plate's outer face is at x = 0 and its body goes to +0.04, while arm and board extend
// toward -x.
ModelDesign makeHangingSign()
{
    using namespace surfaces;
    ModelDesign d;
    // Metres at the placed size (scale 0.7): wall plate, arm 0.9 m out toward -x, board below.
    MeshBuilder(d.part("iron")).box(vec3(0.02f, -0.1f, 0), vec3(0.02f, 0.22f, 0.08f), 0.3f);
    // Spans x from -0.92 to 0.02, so its inner end is buried in the wall plate.
    MeshBuilder(d.part("iron")).box(vec3(-0.45f, 0.0f, 0), vec3(0.47f, 0.02f, 0.02f), 0.5f);
    MeshBuilder(d.part("iron")).cylinder(vec3(0.0f, -0.3f, 0), glm::normalize(vec3(-0.6f, 0.3f, 0)), 0.012f, 0.012f, 0.6f, 8, 2, true);
    // The rods rise from the board's top edge, -0.45 + 0.28 = -0.17, to the arm's axis at 0. They
    // sit 0.3 either side of the board's centre at -0.5; a change to the board has to be carried
    // over here.
    for (float x : {-0.2f, -0.8f}) MeshBuilder(d.part("iron")).cylinder(vec3(x, -0.17f, 0), vec3(0, 1, 0), 0.008f, 0.008f, 0.17f, 6, 1, true);
    MeshBuilder(d.part("board")).box(vec3(-0.5f, -0.45f, 0), vec3(0.4f, 0.28f, 0.025f), 0.8f, {}, vec3(1, 0, 0), vec3(0, 1, 0), vec3(0, 0, 1));
    d.materials.push_back({materialFiles("iron", "textures/", ".png", false, 64.0f), metal({0.18f, 0.18f, 0.19f}, 0.4f, 701u), 512, 0.8f});
    d.materials.push_back({materialFiles("board", "textures/", ".png", false, 16.0f), signBoard(702u), 512, 1.0f});
    return d;
}

// The ring is assembled from an outer wall, an inner wall and a flat rim, since the shaft has to
// stay open.
ModelDesign makeWell()
{
    using namespace surfaces;
    ModelDesign d;
    const float base = -wellBaseBelowOrigin, top = 0.75f, outer = 0.92f, inner = wellInnerRadius;
    MeshBuilder(d.part("stone")).cylinder(vec3(0, base, 0), vec3(0, 1, 0), outer + 0.04f, outer, top - base, 32, 3, false, {}, 6.0f, 1.0f);
    {
        MeshPart& p = d.part("stone");
        // The sizes are noted before the inner wall is added, so that flipFaces turns just this
        // cylinder. The outer wall already lies in the same part and has to keep facing out.
        const std::size_t v0 = p.vertices.size(), i0 = p.indices.size();
        MeshBuilder(p).cylinder(vec3(0, base, 0), vec3(0, 1, 0), inner, inner, top - base, 32, 3, false, {}, 5.0f, 1.0f);
        flipFaces(p, v0, i0);
    }
    // The rim's outer radius equals the outer wall's radius at its top, not the 4 cm wider one at
    // its base, so the two edges meet.
    MeshBuilder(d.part("stone")).ring(vec3(0, top, 0), vec3(0, 1, 0), inner, outer, 32, 2.0f);
    // Two posts, a beam with the winch, and a small gable roof.
    for (float x : {-0.85f, 0.85f})
        MeshBuilder(d.part("wood")).box(vec3(x, (top + 2.1f) * 0.5f, 0), vec3(0.07f, (2.1f - top) * 0.5f, 0.07f), 1.0f);
    MeshBuilder(d.part("wood")).cylinder(vec3(-0.95f, 1.55f, 0), vec3(1, 0, 0), 0.06f, 0.06f, 1.9f, 12, 2, true, {}, 1.0f, 2.0f);
    MeshBuilder(d.part("wood")).box(vec3(1.02f, 1.45f, 0), vec3(0.03f, 0.14f, 0.03f), 0.5f); // crank
    MeshBuilder(d.part("rope")).cylinder(vec3(-0.3f, 1.55f, 0), vec3(1, 0, 0), 0.08f, 0.08f, 0.6f, 12, 2, false, {}, 1.0f, 1.0f);
    // Hangs at z = 0.06 from the underside of the coil, about y = 1.5, down to 0.9, which is
    // inside the bucket whose top is at 0.92.
    MeshBuilder(d.part("rope")).cylinder(vec3(0, 0.9f, 0.06f), vec3(0, 1, 0), 0.012f, 0.012f, 0.6f, 6, 1, false);
    MeshBuilder(d.part("wood")).cylinder(vec3(0, 0.72f, 0.06f), vec3(0, 1, 0), 0.11f, 0.13f, 0.2f, 12, 1, true); // bucket
    const float ry = 2.1f, rise = 0.45f, hx = 1.1f, hz = 0.75f;
    MeshBuilder roof(d.part("roof"));
    roof.quad(vec3(-hx, ry, hz), vec3(hx, ry, hz), vec3(hx, ry + rise, 0), vec3(-hx, ry + rise, 0), 1.0f, 1.0f);
    roof.quad(vec3(hx, ry, -hz), vec3(-hx, ry, -hz), vec3(-hx, ry + rise, 0), vec3(hx, ry + rise, 0), 1.0f, 1.0f);
    // The undersides repeat both slopes 2 cm lower with the corners in the opposite direction, so
    // the roof also has faces toward someone looking up from below.
    roof.quad(vec3(hx, ry - 0.02f, hz), vec3(-hx, ry - 0.02f, hz), vec3(-hx, ry + rise - 0.02f, 0), vec3(hx, ry + rise - 0.02f, 0), 1.0f, 1.0f);
    roof.quad(vec3(-hx, ry - 0.02f, -hz), vec3(hx, ry - 0.02f, -hz), vec3(hx, ry + rise - 0.02f, 0), vec3(-hx, ry + rise - 0.02f, 0), 1.0f, 1.0f);
    d.materials.push_back({materialFiles("stone", "textures/", ".jpg", false, 24.0f), stoneBlocks({0.58f, 0.56f, 0.52f}, 4, 6, 801u), 512, 1.6f});
    d.materials.push_back({materialFiles("wood", "textures/", ".jpg", false, 12.0f), woodGrain({0.42f, 0.28f, 0.16f}, 802u), 512, 1.0f});
    d.materials.push_back({materialFiles("rope", "textures/", ".jpg", false, 4.0f), rope(803u), 512, 1.0f});
    d.materials.push_back({materialFiles("roof", "textures/", ".jpg", false, 12.0f), planks({0.4f, 0.3f, 0.2f}, 6, 804u), 512, 1.4f});
    return d;
}

// The disc is a ring with inner radius 0. Disc and skirt both use 40 segments, which lets their
// edges coincide; change the two counts together.
ModelDesign makeWater()
{
    ModelDesign d;
    MeshBuilder(d.part("water")).ring(vec3(0, 0, 0), vec3(0, 1, 0), 0.0f, waterRadius, 40, 2.0f * waterRadius);
    MeshBuilder(d.part("water")).cylinder(vec3(0, -waterDepthBelowOrigin, 0), vec3(0, 1, 0), waterRadius, waterRadius,
                                          waterDepthBelowOrigin, 40, 1, false, {}, 4.0f, 0.2f);
    d.materials.push_back({materialFiles("water", "textures/", ".png", false, 128.0f), surfaces::water(901u), 512, 0.8f});
    return d;
}

} // namespace assetgen
