// Every level's opening, run through the shipped game scene: the catalogue, the HUD and the gameplay manager come up
// on a level, and the level's own content plays its opening to the end with its real dummies, movers and cameras;
// what an opening swaps in waits hidden until then.

#include <gtest/gtest.h>

#include <functional>

#include "../gameplay/mission_world.h"
#include "hud/tutorial_handler.h"
#include "hud/tutorial_hints.h"
#include "levels/accident_handler.h"
#include "levels/ambulance_handler.h"
#include "levels/hiest_handler.h"
#include "levels/mission_zones.h"
#include "levels/person_hit_handler.h"
#include "levels/petrol_pump_blast_handler.h"
#include "levels/robot_battle_handler.h"
#include "levels/roof_top_fire_handler.h"
#include "levels/scripted_spot.h"
#include "levels/trios_level_handler.h"
#include "platform/anim/animation_system.h"
#include "platform/input/input.h"
#include "platform/kits/path_mover.h"
#include "platform/render/effects.h"
#include "platform/services/services.h"
#include "platform/ui/ui_system.h"

namespace {

// Loads scenes/GamePlay.json into a headless engine and checks the levels' authored content,
// mostly by playing openings and looking at what is shown, where things stand and when the
// objective comes. Shipped holds the world: start() picks the level and activates the three root
// objects, runUntil() steps frames, and at() and active() look up objects below a level's Content.
// Some tests never call start() and read the scene as it was loaded. The level and the saved data
// are process-wide, so tests that play several levels build a fresh Shipped for each.
struct Token : mf::Object {};

/// The shipped game scene with the game's systems, headless; `start(level)` brings up a mission on it.
struct Shipped {
    mftest::ScopedServices services;
    mftest::World world{1.0 / 50};
    std::shared_ptr<mf::SceneTemplate> tmpl;
    std::vector<std::string> errors;
    Token token;
    std::vector<double> objectives;

    Shipped()
    {
        GameConstants::reset();
        // Saved data outlives a world, and the tutorial test depends on an empty store to count as
        // the first time on this install.
        mf::PersistentStore::instance().deleteAll();
        mf::Engine& e = world.engine();
        e.addSystem<mf::InputSystem>();
        e.addSystem<mf::ServicesSystem>();
        e.addSystem<mf::UiSystem>();
        e.addSystem<mf::AudioSystem>(mf::AudioBackend::Headless);
        e.addSystem<mf::AnimationSystem>();
        e.addSystem<mf::PathMoverSystem>();
        e.addSystem<mf::PhysicsWorld>();
        e.addSystem<mf::EffectsSystem>();
        // A failed load leaves tmpl null and the reasons in errors; the world is then not built,
        // and the first test is the one that reports the reasons.
        tmpl = mf::SceneTemplate::load("scenes/GamePlay.json", errors);
        if (tmpl) world.build([&](mf::Scene& s) { return tmpl->instantiate(s); });
        // Eight handlers share this one list, so a size of 1 says that the objective was announced
        // exactly once, whichever script did it.
        auto note = [this] { objectives.push_back(mf::Time::time()); };
        AccidentHandler::ShowLevelObjective.addListener(&token, note);
        AmbulanceHandler::ShowLevelObjective.addListener(&token, note);
        PersonHitHandler::ShowLevelObjective.addListener(&token, note);
        RoofTopFireHandler::ShowLevelObjective.addListener(&token, note);
        petrolPumpBlastHandler::ShowLevelObjective.addListener(&token, note);
        HiestHandler::ShowLevelObjective.addListener(&token, note);
        TriosLevelHandler::ShowLevelObjective.addListener(&token, note);
        RobotBattleHandler::ShowLevelObjective.addListener(&token, note);
    }
    ~Shipped()
    {
        // Clears the store and the constants again, so that nothing written during a mission
        // reaches the next test.
        mf::PersistentStore::instance().deleteAll();
        GameConstants::reset();
    }

