#pragma once

#include "camera/CameraFraming.h"

class Camera;

// The camera's short flight to a framed view: it eases from where it was to the target over
// duration seconds of frame time, one step per frame, so frames go on while it moves.
class CameraGlide {
public:
    static constexpr float duration = 0.5f;

    void start(const Camera& camera, const FramedView& target);
    void stop() { gliding = false; }
    bool active() const { return gliding; }
    // Moves the camera deltaTime further along; at the end it stands exactly at the target and
    // the glide is over. Nothing when not gliding.
    void advance(float deltaTime, Camera& camera);

    const FramedView& target() const { return to; }

private:
    bool gliding = false;
    float elapsed = 0.0f;
    FramedView from;
    FramedView to;
};
