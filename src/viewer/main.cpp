/*
 * Takes the program from its command line to its exit code: options first, then settings, then the
 * window, and last the viewer's loop, each step feeding the next.
 */
#include "app/Settings.h"
#include "app/TechniqueSettingsStart.h"
#include "app/ViewerOptions.h"
#include "common/AllocatorPolicy.h"
#include "viewer/Viewer.h"
#include "viewer/ViewerWindow.h"

#include <GLFW/glfw3.h>

#include <iostream>

int main(int argc, char** argv)
{
    // Help, the version and a bad command line are answered before anything is loaded.
    const ViewerOptions options = parseViewerOptions(argc, argv);
    // Zero or more is the exit code to return at once; a negative result lets start-up go on.
    const int answered = answerWithoutWindow(options, std::cout, std::cerr);
    if (answered >= 0)
        return answered;
    applyAllocatorPolicy();
    const Settings settings = readSettings("assets/settings.ini");
    const TechniqueSettings techniques = startTechniqueSettings(options.settingsFile, options.settingAssignments);
    int status = 0;
    GLFWwindow* window = openViewerWindow(settings, status);
    if (!window)
        return status;
    {
        Viewer viewer(window, settings.width, settings.height, options.files, settings.importLimits, techniques,
            options.settingsFile);
        viewer.run();
    }
    // The block above has already destroyed the viewer, so its destructor ran while the window and
    // context still existed.
    glfwTerminate();
    return 0;
}