    mf::Scene& scene() { return world.scene(); }
    mf::GameObject* find(const std::string& path) { return scene().findPath(path); }
    mf::GameObject* at(int level, const std::string& rel)
    {
        return find("/LevelHandler/Level" + std::to_string(level) + "/Content/" + rel);
    }
    // A path that does not exist records a failure as well as returning false; otherwise a
    // mistyped name would pass every EXPECT_FALSE. The answer covers the parents too, so an object
    // under a hidden parent counts as not active.
    bool active(int level, const std::string& rel)
    {
        mf::GameObject* o = at(level, rel);
        EXPECT_NE(o, nullptr) << rel;
        return o && o->activeInHierarchy();
    }
    void start(int level)
    {
        // The level has to be set before the roots come up, because what they bring up depends on
        // it.
        GameConstants::currentLevel = level;
        for (const char* p : {"/LevelHandler", "/HUD", "/GamePlayManager"})
            if (mf::GameObject* o = find(p)) o->setActive(true);
    }
    /// Runs until game time `t`, calling `each` after every frame.
    void runUntil(double t, const std::function<void()>& each = {})
    {
        // The small margin absorbs rounding in the summed frame times, which could otherwise cost
        // one frame too many.
        while (mf::Time::time() < t - 1e-9) {
            world.frames(1);
            if (each) each();
        }
    }
    int enemies()
    {
        std::vector<mf::GameObject*> out;
        scene().findAllWithTag("Enemy", out);
        return int(out.size());
    }
    mf::Vec3 where(mf::GameObject* o) { return o->transform().position(); }
    /// Puts the hero's body at a place, as if it had walked there.
    void heroTo(mf::Vec3 p)
    {
        mf::GameObject* hero = GamePlayManager::instance ? GamePlayManager::instance->myPlayer.get() : nullptr;
        ASSERT_NE(hero, nullptr);
        hero->transform().setPosition(p);
        // Gives the physics time to notice the new position, so that a spot the hero now stands in
        // has made its calls before the test looks.
        world.frames(2);
    }
};

/// The content comes up at 3 s on the campaign levels, at once on the others.
double contentAt(int level) { return level < 10 ? 3.0 : 0.0; }

} // namespace

TEST(ShippedOpenings, TheSceneLoadsAndEveryOpeningsRealPartsWaitHidden)
{
    Shipped s;
    ASSERT_NE(s.tmpl, nullptr) << [&] {
        std::string m;
        for (auto& e : s.errors) m += "\n  " + e;
        return m;
    }();
    // What each opening shows at its end is hidden until then.
    struct Case {
        int level;
        std::vector<const char*> hidden;
    };
    const Case cases[] = {
        {1, {"PickUpZone", "DyingPerson", "DamagedCar", "Accident/HitParticle", "FinalSpot"}},
        {2, {"PickUpZone", "Patient", "Driver", "ParkedAmbulance", "FinalSpot"}},
        {3, {"Battle/CutScene/Landing", "EnemyTemplate"}},
        {4, {"PickUpZone", "Injured", "FinalSpot"}},
        {6, {"PickUpZone", "Ambulance", "FireEngine", "Crew", "FinalSpot"}},
        {7, {"PickUpZone", "BurntCar", "PetrolPump/Explosion", "FinalSpot"}},
        {11, {"FirstVictimSpot", "PickUpZone", "Victim1", "Victim2", "Criminals", "Trios/CutSceneCam", "FinalSpot"}},
        {12, {"PickUpZone", "OfficerDown", "FinalSpot"}},
        {13, {"PickUpZone", "OfficerDown", "FinalSpot"}},
        {14, {"FirstVictimSpot", "PickUpZone", "Victim1", "Victim2", "FinalSpot"}},
        {15, {"FirstVictimSpot", "PickUpZone", "Victim1", "Victim2", "FinalSpot"}},
        {16, {"PickUpZone", "Injured", "FinalSpot"}},
        {17, {"Battle/CutScene/Landing", "EnemyTemplate"}},
    };
    for (const Case& c : cases)
        for (const char* rel : c.hidden) {
            mf::GameObject* o = s.at(c.level, rel);
            ASSERT_NE(o, nullptr) << "level " << c.level << ": " << rel;
            // No level has been started here, so a hidden parent could make activeInHierarchy
            // false for everything; the object's own flag is what the scene file sets.
            EXPECT_FALSE(o->activeSelf()) << "level " << c.level << ": " << rel;
        }
}

