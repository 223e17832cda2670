#include "app/Settings.h"
#include "common/AllocatorPolicy.h"
#include "viewer/Viewer.h"
#include "viewer/ViewerWindow.h"

#include <GLFW/glfw3.h>

int main()
{
    applyAllocatorPolicy();
    const Settings settings = readSettings("assets/settings.ini");
    int status = 0;
    GLFWwindow* window = openViewerWindow(settings, status);
    if (!window)
        return status;
    {
        Viewer viewer(window, settings.width, settings.height);
        viewer.run();
    }
    glfwTerminate();
    return 0;
}
