// Waits until the X server's window manager manages windows: maps a
// throw-away window and waits until the manager has reparented it into a
// frame or lists it in _NET_CLIENT_LIST. A manager that has set its
// _NET_SUPPORTING_WM_CHECK may still be setting up (loading fonts on a cold
// cache takes seconds) and drop a window mapped in that gap, so the window is
// mapped again each second until one is taken. Exit 0 when managed, 1 with a
// line on stderr when the bound (SECONDS, 60 unless given) runs out.
// Usage: wm_ready_probe [SECONDS]
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

bool Listed(Display* display, Window window)
{
    const Atom clientList = XInternAtom(display, "_NET_CLIENT_LIST", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), clientList, 0, 4096, False,
                           XA_WINDOW, &type, &format, &count, &after, &data) != Success)
        return false;
    bool found = false;
    if (type == XA_WINDOW && format == 32)
        for (unsigned long i = 0; i < count && !found; ++i)
            found = reinterpret_cast<const unsigned long*>(data)[i] == window;
    XFree(data);
    return found;
}

bool Reparented(Display* display, Window window)
{
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return false;
    XFree(children);
    return parent != root;
}

} // namespace

int main(int argc, char* argv[])
{
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display) {
        std::fprintf(stderr, "wm_ready_probe: no X display\n");
        return 1;
    }
    Display* const x = display.get();
    const Window window =
        XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 40, 40, 0, 0, 0);
    XStoreName(x, window, "wm-ready-probe");

    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < deadline) {
        XMapWindow(x, window);
        XSync(x, False);
        const auto remap = Clock::now() + std::chrono::seconds(1);
        while (Clock::now() < remap) {
            if (Reparented(x, window) || Listed(x, window)) {
                XDestroyWindow(x, window);
                XSync(x, False);
                return 0;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        XUnmapWindow(x, window);
        XSync(x, False);
    }
    std::fprintf(stderr, "wm_ready_probe: no window manager took a window within %d s\n", seconds);
    return 1;
}
