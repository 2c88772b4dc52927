// The tutorial mission's script: its fades, the hero put back at the start, each step on its trigger, the two fly
// presses told apart only by isFlying, and the walk points' latches.

#include <gtest/gtest.h>

#include "hud/tutorial_handler.h"
#include "levels/scripts_support.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

using scripttest::ScriptWorld;

namespace {

// An object for the test's listeners to be registered under, since the handler's events are
// reached through the class and not through one instance.
struct Token : mf::Object {};

// The whole mission wired up under an inactive root. Setting the root active is what starts the
// script, so each test can first prepare its observers. The two listeners count the joystick-off
// events and keep the time of every completion, which lets a test check both how often and when it
// came.
struct TutorialScene {
    ScriptWorld w{true, 0.01}; // physics for the walk points; fade steps of 0.05 s land on frames
    mf::GameObject *root, *stickHint, *fly, *heading, *start, *hero, *pointer, *playerPoint, *mapData, *second;
    std::vector<mf::GameObject*> touch;
    mf::Text* text;
    mf::Image* black;
    TutorialHandler* h;
    Token token;
    int disables = 0;
    std::vector<double> completes;

    TutorialScene()
    {
        root = w.obj("Tutorial", false);
        stickHint = w.obj("StickHint", false);
        fly = w.obj("FlyButton", false);
        heading = w.obj("Heading", false);
        text = heading->addComponent<mf::Text>();
        text->text = "Walk to the marker";
        start = w.obj("Start");
        // The start differs from the hero's first place in both position and heading, so a hero
        // found here must have been moved by the script.
        start->transform().setPositionAndRotation({5, 0, 7}, mf::Quat::euler(0, 90, 0));
        hero = w.obj("Hero");
        hero->setTag("Player");
        hero->transform().setPosition({40, 0, 40});
        pointer = w.obj("PointerToFly", false);
        playerPoint = w.obj("PlayerPoint");
        mapData = w.obj("MapData", false);
        second = w.obj("SecondPosition", false);
        for (int i = 0; i < 3; ++i) touch.push_back(w.obj("Touch" + std::to_string(i), false));
        mf::GameObject* img = w.obj("Black", false);
        black = img->addComponent<mf::Image>();
        h = root->addComponent<TutorialHandler>();
        // Entry 0 is blank because the opening step leaves the heading's own text alone. Entries 1
        // to 6 then appear in order, from "Drag to look" after the second fade to "Land" at the
        // final point.
        h->tutorialTexts = {"", "Drag to look", "Press fly", "Flying", "Steer", "Fly to the point", "Land"};
        h->joyStickButton = stickHint;
        h->FlyButton = fly;
        for (auto* t : touch) h->touchDetails.push_back(t);
        h->tutorialTextField = text;
        h->tutorialHeading = heading;
        h->StartPosition = start;
        h->blackImage = black;
        h->fadeAmount = 0.1f;
        h->fadeDelay = 0.05f;
        h->myPlayer = hero;
        h->pointerToFly = pointer;
        h->playerPoint = playerPoint;
        h->mapData = mapData;
        h->secondPosition = second;
        TutorialHandler::DisableJoyStick.addListener(&token, [this] { ++disables; });
        TutorialHandler::LevelCompleteHandler.addListener(&token, [this] { completes.push_back(w.now()); });
    }
    bool heroAtStart() const { return mf::distance(hero->transform().position(), {5, 0, 7}) < 1e-4f; }
};

} // namespace

