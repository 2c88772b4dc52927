/*
 * Opens an SDL window with a current OpenGL ES context, turns platform events into input and
 * engine calls, and paces frames. open() probes the driver, creates window and context, then
 * records vsync and timing state for present(). pumpEvents() converts mouse and touch positions to
 * drawable pixels before passing them on. It also sets the background flag that makes present()
 * idle instead of swapping. Event handling and present() both work on the one window and its
 * context, so a successful open() comes first.
 */
#include "platform/render/window.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <SDL.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/gpu.h"
#include "platform/render/input_bridge.h"

namespace mf {

namespace {

// The steady clock never jumps when the system time is changed. Its zero point is arbitrary, so
// only differences between two readings mean anything.
double seconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string noDisplayAdvice()
{
    return "run with --headless (no window), or under a virtual display: xvfb-run -s \"-screen 0 1280x720x24\" "
           "<program>, or set SDL_VIDEODRIVER=offscreen to draw without a display server";
}

// A zero or negative time returns at once, so callers can pass what is left of a frame without
// checking whether it has already run over.
void sleepFor(double s)
{
    if (s > 0) std::this_thread::sleep_for(std::chrono::duration<double>(s));
}

} // namespace

std::unique_ptr<Window> Window::open(const WindowOptions& o, std::string& error, WindowError* code)
{
    // Fills the message and the optional code together and returns null, so each failure below can
    // leave with a single return statement.
    auto fail = [&](WindowError c, std::string msg) -> std::unique_ptr<Window> {
        error = std::move(msg);
        if (code) *code = c;
        return nullptr;
    };
    if (code) *code = WindowError::None;
    // Read before SDL starts, to compare with the driver SDL picks. With SDL_VIDEODRIVER=offscreen
    // an offscreen driver is accepted; with the variable unset the same driver counts as having no
    // display.
    const char* requestedEnv = std::getenv("SDL_VIDEODRIVER");
    std::string requested = requestedEnv ? requestedEnv : "";

    // Touches are handled as touches; SDL's mouse copies of them would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The reverse direction is off too: a mouse click must not also arrive as a finger.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return fail(WindowError::NoDisplay,
                    std::string("cannot open a window (") + SDL_GetError() + "): no display; " + noDisplayAdvice());

    std::unique_ptr<Window> w(new Window());
    w->driver_ = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // SDL falls back to its offscreen driver when no display answers; a game window nobody can see is a mistake
    // unless it was asked for.
    if ((w->driver_ == "offscreen" || w->driver_ == "dummy") && requested != w->driver_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return fail(WindowError::NoDisplay, "cannot open a window: no display (DISPLAY and WAYLAND_DISPLAY are not "
                                            "set or do not answer); " +
                                                noDisplayAdvice());
    }

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

    std::string lastError;
    // The first pass asks for the wanted samples, the second for none. With msaa 4 the passes
    // request 4 and then 0; with msaa 0 or 1 the second would repeat the first, so the loop stops.
    for (int attempt = 0; attempt < 2 && !w->context_; ++attempt) {
        int samples = attempt == 0 ? o.msaa : 0;
        if (attempt == 1 && o.msaa <= 1) break;
        // The attributes must be set before SDL_CreateWindow, because the window's pixel format is
        // chosen from them. That is why a failed context also discards its window: the retry needs
        // one with a different format.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 1 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 1 ? samples : 0);
        w->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      std::max(o.width, 64), std::max(o.height, 64), flags);
        if (!w->window_) {
            lastError = SDL_GetError();
            continue;
        }
        w->context_ = SDL_GL_CreateContext(w->window_);
        if (!w->context_) {
            lastError = SDL_GetError();
            SDL_DestroyWindow(w->window_);
            w->window_ = nullptr;
        }
    }
    if (!w->context_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return fail(WindowError::NoContext, "cannot create an OpenGL ES 3.0 context on the \"" + w->driver_ +
                                                "\" video driver (" + lastError + "); " + noDisplayAdvice());
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    // GL_MAJOR_VERSION exists only from ES 3.0 on. An older context raises a GL error and leaves
    // the variable alone, so starting at 0 makes the check below refuse it.
    GLint major = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    if (major < 3) {
        SDL_GL_DeleteContext(w->context_);
        SDL_DestroyWindow(w->window_);
        w->context_ = nullptr;
        w->window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return fail(WindowError::NoContext, "the driver gives no OpenGL ES 3.0; " + noDisplayAdvice());
    }
    // Called only once the context is current and its version has passed the check.
    gpu::contextCreated();
    auto str = [](GLenum e) {
        const GLubyte* s = glGetString(e);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    w->glInfo_ = str(GL_VERSION) + " (" + str(GL_RENDERER) + ")";
    w->vsyncRequested_ = o.vsync;
    // SDL returns 0 when it accepts the interval. Acceptance does not prove that swaps really
    // wait, so present() keeps measuring and may clear this flag later.
    w->vsync_ = o.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!o.vsync) SDL_GL_SetSwapInterval(0);
    w->budget_ = o.frameBudgetSeconds;
    w->fullscreen_ = o.fullscreen;
    // Without a starting time, the first present() would measure its frame from the clock's
    // arbitrary zero.
    w->lastPresent_ = seconds();
    logInfo("window: ", w->drawableWidth(), "x", w->drawableHeight(), " pixels on the \"", w->driver_,
            "\" video driver, ", w->glInfo_, ", vsync ", w->vsync_ ? "on" : "off");
    return w;
}

