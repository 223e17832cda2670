#include "ui/PanelHost.h"

#include "app/InputController.h"

#include <GLFW/glfw3.h>

PanelHost::PanelHost(GLFWwindow* window, const PanelContext& context, WindowPort windowPort)
    : panel(context)
    , window(window)
    , input(context.input)
    , port(std::move(windowPort))
    , keys(&port, &context.input->keyPresses)
    , layer(window, true)
{
}

void PanelHost::pollKeys()
{
    const PanelKeys::Result result = keys.poll(window, input->keysAct, panel.visibility, panel.animation);
    if (!result.visibilityChanged)
        return;
    panel.hint.dismiss();
    glfwSetInputMode(window, GLFW_CURSOR,
        result.change.cursor == CursorMode::Free ? GLFW_CURSOR_NORMAL : GLFW_CURSOR_DISABLED);
    if (result.change.resetMouseReference)
        input->firstMouse = true;
    applyRoute();
}

void PanelHost::render(float deltaTime)
{
    const float now = port.now();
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
}
