#include "ui/ScreenProjection.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace {

struct ProjectionCase {
    const char* name;
    glm::vec3 point;
    bool visible;
    glm::vec2 pixel;
};

// An eye at the origin looking down -z with a 90 degree square view: a point at depth d and
// side offset d lies on the edge of the view.
const ProjectionCase projectionCases[] = {
    {"Centre", {0, 0, -10}, true, {400, 300}},
    {"RightEdge", {10, 0, -10}, true, {800, 300}},
    {"TopEdgeIsRowZero", {0, 10, -10}, true, {400, 0}},
    {"BottomLeftCorner", {-5, -5, -5}, true, {0, 600}},
    {"OutsideTheViewStillProjects", {20, 0, -10}, true, {1200, 300}},
    {"Behind", {0, 0, 10}, false, {0, 0}},
    {"AtTheEye", {0, 0, 0}, false, {0, 0}},
};

class ScreenProjection : public ::testing::TestWithParam<ProjectionCase> {};

TEST_P(ScreenProjection, GivesPixelsFromTheTopLeft)
{
    const glm::mat4 projection = glm::perspective(glm::radians(90.0f), 1.0f, 0.1f, 100.0f);
    const glm::mat4 view = glm::lookAt(glm::vec3(0.0f), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0));
    const auto pixel = projectToWindow(projection * view, GetParam().point, 800.0f, 600.0f);
    ASSERT_EQ(pixel.has_value(), GetParam().visible);
    if (pixel) {
        EXPECT_NEAR(pixel->x, GetParam().pixel.x, 1e-2f);
        EXPECT_NEAR(pixel->y, GetParam().pixel.y, 1e-2f);
    }
}

INSTANTIATE_TEST_SUITE_P(Points, ScreenProjection, ::testing::ValuesIn(projectionCases),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
