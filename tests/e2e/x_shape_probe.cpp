// Compares an X window's bounding shape with the skin picture: the window
// must show exactly the picture's pixels that are not the grey 128,128,128.
// Usage: x_shape_probe WINDOW-ID SKIN.bmp
#include <QImage>

#include <X11/Xlib.h>
#include <X11/extensions/Xext.h>
#include <X11/extensions/shape.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s WINDOW-ID SKIN.bmp\n", argv[0]);
        return 2;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    const QImage skin(QString::fromLocal8Bit(argv[2]));
    if (skin.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 2;
    }
    const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    int count = 0;
    int ordering = 0;
    XRectangle* rectangles =
        XShapeGetRectangles(display.get(), window, ShapeBounding, &count, &ordering);
    std::vector<char> shown(std::size_t(skin.width() * skin.height()), 0);
    int outside = 0;
    for (int i = 0; i < count; ++i) {
        const XRectangle& r = rectangles[i];
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) {
                if (x < 0 || y < 0 || x >= skin.width() || y >= skin.height())
                    ++outside;
                else
                    shown[std::size_t(y * skin.width() + x)] = 1;
            }
    }
    if (rectangles)
        XFree(rectangles);

    int wrong = 0;
    for (int y = 0; y < skin.height(); ++y)
        for (int x = 0; x < skin.width(); ++x) {
            const bool grey = (skin.pixel(x, y) & 0xFFFFFF) == 0x808080;
            if (bool(shown[std::size_t(y * skin.width() + x)]) == grey)
                ++wrong;
        }
    std::printf("%d rectangles, %d pixels differ, %d outside the picture\n", count, wrong, outside);
    return wrong == 0 && outside == 0 && count > 0 ? 0 : 1;
}
