// The police-station raid (levels 8, 12 and 13 and any other dual level) and the trios opening with its fade.

#include <gtest/gtest.h>

#include "levels/hiest_handler.h"
#include "levels/trios_level_handler.h"
#include "platform/ui/image.h"
#include "scripts_support.h"
#include "state/game_constants.h"

using scripttest::ScriptWorld;

namespace {

// Plays two level scripts, HiestHandler and TriosLevelHandler, in a small world built in code, and
// checks which objects they switch on and off, how often their static events are raised and at
// what game time. Each fixture creates the handler's root inactive and fills in its fields; a test
// then sets up what it needs, activates the root and steps frames. The raid is ended by a direct
// call to PoliceStationHandling, while the trios opening runs on its own timers and its fade is
// started by ShowCriminals. Listeners are registered under the fixture's Token, and the current
// level is shared through GameConstants.
struct Token : mf::Object {};

struct Raid {
    ScriptWorld w;
    mf::GameObject* root;
    HiestHandler* h;
    mf::GameObject *cam, *dummyCriminals, *realCriminals, *dummyOfficers, *realOfficers, *pick;
    mf::ClipPlayer* officer;
    int objectives = 0;
    Token token;

    // The root stays inactive until the test activates it, so the handler's fields and
    // GameConstants::currentLevel are in place before the script starts.
    explicit Raid(bool dual)
    {
        root = w.obj("Raid", false);
        cam = w.obj("Cam");
        dummyCriminals = w.obj("DummyCriminals");
        realCriminals = w.obj("RealCriminals", false);
        dummyOfficers = w.obj("DummyOfficers");
        realOfficers = w.obj("RealOfficers", false);
        pick = w.obj("PickingPosition", false);
        mf::GameObject* officerObj = w.obj("OfficerToDie");
        officer = w.spinner(officerObj, "GotShot");
        // spinner() starts its clip at once. Without this stop, isPlaying("GotShot") would be true
        // even in the cases where nobody shoots the officer.
        officer->stop();
        h = root->addComponent<HiestHandler>();
        h->cutSceneCam = cam;
        h->dummyCriminals = dummyCriminals;
        h->realCriminals = realCriminals;
        h->dummyOfficers = dummyOfficers;
        h->realOfficers = realOfficers;
        h->pickingPosition = pick;
        h->OfficerToDie = officer;
        h->isDualLevel = dual;
        // The event is static, so it is counted here rather than on the handler: one raise comes
        // with activation and a second with the end of the raid.
        HiestHandler::ShowLevelObjective.addListener(&token, [this] { ++objectives; });
    }
    // The tests write the current level into global state, which would otherwise carry over into
    // the next test.
    ~Raid() { GameConstants::reset(); }
};

} // namespace

TEST(RaidScript, TheRealCriminalsAndTheObjectiveComeWithTheLevel)
{
    Raid r(false);
    GameConstants::currentLevel = 8;
    // No frame is run in this test, so the checks below hold for what happens inside setActive
    // itself.
    r.root->setActive(true);
    EXPECT_TRUE(r.realCriminals->activeSelf());
    EXPECT_EQ(r.objectives, 1);
    EXPECT_TRUE(r.cam->activeSelf()) << "the raid plays on until the scene ends it";
    EXPECT_TRUE(r.dummyCriminals->activeSelf());
}

TEST(RaidScript, TheEndOfTheRaidByLevel)
{
    struct Case {
        int level;
        bool dual;
        bool shot;              // the officer's "GotShot" plays
        bool dummyOfficersStay; // the dummy officers are still there afterwards
        bool realOfficersShown;
    };
    const Case cases[] = {
        {8, false, false, true, false}, // the campaign's raid: a shooting level, no officers to swap
        {3, true, true, false, true},   // any other dual level: the officer is shot, the real officers take over
        {12, true, false, true, true},  // the officer to rescue is not shot; the dummy officers stay
        {13, true, false, false, true}, // not shot either, but the dummies go
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        // A new raid for each case, so that the objective count starts at zero and the officers
        // are back in their first state.
        Raid r(c.dual);
        GameConstants::currentLevel = c.level;
        r.root->setActive(true);
        r.w.frames(1);
        // The shot starts within this call, but the switching of objects waits for the next frame,
        // which is why the camera is checked on both sides of the frame that follows.
        r.h->PoliceStationHandling();
        EXPECT_EQ(r.officer->isPlaying("GotShot"), c.shot);
        EXPECT_TRUE(r.cam->activeSelf()) << "the cut-scene ends one frame later";
        r.w.frames(1);
        EXPECT_FALSE(r.cam->activeSelf());
        EXPECT_FALSE(r.dummyCriminals->activeSelf());
        EXPECT_TRUE(r.realCriminals->activeSelf());
        // One raise from the activation and one from the end of the raid.
        EXPECT_EQ(r.objectives, 2);
        // The dummy officers begin shown and the real ones hidden, so level 8's pair of true and
        // false means that both groups are left as they were built.
        EXPECT_EQ(r.dummyOfficers->activeSelf(), c.dummyOfficersStay);
        EXPECT_EQ(r.realOfficers->activeSelf(), c.realOfficersShown);
        EXPECT_FALSE(r.pick->activeSelf()) << "the pick-up point waits for its own call";
        r.h->ShowPickingPosition();
        EXPECT_TRUE(r.pick->activeSelf());
    }
}

