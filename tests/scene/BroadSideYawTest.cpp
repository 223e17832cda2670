#include "scene/AddedPlacement.h"
#include "scene/ObjectTransform.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

namespace {

// A model is turned so that the side it is broad across meets the eye: its front (+z), unless
// it is a panel flat across x, which would then be seen edge-on and shows its lit side instead
// (+x, or -x when its normals lean that way: the back is culled).
struct BroadSideCase {
    const char* name;
    glm::vec3 boundsMin;
    glm::vec3 boundsMax;
    float normalSumX;
    glm::vec3 sideToEye; // the model's own axis that must point at the eye, seen from above
};

const BroadSideCase broadSideCases[] = {
    {"ACubeShowsItsFront", {-1, 0, -1}, {1, 2, 1}, -3.0f, {0, 0, 1}},
    {"APanelInTheXyPlaneShowsItsFront", {0, 0, 0}, {1, 1, 0}, 0.0f, {0, 0, 1}},
    {"APanelInTheYzPlaneShowsItsPlusXSide", {-1.146f, 1.6575f, 1.6055f}, {-1.146f, 3.1425f, 3.0905f}, 64.0f, {1, 0, 0}},
    {"APanelFacingMinusXShowsThatSide", {-1.146f, 1.6575f, 1.6055f}, {-1.146f, 3.1425f, 3.0905f}, -64.0f, {-1, 0, 0}},
    {"APanelWithoutNormalsShowsPlusX", {0, 0, 0}, {0, 1, 1}, 0.0f, {1, 0, 0}},
    {"AlmostFlatAcrossXCountsAsFlat", {0, 0, 0}, {0.005f, 1, 1}, 2.0f, {1, 0, 0}},
    {"ThinButNotFlatAcrossXShowsItsFront", {0, 0, 0}, {0.05f, 1, 1}, -2.0f, {0, 0, 1}},
    {"ALineAlongYShowsItsFront", {0, 0, 0}, {0, 1, 0}, -1.0f, {0, 0, 1}},
    {"AFloorInTheXzPlaneShowsItsFront", {0, 0, 0}, {1, 0, 1}, 0.0f, {0, 0, 1}},
    {"APointShowsItsFront", {1, 1, 1}, {1, 1, 1}, -1.0f, {0, 0, 1}},
};

class BroadSideYaw : public testing::TestWithParam<BroadSideCase> {};

TEST_P(BroadSideYaw, TurnsTheBroadSideToTheEye)
{
    const BroadSideCase& c = GetParam();
    // The start rows' side slot, and a camera across the diagonal.
    const struct {
        glm::vec2 ground;
        glm::vec3 eye;
    } views[] = {{{22.5f, 15}, {15, 10, -2}}, {{2, 2}, {-1, 7, 5}}};
    for (const auto& view : views) {
        const float yaw = placement::broadSideYaw(view.ground, view.eye, c.boundsMin, c.boundsMax, c.normalSumX);
        const glm::vec3 side(composeObjectMatrix(glm::vec3(0.0f), glm::vec3(1.0f), glm::vec3(0.0f, yaw, 0.0f))
            * glm::vec4(c.sideToEye, 0.0f));
        const glm::vec2 toEye = glm::normalize(glm::vec2(view.eye.x, view.eye.z) - view.ground);
        EXPECT_NEAR(side.x, toEye.x, 1e-4f) << "eye at " << view.eye.x << ", " << view.eye.z;
        EXPECT_NEAR(side.z, toEye.y, 1e-4f) << "eye at " << view.eye.x << ", " << view.eye.z;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, BroadSideYaw, testing::ValuesIn(broadSideCases),
    [](const testing::TestParamInfo<BroadSideCase>& info) { return std::string(info.param.name); });

} // namespace
