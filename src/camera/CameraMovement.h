#pragma once

// Direction of a keyboard move of the camera.
enum class CameraMovement : int {
    FORWARD = 0,
    BACKWARD = 1,
    LEFT = 2,
    RIGHT = 3,
};
