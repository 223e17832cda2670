#include "CaptureSession.h"

#include "app/Settings.h"
#include "app/TechniqueSettingsStart.h"
#include "common/Console.h"
#include "common/StartupProfile.h"
#include "gpu/Screenshot.h"
#include "render/PassProfiler.h"
#include "render/TechniqueSettingText.h"
#include "scene/AddedModels.h"
#include "scene/Scene.h"

#include <GL/glew.h>

#include <algorithm>
#include <string>

CaptureSession::CaptureSession(const CaptureOptions& options, StartupProfile* profile)
    : frame(options.width, options.height)
    , camera(frame.camera)
    , settings(options)
{
    // Before the set-up, which makes the shadow maps at the sizes the settings give.
    frame.view.techniques = startTechniqueSettings(settings.settingsFile, settings.settingAssignments);
    if (!settings.baseline) {
        frame.setup(profile);
        scene = frame.scene.get();
        // Files are imported within the viewer's own limits, so a file the viewer refuses is
        // refused here the same way.
        scene->added->setLimits(readSettings("assets/settings.ini").importLimits);
        // Every way of drawing (frames, pass by pass, a video) shows the files it was given.
        if (!settings.addFiles.empty() && settings.addAtFrame == 0) {
            if (profile)
                profile->restart();
            addFiles(settings.addFiles);
            if (profile)
                profile->mark("added_models");
        }
    }
    setPointLight(settings.pointLight);
    setNormalMapping(settings.normalMapping);
    std::string viewError;
    if (!settings.viewName.empty() && !parseDebugView(settings.viewName, frame.view.debug.view, viewError))
        errLine(viewError);
    frame.view.debug.toneMapping = settings.toneMapping;
    if (settings.wireframe)
        setWireframe(true);
    // A recorded path plays by its own time stamps on the scene clock.
    if (!settings.pathFile.empty() && camera.loadPath(settings.pathFile))
        camera.startPlayback(sceneClock);
    // --compare, once the run's own settings and view are set: the split view, its right part
    // those changed by the assignments.
    if (!settings.compareAssignments.empty()) {
        std::string refusal;
        if (!comparisonSplit(frame.view.techniques, frame.view.debug, settings.compareAssignments,
                applySettingAssignment, frame.view.split, refusal))
            errLine(refusal);
    }
}

CaptureSession::~CaptureSession() = default;

void CaptureSession::renderFrame(PassProfiler* profiler)
{
    renderFrame(static_cast<float>(settings.step), profiler);
}

// The camera is placed from sceneClock before drawing and the clock moves on afterwards, so the
// first frame shows the start of the path and, at a step of 1/60, the third shows 2/60 s. A
// deltaTime of 0 leaves the clock where it is, which lets warm-up frames repeat one moment.
void CaptureSession::renderFrame(float deltaTime, PassProfiler* profiler)
{
    if (camera.playing && !camera.updatePlayback(sceneClock))
        camera.stopPlayback();
    if (scene) {
        frame.render(settings.width, settings.height, deltaTime, profiler);
    } else {
        // The baseline's whole frame: the floor of what any frame costs on this machine.
        glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    sceneClock += deltaTime;
}

// Call it after renderFrame and before the window is presented, as runCapture does: a swap may
// leave the back buffer undefined.
RgbImage CaptureSession::readImage() const
{
    RgbImage image;
    image.width = settings.width;
    image.height = settings.height;
    image.pixels = readFramebufferRgb(settings.width, settings.height);
    return image;
}

// Returns the depth buffer's own values, not distances, with the top row first.
std::vector<float> CaptureSession::readDepth() const
{
    const int w = settings.width;
    const int h = settings.height;
    std::vector<float> bottomUp(static_cast<size_t>(w) * static_cast<size_t>(h));
    GLint previousAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &previousAlignment);
    // At 4, rows of 4-byte floats have no padding and fill the vector exactly. At 8, a width of 3
    // would take 16 bytes a row instead of 12 and overrun it. The caller's setting is put back
    // afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_DEPTH_COMPONENT, GL_FLOAT, bottomUp.data());
    glPixelStorei(GL_PACK_ALIGNMENT, previousAlignment);
    std::vector<float> topDown(bottomUp.size());
    // GL delivers the bottom row first, so with a height of 800 row 0 goes to row 799.
    for (int row = 0; row < h; ++row)
        std::copy_n(bottomUp.begin() + static_cast<long>(row) * w, w,
            topDown.begin() + static_cast<long>(h - 1 - row) * w);
    return topDown;
}

void CaptureSession::addFiles(const std::vector<std::string>& files)
{
    if (!scene)
        return;
    frame.openAtStart(files);
    scene->added->finishAll();
}

void CaptureSession::addKeptFile(const std::string& file, const std::string& name, const glm::vec3& position,
    const glm::vec3& rotation, const glm::vec3& scale)
{
    if (!scene)
        return;
    frame.openKept(file, name, position, rotation, scale);
    scene->added->finishAll();
}

void CaptureSession::openFilesNow()
{
    if (scene)
        frame.openAtStart(settings.addFiles);
}

bool CaptureSession::filesOnTheirWay() const { return scene && !scene->added->idle(); }

bool CaptureSession::refusedAFile() const
{
    return scene && !scene->added->failures().empty();
}

// The setters only store a switch in frame.view, so they need no scene, and the constructor calls
// them for a baseline as well.
void CaptureSession::setWireframe(bool on) { frame.view.switches.wireframe = on; }

void CaptureSession::setPointLight(bool on) { frame.view.switches.pointLightOn = on; }

void CaptureSession::setNormalMapping(bool on) { frame.view.switches.normalMappingOn = on; }
