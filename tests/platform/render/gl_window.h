#pragma once
// One hidden window with a GL context for the render tests of this program, on SDL's offscreen driver so the
// tests need no display server. Tests skip (with the reason) when no context can be made.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/render/window.h"

namespace mftest {

inline mf::Window* glWindow(std::string* whyNot = nullptr)
{
    static std::string error;
    // Never closed: the driver stays loaded until the process ends, so the leak checker of sanitizer builds can
    // still see what the driver holds (closing unloads it and its allocations look lost).
    static mf::Window* window = [] {
        // Keep a driver the caller chose (xvfb for looking at the demo); otherwise draw without a display.
        if (!std::getenv("MF_RENDER_TEST_KEEP_DRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        mf::WindowOptions o;
        o.width = 320;
        o.height = 240;
        o.hidden = true;
        o.vsync = false;
        o.msaa = 0;
        o.frameBudgetSeconds = 0;
        o.resizable = false;
        if (const char* size = std::getenv("MF_RENDER_TEST_SIZE")) std::sscanf(size, "%dx%d", &o.width, &o.height);
        return mf::Window::open(o, error).release();
    }();
    if (whyNot) *whyNot = error;
    return window;
}

} // namespace mftest

/// Skips the test when there is no GL context (the message says why).
#define MF_REQUIRE_GL()                                                                                                \
    std::string mfGlWhyNot;                                                                                            \
    mf::Window* mfWindow = mftest::glWindow(&mfGlWhyNot);                                                              \
    if (!mfWindow) GTEST_SKIP() << "no OpenGL ES 3.0 context for the render tests: " << mfGlWhyNot