Window::~Window()
{
    // Announced first, while the context still exists; the context then goes before its window.
    gpu::contextDestroyed();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

int Window::drawableWidth() const
{
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::drawableHeight() const
{
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

float Window::pixelScale() const
{
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    // A drawable 2560 wide in a window 1280 units wide gives 2. A window without width gives 1
    // rather than a division by zero. The horizontal ratio serves for both axes.
    return ww > 0 ? float(drawableWidth()) / float(ww) : 1.0f;
}

bool Window::minimized() const
{
    // A drawable without area counts as minimized too, since there is nothing to swap into.
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0 || drawableWidth() <= 0 || drawableHeight() <= 0;
}

void Window::setFullscreen(bool on)
{
    // On failure the flag keeps its old value, so the next toggle tries the same switch again.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        logWarning("fullscreen switch failed: ", SDL_GetError());
        return;
    }
    fullscreen_ = on;
}

void Window::releaseHeldKeys()
{
    // Keys held while another window takes the focus would otherwise stay down until pressed again.
    for (int sc = 0; sc < 512; ++sc)
        if (keysDown_[sc]) {
            // Cleared as the release is sent, so a second call, say focus loss followed by going
            // to the background, does not release the key twice.
            keysDown_[sc] = false;
            input_bridge::key(input_bridge::keyFromScancode(sc), false);
        }
}

void Window::pumpEvents(Engine* engine)
{
    SDL_Event e;
    // Mouse events come in window units while the input side gets drawable pixels: at scale 2, x =
    // 100 becomes 200.
    float scale = pixelScale();
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            if (engine) engine->requestQuit();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            // The flag lets repeated notifications through only once, so pause and resume calls
            // stay paired. Held keys are released before the engine is paused.
            if (!background_) {
                background_ = true;
                releaseHeldKeys();
                if (engine) engine->applicationPause(true);
            }
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            if (background_) {
                background_ = false;
                if (engine) engine->applicationPause(false);
            }
            break;
        case SDL_APP_LOWMEMORY:
            logWarning("the system is low on memory");
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                if (engine) engine->requestQuit();
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                releaseHeldKeys();
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool down = e.type == SDL_KEYDOWN;
            int sc = int(e.key.keysym.scancode);
            // Auto-repeat is dropped before anything else, so a held key gives one press and a
            // held F11 toggles once.
            if (e.key.repeat) break;
            // Both the press and the release of F11 are swallowed here; the input module sees
            // neither.
            if (sc == SDL_SCANCODE_F11) {
                if (down) toggleFullscreen();
                break;
            }
            // The bounds check protects the array only; a scancode outside it is still forwarded.
            if (sc >= 0 && sc < 512) keysDown_[sc] = down;
            input_bridge::key(input_bridge::keyFromScancode(sc), down);
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            input_bridge::pointer({float(e.motion.x) * scale, float(e.motion.y) * scale}, 0,
                                  input_bridge::PointerAction::Move);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            // Left is 0, right is 1, and the middle and any extra buttons share 2.
            int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
            input_bridge::pointer({float(e.button.x) * scale, float(e.button.y) * scale}, b,
                                  e.type == SDL_MOUSEBUTTONDOWN ? input_bridge::PointerAction::Down
                                                                : input_bridge::PointerAction::Up);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // The first finger down is the pointer until it lifts; further fingers belong to the touch kit.
            int64_t id = int64_t(e.tfinger.fingerId);
            // A negative id means no finger owns the pointer. Only a new touch can claim it, so a
            // finger already resting on the screen does not take over when the owner lifts.
            if (e.type == SDL_FINGERDOWN && fingerId_ < 0) fingerId_ = id;
            if (id != fingerId_) break;
            // SDL gives finger positions as fractions of the window, so they are multiplied by the
            // drawable size and need no pixel scale: 0.5 on a 1280 pixel width is 640.
            Vec2 p{e.tfinger.x * float(drawableWidth()), e.tfinger.y * float(drawableHeight())};
            auto a = e.type == SDL_FINGERDOWN ? input_bridge::PointerAction::Down
                     : e.type == SDL_FINGERUP ? input_bridge::PointerAction::Up
                                              : input_bridge::PointerAction::Move;
            input_bridge::pointer(p, 0, a);
            if (e.type == SDL_FINGERUP) fingerId_ = -1;
            break;
        }
        default:
            break;
        }
    }
}

void Window::present()
{
    double before = seconds();
    // The wait is at least 1/30 s counted from the last present. If 10 ms have already passed,
    // about 23 ms remain.
    if (background_ || minimized()) {
        // Nothing is shown; keep the loop slow instead of spinning.
        sleepFor(std::max(budget_, 1.0 / 30.0) - (before - lastPresent_));
        lastPresent_ = seconds();
        return;
    }
    SDL_GL_SwapWindow(window_);
    double now = seconds();
    if (vsync_ && budget_ > 0) {
        // Some drivers accept a swap interval and ignore it; notice and pace by sleeping instead.
        if (now - lastPresent_ < budget_ * 0.25) {
            if (++fastSwaps_ > 30) {
                vsync_ = false;
                logInfo("window: vsync has no effect on this driver; pacing frames by sleeping");
            }
        } else {
            fastSwaps_ = 0;
        }
    }
    // Also runs in the very call that turned vsync off above, so pacing starts without a gap.
    if (!vsync_ && budget_ > 0) {
        double target = lastPresent_ + budget_;
        if (now < target) {
            sleepFor(target - now);
            now = seconds();
        }
    }
    // Taken from the real time, not the target, so a late frame is not made up for by shortening
    // the following ones.
    lastPresent_ = now;
}

} // namespace mf
