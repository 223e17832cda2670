// Does to an X11 window what a window manager does when it minimises or restores it: sets the
// ICCCM WM_STATE property (Iconic or Normal) and unmaps or maps the window. The test X server
// runs no window manager, so nothing else would.
// Usage: set_window_state <window id> iconic|normal
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[2], "iconic") != 0 && std::strcmp(argv[2], "normal") != 0)) {
        std::fprintf(stderr, "usage: set_window_state <window id> iconic|normal\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "cannot open the X display\n");
        return 1;
    }
    const Window window = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
    const bool iconic = std::strcmp(argv[2], "iconic") == 0;
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    const long state[2] = {iconic ? IconicState : NormalState, None};
    XChangeProperty(display, window, wmState, wmState, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(state), 2);
    if (iconic)
        XUnmapWindow(display, window);
    else
        XMapWindow(display, window);
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
