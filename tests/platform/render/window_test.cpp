/*
 * Checks how window start-up failures, application lifecycle events and input travel from SDL to
 * the engine. The failure cases open a window in a child process and report through its exit code,
 * because they change the environment and need SDL not yet started. The other window tests share
 * one open window: they push made-up SDL events into the queue, call pumpEvents and look at what a
 * probe component, the engine or an input sink received. Nothing arrives before pumpEvents runs,
 * and events left in the queue would leak into the next check, so those tests drain it first.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/render/gl_window.h"
#include "platform/render/input_bridge.h"
#include "platform/render/window.h"
#include "support/harness.h"

using namespace mf;

namespace {

// Sets environment variables for one scope and puts the old values back.
class ScopedEnv {
public:
    // Saves the current value before changing it; a null value removes the variable.
    void set(const char* name, const char* value)
    {
        const char* old = std::getenv(name);
        // Copied into a string because the pointer from getenv may not survive the next setenv. An
        // empty optional means the variable was not set, which differs from being set to an empty
        // string.
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        // Undone in reverse, so a name set twice ends with its first value: with a replaced by b
        // and then c, the saved list is a, b, and restoring b before a leaves a.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Records each pause notice in order, so a test can check both the sequence and that no extra call
// was made.
class PauseProbe : public Behaviour {
public:
    std::vector<bool> pauses;

protected:
    void onApplicationPause(bool paused) override { pauses.push_back(paused); }
};

void push(const SDL_Event& e)
{
    // SDL_PushEvent takes a non-const pointer, hence the copy. The fatal assertion only leaves
    // this helper; the calling test is marked as failed but carries on.
    SDL_Event copy = e;
    ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
}

} // namespace

TEST(Window, WithoutADisplayItRefusesAndNamesTheWayOut)
{
    // A fresh process: the shared test window must not be open when SDL looks for a display.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in the child and std::exit skips the destructor of env, but the parent's
    // environment is never touched. The child exits with kExitNoDisplay on success and 1
    // otherwise, so the expected 2 also pins the value of that constant.
    ASSERT_EXIT(
        {
            ScopedEnv env;
            env.set("SDL_VIDEODRIVER", nullptr);
            env.set("DISPLAY", nullptr);
            env.set("WAYLAND_DISPLAY", nullptr);
            std::string err;
            WindowError code = WindowError::None;
            auto w = Window::open(WindowOptions{}, err, &code);
            bool ok = !w && code == WindowError::NoDisplay && err.find("--headless") != std::string::npos &&
                      err.find("xvfb-run") != std::string::npos;
            if (!ok) fprintf(stderr, "unexpected: %s\n", err.c_str());
            std::exit(ok ? Window::kExitNoDisplay : 1);
        },
        ::testing::ExitedWithCode(2), "");
}

TEST(Window, UnknownDriverIsAnErrorNotACrash)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // An unknown driver reports the same error code as a missing display. Here 2 simply means that
    // all conditions held.
    ASSERT_EXIT(
        {
            ScopedEnv env;
            env.set("SDL_VIDEODRIVER", "no-such-driver");
            std::string err;
            WindowError code = WindowError::None;
            auto w = Window::open(WindowOptions{}, err, &code);
            std::exit(!w && code == WindowError::NoDisplay && err.find("--headless") != std::string::npos ? 2 : 1);
        },
        ::testing::ExitedWithCode(2), "");
}

TEST(Window, OffscreenDriverGivesAGles3Context)
{
    MF_REQUIRE_GL();
    EXPECT_GT(mfWindow->drawableWidth(), 0);
    EXPECT_GT(mfWindow->drawableHeight(), 0);
    EXPECT_NE(mfWindow->glDescription().find("OpenGL ES"), std::string::npos) << mfWindow->glDescription();
}

TEST(Window, CloseQuitsAndBackgroundPausesButFocusLossDoesNot)
{
    MF_REQUIRE_GL();
    mftest::World w;
    PauseProbe* probe = nullptr;
    w.build([&](Scene& s) {
        GameObject* o = s.createObject("Probe");
        probe = o->addComponent<PauseProbe>();
        return std::vector<GameObject*>{o};
    });
    mfWindow->pumpEvents(&w.engine()); // drain what the window itself queued

    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // The event carries the id of the window under test, as a real one from SDL would.
    e.window.windowID = SDL_GetWindowID(mfWindow->sdlWindow());
    push(e);
    mfWindow->pumpEvents(&w.engine());
    EXPECT_TRUE(probe->pauses.empty()) << "desktop focus loss is not going to the background";
    EXPECT_FALSE(w.engine().quitRequested());

    // Cleared before reuse, so that no window fields from the previous event remain in the union.
    e = {};
    e.type = SDL_APP_WILLENTERBACKGROUND;
    push(e);
    push(e); // a repeated notice pauses once
    mfWindow->pumpEvents(&w.engine());
    EXPECT_TRUE(mfWindow->inBackground());
    e.type = SDL_APP_DIDENTERFOREGROUND;
    push(e);
    mfWindow->pumpEvents(&w.engine());
    // Comparing the whole list also catches a repeat: if the second notice got through, it would
    // read true, true, false.
    EXPECT_EQ(probe->pauses, (std::vector<bool>{true, false}));
    EXPECT_FALSE(mfWindow->inBackground());

    e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    e.window.windowID = SDL_GetWindowID(mfWindow->sdlWindow());
    push(e);
    mfWindow->pumpEvents(&w.engine());
    EXPECT_TRUE(w.engine().quitRequested());
}

TEST(Window, KeysAndPointerReachTheInputBridge)
{
    MF_REQUIRE_GL();
    std::vector<std::pair<Key, bool>> keys;
    std::vector<std::pair<Vec2, input_bridge::PointerAction>> pointer;
    // The sink writes into local vectors by reference, so it has to be detached before the test
    // ends.
    input_bridge::Sink sink{[&](Key k, bool d) { keys.emplace_back(k, d); },
                            [&](Vec2 p, int, input_bridge::PointerAction a) { pointer.emplace_back(p, a); }};
    input_bridge::setSink(&sink);
    // Without an engine, input still reaches the sink. This call flushes what was already queued,
    // and the vectors are then emptied.
    mfWindow->pumpEvents(nullptr);
    keys.clear();
    pointer.clear();

    auto key = [&](SDL_Scancode sc, bool down, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = sc;
        e.key.repeat = repeat ? 1 : 0;
        e.key.windowID = SDL_GetWindowID(mfWindow->sdlWindow());
        push(e);
    };
    // W is pressed but not released here; the focus check further down needs it still held.
    key(SDL_SCANCODE_W, true);
    key(SDL_SCANCODE_W, true, true); // auto-repeat is not a new press
    key(SDL_SCANCODE_SPACE, true);
    key(SDL_SCANCODE_SPACE, false);
    SDL_Event m{};
    m.type = SDL_MOUSEBUTTONDOWN;
    m.button.button = SDL_BUTTON_LEFT;
    m.button.x = 40;
    m.button.y = 30;
    m.button.windowID = SDL_GetWindowID(mfWindow->sdlWindow());
    push(m);
    mfWindow->pumpEvents(nullptr);
    std::vector<std::pair<Key, bool>> expected = {{Key::W, true}, {Key::Space, true}, {Key::Space, false}};
    EXPECT_EQ(keys, expected);
    ASSERT_EQ(pointer.size(), 1u);
    EXPECT_EQ(pointer[0].second, input_bridge::PointerAction::Down);
    // SDL reports window coordinates while the sink gets drawable pixels: at a pixel scale of 2, x
    // = 40 arrives as 80.
    EXPECT_NEAR(pointer[0].first.x, 40 * mfWindow->pixelScale(), 1e-3f);

    // Focus loss lets go of the held W, so it does not stick.
    keys.clear();
    SDL_Event f{};
    f.type = SDL_WINDOWEVENT;
    f.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    f.window.windowID = SDL_GetWindowID(mfWindow->sdlWindow());
    push(f);
    mfWindow->pumpEvents(nullptr);
    // Only W is let go. Space was released earlier, so it must not get a second release.
    EXPECT_EQ(keys, (std::vector<std::pair<Key, bool>>{{Key::W, false}}));
    input_bridge::setSink(nullptr);
}

TEST(InputBridge, ScancodesMapToTheGamesKeys)
{
    struct Case {
        int scancode;
        Key key;
    };
    // Both ends of the letter, digit and function key ranges are covered. Zero has its own entry
    // because SDL places it after 9, not before 1. The Android back button counts as Escape, and a
    // key without a mapping gives Unknown.
    const Case cases[] = {
        {SDL_SCANCODE_A, Key::A},
        {SDL_SCANCODE_Z, Key::Z},
        {SDL_SCANCODE_1, Key::Num1},
        {SDL_SCANCODE_9, Key::Num9},
        {SDL_SCANCODE_0, Key::Num0},
        {SDL_SCANCODE_F1, Key::F1},
        {SDL_SCANCODE_F12, Key::F12},
        {SDL_SCANCODE_SPACE, Key::Space},
        {SDL_SCANCODE_ESCAPE, Key::Escape},
        {SDL_SCANCODE_AC_BACK, Key::Escape},
        {SDL_SCANCODE_LSHIFT, Key::LeftShift},
        {SDL_SCANCODE_RALT, Key::RightAlt},
        {SDL_SCANCODE_UP, Key::Up},
        {SDL_SCANCODE_LEFT, Key::Left},
        {SDL_SCANCODE_RETURN, Key::Return},
        {SDL_SCANCODE_CAPSLOCK, Key::Unknown},
    };
    // The scancode is added to the message because every case fails on this same line.
    for (const Case& c : cases) EXPECT_EQ(input_bridge::keyFromScancode(c.scancode), c.key) << c.scancode;
}
