// Compares an X window's bounding shape with the skin picture: the window
// must show exactly the picture's pixels that are not the grey 128,128,128,
// scaled by SCALE (QT_SCALE_FACTOR; 1 unless given). At a fractional scale a
// device pixel on the border between a shown and a cut-out skin pixel may go
// either way; every other one must match. With --painted RRGGBB it also
// checks that no shown pixel still has that colour (the desktop's, under a
// window that was not drawn there).
// Usage: x_shape_probe WINDOW-ID SKIN.bmp [SCALE [--painted RRGGBB]]
#include <QImage>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xext.h>
#include <X11/extensions/shape.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Whether the skin pixel under device pixel (x, y) is shown; -1 outside.
int SkinShown(const QImage& skin, double scale, int x, int y)
{
    const int sx = int(std::floor((x + 0.5) / scale));
    const int sy = int(std::floor((y + 0.5) / scale));
    if (sx < 0 || sy < 0 || sx >= skin.width() || sy >= skin.height())
        return -1;
    return (skin.pixel(sx, sy) & 0xFFFFFF) != 0x808080 ? 1 : 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3 && argc != 4 && argc != 6) {
        std::fprintf(stderr, "usage: %s WINDOW-ID SKIN.bmp [SCALE [--painted RRGGBB]]\n", argv[0]);
        return 2;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    const QImage skin(QString::fromLocal8Bit(argv[2]));
    const double scale = argc >= 4 ? std::strtod(argv[3], nullptr) : 1.0;
    const bool checkPainted = argc == 6 && std::strcmp(argv[4], "--painted") == 0;
    const unsigned long desktop = checkPainted ? std::strtoul(argv[5], nullptr, 16) : 0;
    if (skin.isNull() || scale <= 0) {
        std::fprintf(stderr, "cannot read %s, or a bad scale\n", argv[2]);
        return 2;
    }
    const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    XWindowAttributes attributes{};
    XGetWindowAttributes(display.get(), window, &attributes);
    const int width = attributes.width;
    const int height = attributes.height;
    const int wantWidth = int(std::lround(skin.width() * scale));
    const int wantHeight = int(std::lround(skin.height() * scale));
    if (std::abs(width - wantWidth) > 1 || std::abs(height - wantHeight) > 1) {
        std::printf("the window is %dx%d, not %dx%d\n", width, height, wantWidth, wantHeight);
        return 1;
    }

    int count = 0;
    int ordering = 0;
    XRectangle* rectangles =
        XShapeGetRectangles(display.get(), window, ShapeBounding, &count, &ordering);
    std::vector<char> shown(std::size_t(width * height), 0);
    int outside = 0;
    for (int i = 0; i < count; ++i) {
        const XRectangle& r = rectangles[i];
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) {
                if (x < 0 || y < 0 || x >= width || y >= height)
                    ++outside;
                else
                    shown[std::size_t(y * width + x)] = 1;
            }
    }
    if (rectangles)
        XFree(rectangles);

    // A device pixel is on a border when its neighbours' skin pixels differ.
    const bool exact = scale == 1.0;
    int wrong = 0;
    int border = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int want = SkinShown(skin, scale, x, y);
            if (want < 0 || bool(shown[std::size_t(y * width + x)]) == bool(want))
                continue;
            bool onBorder = false;
            for (int dy = -1; dy <= 1 && !exact; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    onBorder |= SkinShown(skin, scale, x + dx, y + dy) != want;
            ++(onBorder ? border : wrong);
        }

    int unpainted = 0;
    if (checkPainted) {
        XImage* image = XGetImage(display.get(), window, 0, 0, unsigned(width), unsigned(height),
                                  AllPlanes, ZPixmap);
        if (image == nullptr) {
            std::fprintf(stderr, "cannot read the window's pixels\n");
            return 2;
        }
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (shown[std::size_t(y * width + x)] &&
                    (XGetPixel(image, x, y) & 0xFFFFFF) == desktop)
                    ++unpainted;
        XDestroyImage(image);
    }
    std::printf("%dx%d at scale %g: %d rectangles, %d pixels differ, %d on a border, %d outside, "
                "%d shown but not drawn\n",
                width, height, scale, count, wrong, border, outside, unpainted);
    return wrong == 0 && outside == 0 && unpainted == 0 && count > 0 ? 0 : 1;
}