TEST(TutorialMission, OpensWithAFadeThatPutsTheHeroAtTheStart)
{
    TutorialScene t;
    // Gameplay music is stopped first, so that hearing it after activation shows the tutorial
    // started it.
    t.w.sm->SetGp(false);
    int stepsUp = 0, stepsDown = 0;
    float peak = 0, last = 0;
    double heroMovedAt = -1, blackAt = -1;
    // Samples the black image once per frame and counts changes of alpha, not frames: a step lasts
    // 0.05 s, which is five frames of 0.01 s. The peak's time marks when the screen became black.
    // It is hooked up before activation so that the first step is not missed.
    t.w.onFrame([&] {
        float a = t.black->color.a;
        if (a > last + 1e-4f) ++stepsUp;
        if (a < last - 1e-4f) ++stepsDown;
        if (a > peak) {
            peak = a;
            blackAt = t.w.now();
        }
        last = a;
        if (heroMovedAt < 0 && t.heroAtStart()) heroMovedAt = t.w.now();
    });
    const double t0 = t.w.now();
    t.root->setActive(true);
    EXPECT_TRUE(t.w.playing(t.w.sm->gp)) << "gameplay music";
    EXPECT_TRUE(t.black->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(t.black->color.a, 0);
    t.w.runFor(3);
    // Added up in single precision, nine times 0.1 comes to about 0.9000001, already past 0.9, so
    // there is no tenth step.
    EXPECT_EQ(stepsUp, 9) << "nine steps of 0.1 reach just above 0.9";
    EXPECT_GT(peak, 0.9f);
    EXPECT_LT(peak, 0.95f) << "not 1";
    EXPECT_EQ(stepsDown, 9);
    // The hero is moved 0.5 s after the screen went black.
    EXPECT_NEAR(heroMovedAt, blackAt + 0.05 + 0.5, t.w.tolerance);
    // The hero takes over the start's rotation as well as its position.
    EXPECT_NEAR(t.hero->transform().eulerAngles().y, 90, 0.01);
    EXPECT_FALSE(t.black->gameObject().activeSelf());
    EXPECT_TRUE(t.heading->activeSelf());
    EXPECT_EQ(t.text->text, "Walk to the marker") << "the heading keeps the scene's first text";
    EXPECT_GT(blackAt, t0);
}

TEST(TutorialMission, TheStepsInOrder)
{
    TutorialScene t;
    t.root->setActive(true);
    t.w.runFor(3);
    // Moves the hero off the start again, otherwise the check after the second fade would pass
    // without any move.
    t.hero->transform().setPosition({30, 0, 30});

    t.h->JoyStickTutorialEnd();
    EXPECT_EQ(t.disables, 1);
    EXPECT_FALSE(t.playerPoint->activeSelf());
    EXPECT_FALSE(t.heading->activeSelf());
    EXPECT_TRUE(t.black->gameObject().activeSelf()) << "a second fade";
    // Long enough for the second fade to go up, hold and come down, but well short of the 6 s the
    // touch hints stay.
    t.w.runFor(2.6);
    EXPECT_TRUE(t.heroAtStart());
    EXPECT_FALSE(t.black->gameObject().activeSelf());
    // The touch-pad hints for 6 s, then the fly button.
    EXPECT_TRUE(t.heading->activeSelf());
    EXPECT_EQ(t.text->text, "Drag to look");
    for (auto* d : t.touch) EXPECT_TRUE(d->activeSelf());
    EXPECT_FALSE(t.fly->activeSelf());
    t.w.runFor(6.1);
    for (auto* d : t.touch) EXPECT_FALSE(d->activeSelf());
    EXPECT_EQ(t.text->text, "Press fly");
    EXPECT_TRUE(t.fly->activeSelf());

    // The first press finds isFlying false and begins the flight hints. The same method called
    // later, with isFlying true, ends the mission.
    t.h->FlyButtonClicked();
    EXPECT_TRUE(t.h->isFlying);
    EXPECT_FALSE(t.fly->activeSelf());
    EXPECT_EQ(t.text->text, "Flying");
    EXPECT_TRUE(t.touch[0]->activeSelf());
    EXPECT_FALSE(t.touch[1]->activeSelf());
    EXPECT_TRUE(t.pointer->activeSelf());
    // The flight hints change about 6 s and 12 s after the press. These two waits land just after
    // each change, so the target point can be seen hidden at "Steer" and shown at "Fly to the
    // point".
    t.w.runFor(6.05);
    EXPECT_EQ(t.text->text, "Steer");
    EXPECT_FALSE(t.pointer->activeSelf());
    EXPECT_TRUE(t.stickHint->activeSelf());
    EXPECT_FALSE(t.second->activeSelf());
    t.w.runFor(6);
    EXPECT_EQ(t.text->text, "Fly to the point");
    EXPECT_TRUE(t.mapData->activeSelf());
    EXPECT_TRUE(t.second->activeSelf());
    EXPECT_FALSE(t.fly->activeSelf()) << "shown again only at the final point";

    t.h->FinalPointReached();
    EXPECT_EQ(t.disables, 2);
    EXPECT_FALSE(t.mapData->activeSelf());
    EXPECT_FALSE(t.second->activeSelf());
    EXPECT_TRUE(t.heading->activeSelf());
    EXPECT_EQ(t.text->text, "Land");
    EXPECT_TRUE(t.fly->activeSelf());

    // Completion is timed from this press: the event comes 4 s later and the root is hidden at 5
    // s, so the 5.5 s wait covers both.
    const double pressed = t.w.now();
    t.h->FlyButtonClicked();
    EXPECT_FALSE(t.fly->activeSelf());
    EXPECT_FALSE(t.heading->activeSelf());
    t.w.runFor(5.5);
    // Stops the test if the count is wrong, since the next line reads the first element.
    ASSERT_EQ(t.completes.size(), 1u);
    EXPECT_NEAR(t.completes[0], pressed + 4, t.w.tolerance);
    EXPECT_FALSE(t.root->activeSelf()) << "the tutorial hides itself a second after";
}

TEST(TutorialMission, TheSecondFlyPressEndsTheTutorialWhateverCameBetween)
{
    TutorialScene t;
    t.root->setActive(true);
    // After 1 s the opening fade is still running: the black screen is held for about half a
    // second and has yet to clear. The presses must work even then.
    t.w.runFor(1);
    t.h->FlyButtonClicked();
    t.w.runFor(0.5);
    t.h->FlyButtonClicked(); // before any walk point, before the flight hints are over
    // Just past the 4 s delay. The earlier flight routine must neither block the completion nor
    // cause another.
    t.w.runFor(4.1);
    EXPECT_EQ(t.completes.size(), 1u);
}

TEST(TutorialMission, EachWalkPointReportsOnceAndOnlyForThePlayer)
{
    TutorialScene t;
    t.root->setActive(true);
    t.w.runFor(3);
    // Makes a 4-unit trigger box that reports to the handler. The final flag picks the step: false
    // ends the joystick part, true reaches the final point. The two points lie 30 units apart in z
    // and 20 in y, so no body touches both at once.
    auto point = [&](const char* name, mf::Vec3 at, bool final) {
        mf::GameObject* p = t.w.obj(name);
        p->transform().setPosition(at);
        auto* box = p->addComponent<mf::BoxCollider>();
        box->setSize({4, 4, 4});
        box->setTrigger(true);
        auto* wp = p->addComponent<TutorialWalkPoint>();
        wp->tutorialHandler = t.h;
        wp->isLevelComplete = final;
        return wp;
    };
    TutorialWalkPoint* first = point("WalkPoint", {0, 0, 60}, false);
    TutorialWalkPoint* last = point("FinalPoint", {0, 20, 90}, true);
    // Bodies are kinematic and begin at z = -50, outside both boxes, so each entry comes from an
    // explicit move.
    auto body = [&](const char* name, const char* tag) {
        mf::GameObject* b = t.w.obj(name);
        b->setTag(tag);
        b->transform().setPosition({0, 0, -50});
        auto* rb = b->addComponent<mf::RigidBody>();
        rb->setKinematic(true);
        rb->setUseGravity(false);
        b->addComponent<mf::SphereCollider>()->setRadius(0.5f);
        return b;
    };
    // Two frames give physics time to notice the move and deliver the entry.
    auto moveTo = [&](mf::GameObject* o, mf::Vec3 p) {
        o->transform().setPosition(p);
        t.w.frames(2);
    };
    // An untagged body must not use up the latch, or the player's own entry afterwards would be
    // ignored.
    mf::GameObject* civilian = body("Civilian", "Untagged");
    moveTo(civilian, {0, 0, 60});
    EXPECT_FALSE(first->once);
    EXPECT_EQ(t.disables, 0);

    mf::GameObject* hero = body("HeroBody", "Player");
    moveTo(hero, {0, 0, 60});
    EXPECT_TRUE(first->once);
    EXPECT_EQ(t.disables, 1);
    // Leaving and coming back produces a second entry, which the latch has to swallow.
    moveTo(hero, {0, 0, -50});
    moveTo(hero, {0, 0, 60});
    EXPECT_EQ(t.disables, 1) << "once per load";
    EXPECT_FALSE(last->once);

    moveTo(hero, {0, 20, 90});
    EXPECT_TRUE(last->once);
    EXPECT_EQ(t.disables, 2);
    EXPECT_EQ(t.text->text, "Land") << "the final point's step";
}

TEST(TutorialMission, MissingPartsAreSkipped)
{
    // Nothing but a one-entry text list is set, so every object reference is empty and every later
    // text index is out of range. The waits outlast each routine in turn (fade, touch hints,
    // flight hints, ending), so all their steps run with the parts missing.
    ScriptWorld w{false, 0.01};
    mf::GameObject* root = w.obj("Tutorial", false);
    auto* h = root->addComponent<TutorialHandler>();
    h->tutorialTexts = {"only one"};
    root->setActive(true);
    w.runFor(3);
    h->JoyStickTutorialEnd();
    w.runFor(9);
    h->FlyButtonClicked();
    w.runFor(13);
    h->FinalPointReached();
    h->FlyButtonClicked();
    w.runFor(6);
    // The routines must still run to their end, where the tutorial hides itself.
    EXPECT_FALSE(root->activeSelf());
}
