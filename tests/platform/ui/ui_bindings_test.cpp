/*
 * Checks that UI events call the methods named in their bindings: clicks, keys, press and release,
 * and slider changes. A probe component records each call as text, so a test fires an event and
 * compares the recorded calls. Input goes through the UI system, by object or by pointer position,
 * so layout, covering panels and the interactable flag all take part. The pointer tests run a
 * frame before reading a rectangle to aim at.
 */
#include <gtest/gtest.h>

#include "platform/ui/slider.h"
#include "ui_fixture.h"

using namespace mf;
using uitest::UiProbe;
using uitest::UiWorld;
using uitest::WarningLog;

// Every argument kind a button binding can carry, converted to the bound method's parameter.
TEST(UiBindings, ButtonPassesEachArgumentKind)
{
    UiWorld u;
    UiProbe* probe = u.probe();
    GameObject* canvas = u.canvas();
    GameObject* dialog = u.panel(canvas, "Dialog", {0, 300}, {10, 10});
    // Numbers convert between kinds where the value fits: 4.0 reaches an int parameter as 4, and 2
    // reaches a float as 2.0. Objects do not travel in the JSON argument but in a field of their
    // own, and leaving that field null is a valid call that passes null.
    struct Case {
        const char* method;
        Json arg;
        GameObject* object;
        std::string expect;
    } cases[] = {
        {"Ping", nullptr, nullptr, "Ping()"},
        {"TakeInt", 3, nullptr, "TakeInt(3)"},
        {"TakeInt", 4.0, nullptr, "TakeInt(4)"},
        {"TakeFloat", 0.25, nullptr, "TakeFloat(0.250000)"},
        {"TakeFloat", 2, nullptr, "TakeFloat(2.000000)"},
        {"TakeBool", true, nullptr, "TakeBool(true)"},
        {"TakeBool", false, nullptr, "TakeBool(false)"},
        {"TakeString", "Level_Resumed_41", nullptr, "TakeString(Level_Resumed_41)"},
        {"TakeObject", nullptr, dialog, "TakeObject(/Canvas/Dialog)"},
        {"TakeObject", nullptr, nullptr, "TakeObject(null)"},
        {"TakeImage", nullptr, dialog, "TakeImage(/Canvas/Dialog)"},
    };
    for (auto& k : cases) {
        // Each case has its own button at the same place. The old one is destroyed and a frame run
        // before the next is made, so that just one stands there when it is clicked.
        Button* b = u.button(canvas, "B", {0, 0}, {100, 100}, probe, k.method, k.arg);
        b->onClick[0].objectArgument = k.object;
        probe->calls.clear();
        ASSERT_TRUE(u.ui->click(&b->gameObject())) << k.expect;
        EXPECT_EQ(probe->calls, (std::vector<std::string>{k.expect}));
        u.scene().destroy(&b->gameObject());
        u.world.frames(1);
    }
}

TEST(UiBindings, BrokenBindingsWarnAndTheRestStillRun)
{
    UiWorld u;
    WarningLog log;
    UiProbe* probe = u.probe();
    GameObject* canvas = u.canvas();
    Button* b = u.button(canvas, "B", {0, 0}, {100, 100}, probe, "Ping");
    // Starts from a working binding to the probe and then replaces the component name, so each
    // entry below differs from a good one only in the parts given here.
    auto add = [&](std::string component, std::string method, Json arg = nullptr) {
        UiBinding x = UiWorld::binding(probe, method, std::move(arg));
        x.component = std::move(component);
        b->onClick.push_back(x);
    };
    add("UiProbe", "NoSuchMethod");
    add("NoSuchType", "Ping");
    add("Image", "Ping");                   // the probe's object has no image
    add("UiProbe", "TakeInt");              // no argument for an int parameter
    add("UiProbe", "TakeInt", "three");     // an argument of the wrong kind
    add("UiProbe", "TakeTwo", 1);           // two parameters cannot be bound
    add("", "TakeString", "any component"); // no component named: the first that has the method
    UiBinding noTarget;
    noTarget.method = "Ping";
    b->onClick.push_back(noTarget);

    ASSERT_TRUE(u.ui->click(&b->gameObject()));
    // The second good binding comes after six broken ones, so its call proves that a failure does
    // not stop the list.
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Ping()", "TakeString(any component)"}));
    // Seven warnings: the six broken entries added through the helper and the one without a
    // target. The two bindings that work add none.
    EXPECT_EQ(log.count("/Canvas/B onClick"), 7) << ::testing::PrintToString(log.lines);
    EXPECT_EQ(log.count("no bindable method \"NoSuchMethod\""), 1);
    EXPECT_EQ(log.count("unknown component type \"NoSuchType\""), 1);
    EXPECT_EQ(log.count("/Probe has no Image"), 1);
    // The count of one covers the missing argument alone; the text "three" for an int is reported
    // in other words.
    EXPECT_EQ(log.count("needs an argument of type int"), 1);
    EXPECT_EQ(log.count("no target object"), 1);
}

