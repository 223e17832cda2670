/*
 * Checks which object pickObject chooses from a list, given an eye position and a view direction.
 * Each table row places objects at chosen origins and names the expected index, or -1 when nothing
 * qualifies. Candidates have to be selectable, away from the eye, inside a cone round the view
 * direction and within a distance limit; the nearest one left wins.
 */
#include "scene/ObjectPicking.h"

#include "scene/ObjectTransform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Placed {
    glm::vec3 origin;
    bool selectable;
};

struct PickCase {
    const char* name;
    std::vector<Placed> objects;
    glm::vec3 eye;
    glm::vec3 front;
    int expected;
};

const glm::vec3 alongZ(0.0f, 0.0f, 1.0f);

// In NearestWins the distances are 9, about 4.03 and about 7.07, so index 1 is expected. In the
// tie both objects lie 5 away with cosine 0.8. The near object at (3, 0, 1) has cosine 0.316, well
// outside the cone.
const PickCase pickCases[] = {
    {"NothingPlaced", {}, {0, 0, 0}, alongZ, -1},
    {"OnlyObjectAhead", {{{0, 0, 5}, true}}, {0, 0, 0}, alongZ, 0},
    {"NearestWins", {{{0, 0, 9}, true}, {{0.5f, 0, 4}, true}, {{-1, 0, 7}, true}}, {0, 0, 0}, alongZ, 1},
    {"TieGoesToTheEarlier", {{{3, 0, 4}, true}, {{-3, 0, 4}, true}}, {0, 0, 0}, alongZ, 0},
    {"NotSelectableIsSkippedEvenWhenNearest", {{{0, 0, 2}, false}, {{0, 0, 6}, true}}, {0, 0, 0}, alongZ, 1},
    {"OnlyNotSelectable", {{{0, 0, 2}, false}}, {0, 0, 0}, alongZ, -1},
    {"AtTheEyeIsNeverPicked", {{{1, 2, 3}, true}}, {1, 2, 3}, alongZ, -1},
    {"AtTheEyeDoesNotHideTheNextOne", {{{1, 2, 3}, true}, {{1, 2, 8}, true}}, {1, 2, 3}, alongZ, 1},
    {"BehindTheCamera", {{{0, 0, -5}, true}}, {0, 0, 0}, alongZ, -1},
    {"EmptySkyAbove", {{{0, 0, 5}, true}, {{10, 0, 0}, true}}, {0, 0, 0}, {0, 1, 0}, -1},
    // cos 40 degrees = 0.766 is inside the cone, cos 50 degrees = 0.643 is outside.
    {"InsideTheConeAtFortyDegrees", {{{0.6428f, 0, 0.7660f}, true}}, {0, 0, 0}, alongZ, 0},
    {"OutsideTheConeAtFiftyDegrees", {{{0.7660f, 0, 0.6428f}, true}}, {0, 0, 0}, alongZ, -1},
    {"NearerButOutsideLosesToFartherInside", {{{3, 0, 1}, true}, {{0, 0, 20}, true}}, {0, 0, 0}, alongZ, 1},
    {"BeyondTheLimitDistance", {{{0, 0, 100001}, true}}, {0, 0, 0}, alongZ, -1},
    {"EyeElsewhere", {{{10, 5, 10}, true}, {{0, 0, 0}, true}}, {10, 5, 0}, alongZ, 0},
};

class Picking : public ::testing::TestWithParam<PickCase> {};

TEST_P(Picking, PicksTheNearestSelectableObjectInTheViewCone)
{
    const PickCase& c = GetParam();
    std::vector<SceneObject> objects;
    for (const Placed& placed : c.objects) {
        SceneObject object;
        object.position = placed.origin;
        // The origin has to go into the matrix too, since picking reads it from there.
        object.modelMatrix = composeObjectMatrix(placed.origin, glm::vec3(1.0f), glm::vec3(0.0f));
        object.selectable = placed.selectable;
        objects.push_back(object);
    }
    EXPECT_EQ(pickObject(objects, c.eye, glm::normalize(c.front)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Picking, ::testing::ValuesIn(pickCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Picking, UsesTheMatrixOriginNotTheStoredPosition)
{
    SceneObject object;
    object.selectable = true;
    object.position = glm::vec3(0.0f, 0.0f, -5.0f); // behind the eye
    // The matrix puts the object 5 units ahead, so index 0 can come only from it; the turn and the
    // scale do not move its origin.
    object.modelMatrix = composeObjectMatrix(glm::vec3(0.0f, 0.0f, 5.0f), glm::vec3(2.0f), glm::vec3(0, 45, 0));
    EXPECT_EQ(pickObject({object}, glm::vec3(0.0f), alongZ), 0);
}

} // namespace
