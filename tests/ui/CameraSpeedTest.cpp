/*
 * Checks that CameraSpeed scales a camera's movement by a factor kept within its limits. The table
 * test flies two equal cameras for the same time, one of them scaled, and compares the distances.
 * The second test watches movementSpeed itself, to show that each factor applies to the original
 * speed and not to the last one.
 */
#include "ui/CameraSpeed.h"

#include "camera/Camera.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

Camera makeCamera()
{
    Camera camera(1.0471973f, 1.0f, 0.1f, 1000.0f);
    camera.position = glm::vec3(0.0f, 50.0f, 0.0f);
    return camera;
}

struct FactorCase {
    const char* name;
    float factor;
    float expectedFactor;
};

// Values outside the limits land on the nearest limit. NaN expects 1 because a new CameraSpeed
// starts at factor 1 and keeps it.
const FactorCase factorCases[] = {
    {"One", 1.0f, 1.0f},
    {"Double", 2.0f, 2.0f},
    {"Tenth", 0.1f, 0.1f},
    {"BelowTheLeast", 0.0f, CameraSpeed::minFactor},
    {"Negative", -3.0f, CameraSpeed::minFactor},
    {"AboveTheMost", 1000.0f, CameraSpeed::maxFactor},
    {"NotANumberKeepsTheOld", std::numeric_limits<float>::quiet_NaN(), 1.0f},
};

class CameraSpeedFactor : public ::testing::TestWithParam<FactorCase> {};

// The factor scales how far a key moves the camera in the same time.
TEST_P(CameraSpeedFactor, ScalesTheDistanceFlown)
{
    Camera reference = makeCamera();
    reference.processKeyboard(CameraMovement::FORWARD, 0.5f);
    // The distance is measured on an unscaled camera, so the test does not depend on what the
    // default speed is.
    const float referenceDistance = glm::length(reference.position - makeCamera().position);

    Camera camera = makeCamera();
    CameraSpeed speed(camera);
    speed.setFactor(GetParam().factor, camera);
    EXPECT_FLOAT_EQ(speed.factor(), GetParam().expectedFactor);
    camera.processKeyboard(CameraMovement::FORWARD, 0.5f);
    const float distance = glm::length(camera.position - makeCamera().position);
    EXPECT_NEAR(distance, referenceDistance * GetParam().expectedFactor, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Factors, CameraSpeedFactor, ::testing::ValuesIn(factorCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CameraSpeed, FactorOneIsTheCamerasOwnSpeedExactlyAndFactorsDoNotCompound)
{
    Camera camera = makeCamera();
    const float own = camera.movementSpeed;
    CameraSpeed speed(camera);
    EXPECT_EQ(speed.baseSpeed(), own);
    EXPECT_EQ(speed.factor(), 1.0f);
    speed.setFactor(3.0f, camera);
    // The repeat is the point: compounding would give 9 times the own speed, not 3.
    speed.setFactor(3.0f, camera);
    EXPECT_FLOAT_EQ(camera.movementSpeed, 3.0f * own);
    speed.setFactor(1.0f, camera);
    // Compared exactly, so going back to 1 must leave no rounding error from the factor used
    // before.
    EXPECT_EQ(camera.movementSpeed, own);
}

} // namespace