TEST(UiBindings, ButtonKeyClicksOnlyWhenReachable)
{
    UiWorld u;
    UiProbe* probe = u.probe();
    GameObject* canvas = u.canvas();
    Button* fly = u.button(canvas, "Fly", {0, 0}, {100, 100}, probe, "Ping");
    fly->key = "F";
    u.world.frames(1);
    // An injected key waits until the next frame starts, so each change is followed by a frame
    // before the calls are checked.
    Input::injectKey(Key::F, true);
    u.world.frames(1);
    EXPECT_EQ(probe->calls.size(), 1u) << "the key acts when it goes down";
    Input::injectKey(Key::F, false);
    // Neither the release nor the idle frame after it may add a call.
    u.world.frames(2);
    EXPECT_EQ(probe->calls.size(), 1u);
    // The dialog is added after the button on the same canvas and is larger, so it lies on top of
    // the button's whole area.
    GameObject* pause = u.panel(canvas, "PauseDialog", {0, 0}, {600, 400});
    Input::injectKey(Key::F, true);
    u.world.frames(1);
    // The key has to come up again before the last part. A key still held gives no new press, and
    // that check would then pass without testing the flag.
    Input::injectKey(Key::F, false);
    u.world.frames(1);
    EXPECT_EQ(probe->calls.size(), 1u) << "covered by the pause dialog";
    // With the dialog hidden, the interactable flag is the only thing left that can stop the key.
    pause->setActive(false);
    fly->interactable = false;
    Input::injectKey(Key::F, true);
    u.world.frames(1);
    EXPECT_EQ(probe->calls.size(), 1u) << "not interactable";
}

// The fire button: press and release call two different bindings; the release comes wherever the pointer is
// lifted, and also when the button is hidden while held.
TEST(UiBindings, PressAndReleaseBindings)
{
    UiWorld u;
    UiProbe* probe = u.probe();
    GameObject* canvas = u.canvas();
    GameObject* fire = u.panel(canvas, "Fire", {600, -300}, {200, 200});
    auto* pb = fire->addComponent<PointerBindings>();
    pb->onPointerDown.push_back(UiWorld::binding(probe, "TakeBool", true));
    pb->onPointerUp.push_back(UiWorld::binding(probe, "TakeBool", false));
    pb->onClick.push_back(UiWorld::binding(probe, "Ping"));
    u.world.frames(1);
    Vec2 at = UiWorld::toWindow(UiWorld::centreOf(fire));

    u.ui->pointerDown(0, at);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"TakeBool(true)"}));
    u.ui->pointerUp(0, at);
    // The release binding runs before the click binding when the pointer is lifted on the button.
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"TakeBool(true)", "TakeBool(false)", "Ping()"}));

    probe->calls.clear();
    u.ui->pointerDown(0, at);
    u.ui->pointerUp(0, {10, 10}); // slid off before lifting: released, no click
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"TakeBool(true)", "TakeBool(false)"}));

    probe->calls.clear();
    ASSERT_TRUE(u.ui->press(fire));
    // Hiding the object does not call the release binding at once; the frame that follows notices
    // it and ends the hold.
    fire->setActive(false);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"TakeBool(true)"}));
    u.world.frames(1);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"TakeBool(true)", "TakeBool(false)"}))
        << "hidden while held: the hold ends";
    // The hold has already ended, so lifting now reports failure, and the method bound to release
    // is not called twice for one press.
    UiResult r = u.ui->release(fire);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(probe->calls.size(), 2u) << "no second release";
}