TEST(ShippedOpenings, AccidentTheCarsMeetInTheCrossing)
{
    Shipped s;
    s.start(1);
    mf::GameObject* fast = s.at(1, "Accident/FastCar");
    mf::GameObject* slow = s.at(1, "Accident/SlowCar");
    ASSERT_TRUE(fast && slow);
    float closest = 1e9f;
    double flashAt = -1;
    s.runUntil(9, [&] {
        // Positions count only while both cars are shown, so where they are parked before or after
        // the scene cannot pass for a meeting.
        if (fast->activeInHierarchy() && slow->activeInHierarchy())
            closest = std::min(closest, mf::distance(s.where(fast), s.where(slow)));
        if (flashAt < 0 && s.active(1, "Accident/HitParticle")) flashAt = mf::Time::time();
    });
    EXPECT_LT(closest, 5.0f) << "the fast car reaches the slow one";
    // Content at 3 s, then 2 s and 1.7 s more put the flash at 6.7 s; the objective follows one
    // second later, at 7.7 s, inside the 9 s run.
    EXPECT_NEAR(flashAt, 3 + 2 + 1.7, 0.05);
    ASSERT_EQ(s.objectives.size(), 1u);
    EXPECT_NEAR(s.objectives[0], 3 + 2 + 1.7 + 1, 0.05);
    EXPECT_TRUE(s.active(1, "PickUpZone"));
    EXPECT_TRUE(s.active(1, "DyingPerson"));
    EXPECT_FALSE(s.active(1, "Accident/CutSceneCam"));
}

TEST(ShippedOpenings, AmbulanceStopsWhereTheParkedOneStands)
{
    Shipped s;
    s.start(2);
    mf::GameObject* moving = s.at(2, "Ambulance/MovingAmbulance");
    mf::GameObject* parked = s.at(2, "ParkedAmbulance");
    ASSERT_TRUE(moving && parked);
    mf::Vec3 last;
    s.runUntil(12.5, [&] {
        // Keeps the last place at which the moving ambulance was seen, since it is the spot where
        // the swap happens that must match the parked one.
        if (moving->activeInHierarchy()) last = s.where(moving);
    });
    EXPECT_LT(mf::distance(last, s.where(parked)), 2.5f);
    ASSERT_EQ(s.objectives.size(), 1u);
    // That is 11.8 s of game time, so the run to 12.5 s leaves room to see what the opening swaps
    // in.
    EXPECT_NEAR(s.objectives[0], 3 + 8.8, 0.1);
    EXPECT_TRUE(s.active(2, "PickUpZone"));
    EXPECT_TRUE(s.active(2, "Patient"));
}

TEST(ShippedOpenings, PersonHitTheCarReachesTheWalkerAtTheHit)
{
    for (int level : {4, 16}) {
        SCOPED_TRACE("level " + std::to_string(level));
        Shipped s;
        s.start(level);
        mf::GameObject* walker = s.at(level, "PersonHit/Walker");
        mf::GameObject* car = s.at(level, "PersonHit/HitCar");
        auto* h = s.at(level, "PersonHit")->getComponent<PersonHitHandler>();
        ASSERT_TRUE(walker && car && h);
        // The delays are read from the level's own handler, so the test follows the scene when
        // those two values are tuned.
        const double hit = 3 + h->walkingDelay + h->hitDelay;
        s.runUntil(hit + 0.1);
        EXPECT_LT(mf::distance(s.where(walker), s.where(car)), 3.5f) << "the car stops at the walker";
        EXPECT_FALSE(s.active(level, "ParkedCar")) << "hidden while the scene plays";
        s.runUntil(hit + 6.2);
        ASSERT_EQ(s.objectives.size(), 1u);
        EXPECT_TRUE(s.active(level, "PickUpZone"));
        EXPECT_TRUE(s.active(level, "Injured"));
        EXPECT_TRUE(s.active(level, "ParkedCar"));
        EXPECT_FALSE(walker->activeInHierarchy());
    }
}