namespace {

struct Trios {
    // At 0.01 s a frame, a 0.05 s step is exactly five frames; the default 0.02 s would put it at
    // two and a half. The tolerance shrinks with the frame to 0.011 s.
    ScriptWorld w{false, 0.01}; // fade steps of 0.05 s land on frames
    mf::GameObject *root, *cam, *dummyCriminals, *dummyCivilians, *pick1, *civilian, *realCriminals, *pick2, *civilian2;
    mf::GameObject* criminal[3];
    mf::PathMover* runner[3];
    mf::ClipPlayer* run[3];
    mf::ClipPlayer* shot;
    mf::Image* black;
    TriosLevelHandler* h;
    Token token;

    Trios()
    {
        root = w.obj("Trios", false);
        cam = w.obj("Cam", false);
        dummyCriminals = w.obj("DummyCriminals", false);
        for (int i = 0; i < 3; ++i) {
            criminal[i] = w.obj("Criminal" + std::to_string(i), true, dummyCriminals);
            // 40 units at speed 6 take about 6.7 s, so a criminal who sets off at 3.5 s is still
            // running when the dummies are hidden at 5 s.
            runner[i] = w.mover(criminal[i], {{float(i), 0, 0}, {float(i), 0, 40}}, 6);
            run[i] = w.spinner(criminal[i], "run");
            run[i]->stop();
            // Activating the criminals must not start the clip by itself, or the third one would
            // seem to run as well.
            run[i]->playAutomatically = false;
        }
        dummyCivilians = w.obj("DummyCivilians");
        shot = w.spinner(w.obj("Civilian0", true, dummyCivilians), "GotShot");
        shot->stop();
        w.obj("Civilian1", true, dummyCivilians);
        pick1 = w.obj("Pick1", false);
        civilian = w.obj("Civilian", false);
        // Starts shown, unlike the dummies, so that the opening test can see the script hide it on
        // activation.
        realCriminals = w.obj("RealCriminals");
        pick2 = w.obj("Pick2", false);
        civilian2 = w.obj("Civilian2", false);
        mf::GameObject* img = w.obj("Black", false);
        black = img->addComponent<mf::Image>();
        h = root->addComponent<TriosLevelHandler>();
        h->cutSceneCam = cam;
        h->dummyCriminals = dummyCriminals;
        h->dummyCivilians = dummyCivilians;
        h->pickingPosition1 = pick1;
        h->realCivilian = civilian;
        h->realCriminals = realCriminals;
        h->pickingPosition2 = pick2;
        h->realCivilian2 = civilian2;
        h->delayTime = 5;
        h->fadeAmount = 0.1f;
        h->fadeDelay = 0.05f;
        h->blackImage = black;
        // Each channel has its own value and alpha starts at 1, so a fade that lost the colour or
        // did not begin from clear would show up.
        h->temp = {0.1f, 0.2f, 0.3f, 1};
    }
};

} // namespace

