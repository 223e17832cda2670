/*
 * Checks how a camera is framed on a box and how it then glides to such a view. The framing tests
 * feed the computed view into a real Camera and project the box's corners through its matrices, so
 * the result is judged by what would be seen. The glide test steps one glide by hand through its
 * middle, its end and a frame after it.
 */
#include "camera/CameraFraming.h"

#include "camera/Camera.h"
#include "camera/CameraGlide.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr float fov = 1.0471973f; // the viewer's 60 degrees

// One box with the requested view direction and window shape. The requested pitch may be changed
// by frameBox, so the test reads the angles from the returned view.
struct FrameCase {
    const char* name;
    glm::vec3 boxMin;
    glm::vec3 boxMax;
    float yaw;
    float pitch;
    float aspect;
    // Left empty, there is no ground and the height check is skipped.
    std::function<float(float, float)> ground;
    // Fills a good part of the view (a box smaller than the near plane allows cannot).
    bool fills = true;
};

// In HillBehindLiftsTheView yaw 90 looks along +z, so the camera stands on the negative side.
// Beyond z = -5 the ground is 10, and with the clearance of 2 the camera must be at 12 or higher
// while still aiming at the centre (0, 2, 0).
const FrameCase frameCases[] = {
    {"CubeAhead", {-2, 0, 8}, {2, 4, 12}, 90.0f, -15.0f, 1.0f, nullptr},
    {"WideWindow", {-2, 0, 8}, {2, 4, 12}, 90.0f, -15.0f, 2.0f, nullptr},
    {"TallWindow", {-2, 0, 8}, {2, 4, 12}, 90.0f, -15.0f, 0.5f, nullptr},
    {"LongThinModel", {-50, 0, -1}, {50, 2, 1}, 0.0f, -30.0f, 1.0f, nullptr},
    {"TinyModelStaysBeyondTheNearPlane", {1, 1, 1}, {1.01f, 1.01f, 1.01f}, 200.0f, -60.0f, 1.3f, nullptr, false},
    {"LookingUpIsTiltedDown", {-2, 0, -2}, {2, 4, 2}, 45.0f, 30.0f, 1.0f, nullptr},
    {"StraightDown", {-2, 0, -2}, {2, 4, 2}, 90.0f, -89.0f, 1.0f, nullptr},
    {"HillBehindLiftsTheView", {-2, 0, -2}, {2, 4, 2}, 90.0f, -15.0f, 1.0f,
        [](float, float z) { return z < -5.0f ? 10.0f : 0.0f; }},
    {"ModelOnAHill", {-2, 30, -2}, {2, 34, 2}, 300.0f, -20.0f, 1.5f, [](float, float) { return 30.0f; }},
};

class FrameBox : public testing::TestWithParam<FrameCase> {};