TEST(ShippedOpenings, RoofTopFireAndPetrolPumpShowTheirPickUpPoints)
{
    {
        Shipped s;
        s.start(6);
        // Content at 3 s plus 5.2 s for the opening, so the checks are made at 8.2 s.
        s.runUntil(3 + 5.2);
        EXPECT_TRUE(s.active(6, "PickUpZone"));
        EXPECT_TRUE(s.active(6, "Ambulance"));
        EXPECT_TRUE(s.active(6, "FireEngine"));
        EXPECT_TRUE(s.active(6, "Crew"));
        EXPECT_EQ(s.objectives.size(), 1u);
        // The roof is reached on foot too: the fire escape's climbable volumes are there.
        EXPECT_NE(s.at(6, "FireEscape/climbObject"), nullptr);
        EXPECT_EQ(s.at(6, "FireEscape/climbObject")->layer(), 9);
    }
    {
        // The braces have already destroyed the first Shipped, whose destructor clears the shared
        // state before this level starts.
        Shipped s;
        s.start(7);
        // Five frames after the content comes up: the blast and the burnt car belong to the very
        // start of this opening, while the pick-up point waits for its end.
        s.runUntil(3.1);
        EXPECT_TRUE(s.active(7, "PetrolPump/Explosion"));
        EXPECT_TRUE(s.active(7, "BurntCar"));
        EXPECT_FALSE(s.active(7, "Car"));
        s.runUntil(3 + 5.2);
        EXPECT_TRUE(s.active(7, "PickUpZone"));
        EXPECT_EQ(s.objectives.size(), 1u);
    }
}

TEST(ShippedOpenings, BattlesSetTheTargetToTheRobotsTheyCreate)
{
    for (int level : {3, 17}) {
        SCOPED_TRACE("level " + std::to_string(level));
        Shipped s;
        s.start(level);
        // For level 3 this is 3 + 5.2 = 8.2 s, for level 17, whose content is there at once, 5.2
        // s.
        const double end = contentAt(level) + 5.2;
        s.runUntil(end);
        int robots = s.enemies();
        EXPECT_GE(robots, 3);
        EXPECT_LE(robots, 5);
        // The number of robots may be anything from 3 to 5, so the target is compared with the
        // robots counted in the scene and not with a fixed figure.
        EXPECT_EQ(GamePlayManager::instance->totalEnemiesToKill, robots);
        EXPECT_FALSE(s.active(level, "Battle/CutScene"));
        if (level == 17) {
            s.runUntil(contentAt(level) + 61);
            EXPECT_GT(s.enemies(), robots) << "the arena sends a new wave every minute";
        }
    }
}

