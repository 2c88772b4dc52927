/*
 * Tests key, pointer and axis input as game code sees it in frame steps and in fixed steps.
 * Injected events wait for the next frame start and are then read through the static Input
 * queries. InputWorld runs the input system with a probe behaviour that writes down what each step
 * saw, and a second system that reads a key later in the fixed step. Frame time sets how many
 * fixed steps a frame holds: one at 0.02, one every second frame at 0.01, two or three at 0.05.
 * Input state is static, so InputWorld resets it at both ends of its life.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL_mouse.h>
#include <SDL2/SDL_scancode.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/input/input.h"
#include "support/harness.h"

using namespace mf;

namespace {

// Notes what the input looks like from a behaviour's fixed and frame steps.
class InputProbe : public Behaviour {
public:
    // Must be set before the first step runs, since note() writes through it without a check.
    std::vector<std::string>* journal = nullptr;

protected:
    void fixedUpdate() override
    {
        // The same queries answer differently here and in update(): a fixed step and a frame step
        // each get the press and the release in their own time.
        note("fixed", Input::getKeyDown(Key::W), Input::getButtonDown("Jump"), Input::getKeyUp(Key::W));
    }
    void update() override
    {
        note("frame", Input::getKeyDown(Key::W), Input::getButtonDown("Jump"), Input::getKeyUp(Key::W));
    }

private:
    // Words are added in the fixed order W, Jump, W-up, and expected lines must follow it. A step
    // with no edges still writes its bare name, so the journal also shows how many steps ran.
    void note(const char* where, bool wDown, bool jumpDown, bool wUp)
    {
        std::string s = where;
        if (wDown) s += " W";
        if (jumpDown) s += " Jump";
        if (wUp) s += " W-up";
        journal->push_back(s);
    }
};

// A system after the input system in the fixed step, like physics contact callbacks.
class LateFixedReader : public EngineSystem {
public:
    // Gets one entry per fixed step, in order.
    std::vector<bool> seen;
    void fixedStep() override { seen.push_back(Input::getKeyDown(Key::W)); }
};

// journal is declared before world, so it is destroyed after the probe that points at it.
struct InputWorld {
    std::vector<std::string> journal;
    mftest::World world;
    LateFixedReader* late = nullptr;

    explicit InputWorld(double frameTime) : world(frameTime)
    {
        Input::reset();
        // The order of these two calls matters: the reader has to run after the input system
        // within a fixed step.
        world.engine().addSystem<InputSystem>();
        late = &world.engine().addSystem<LateFixedReader>();
        world.build([&](Scene& s) {
            GameObject* o = s.createObject("Probe");
            o->addComponent<InputProbe>()->journal = &journal;
            return std::vector<GameObject*>{o};
        });
        world.frames(1); // start
        // Drops what the starting frame recorded, so indexes and line counts in the tests begin at
        // the first frame they ask for.
        journal.clear();
        late->seen.clear();
    }
    ~InputWorld() { Input::reset(); }

    // Runs one frame and returns only that frame's lines. late->seen is not cleared here and keeps
    // growing from frame to frame.
    std::vector<std::string> frame()
    {
        journal.clear();
        world.frames(1);
        return journal;
    }
};

using Lines = std::vector<std::string>;

} // namespace

TEST(Input, PressIsSeenByExactlyOneFixedStepWithOneStepPerFrame)
{
    InputWorld w(0.02);
    Input::injectKey(Key::W, true);
    EXPECT_EQ(w.frame(), (Lines{"fixed W", "frame W"}));
    // The key is still down, but the press was used up by the frame before.
    EXPECT_EQ(w.frame(), (Lines{"fixed", "frame"}));
    EXPECT_TRUE(Input::getKey(Key::W));
    Input::injectKey(Key::W, false);
    EXPECT_EQ(w.frame(), (Lines{"fixed W-up", "frame W-up"}));
    EXPECT_FALSE(Input::getKey(Key::W));
}

TEST(Input, PressWaitsForTheNextFixedStepWhenAFrameHasNone)
{
    InputWorld w(0.01); // a fixed step every second frame
    // Uses up the frame that has a fixed step, so the presses below fall into one that has none.
    EXPECT_EQ(w.frame(), (Lines{"fixed", "frame"}));
    Input::injectKey(Key::W, true);
    Input::injectKey(Key::Space, true);
    EXPECT_EQ(w.frame(), (Lines{"frame W Jump"}));
    // The frame's "went down" is over, the fixed step still gets the press once.
    EXPECT_EQ(w.frame(), (Lines{"fixed W Jump", "frame"}));
    // The next two frames show that the late delivery was not repeated, neither in a frame without
    // a fixed step nor in the next fixed step.
    EXPECT_EQ(w.frame(), (Lines{"frame"}));
    EXPECT_EQ(w.frame(), (Lines{"fixed", "frame"}));
}

TEST(Input, PressIsSeenByTheFirstOfSeveralFixedStepsOnly)
{
    InputWorld w(0.05); // two or three fixed steps per frame
    Input::injectKey(Key::Space, true);
    Lines lines = w.frame();
    // At least two fixed lines and one frame line are needed for the checks on the first, middle
    // and last lines.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "fixed Jump");
    // The bound i + 1 leaves out the last line, which belongs to the frame step.
    for (size_t i = 1; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i], "fixed") << i;
    EXPECT_EQ(lines.back(), "frame Jump");
    EXPECT_TRUE(Input::getButton("Jump"));
}

TEST(Input, SystemsAfterTheInputSystemSeeTheSameStepAsBehaviours)
{
    InputWorld w(0.05);
    Input::injectKey(Key::W, true);
    w.frame();
    // The first two entries are the first two fixed steps of this frame, because the constructor
    // emptied the list.
    ASSERT_GE(w.late->seen.size(), 2u);
    EXPECT_TRUE(w.late->seen[0]);
    EXPECT_FALSE(w.late->seen[1]);
}

TEST(Input, TapWithinOneFrameIsADownAndAnUpWithTheKeyNotHeld)
{
    InputWorld w(0.02);
    // Both events are in the queue before the frame begins. Looking only at the final key state
    // would lose the tap altogether.
    Input::injectKey(Key::W, true);
    Input::injectKey(Key::W, false);
    EXPECT_EQ(w.frame(), (Lines{"fixed W W-up", "frame W W-up"}));
    EXPECT_FALSE(Input::getKey(Key::W));
}

TEST(Input, KeyRepeatAndStrayReleasesAreNotNewPresses)
{
    InputWorld w(0.02);
    Input::injectKey(Key::W, false); // released without ever going down
    EXPECT_EQ(w.frame(), (Lines{"fixed", "frame"}));
    Input::injectKey(Key::W, true);
    // Uses up the real press, so that any W in the next frame could only come from the repeat.
    w.frame();
    Input::injectKey(Key::W, true); // the platform's auto-repeat
    EXPECT_EQ(w.frame(), (Lines{"fixed", "frame"}));
    EXPECT_TRUE(Input::getKey(Key::W));
}

TEST(Input, InjectedKeysWaitForTheNextFrameStart)
{
    InputWorld w(0.02);
    Input::injectKey(Key::A, true);
    // The event is still queued, so the key state does not change between frames.
    EXPECT_FALSE(Input::getKey(Key::A));
    w.frame();
    EXPECT_TRUE(Input::getKey(Key::A));
    EXPECT_TRUE(Input::getKeyDown(Key::A));
}

TEST(Input, KeyboardAxesRampAndTheStickWinsWhenFurtherFromRest)
{
    InputWorld w(0.02); // 10 units per second: 0.2 per frame
    Input::injectKey(Key::D, true);
    w.frame();
    EXPECT_NEAR(Input::getAxis("Horizontal"), 0.2f, 1e-5f);
    EXPECT_EQ(Input::getAxis("Vertical"), 0.0f);

    Input::setVirtualAxis("Horizontal", -0.5f); // stick further from rest than the keys
    // The stick value counts at once, with no frame in between. It wins because 0.5 is further
    // from rest than the keys' 0.2.
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), -0.5f);
    // Five frames of 0.2 would reach 1. The rest show that the ramp stops there.
    for (int i = 0; i < 10; ++i) w.frame();
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), 1.0f); // keys now at full deflection
    // Takes the stick out of the comparison, so the values below come from the keys alone.
    Input::releaseJoystick();

    // Reversing passes through rest at once, then ramps the other way.
    Input::injectKey(Key::D, false);
    Input::injectKey(Key::Left, true);
    w.frame();
    // The axis stood at 1, so one ramp step without the jump through rest would have given 0.8 and
    // not -0.2.
    EXPECT_NEAR(Input::getAxis("Horizontal"), -0.2f, 1e-5f);
    Input::injectKey(Key::D, true); // both directions held cancel out
    for (int i = 0; i < 10; ++i) w.frame();
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), 0.0f);

    Input::injectKey(Key::W, true);
    Input::injectKey(Key::Down, true);
    // W goes down and up before the next frame, which leaves only the down arrow held and takes
    // the axis to -1.
    Input::injectKey(Key::W, false);
    for (int i = 0; i < 10; ++i) w.frame();
    EXPECT_FLOAT_EQ(Input::getAxis("Vertical"), -1.0f);
}

TEST(Input, OverrideBeatsStickAndKeysUntilCleared)
{
    InputWorld w(0.02);
    Input::injectKey(Key::W, true);
    Input::setVirtualAxis("Vertical", 0.9f);
    Input::setAxisOverride("Vertical", -0.25f);
    // An override is not limited to the range -1 to 1, and 1.5 is read back unchanged.
    Input::setAxisOverride("Horizontal_Touch", 1.5f);
    // Five frames of 0.2 bring the W ramp to full deflection while the override hides it. That is
    // why 1.0 shows right after the override is cleared, with no further frame.
    for (int i = 0; i < 5; ++i) w.frame();
    EXPECT_FLOAT_EQ(Input::getAxis("Vertical"), -0.25f);
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal_Touch"), 1.5f);
    Input::setAxisOverride("Vertical", std::nullopt);
    EXPECT_FLOAT_EQ(Input::getAxis("Vertical"), 1.0f); // keys at full deflection beat the stick's 0.9
    // Clearing one axis leaves the override on the other in place.
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal_Touch"), 1.5f);
}

TEST(Input, ResetClearsKeysAxesOverridesPointerAndPendingInput)
{
    InputWorld w(0.02);
    Input::injectKey(Key::D, true);
    Input::injectPointer({10, 20}, true);
    Input::setVirtualAxis("Vertical_Touch", 0.7f);
    Input::setAxisOverride("Vertical", 1.0f);
    w.frame();
    Input::injectKey(Key::Space, true); // still queued when the reset comes
    Input::reset();
    // Runs a frame after the reset, so that a queued Space that had survived would show up now.
    w.frame();
    EXPECT_FALSE(Input::getKey(Key::D));
    EXPECT_FALSE(Input::getKey(Key::Space));
    EXPECT_FALSE(Input::getKeyDown(Key::Space));
    EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);
    EXPECT_EQ(Input::getAxis("Vertical"), 0.0f);
    EXPECT_EQ(Input::getAxis("Vertical_Touch"), 0.0f);
    EXPECT_FALSE(Input::pointerHeld());
    EXPECT_EQ(Input::pointerPosition().x, 0.0f);
}

TEST(Input, UnknownButtonsAndAxesReadAsRestWithOneWarningEach)
{
    InputWorld w(0.02);
    std::vector<std::string> warnings;
    // The sink keeps a reference to the local warnings list, so it is removed before that list
    // goes out of scope.
    int sink = Log::addSink([&](LogLevel l, std::string_view line) {
        if (l == LogLevel::Warning) warnings.emplace_back(line);
    });
    EXPECT_FALSE(Input::getButton("Fire9"));
    // Asks for the same name through a different query. The two calls share one warning, as the
    // repeated axis read below does.
    EXPECT_FALSE(Input::getButtonDown("Fire9"));
    EXPECT_EQ(Input::getAxis("Mouse Wheel"), 0.0f);
    EXPECT_EQ(Input::getAxis("Mouse Wheel"), 0.0f);
    EXPECT_EQ(Input::getAxis("Horizontal_Touch"), 0.0f); // known, just at rest
    Log::removeSink(sink);
    // Stops the test if the count is wrong, because the next lines index the list. Warnings arrive
    // in the order of the queries.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("Fire9"), std::string::npos);
    EXPECT_NE(warnings[1].find("Mouse Wheel"), std::string::npos);
}

TEST(Input, KeyNamesFollowSdlAndRoundTrip)
{
    struct Case {
        const char* name;
        Key key;
    };
    // Names match in either case, and digits are found under their plain character.
    const Case cases[] = {{"W", Key::W},
                          {"w", Key::W},
                          {"Space", Key::Space},
                          {"Left Shift", Key::LeftShift},
                          {"left shift", Key::LeftShift},
                          {"Escape", Key::Escape},
                          {"1", Key::Num1},
                          {"0", Key::Num0},
                          {"Up", Key::Up},
                          {"Return", Key::Return},
                          {"F10", Key::F10},
                          {"Right Alt", Key::RightAlt}};
    for (const Case& c : cases) EXPECT_EQ(Input::keyFromName(c.name), c.key) << c.name;
    // Near misses are refused: a modifier without its side, a name without its space, a function
    // key past F12, a keypad name and a doubled letter.
    for (const char* bad : {"", "Shift", "LeftShift", "F13", "Keypad 1", "WW"})
        EXPECT_EQ(Input::keyFromName(bad), std::nullopt) << bad;
    // Goes through each key from 1 up to Count and turns its name back into the key, so two keys
    // sharing one name would fail here. Unknown is checked separately because its name is empty.
    for (int i = 1; i < int(Key::Count); ++i) {
        Key k = Key(i);
        ASSERT_FALSE(Input::keyName(k).empty()) << i;
        EXPECT_EQ(Input::keyFromName(Input::keyName(k)), k) << Input::keyName(k);
    }
    EXPECT_TRUE(Input::keyName(Key::Unknown).empty());
}

TEST(Input, SdlScancodesMapToKeys)
{
    struct Case {
        int scancode;
        Key key;
    };
    // SDL places 0 after 9, not before 1, so both ends of the digit row are tested. Keypad Enter
    // shares a key with Return.
    const Case cases[] = {{SDL_SCANCODE_A, Key::A},
                          {SDL_SCANCODE_Z, Key::Z},
                          {SDL_SCANCODE_1, Key::Num1},
                          {SDL_SCANCODE_9, Key::Num9},
                          {SDL_SCANCODE_0, Key::Num0},
                          {SDL_SCANCODE_SPACE, Key::Space},
                          {SDL_SCANCODE_LSHIFT, Key::LeftShift},
                          {SDL_SCANCODE_RALT, Key::RightAlt},
                          {SDL_SCANCODE_UP, Key::Up},
                          {SDL_SCANCODE_LEFT, Key::Left},
                          {SDL_SCANCODE_F1, Key::F1},
                          {SDL_SCANCODE_F12, Key::F12},
                          {SDL_SCANCODE_KP_ENTER, Key::Return}};
    for (const Case& c : cases) EXPECT_EQ(Input::keyFromSdlScancode(c.scancode), c.key) << c.scancode;
    EXPECT_EQ(Input::keyFromSdlScancode(SDL_SCANCODE_KP_5), Key::Unknown);
    // Codes outside SDL's range must give Unknown as well, whether negative or far too large.
    EXPECT_EQ(Input::keyFromSdlScancode(-3), Key::Unknown);
    EXPECT_EQ(Input::keyFromSdlScancode(100000), Key::Unknown);

    InputWorld w(0.02);
    EXPECT_TRUE(Input::injectSdlScancode(SDL_SCANCODE_E, true));
    // The return value tells whether the scancode has a key, and a keypad digit has none.
    EXPECT_FALSE(Input::injectSdlScancode(SDL_SCANCODE_KP_5, true));
    w.frame();
    EXPECT_TRUE(Input::getKeyDown(Key::E));
}

TEST(Input, PointerDownHeldAndUpFollowTheFrames)
{
    InputWorld w(0.02);
    Input::injectSdlMouseButton(SDL_BUTTON_LEFT, true, {100, 50});
    w.frame();
    EXPECT_TRUE(Input::pointerDown());
    EXPECT_TRUE(Input::pointerHeld());
    EXPECT_FLOAT_EQ(Input::pointerPosition().x, 100);
    // The first pair is the new position and the second the movement since the last one: 120 - 100
    // = 20 and 60 - 50 = 10.
    Input::injectSdlMouseMotion({120, 60}, {20, 10});
    w.frame();
    EXPECT_FALSE(Input::pointerDown());
    EXPECT_TRUE(Input::pointerHeld()); // motion keeps the button as it was
    EXPECT_FLOAT_EQ(Input::pointerPosition().y, 60);
    Input::injectSdlMouseButton(SDL_BUTTON_LEFT, false, {121, 61});
    w.frame();
    EXPECT_TRUE(Input::pointerUp());
    EXPECT_FALSE(Input::pointerHeld());
    // The release lasts a single frame, just as the press did.
    w.frame();
    EXPECT_FALSE(Input::pointerUp());

    // A click inside one frame still shows both edges.
    Input::injectPointer({5, 5}, true);
    Input::injectPointer({5, 5}, false);
    w.frame();
    EXPECT_TRUE(Input::pointerDown());
    EXPECT_TRUE(Input::pointerUp());
    EXPECT_FALSE(Input::pointerHeld());
}

TEST(Input, RightDragWritesTouchAxesAsARateAndLeavesThemToThePadOtherwise)
{
    InputWorld w(0.02); // 50 frames per second
    Input::injectSdlMouseButton(SDL_BUTTON_RIGHT, true, {0, 0});
    Input::injectSdlMouseMotion({8, -4}, {8, -4});
    Input::injectSdlMouseMotion({16, -8}, {8, -4});
    w.frame();
    // 16 px right and 8 px up in 0.02 s: 800 and 400 px/s.
    EXPECT_NEAR(Input::getAxis("Horizontal_Touch"), 1.0f, 1e-5f);
    EXPECT_NEAR(Input::getAxis("Vertical_Touch"), 0.5f, 1e-5f);
    EXPECT_FALSE(Input::pointerHeld()); // the right button is not the pointer
    w.frame();                          // held still
    // The axis reports speed and not distance from where the drag began, so a still mouse reads 0
    // even with the button held.
    EXPECT_EQ(Input::getAxis("Horizontal_Touch"), 0.0f);
    Input::injectSdlMouseMotion({20, -8}, {4, 0});
    // Motion and release fall into the same frame. The 4 px moved before the release leave nothing
    // on the axis.
    Input::injectSdlMouseButton(SDL_BUTTON_RIGHT, false, {20, -8});
    w.frame();
    EXPECT_EQ(Input::getAxis("Horizontal_Touch"), 0.0f); // the drag ended this frame

    Input::setVirtualAxis("Horizontal_Touch", 0.4f); // the on-screen pad
    Input::injectSdlMouseMotion({30, 0}, {10, 8});   // no right button: not a drag
    w.frame();
    // Without a drag the mouse leaves the axis alone, so the pad's value outlasts both the motion
    // and the frame.
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal_Touch"), 0.4f);
}

TEST(Input, ReleaseAllLetsGoOfKeysAndPointer)
{
    InputWorld w(0.02);
    Input::injectKey(Key::W, true);
    Input::injectPointer({3, 4}, true);
    w.frame();
    Input::injectKey(Key::Space, true); // still queued
    Input::releaseAll();
    // The queued Space still gives its press, unlike after a reset, but ends up not held. W was
    // really held, so it shows a release, in the fixed step and in the frame.
    EXPECT_EQ(w.frame(), (Lines{"fixed Jump W-up", "frame Jump W-up"}));
    EXPECT_FALSE(Input::getKey(Key::W));
    EXPECT_FALSE(Input::getKey(Key::Space));
    // The pointer held since the earlier frame also gets a proper release edge.
    EXPECT_TRUE(Input::pointerUp());
}
