#include "viewer/Viewer.h"

#include "app/InputController.h"
#include "app/ViewerFrame.h"
#include "app/ViewerTools.h"
#include "scene/AddedModels.h"
#include "scene/Scene.h"
#include "scene/SceneLayout.h"
#include "ui/PanelHost.h"

#include <GLFW/glfw3.h>

Viewer::Viewer(GLFWwindow* window, int width, int height, const std::vector<std::string>& files,
    const ImportLimits& importLimits, const TechniqueSettings& techniques, const std::string& settingsFile)
    : window(window)
    , frame(std::make_unique<ViewerFrame>(width, height))
{
    // Before the set-up, which makes the shadow maps at the sizes the settings give.
    frame->view.techniques = techniques;
    loop.windowWidth = width;
    loop.windowHeight = height;
    controller = std::make_unique<InputController>(&frame->camera, &frame->view);
    controller->installCallbacks(window);
    controller->otherActions = [this](Action action) { performOther(action); };

    frame->setup();
    frame->scene->added->setLimits(importLimits);
    if (frame->camera.loadPath(InputController::recordedPathFile))
        frame->camera.startPlayback(static_cast<float>(glfwGetTime()));
    // Objects placed and saved (F5) in an earlier run stand where they were left; the ones the
    // user added from files load again on the side, before the files named this time.
    const layout::RestoreResult restored = layout::restore(frame->scene->objects, layout::fileName);
    for (const layout::KeptModel& kept : restored.keptModels) {
        const layout::Placement& place = kept.placement;
        frame->openKept(kept.path, place.name, place.position, place.rotation, place.scale);
    }
    // A kept file that is not there now (an unplugged drive) keeps its line for the next save.
    for (const layout::HeldLine& held : restored.held)
        frame->scene->added->hold(held.line, held.name);
    layoutRefused = restored.refused;
    frame->openAtStart(files);
    controller->scene = frame->scene.get();

    tools = std::make_unique<ViewerTools>();
    panel = std::make_unique<PanelHost>(
        window, PanelContext {frame->scene.get(), &frame->camera, controller.get(), tools.get(), &frame->view, settingsFile});

    // Keys pressed while loading are queued with the window system: take them in now and drop
    // them, so that none acts in the first frames, whose frame time is the whole load.
    glfwPollEvents();
    controller->forgetKeyPresses();
}

Viewer::~Viewer()
{
    controller->scene = nullptr;
    panel.reset();
    tools.reset();
    frame->scene.reset();
}

void Viewer::performOther(Action action)
{
    if (bindingOf(action).step == Step::Tools)
        tools->perform(action);
    else if (panel)
        panel->perform(action);
}

void Viewer::readInput(float deltaTime)
{
    controller->processInput(window, deltaTime);
    if (tools->takeLayoutSaveRequest()) {
        // Kept objects still loading, or whose files are gone for now, are saved as they were.
        const std::vector<std::string> kept = frame->scene->added->keptLinesNotInTown(layout::workingDirectory());
        tools->lastLayoutSaved = layout::save(frame->scene->objects, layout::fileName, kept, layoutRefused);
        // Once set aside, the file at the layout's name is the one just written.
        if (*tools->lastLayoutSaved)
            layoutRefused = false;
    }
}

void Viewer::drawFrame(int width, int height, float deltaTime)
{
    tools->reloadShaders(frame->scene->frames.programs());
    tools->setProfilerWanted(panel->wantsPassTimes());
    frame->render(width, height, deltaTime, tools->profiler());
    // Drawn before the screenshot is taken, so that F12 saves what the window shows.
    panel->render(deltaTime);
    tools->afterRender(width, height);
}

void Viewer::run()
{
    FrameSteps steps;
    steps.input = [this](float deltaTime) { readInput(deltaTime); };
    steps.render = [this](int width, int height, float deltaTime) { drawFrame(width, height, deltaTime); };
    steps.ended = [this](float deltaTime) { tools->frameEnded(deltaTime); };
    while (!glfwWindowShouldClose(window))
        loop.runOnce(window, steps);
}
