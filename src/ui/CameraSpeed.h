#pragma once

class Camera;

// The panel's movement-speed factor: the camera flies at its own speed times the factor, so
// at 1 it flies at exactly the speed it was made with.
class CameraSpeed {
public:
    static constexpr float minFactor = 0.1f;
    static constexpr float maxFactor = 10.0f;

    // Remembers the camera's speed as the one the factor scales.
    explicit CameraSpeed(const Camera& camera);

    float factor() const { return speedFactor; }
    // Clamped to [minFactor, maxFactor]; a non-finite factor is ignored. Sets the camera's speed.
    void setFactor(float factor, Camera& camera);
    float baseSpeed() const { return base; }

private:
    float base;
    float speedFactor = 1.0f;
};
