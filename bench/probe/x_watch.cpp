/*
 * Times a program's first top-level window over an X connection of its own. The constructor
 * subscribes to the root's children, and wait then turns the event stream into the two marks. Each
 * new window gets a damage object at once, but only the first one mapped is followed to its first
 * drawing. The connection and the damage objects are shared through Connection.
 */
#include "x_watch.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>

#include <map>
#include <stdexcept>

#include "clock.h"

namespace {

// A window can be gone before we get to it; such errors are no failure here.
int IgnoreXError(Display*, XErrorEvent*)
{
    // Xlib's default handler would end the process.
    return 0;
}

} // namespace

struct XWatch::Connection {
    Display* display = nullptr;
    int damageEvent = 0;
    std::map<Window, Damage> damages; // every top-level created so far
};

XWatch::XWatch() : connection_(std::make_unique<Connection>())
{
    Connection& c = *connection_;
    c.display = XOpenDisplay(nullptr);
    if (c.display == nullptr)
        throw std::runtime_error("cannot open the X display");
    int damageError = 0;
    if (!XDamageQueryExtension(c.display, &c.damageEvent, &damageError))
        throw std::runtime_error("the X server has no DAMAGE extension");
    int major = 1, minor = 1;
    XDamageQueryVersion(c.display, &major, &minor);
    XSetErrorHandler(IgnoreXError);
    XSelectInput(c.display, DefaultRootWindow(c.display), SubstructureNotifyMask);
    // Waits until the server has handled the selection, so a program started after the constructor
    // cannot create a window unseen.
    XSync(c.display, False);
}

XWatch::~XWatch()
{
    if (connection_->display != nullptr)
        XCloseDisplay(connection_->display);
}

XWatch::Marks XWatch::wait(std::int64_t deadlineNs)
{
    Connection& c = *connection_;
    Marks marks;
    Window shown = 0;
    // Past the deadline the loop ends with the marks seen so far, and the others stay 0.
    while (marks.painted == 0) {
        if (XPending(c.display) == 0) {
            const std::int64_t left = deadlineNs - NowNs();
            if (left <= 0)
                break;
            pollfd in{ConnectionNumber(c.display), POLLIN, 0};
            // The division rounds down, so 1 is added: with 0.5 ms left, poll waits 1 ms instead
            // of spinning on a timeout of 0.
            poll(&in, 1, int(left / 1'000'000) + 1);
            continue;
        }
        XEvent event;
        XNextEvent(c.display, &event);
        const std::int64_t now = NowNs();
        if (event.type == CreateNotify) {
            // Tracked from creation: the first drawing may follow the map at once.
            const Window window = event.xcreatewindow.window;
            c.damages[window] = XDamageCreate(c.display, window, XDamageReportNonEmpty);
        } else if (event.type == MapNotify && shown == 0 && !event.xmap.override_redirect) {
            // Set once, so later windows cannot replace it. Override-redirect windows, such as
            // menus and tooltips, are passed over.
            shown = event.xmap.window;
            marks.mapped = now;
            if (c.damages.count(shown) == 0)
                c.damages[shown] = XDamageCreate(c.display, shown, XDamageReportNonEmpty);
            else // forget drawing before the map, so that the next drawing reports anew
                XDamageSubtract(c.display, c.damages[shown], None, None);
        } else if (event.type == c.damageEvent + XDamageNotify) {
            const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
            if (shown != 0 && damage.drawable == shown)
                marks.painted = now;
        }
    }
    // A window that is already gone took its damage object with it; the error this raises is
    // swallowed by IgnoreXError.
    for (const auto& [window, damage] : c.damages)
        XDamageDestroy(c.display, damage);
    c.damages.clear();
    XSync(c.display, False);
    return marks;
}
