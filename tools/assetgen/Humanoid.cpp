/*
 * Builds a skeleton of named joints and, fitted to it, one skinned mesh plus its atlas material
 * for either of two figures. The skeleton has to come first, because the mesh code looks joints up
 * by name and reads limb positions from them; renaming a joint means changing the candidate lists
 * too. The body is a set of overlapping solids appended to a single part. Once a piece is
 * appended, its new vertices are weighted by their distance to the bones of a short list of joints
 * picked for that piece.
 */
#include "Humanoid.h"

#include "Materials.h"
#include "MeshBuilder.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

using glm::vec3;

vec3 mirror(const vec3& v)
{
    return vec3(-v.x, v.y, v.z);
}

} // namespace

// Projects p onto the line through a and b as a fraction t, then clamps it so that a point past
// either end is measured to that end. With a = (0,0,0), b = (0,2,0) and p = (1,3,0), t is 6 / 4,
// clamped to 1.
float distanceToSegment(const vec3& p, const vec3& a, const vec3& b)
{
    const vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

// Weights fall with the fourth power of distance, so the nearest bone dominates. Candidates must
// be valid joint indices without repeats, as a repeated one would take two of the four slots. An
// empty list leaves the vertex without influences.
void skinWeights(const Skeleton& skeleton, const vec3& point, const std::vector<int>& candidates, MeshVertex& vertex)
{
    std::vector<std::pair<float, int>> w;
    for (int j : candidates) {
        const Joint& joint = skeleton.joints[static_cast<std::size_t>(j)];
        // The offset keeps the divisor above zero for a point lying on a bone. Distances of 0.035
        // and 0.085 become 0.05 and 0.1, which gives the nearer joint 16 times the raw weight, or
        // about 0.94 against 0.06 after normalising.
        const float d = distanceToSegment(point, joint.head, joint.tail) + 0.015f;
        w.push_back({1.0f / (d * d * d * d), j});
    }
    // Sorting has to come before the cut to four, so that the weakest are lost. Equal weights are
    // ordered by joint index, which makes the result independent of the order of the candidates.
    std::sort(w.begin(), w.end(), [](const auto& a, const auto& b) { return a.first > b.first || (a.first == b.first && a.second < b.second); });
    if (w.size() > 4) w.resize(4);
    float total = 0.0f;
    for (const auto& e : w) total += e.first;
    // Drop influences too small to matter, then normalise what is left.
    std::vector<std::pair<float, int>> kept;
    // The strongest of at most four holds at least a quarter of the total, so it passes the 2%
    // test and a non-empty list keeps at least one joint.
    for (const auto& e : w)
        if (e.first / total >= 0.02f) kept.push_back(e);
    // Summed again without the dropped share: 0.6, 0.39 and 0.01 lose the last and become about
    // 0.606 and 0.394.
    total = 0.0f;
    for (const auto& e : kept) total += e.first;
    vertex.joints = {{-1, -1, -1, -1}};
    vertex.weights = {{0, 0, 0, 0}};
    for (std::size_t i = 0; i < kept.size(); ++i) {
        vertex.joints[i] = kept[i].second;
        vertex.weights[i] = kept[i].first / total;
    }
}

// Coordinates are absolute model positions, not offsets from the parent, and a parent is added
// before the joints that name it. skinWeights measures against the head-to-tail segments, so
// moving a tail changes how nearby skin follows.
Skeleton makeHumanoidSkeleton()
{
    Skeleton s;
    s.add("Hips", "", vec3(0, 0.98f, 0), vec3(0, 1.08f, 0));
    s.add("Spine", "Hips", vec3(0, 1.08f, 0), vec3(0, 1.2f, 0));
    s.add("Spine1", "Spine", vec3(0, 1.2f, 0), vec3(0, 1.33f, 0));
    s.add("Spine2", "Spine1", vec3(0, 1.33f, 0), vec3(0, 1.5f, 0));
    s.add("Neck", "Spine2", vec3(0, 1.5f, 0), vec3(0, 1.6f, 0.01f));
    s.add("Head", "Neck", vec3(0, 1.6f, 0.01f), vec3(0, 1.8f, 0.01f));
    s.add("HeadTop_End", "Head", vec3(0, 1.8f, 0.01f), vec3(0, 1.82f, 0.01f));
    s.add("LeftEye", "Head", vec3(0.033f, 1.69f, 0.085f), vec3(0.033f, 1.69f, 0.1f));
    s.add("RightEye", "Head", vec3(-0.033f, 1.69f, 0.085f), vec3(-0.033f, 1.69f, 0.1f));
    for (int side = 0; side < 2; ++side) {
        const std::string p = side == 0 ? "Left" : "Right";
        auto m = [&](const vec3& v) { return side == 0 ? v : mirror(v); };
        s.add(p + "Shoulder", "Spine2", m(vec3(0.05f, 1.46f, 0)), m(vec3(0.18f, 1.45f, 0)));
        s.add(p + "Arm", p + "Shoulder", m(vec3(0.18f, 1.45f, 0)), m(vec3(0.23f, 1.17f, 0)));
        s.add(p + "ForeArm", p + "Arm", m(vec3(0.23f, 1.17f, 0)), m(vec3(0.265f, 0.92f, 0.01f)));
        s.add(p + "Hand", p + "ForeArm", m(vec3(0.265f, 0.92f, 0.01f)), m(vec3(0.28f, 0.845f, 0.01f)));
        s.add(p + "HandThumb1", p + "Hand", m(vec3(0.262f, 0.895f, 0.04f)), m(vec3(0.266f, 0.86f, 0.058f)));
        s.add(p + "HandThumb2", p + "HandThumb1", m(vec3(0.266f, 0.86f, 0.058f)), m(vec3(0.27f, 0.83f, 0.066f)));
        s.add(p + "HandIndex1", p + "Hand", m(vec3(0.283f, 0.84f, 0.033f)), m(vec3(0.287f, 0.8f, 0.035f)));
        s.add(p + "HandIndex2", p + "HandIndex1", m(vec3(0.287f, 0.8f, 0.035f)), m(vec3(0.289f, 0.77f, 0.035f)));
        s.add(p + "HandMiddle1", p + "Hand", m(vec3(0.286f, 0.835f, 0.011f)), m(vec3(0.29f, 0.79f, 0.011f)));
        s.add(p + "HandMiddle2", p + "HandMiddle1", m(vec3(0.29f, 0.79f, 0.011f)), m(vec3(0.292f, 0.757f, 0.011f)));
        s.add(p + "HandRing1", p + "Hand", m(vec3(0.283f, 0.84f, -0.011f)), m(vec3(0.289f, 0.77f, -0.012f)));
        s.add(p + "HandPinky1", p + "Hand", m(vec3(0.277f, 0.845f, -0.03f)), m(vec3(0.283f, 0.79f, -0.032f)));
    }
    for (int side = 0; side < 2; ++side) {
        const std::string p = side == 0 ? "Left" : "Right";
        auto m = [&](const vec3& v) { return side == 0 ? v : mirror(v); };
        s.add(p + "UpLeg", "Hips", m(vec3(0.095f, 0.93f, 0)), m(vec3(0.1f, 0.5f, 0.01f)));
        s.add(p + "Leg", p + "UpLeg", m(vec3(0.1f, 0.5f, 0.01f)), m(vec3(0.1f, 0.085f, -0.02f)));
        s.add(p + "Foot", p + "Leg", m(vec3(0.1f, 0.085f, -0.02f)), m(vec3(0.1f, 0.03f, 0.1f)));
        s.add(p + "ToeBase", p + "Foot", m(vec3(0.1f, 0.03f, 0.1f)), m(vec3(0.1f, 0.025f, 0.17f)));
        s.add(p + "Toe_End", p + "ToeBase", m(vec3(0.1f, 0.025f, 0.17f)), m(vec3(0.1f, 0.025f, 0.19f)));
    }
    return s;
}

ModelDesign makeCharacter(CharacterKind kind, const Skeleton& sk, const std::string& texturePrefix)
{
    ModelDesign d;
    MeshPart& body = d.part("body");
    // These cells have to agree with the column and row of the atlas entries near the end, where
    // the texture for them is painted. The last cell is metal for the guard and pale cloth for the
    // girl.
    const UvRegion skinR = atlasCell(0, 0, 3, 2), cloth1 = atlasCell(1, 0, 3, 2), cloth2 = atlasCell(2, 0, 3, 2),
                   leatherR = atlasCell(0, 1, 3, 2), hairR = atlasCell(1, 1, 3, 2), extraR = atlasCell(2, 1, 3, 2);
    const bool guard = kind == CharacterKind::Guard;
    // The result is used directly as an index, so the name must exist in the skeleton.
    auto J = [&](const std::string& n) { return sk.find(n); };
    auto H = [&](const std::string& n) { return sk.joints[static_cast<std::size_t>(J(n))].head; };
    // Adds geometry through `build`, then weights the new vertices among `joints`.
    auto piece = [&](const std::vector<std::string>& joints, auto build) {
        // Remembering the count before building confines the weighting to the vertices of this
        // piece, so earlier pieces keep the weights from their own joint lists.
        const std::size_t first = body.vertices.size();
        MeshBuilder b(body);
        build(b);
        std::vector<int> ids;
        for (const std::string& n : joints) ids.push_back(J(n));
        for (std::size_t i = first; i < body.vertices.size(); ++i) skinWeights(sk, body.vertices[i].position, ids, body.vertices[i]);
    };
    auto limb = [&](const std::vector<std::string>& joints, const vec3& a, const vec3& b, float r0, float r1, int seg, int rings,
                    const UvRegion& r) {
        piece(joints, [&](MeshBuilder& m) { m.cylinder(a, glm::normalize(b - a), r0, r1, glm::length(b - a), seg, rings, true, r); });
    };

    // Torso.
    const vec3 torsoScale = guard ? vec3(1.05f, 1.0f, 1.0f) : vec3(0.92f, 1.0f, 0.95f);
    // Torso pieces overlap to hide the joins: the pelvis covers y = 0.85 to 1.09, the waist 0.99
    // to 1.27 and the chest 1.16 to 1.5. torsoScale leaves y at 1, so this holds for both figures.
    piece({"Hips", "Spine", "LeftUpLeg", "RightUpLeg"},
          [&](MeshBuilder& m) { m.ellipsoid(vec3(0, 0.97f, 0), vec3(0.165f, 0.12f, 0.11f) * torsoScale, 24, 14, guard ? cloth2 : cloth1); });
    piece({"Hips", "Spine", "Spine1"},
          [&](MeshBuilder& m) { m.ellipsoid(vec3(0, 1.13f, 0), vec3(0.15f, 0.14f, 0.1f) * torsoScale, 24, 14, cloth1); });
    piece({"Spine1", "Spine2", "Neck", "LeftShoulder", "RightShoulder"}, [&](MeshBuilder& m) {
        m.ellipsoid(vec3(0, 1.33f, 0), vec3(0.18f, 0.17f, 0.11f) * torsoScale, 28, 16, cloth1);
    });
    limb({"Neck", "Spine2", "Head"}, vec3(0, 1.44f, 0), vec3(0, 1.62f, 0.01f), 0.05f, 0.045f, 16, 4, skinR);
    // Head with nose, ears and eyes.
    piece({"Head"}, [&](MeshBuilder& m) {
        m.ellipsoid(vec3(0, 1.685f, 0.012f), vec3(0.082f, 0.108f, 0.098f), 32, 20, skinR);
        m.ellipsoid(vec3(0, 1.665f, 0.105f), vec3(0.014f, 0.025f, 0.02f), 10, 6, skinR);
        m.ellipsoid(vec3(0.082f, 1.68f, 0.0f), vec3(0.012f, 0.03f, 0.018f), 10, 6, skinR);
        m.ellipsoid(vec3(-0.082f, 1.68f, 0.0f), vec3(0.012f, 0.03f, 0.018f), 10, 6, skinR);
    });
    // Each eye is bound to its own joint and centred on it, so it can turn in place without moving
    // the face.
    piece({"LeftEye"}, [&](MeshBuilder& m) { m.ellipsoid(H("LeftEye"), vec3(0.012f), 10, 6, hairR); });
    piece({"RightEye"}, [&](MeshBuilder& m) { m.ellipsoid(H("RightEye"), vec3(0.012f), 10, 6, hairR); });

    for (int side = 0; side < 2; ++side) {
        const std::string p = side == 0 ? "Left" : "Right";
        limb({p + "Arm", p + "Shoulder", p + "ForeArm", "Spine2"}, H(p + "Arm") + vec3(0, 0.02f, 0), H(p + "ForeArm"), 0.052f, 0.042f, 16, 8,
             cloth1);
        limb({p + "ForeArm", p + "Arm", p + "Hand"}, H(p + "ForeArm"), H(p + "Hand"), 0.042f, 0.03f, 16, 8, guard ? leatherR : skinR);
        piece({p + "Hand", p + "ForeArm", p + "HandIndex1", p + "HandMiddle1", p + "HandRing1", p + "HandPinky1"}, [&](MeshBuilder& m) {
            // Centred 60% of the way from the wrist to the base of the middle finger: 0.92 - 0.6 *
            // 0.085 puts it at y = 0.869. The thumb is not a candidate, so bending it does not
            // drag the palm.
            m.ellipsoid(H(p + "Hand") + (H(p + "HandMiddle1") - H(p + "Hand")) * 0.6f, vec3(0.022f, 0.05f, 0.042f), 12, 8,
                        guard ? leatherR : skinR);
        });
        const char* fingers[][2] = {{"HandThumb1", "HandThumb2"}, {"HandIndex1", "HandIndex2"}, {"HandMiddle1", "HandMiddle2"}};
        for (const auto& f : fingers) {
            const Joint& a = sk.joints[static_cast<std::size_t>(J(p + f[0]))];
            const Joint& b = sk.joints[static_cast<std::size_t>(J(p + f[1]))];
            limb({p + f[0], p + f[1], p + "Hand"}, a.head, b.head, 0.0095f, 0.0085f, 8, 2, guard ? leatherR : skinR);
            // The second segment leaves out the hand, so the fingertip follows the finger joints
            // alone. Both segments have radius 0.0085 where they meet, which keeps the outline
            // continuous.
            limb({p + f[1], p + f[0]}, b.head, b.tail, 0.0085f, 0.007f, 8, 2, guard ? leatherR : skinR);
        }
        for (const char* f : {"HandRing1", "HandPinky1"}) {
            const Joint& a = sk.joints[static_cast<std::size_t>(J(p + f))];
            limb({p + f, p + "Hand"}, a.head, a.tail, 0.0085f, 0.007f, 8, 3, guard ? leatherR : skinR);
        }
        // Legs.
        limb({p + "UpLeg", p + "Leg", "Hips"}, H(p + "UpLeg") + vec3(0, 0.03f, 0), H(p + "Leg"), 0.078f, 0.052f, 20, 10, guard ? cloth2 : skinR);
        limb({p + "Leg", p + "UpLeg", p + "Foot"}, H(p + "Leg"), H(p + "Foot") + vec3(0, -0.01f, 0), 0.05f, 0.036f, 20, 10,
             guard ? leatherR : skinR);
        // Foot / shoe: its sole is the character's lowest point, at y = 0.
        piece({p + "Foot", p + "ToeBase", p + "Leg"}, [&](MeshBuilder& m) {
            // The vertical radius equals the centre height, so the two must change together to
            // keep the sole at 0. In z the shoe runs from -0.08 to 0.17, where the toe bone ends.
            const vec3 ankle = H(p + "Foot");
            m.ellipsoid(vec3(ankle.x, 0.045f, 0.045f), vec3(0.046f, 0.045f, 0.125f), 16, 10, leatherR);
        });
        if (guard) {
            // Boot shafts and shoulder plates.
            limb({p + "Leg", p + "Foot"}, H(p + "Foot") + vec3(0, -0.02f, 0), H(p + "Foot") + vec3(0, 0.26f, 0.02f), 0.055f, 0.056f, 20, 4, leatherR);
            piece({p + "Arm", p + "Shoulder"}, [&](MeshBuilder& m) {
                // This offset is added to a joint position that is already mirrored, so its sign
                // has to be flipped here to push both plates outwards.
                m.ellipsoid(H(p + "Arm") + vec3(side == 0 ? 0.01f : -0.01f, 0.02f, 0), vec3(0.075f, 0.05f, 0.075f), 16, 8, extraR);
            });
        }
    }

    if (guard) {
        // Tunic to mid-thigh, belt, helmet with a brim.
        piece({"Hips", "Spine", "LeftUpLeg", "RightUpLeg"}, [&](MeshBuilder& m) {
            m.cylinder(vec3(0, 0.7f, 0), vec3(0, 1, 0), 0.215f, 0.165f, 0.34f, 32, 8, false, cloth1, 1.0f, 1.0f, vec3(1.0f, 1.0f, 0.72f));
        });
        piece({"Hips", "Spine"}, [&](MeshBuilder& m) {
            m.cylinder(vec3(0, 1.0f, 0), vec3(0, 1, 0), 0.172f, 0.168f, 0.06f, 32, 1, false, leatherR, 1.0f, 1.0f, vec3(1.0f, 1.0f, 0.68f));
        });
        piece({"Head"}, [&](MeshBuilder& m) {
            m.ellipsoid(vec3(0, 1.72f, 0.005f), vec3(0.095f, 0.09f, 0.108f), 24, 12, extraR);
            m.ring(vec3(0, 1.705f, 0.005f), vec3(0, 1, 0), 0.09f, 0.14f, 24, 0.3f, extraR);
            m.ring(vec3(0, 1.7f, 0.005f), vec3(0, -1, 0), 0.09f, 0.14f, 24, 0.3f, extraR);
        });
    } else {
        // Dress: skirt to below the knee, apron, hair with a bun.
        piece({"Hips", "Spine", "LeftUpLeg", "RightUpLeg"}, [&](MeshBuilder& m) {
            // The lower-leg joints are left out although the hem hangs below the knee at y = 0.5,
            // so bending a knee does not pull the cloth along.
            m.cylinder(vec3(0, 0.4f, 0), vec3(0, 1, 0), 0.3f, 0.158f, 0.64f, 32, 12, false, cloth1, 1.0f, 1.0f, vec3(1.0f, 1.0f, 0.82f));
        });
        piece({"Hips", "Spine", "LeftUpLeg", "RightUpLeg"}, [&](MeshBuilder& m) {
            // The two tilted axes are perpendicular (0.2 - 0.2 = 0) and lean the apron back by 0.2
            // per unit of height, following the skirt as it narrows to the waist.
            m.box(vec3(0, 0.72f, 0.185f), vec3(0.15f, 0.27f, 0.008f), 0.6f, extraR, vec3(1, 0, 0), glm::normalize(vec3(0, 1, -0.2f)),
                  glm::normalize(vec3(0, 0.2f, 1)));
        });
        piece({"Hips", "Spine"}, [&](MeshBuilder& m) {
            m.cylinder(vec3(0, 1.0f, 0), vec3(0, 1, 0), 0.155f, 0.15f, 0.05f, 32, 1, false, extraR, 1.0f, 1.0f, vec3(1.0f, 1.0f, 0.73f));
        });
        piece({"Head", "Neck"}, [&](MeshBuilder& m) {
            // Larger than the head but set further back: its front ends at z = 0.095 while the
            // face reaches 0.11, so the face stays uncovered.
            m.ellipsoid(vec3(0, 1.705f, -0.005f), vec3(0.09f, 0.102f, 0.1f), 24, 14, hairR);
            m.ellipsoid(vec3(0, 1.7f, -0.105f), vec3(0.05f, 0.05f, 0.04f), 16, 8, hairR);
        });
    }

    using namespace surfaces;
    MaterialSpec spec;
    spec.def.name = guard ? "Guard_02" : "Peasant_Girl";
    spec.def.diffuse = texturePrefix + "_diffuse.png";
    spec.def.specular = texturePrefix + "_specular.png";
    spec.def.normal = texturePrefix + "_normal.png";
    spec.def.shininess = 16.0f;
    spec.size = 1024;
    spec.normalStrength = 0.8f;
    if (guard) {
        spec.surface = atlas(3, 2, {{0, 0, skin({0.86f, 0.66f, 0.52f}, 1001u)},
                                    {1, 0, cloth({0.52f, 0.1f, 0.1f}, 64, 1002u)},
                                    {2, 0, cloth({0.28f, 0.27f, 0.25f}, 64, 1003u)},
                                    {0, 1, leather({0.3f, 0.19f, 0.1f}, 1004u)},
                                    {1, 1, hair({0.18f, 0.12f, 0.08f}, 1005u)},
                                    {2, 1, metal({0.68f, 0.69f, 0.7f}, 0.1f, 1006u)}});
    } else {
        spec.surface = atlas(3, 2, {{0, 0, skin({0.9f, 0.72f, 0.6f}, 1101u)},
                                    {1, 0, cloth({0.3f, 0.42f, 0.3f}, 64, 1102u)},
                                    {2, 0, cloth({0.45f, 0.32f, 0.2f}, 64, 1103u)},
                                    {0, 1, leather({0.35f, 0.22f, 0.13f}, 1104u)},
                                    {1, 1, hair({0.45f, 0.27f, 0.12f}, 1105u)},
                                    {2, 1, cloth({0.88f, 0.85f, 0.78f}, 80, 1106u)}});
    }
    d.materials.push_back(spec);
    return d;
}

} // namespace assetgen
