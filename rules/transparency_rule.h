#pragma once

// A colour as its red, green and blue components, 0..255 each.
struct Rgb {
    int red;
    int green;
    int blue;
};

// The colours cut out of a shaped window: each component within
// +-tolerance of the transparent colour's. Worked out once per picture rather
// than once per pixel. A bound past 0 or 255 needs no clamping: no component
// lies beyond them.
class TransparentRange {
public:
    TransparentRange(Rgb key, int tolerance)
        : low_{Low(key.red, tolerance), Low(key.green, tolerance), Low(key.blue, tolerance)},
          high_{High(key.red, tolerance), High(key.green, tolerance), High(key.blue, tolerance)}
    {
    }

    bool contains(Rgb pixel) const
    {
        return Within(pixel.red, 0) && Within(pixel.green, 1) && Within(pixel.blue, 2);
    }

private:
    static int Low(int key, int tolerance) { return key - tolerance; }
    static int High(int key, int tolerance) { return key + tolerance; }
    bool Within(int component, int channel) const
    {
        return component >= low_[channel] && component <= high_[channel];
    }

    int low_[3];
    int high_[3];
};

inline bool IsTransparentPixel(Rgb pixel, Rgb key, int tolerance)
{
    return TransparentRange(key, tolerance).contains(pixel);
}
