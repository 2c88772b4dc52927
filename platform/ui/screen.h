#pragma once
// The size and density of the game's screen. The window reports its drawable size here whenever it changes; the
// headless runner and the tests keep the default 1920×1080. Every canvas scales its layout from these numbers.

namespace mf {

class Screen {
public:
    /// Width of the screen in pixels.
    static int width() { return width_; }
    /// Height of the screen in pixels.
    static int height() { return height_; }
    /// Dots per inch; 160 (a medium-density phone) when the platform does not know.
    static float dpi() { return dpi_ > 0 ? dpi_ : 160.0f; }
    /// Called by the window (or a test) with the drawable size in pixels; sizes below 1 count as 1.
    static void setSize(int width, int height)
    {
        width_ = width < 1 ? 1 : width;
        height_ = height < 1 ? 1 : height;
    }
    /// Called by the window with the display density; 0 means unknown.
    static void setDpi(float dpi) { dpi_ = dpi < 0 ? 0 : dpi; }
    /// Back to the headless default (1920×1080, unknown density).
    static void reset()
    {
        width_ = 1920;
        height_ = 1080;
        dpi_ = 0;
    }

private:
    static inline int width_ = 1920;
    static inline int height_ = 1080;
    static inline float dpi_ = 0;
};

} // namespace mf