TEST(ShippedOpenings, RaidsEndTheirCutSceneAndLevel12KeepsItsOfficers)
{
    struct Case {
        int level;
        bool officersStay;
    };
    for (Case c : {Case{8, true}, Case{12, true}, Case{13, false}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Shipped s;
        s.start(c.level);
        const double t0 = contentAt(c.level);
        // Looks early, while the cut-scene is still on, so that the camera being off later is a
        // real change.
        s.runUntil(t0 + 0.1);
        EXPECT_TRUE(s.active(c.level, "Raiders"));
        EXPECT_TRUE(s.active(c.level, "Raid/CutSceneCam"));
        // This is 9.3 s on level 8 and 6.3 s on levels 12 and 13.
        s.runUntil(t0 + 6.3);
        EXPECT_FALSE(s.active(c.level, "Raid/CutSceneCam"));
        EXPECT_FALSE(s.active(c.level, "Raid/Runners"));
        EXPECT_EQ(s.active(c.level, "Officers"), c.officersStay);
        if (c.level != 8) {
            EXPECT_TRUE(s.active(c.level, "OfficerDown"));
            EXPECT_TRUE(s.active(c.level, "PickUpZone"));
        }
    }
    Shipped s;
    s.start(8);
    // Just after the content at 3 s, so the count is of the raiders the level itself brings.
    s.runUntil(3.2);
    EXPECT_EQ(s.enemies(), 10);
    EXPECT_EQ(s.find("/LevelHandler/Level8")->getComponent<LevelModel>()->criminals.size(), 10u)
        << "the raiders are the level's criminals (frozen around a form change)";
}

TEST(ShippedOpenings, TriosFirstVictimFadesTheScreenAndMovesThePickUpPoint)
{
    for (int level : {11, 14, 15}) {
        SCOPED_TRACE("level " + std::to_string(level));
        Shipped s;
        s.start(level);
        mf::GameObject* ran = s.at(level, "Trios/DummyCriminals/Criminal1");
        ASSERT_NE(ran, nullptr);
        // Taken before any frame has run, as the starting place for the distance the criminal
        // covers.
        const mf::Vec3 stood = s.where(ran);
        s.runUntil(6.2);
        ASSERT_EQ(s.objectives.size(), 1u);
        EXPECT_TRUE(s.active(level, "FirstVictimSpot"));
        EXPECT_TRUE(s.active(level, "Victim1"));
        EXPECT_FALSE(s.active(level, "Trios/DummyCriminals"));
        // The dummies are hidden by now, but their transforms still hold the place they had
        // reached.
        EXPECT_GT(mf::distance(s.where(ran), stood), 6.0f) << "the criminals ran off";
        mf::GameObject* spot = s.at(level, "FirstVictimSpot");
        s.heroTo(s.where(spot) + mf::Vec3{0, 0.2f, 0});
        EXPECT_TRUE(spot->getComponent<ScriptedSpot>()->once);
        EXPECT_TRUE(s.active(level, "Trios/Canvas/Black")) << "the fade";
        EXPECT_TRUE(s.active(level, "Victim2"));
        EXPECT_TRUE(s.active(level, "PickUpZone"));
        // The new point is set while the screen is black, not when the hero arrives, so it is
        // checked part of the way through and the cleared screen 1.5 s later.
        s.runUntil(mf::Time::time() + 1.2);
        EXPECT_EQ(GamePlayManager::instance->pickingUpPosition.get(), s.at(level, "PickUpZone"))
            << "the hero will be put at the second victim";
        s.runUntil(mf::Time::time() + 1.5);
        EXPECT_FALSE(s.active(level, "Trios/Canvas/Black"));
    }
}

TEST(ShippedOpenings, TheTutorialFadesPutsTheHeroAtTheStartAndWaitsAtTheFirstPoint)
{
    Shipped s;
    s.start(0);
    s.runUntil(3.1);
    EXPECT_TRUE(s.active(0, "Tutorial/Canvas/Black"));
    EXPECT_TRUE(s.active(0, "Tutorial/Canvas/HintPanel")) << "first time on this install";
    s.runUntil(6);
    EXPECT_FALSE(s.active(0, "Tutorial/Canvas/Black"));
    EXPECT_TRUE(s.active(0, "Tutorial/Canvas/Heading"));
    mf::GameObject* start = s.find("/LevelHandler/Level0/Markers/StartPoint");
    // The hero's body settles on the ground once put there.
    EXPECT_LT(mf::distance(s.where(GamePlayManager::instance->myPlayer.get()), s.where(start)), 0.5f);
    s.heroTo(s.where(s.at(0, "WalkPoint")) + mf::Vec3{0, 0.2f, 0});
    EXPECT_TRUE(s.at(0, "WalkPoint")->getComponent<TutorialWalkPoint>()->once);
    EXPECT_FALSE(s.active(0, "Tutorial/Canvas/Heading"));
    // The image was seen inactive at 6 s, so being active again means that reaching the walk point
    // began another fade.
    EXPECT_TRUE(s.active(0, "Tutorial/Canvas/Black")) << "the second fade";
    EXPECT_TRUE(s.active(0, "FinalSpot")) << "the training is won on the roof";
}

TEST(ShippedOpenings, CampaignLevelsTuneTheirTimers)
{
    Shipped s;
    // The level number doubles as the child index, so the children of LevelHandler have to stay in
    // level order, from 0 up to and including TotalLevels.
    for (int level = 0; level <= GameConstants::TotalLevels; ++level) {
        auto* m = s.find("/LevelHandler")->child(size_t(level))->getComponent<LevelModel>();
        EXPECT_GT(m->timeDecreaseAmount, 0) << "level " << level;
        // A good first attempt of at least a minute: three quarters of the bar in 1.5 / drain seconds.
        EXPECT_LE(m->timeDecreaseAmount, 1.5f / 60 + 1e-4f) << "level " << level;
    }
    s.start(5);
    s.world.frames(1);
    // The HUD drains at half the level's figure, which is where the 1.5 above comes from: 0.75 /
    // (drain / 2) = 1.5 / drain.
    EXPECT_FLOAT_EQ(GamePlayManager::instance->gpUiManager->timeDecreaseAmount,
                    s.find("/LevelHandler/Level5")->getComponent<LevelModel>()->timeDecreaseAmount / 2);
}

TEST(ShippedOpenings, ThePersonSwapHidesEachLevelsLyingPeople)
{
    Shipped s;
    auto* swap = s.find("/PersonSwitching")->getComponent<PersonSwitchingHandler>();
    ASSERT_NE(swap, nullptr);
    struct Case {
        int level;
        std::vector<const char*> lying;
    };
    // Level 11 lists the second victim alone, while levels 14 and 15 list both.
    const Case cases[] = {{1, {"DyingPerson"}},
                          {2, {"Patient"}},
                          {4, {"Injured/InjuredWoman"}},
                          {6, {"TrappedMan"}},
                          {7, {"InjuredDriver"}},
                          {9, {"InjuredJogger"}},
                          {11, {"Victim2"}},
                          {12, {"OfficerDown"}},
                          {13, {"OfficerDown"}},
                          {14, {"Victim1", "Victim2"}},
                          {15, {"Victim1", "Victim2"}},
                          {16, {"Injured/LyingPerson1", "Injured/LyingPerson2"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        // These people may be hidden in the loaded scene, so they are shown first; otherwise the
        // check after the swap would prove nothing.
        for (const char* rel : c.lying) s.at(c.level, rel)->setActive(true);
        GameConstants::currentLevel = c.level;
        // The swap goes by currentLevel, so one scene serves all the cases without any level being
        // started.
        swap->SwitchPersons();
        for (const char* rel : c.lying) EXPECT_FALSE(s.at(c.level, rel)->activeSelf()) << rel;
    }
}

TEST(ShippedOpenings, TheTutorialsFlyButtonAlsoFliesTheHero)
{
    Shipped s;
    auto* fly = s.at(0, "Tutorial/Canvas/FlyButton")->getComponent<mf::Button>();
    ASSERT_NE(fly, nullptr);
    // Nothing is pressed here: the test reads the button's bindings from the scene, with the HUD's
    // own call first and the tutorial's second.
    ASSERT_EQ(fly->onClick.size(), 2u);
    EXPECT_EQ(fly->onClick[0].target.get(), s.find("/HUD"));
    EXPECT_EQ(fly->onClick[0].method, "flyButtonPressed");
    EXPECT_EQ(fly->onClick[1].method, "FlyButtonClicked");
    EXPECT_EQ(fly->key, "F");
}
