#pragma once

#include "CaptureOptions.h"
#include "ImageCompare.h"

#include "app/ViewerFrame.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

class PassProfiler;
class Scene;
class StartupProfile;

// The capture tool's frame loop without a window of its own: the viewer's frame (camera, view
// state and scene), drawn at a fixed time step so that animation is deterministic.
// Needs a current OpenGL 4.5 core context whose default framebuffer is at least the options'
// size; the tool opens one (HiddenGLWindow), the visual tests use their test context.
class CaptureSession {
public:
    // profile, when given, receives the time of each stage of the scene's set-up. The options'
    // model files are in the town when it returns (see addFiles), unless they are to be opened
    // during the frames (addAtFrame).
    explicit CaptureSession(const CaptureOptions& options, StartupProfile* profile = nullptr);
    ~CaptureSession();
    CaptureSession(const CaptureSession&) = delete;
    CaptureSession& operator=(const CaptureSession&) = delete;

    // One frame with the options' step: the recorded path (if any) moves the camera and the
    // viewer's frame is drawn; the scene clock then advances by the step.
    void renderFrame(PassProfiler* profiler = nullptr);
    // The same with another animation step (0 keeps every pose where it is).
    void renderFrame(float deltaTime, PassProfiler* profiler = nullptr);

    // Opens model files as the viewer opens those of its command line (in a row in front of the
    // camera's start) and waits until each is in the town or refused, so that the frames that
    // follow do not depend on how long an import takes. Nothing in baseline mode.
    void addFiles(const std::vector<std::string>& files);
    // The same for a file kept from an earlier run: exactly this place, turn, scale and name.
    void addKeptFile(const std::string& file, const std::string& name, const glm::vec3& position,
        const glm::vec3& rotation, const glm::vec3& scale);
    // Opens the options' files as the viewer does, without waiting: each frame takes in what
    // has arrived (--add-at-frame).
    void openFilesNow();
    // Whether a file opened is still being imported or uploaded.
    bool filesOnTheirWay() const;
    // Whether a file asked for was refused (missing, unreadable, not a model); its line was
    // printed when it was.
    bool refusedAFile() const;

    // The drawn frame (RGB rows, top row first) and its depth values in the same order.
    RgbImage readImage() const;
    std::vector<float> readDepth() const;

    // The render switches of the viewer's keys, in the frame's view state.
    void setWireframe(bool on);
    void setPointLight(bool on);
    void setNormalMapping(bool on);

    int width() const { return settings.width; }
    int height() const { return settings.height; }
    // Seconds of scene time drawn so far.
    float clock() const { return sceneClock; }

    ViewerFrame frame;
    Camera& camera;
    // The frame's scene; none in baseline mode: frames are clear and swap only.
    Scene* scene = nullptr;

private:
    CaptureOptions settings;
    float sceneClock = 0.0f;
};
