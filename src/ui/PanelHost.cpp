/*
 * Shows and hides the panel, draws it, and keeps the input controller told what the panel leaves
 * to the viewer. The library's callbacks are offered to the controller for as long as this object
 * lives. Both perform, on a toggle, and render, once the frame is drawn or skipped, end in
 * applyRoute, which rewrites the controller's flags from the panel's visibility and the layer's
 * wishes.
 */
#include "ui/PanelHost.h"

#include "app/InputController.h"
#include "app/ViewState.h"

#include <backends/imgui_impl_glfw.h>

#include <GLFW/glfw3.h>

PanelHost::PanelHost(GLFWwindow* window, const PanelContext& context, WindowPort windowPort)
    : panel(context)
    , window(window)
    , input(context.input)
    , port(std::move(windowPort))
    , layer(window, false)
{
    // The layer was built with installCallbacks false, so the library gets these events only
    // through the controller.
    InputController::EventListeners& offer = input->offerEvent;
    offer.key = ImGui_ImplGlfw_KeyCallback;
    offer.character = ImGui_ImplGlfw_CharCallback;
    offer.mouseButton = ImGui_ImplGlfw_MouseButtonCallback;
    offer.scroll = ImGui_ImplGlfw_ScrollCallback;
    offer.focus = ImGui_ImplGlfw_WindowFocusCallback;
    offer.cursorEnter = ImGui_ImplGlfw_CursorEnterCallback;
}

PanelHost::~PanelHost() { input->offerEvent = InputController::EventListeners(); }

void PanelHost::perform(Action action)
{
    if (action == Action::ToggleAnimationPause) {
        panel.view().animation.togglePause();
        return;
    }
    if (action != Action::TogglePanel)
        return;
    const PanelVisibility::Change change = panel.visibility.toggle();
    panel.hint.dismiss();
    glfwSetInputMode(window, GLFW_CURSOR, change.cursor == CursorMode::Free ? GLFW_CURSOR_NORMAL : GLFW_CURSOR_DISABLED);
    if (change.resetMouseReference)
        input->firstMouse = true;
    applyRoute();
}

void PanelHost::render(float deltaTime)
{
    const float now = port.now();
    // A negative value means no frame yet. With a first frame at 3.5 s, secondsShown is 0 there
    // and 2 at 5.5 s.
    if (firstFrameAt < 0.0f)
        firstFrameAt = now;
    const float secondsShown = now - firstFrameAt;
    panel.addFrameTime(deltaTime);
    if (panel.hasSomethingToDraw(secondsShown)) {
        layer.beginFrame();
        panel.draw(secondsShown);
        layer.endFrame();
    } else {
        layer.skipFrame();
    }
    applyRoute();
}

void PanelHost::applyRoute()
{
    const InputRoute route = routeInput(panel.visibility.shown(), layer.wantsMouse(), layer.wantsText());
    input->mouseTurnsCamera = route.mouseTurnsCamera;
    input->scrollZooms = route.scrollZooms;
    input->keysAct = route.keysAct;
    input->pointerFree = panel.visibility.shown() && !layer.wantsMouse();
}