TEST(TriosScript, OpeningShootsThenRunsThenShowsTheFirstVictim)
{
    Trios t;
    std::vector<double> objective;
    TriosLevelHandler::ShowLevelObjective.addListener(&t.token, [&] { objective.push_back(t.w.now()); });
    auto& tl = t.w.timeline;
    tl.watch("shot", [&] { return t.shot->isPlaying("GotShot"); });
    tl.watch("run0", [&] { return t.runner[0]->isMoving() && t.run[0]->isPlaying("run"); });
    tl.watch("run1", [&] { return t.runner[1]->isMoving() && t.run[1]->isPlaying("run"); });
    // The first two watches need movement and clip together; this one uses "or", so that either
    // sign of running in the third criminal is caught.
    tl.watch("run2", [&] { return t.runner[2]->isMoving() || t.run[2]->isPlaying(); });
    tl.watch("victim", [&] { return t.pick1->activeSelf() && t.civilian->activeSelf(); });

    const double t0 = t.w.now();
    t.root->setActive(true);
    EXPECT_FALSE(t.realCriminals->activeSelf());
    EXPECT_TRUE(t.dummyCriminals->activeSelf());
    EXPECT_TRUE(t.cam->activeSelf());
    t.w.runFor(6);
    EXPECT_NEAR(tl.at("shot"), t0 + 2.5, t.w.tolerance);
    EXPECT_NEAR(tl.at("run0"), t0 + 3.5, t.w.tolerance);
    EXPECT_NEAR(tl.at("run1"), t0 + 3.5, t.w.tolerance);
    EXPECT_FALSE(tl.seen("run2")) << "only the first two criminals run";
    EXPECT_NEAR(tl.at("victim"), t0 + 5, t.w.tolerance);
    ASSERT_EQ(objective.size(), 1u);
    EXPECT_NEAR(objective[0], t0 + 5, t.w.tolerance);
    EXPECT_FALSE(t.cam->activeSelf());
    EXPECT_FALSE(t.dummyCriminals->activeSelf());
    EXPECT_FALSE(t.dummyCivilians->activeSelf());
    EXPECT_FALSE(t.realCriminals->activeSelf());
}

TEST(TriosScript, FadeMovesThePickUpPointWhileTheScreenIsBlack)
{
    Trios t;
    t.root->setActive(true);
    // Plays the whole opening first, so the fade starts from the state the first victim leaves
    // behind.
    t.w.runFor(6);
    std::vector<std::pair<std::string, double>> raised;
    mf::GameObject* announced = nullptr;
    TriosLevelHandler::OnExitPickingPosition.addListener(&t.token, [&] { raised.push_back({"OnExit", t.w.now()}); });
    TriosLevelHandler::SetPickUpPosition.addListener(&t.token, [&](mf::GameObject* p) {
        raised.push_back({"SetPickUpPosition", t.w.now()});
        announced = p;
    });
    float peak = 0;
    // The timeline keeps first times only, so the highest alpha of a fade that rises and falls
    // again is followed separately.
    t.w.onFrame([&] { peak = std::max(peak, t.black->color.a); });
    auto& tl = t.w.timeline;
    tl.watch("black", [&] { return t.black->color.a > 0.9f; });
    // The image is inactive before the fade too, so being hidden counts only once the screen has
    // been black.
    tl.watch("clear", [&] { return tl.seen("black") && !t.black->gameObject().activeSelf(); });

    const double t0 = t.w.now();
    t.h->ShowCriminals();
    EXPECT_TRUE(t.civilian2->activeSelf()) << "the second person comes at once";
    EXPECT_TRUE(t.black->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(t.black->color.a, 0);
    EXPECT_FLOAT_EQ(t.black->color.b, 0.3f) << "the fade keeps the colour";
    // Counted from the call, black comes at 0.9 s, the move at 0.95 s and the clear screen at 0.95
    // + 1 + 0.45 = 2.4 s, well within these 4 s.
    t.w.runFor(4);
    // 0.5 s, then a step every 0.05 s: just above 0.9 with the ninth, at 0.5 + 8 × 0.05 s.
    EXPECT_NEAR(tl.at("black"), t0 + 0.5 + 8 * 0.05, t.w.tolerance);
    EXPECT_GT(peak, 0.9f);
    // A tenth step would take alpha to about 1, so this bound shows that the fade stops at the
    // ninth.
    EXPECT_LT(peak, 0.95f);
    ASSERT_EQ(raised.size(), 2u);
    EXPECT_EQ(raised[0].first, "OnExit");
    EXPECT_EQ(raised[1].first, "SetPickUpPosition");
    EXPECT_NEAR(raised[1].second, tl.at("black") + 0.05, t.w.tolerance) << "after the ninth step's wait";
    EXPECT_EQ(announced, t.pick2);
    // A second of black, then nine steps back.
    EXPECT_NEAR(tl.at("clear"), raised[1].second + 1 + 9 * 0.05, t.w.tolerance);
    EXPECT_FALSE(t.pick2->activeSelf()) << "the second point is the scene's own call";
    t.h->ShowPickingPosition();
    EXPECT_TRUE(t.pick2->activeSelf());
}

TEST(TriosScript, WithoutAnImageThePointStillMoves)
{
    Trios t;
    t.h->blackImage = nullptr;
    t.root->setActive(true);
    mf::GameObject* announced = nullptr;
    TriosLevelHandler::SetPickUpPosition.addListener(&t.token, [&](mf::GameObject* p) { announced = p; });
    // No frame follows, so without an image the new point has to be announced inside this call
    // instead of after a fade.
    t.h->ShowCriminals();
    EXPECT_EQ(announced, t.pick2);
}
