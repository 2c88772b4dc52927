#pragma once
// The desktop (and phone) window: SDL2 with an OpenGL ES 3.0 context. It opens resizable, with vsync and the
// high-DPI drawable size; F11 toggles fullscreen. `pumpEvents` feeds keys and the pointer to the input module,
// turns a window close into Engine::requestQuit and the app going to the background (phones) into
// Engine::applicationPause; losing focus on the desktop is not going to the background.
//
// It also runs without a display server on SDL's "offscreen" video driver (SDL_VIDEODRIVER=offscreen, EGL) and
// under xvfb-run. With no display at all it refuses to open (instead of drawing into nothing) and says to use
// --headless or xvfb-run; the program should then exit with kExitNoDisplay.
//
// Destroy the engine (and with it the renderer) before the window: the renderer's GPU objects live in the
// window's context.

#include <memory>
#include <string>

#include "platform/core/math.h"

struct SDL_Window;

namespace mf {

class Engine;

struct WindowOptions {
    std::string title = "Metroform";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool resizable = true;
    bool hidden = false;
    bool vsync = true;
    /// Samples per pixel for edge smoothing (0 or 1: off); falls back to none when the driver refuses.
    int msaa = 4;
    /// Without working vsync, present() sleeps so frames take at least this long (0: no pacing).
    double frameBudgetSeconds = 1.0 / 60.0;
};

enum class WindowError : int32_t { None = 0, NoDisplay = 1, NoContext = 2 };

class Window {
public:
    /// The exit code for a program that cannot open its window.
    static constexpr int kExitNoDisplay = 2;

    /// Opens the window and makes its context current; null with a message (naming --headless and xvfb-run)
    /// when there is no display or no OpenGL ES 3.0.
    static std::unique_ptr<Window> open(const WindowOptions& options, std::string& error, WindowError* code = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Handles every pending platform event. `engine` receives quit and background notifications (may be null).
    void pumpEvents(Engine* engine);
    /// Shows the drawn frame and paces the loop (vsync, else a sleep to the frame budget; never a busy wait).
    void present();

    int drawableWidth() const;
    int drawableHeight() const;
    /// Drawable pixels per window unit (2 on a typical high-DPI screen).
    float pixelScale() const;
    bool minimized() const;
    bool fullscreen() const { return fullscreen_; }
    void setFullscreen(bool on);
    void toggleFullscreen() { setFullscreen(!fullscreen_); }
    /// The SDL video driver in use ("x11", "wayland", "offscreen", "android"...).
    const std::string& videoDriver() const { return driver_; }
    /// The swap waits for the display (false when the driver ignores vsync and present() sleeps instead).
    bool vsyncActive() const { return vsync_; }
    void setFrameBudget(double seconds) { budget_ = seconds; }
    /// The app is in the background (phones): nothing is drawn until it comes back.
    bool inBackground() const { return background_; }
    /// Human-readable GL version and renderer ("OpenGL ES 3.2 Mesa ... llvmpipe").
    const std::string& glDescription() const { return glInfo_; }
    SDL_Window* sdlWindow() const { return window_; }

private:
    Window() = default;
    void releaseHeldKeys();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::string driver_;
    std::string glInfo_;
    bool fullscreen_ = false;
    bool vsync_ = false;
    bool vsyncRequested_ = false;
    bool background_ = false;
    double budget_ = 1.0 / 60.0;
    double lastPresent_ = 0;
    int fastSwaps_ = 0;
    int64_t fingerId_ = -1;
    bool keysDown_[512] = {};
};

} // namespace mf