TEST(UiBindings, SliderCallsOnEveryChangeWithTheValue)
{
    UiWorld u;
    UiProbe* probe = u.probe();
    GameObject* canvas = u.canvas();
    GameObject* track = u.panel(canvas, "Music", {0, 0}, {1000, 40});
    GameObject* fill = u.rect(track, "Fill", {0, 0}, {0, 0}, {0, 0}, {0, 0});
    GameObject* handle = u.panel(track, "Handle", {0, 0}, {40, 60});
    auto* s = track->addComponent<Slider>();
    s->fillRect = fill->getComponent<UiRect>();
    s->handleRect = handle->getComponent<UiRect>();
    s->onValueChanged.push_back(UiWorld::binding(probe, "TakeFloat"));    // receives the value
    s->onValueChanged.push_back(UiWorld::binding(probe, "TakeFloat", 9)); // a fixed argument wins
    s->onValueChanged.push_back(UiWorld::binding(probe, "Ping"));

    s->setValue(0.5f);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"TakeFloat(0.500000)", "TakeFloat(9.000000)", "Ping()"}));
    probe->calls.clear();
    // Setting 0.5 again is no change. Then 7 is clamped to 1 and runs the three bindings once, and
    // 2 is clamped to the same 1 and runs none, which makes three calls in total.
    s->setValue(0.5f);
    s->setValue(7); // clamps to 1
    s->setValue(2); // still 1: no call
    EXPECT_EQ(probe->calls.size(), 3u);
    EXPECT_FLOAT_EQ(s->value(), 1.0f);

    // Dragging along the track: one call per change, none for moves that keep the value.
    s->onValueChanged.resize(1);
    // Back to 0 without any call, so the drag below starts from a known value and the probe sees
    // only what the pointer causes.
    s->setValueWithoutNotify(0);
    u.world.frames(1);
    probe->calls.clear();
    UiBox trackBox = track->getComponent<UiRect>()->screenRect();
    // Turns a share of the track's width into a window position. The track is 1000 wide, so 0.25
    // lies 250 from its left end, and a share above 1 lies past the right end.
    auto atFraction = [&](float f) { return UiWorld::toWindow({trackBox.min.x + trackBox.width() * f, 540}); };
    // Pressing the track already moves the value to 0.25, so the first call comes before any
    // movement.
    u.ui->pointerDown(0, atFraction(0.25f));
    u.ui->pointerMove(0, atFraction(0.25f) + Vec2{0, 15}); // vertical wobble: same value
    u.ui->pointerMove(0, atFraction(0.75f));
    u.ui->pointerMove(0, atFraction(1.5f)); // past the end: 1
    u.ui->pointerUp(0, atFraction(1.5f));
    EXPECT_EQ(probe->calls,
              (std::vector<std::string>{"TakeFloat(0.250000)", "TakeFloat(0.750000)", "TakeFloat(1.000000)"}));
    // The layout shows the value: fill stretched to it, handle at it.
    s->setValueWithoutNotify(0.3f);
    // No frame runs here, so the layout is asked for directly before the rectangles are read. At
    // 0.3 the fill ends, and the handle is centred, 300 from the left end of the track.
    u.ui->layout();
    EXPECT_NEAR(fill->getComponent<UiRect>()->screenRect().max.x, trackBox.min.x + 300, 0.01f);
    EXPECT_NEAR(UiWorld::centreOf(handle).x, trackBox.min.x + 300, 0.01f);

    // Whole numbers: a 0 to 10 slider dragged in small steps calls once per whole step.
    s->minValue = 0;
    s->maxValue = 10;
    s->wholeNumbers = true;
    s->setValueWithoutNotify(0);
    probe->calls.clear();
    u.ui->pointerDown(0, atFraction(0.0f));
    // Each move adds 0.05 to the unrounded value, which goes from 0 to 2 over 40 moves. Only the
    // moves that reach a new whole number may call, so 40 moves give two calls.
    for (int i = 1; i <= 40; ++i) u.ui->pointerMove(0, atFraction(0.005f * float(i))); // to 0.2 of the track
    u.ui->pointerUp(0, atFraction(0.2f));
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"TakeFloat(1.000000)", "TakeFloat(2.000000)"}));

    s->interactable = false;
    probe->calls.clear();
    // The position is far from the current value of 2, so a slider that still reacted would surely
    // call.
    u.ui->pointerDown(0, atFraction(0.9f));
    u.ui->pointerUp(0, atFraction(0.9f));
    EXPECT_TRUE(probe->calls.empty());
}