TEST_P(FrameBox, EveryCornerProjectsInsideTheViewAndTheCameraStaysAboveTheGround)
{
    const FrameCase& c = GetParam();
    // Field of view, aspect and near plane must equal those of the Camera below, or the projection
    // would test another view than the one framed. The last argument is the clearance above the
    // ground.
    const FramedView view = framing::frameBox(c.boxMin, c.boxMax, c.yaw, c.pitch, fov, c.aspect, 0.1f, c.ground, 2.0f);
    Camera camera(fov, c.aspect, 0.1f, 1000.0f);
    camera.position = view.position;
    camera.yaw = view.yaw;
    camera.pitch = view.pitch;
    // Recomputes the direction vectors from the angles just assigned; front is compared below.
    camera.updateCameraVectors();
    const glm::mat4 viewProjection = camera.getProjectionMatrix() * camera.getViewMatrix();
    float widest = 0.0f;
    for (int corner = 0; corner < 8; ++corner) {
        // The three bits of corner choose max or min per axis: 5 is binary 101, so max x, min y,
        // max z.
        const glm::vec3 p((corner & 1) ? c.boxMax.x : c.boxMin.x, (corner & 2) ? c.boxMax.y : c.boxMin.y,
            (corner & 4) ? c.boxMax.z : c.boxMin.z);
        const glm::vec4 clip = viewProjection * glm::vec4(p, 1.0f);
        // For a perspective projection w is the distance ahead of the camera. It is checked before
        // the division because a point behind, with negative w, could still divide into the
        // visible range.
        ASSERT_GT(clip.w, 0.1f) << "corner " << corner << " behind the camera";
        const glm::vec3 ndc = glm::vec3(clip) / clip.w;
        EXPECT_LE(std::abs(ndc.x), 1.0f) << "corner " << corner;
        EXPECT_LE(std::abs(ndc.y), 1.0f) << "corner " << corner;
        EXPECT_LE(std::abs(ndc.z), 1.0f) << "corner " << corner;
        widest = std::max(widest, std::max(std::abs(ndc.x), std::abs(ndc.y)));
    }
    // Framed, not lost in the distance: the box takes a good part of the view.
    if (c.fills) {
        EXPECT_GT(widest, 0.3f);
    }
    // Even a request to look up, such as pitch 30, must come back tilted down at least this far.
    EXPECT_LE(view.pitch, framing::lowestDownwardPitch + 1e-4f);
    if (c.ground) {
        EXPECT_GE(view.position.y, c.ground(view.position.x, view.position.z) + 2.0f - 1e-4f);
    }
    // Aimed at the middle of the box.
    const glm::vec3 toCentre = glm::normalize(0.5f * (c.boxMin + c.boxMax) - view.position);
    // A dot product of 0.9999 allows about 0.8 degrees between the two directions.
    EXPECT_GT(glm::dot(toCentre, camera.front), 0.9999f);
}

INSTANTIATE_TEST_SUITE_P(Boxes, FrameBox, testing::ValuesIn(frameCases), [](const auto& info) { return info.param.name; });

TEST(CameraGlide, EasesToTheTargetOverHalfASecondOfFrames)
{
    Camera camera(fov, 1.0f, 0.1f, 1000.0f);
    camera.position = glm::vec3(0.0f, 10.0f, 0.0f);
    camera.yaw = 350.0f;
    camera.pitch = -10.0f;
    camera.updateCameraVectors();
    // Half way from (0, 10, 0) to this position is x = 5 and y = 7; the pitch from -10 to -30
    // passes -20.
    const FramedView target {{10.0f, 4.0f, -6.0f}, 20.0f, -30.0f};
    CameraGlide glide;
    glide.start(camera, target);
    ASSERT_TRUE(glide.active());

    glide.advance(0.25f, camera); // half way in time is half way on the eased curve
    EXPECT_TRUE(glide.active());
    EXPECT_NEAR(camera.position.x, 5.0f, 1e-4f);
    EXPECT_NEAR(camera.position.y, 7.0f, 1e-4f);
    // 350 to 20 turns the short way, through 360.
    EXPECT_NEAR(camera.yaw, 365.0f, 1e-3f);
    EXPECT_NEAR(camera.pitch, -20.0f, 1e-4f);

    // 0.45 seconds have passed, so the glide still runs; the next step reaches 0.55, past the end,
    // and must stop on the target without overshooting.
    glide.advance(0.2f, camera);
    EXPECT_TRUE(glide.active());
    glide.advance(0.1f, camera);
    EXPECT_FALSE(glide.active());
    EXPECT_EQ(camera.position, target.position);
    // Turning through 360 may end at 380 instead of 20, so the yaw is compared modulo a full turn.
    // Position and pitch must match exactly.
    EXPECT_NEAR(std::remainder(camera.yaw - target.yaw, 360.0f), 0.0f, 1e-3f);
    EXPECT_EQ(camera.pitch, target.pitch);
    EXPECT_GT(glm::dot(camera.front, framing::frontOf(target.yaw, target.pitch)), 0.99999f);

    // Over: further frames leave the camera to the user.
    camera.position = glm::vec3(1.0f);
    glide.advance(0.1f, camera);
    EXPECT_EQ(camera.position, glm::vec3(1.0f));
}

} // namespace
