// The gameplay manager's set-up: the event wiring, the starting character and its HUD buttons, and the level-start
// relays.

#include <gtest/gtest.h>

#include "mission_world.h"

using missiontest::MissionWorld;
using missiontest::Record;

namespace {
// All three levels get the same character, so a test can start level 0 and vary only the form.
std::vector<Record> startingAs(int character)
{
    std::vector<Record> levels(3);
    for (auto& r : levels) r.character = character;
    return levels;
}
} // namespace

TEST(GamePlayManagerWiring, SubscribesEveryHandlerOnceWhileActive)
{
    // Pins the number of wired events. Wiring another event means changing this number and the
    // ones below with it.
    ASSERT_EQ(missiontest::wiredEventCount(), 51u);
    MissionWorld m;
    EXPECT_EQ(missiontest::wiredSubscriptions(), 0u);
    m.start(1);
    EXPECT_EQ(missiontest::wiredSubscriptions(), 51u);
    // The total alone could hide a mistake: one event subscribed twice and another left out also
    // adds up to 51.
    EXPECT_EQ(missiontest::eventsWithOneSubscription(), 51u) << "one handler on every event, none twice";

    m.managerObject->setActive(false);
    EXPECT_EQ(missiontest::wiredSubscriptions(), 0u) << "deactivation removes exactly what activation added";

    // Two activations with one deactivation between them. If the deactivation left its handlers
    // behind, the second activation would bring the total to 102.
    m.managerObject->setActive(true);
    m.managerObject->setActive(false);
    m.managerObject->setActive(true);
    EXPECT_EQ(missiontest::wiredSubscriptions(), 51u);
    EXPECT_EQ(missiontest::eventsWithOneSubscription(), 51u) << "reactivation subscribes afresh, no doubles";
}

TEST(GamePlayManagerWiring, AScenesUnloadLeavesNoSubscription)
{
    {
        // The inner block ends the world's life before the count is taken. The events are static
        // and outlive it, so a subscription left behind would call into a destroyed manager in a
        // later test.
        MissionWorld m;
        m.start(1);
        m.runFor(0.1);
        ASSERT_EQ(missiontest::wiredSubscriptions(), 51u);
    }
    EXPECT_EQ(missiontest::wiredSubscriptions(), 0u);
}

TEST(GamePlayManagerSetup, StartingCharacterChoosesItsButtonsAndHidesTheOtherForm)
{
    struct Case {
        int character;
        bool lionButtons, robotButtons;
        // Expected visibility of the character roots, by character number: 0 and 1 are the two
        // on-foot forms, 2 is the bike.
        bool shown[3];
    };
    const Case cases[] = {
        {0, true, false, {true, false, true}}, // the bike root is never hidden by an on-foot start
        {1, false, true, {false, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("character " + std::to_string(c.character));
        MissionWorld m(startingAs(c.character));
        m.start(0);
        EXPECT_EQ(m.gpm->playerNumber, c.character);
        EXPECT_EQ(m.lionButtons->activeSelf(), c.lionButtons);
        EXPECT_EQ(m.robotButtons->activeSelf(), c.robotButtons);
        EXPECT_TRUE(m.shootingButtons->activeSelf());
        for (int i = 0; i < 3; ++i) EXPECT_EQ(m.characters[i]->activeSelf(), c.shown[i]) << "character " << i;
        EXPECT_EQ(m.gpm->myPlayer.get(), m.characters[c.character]) << "the hero object of the character";
        EXPECT_EQ(m.gpm->playerController.get(), m.hero(c.character));
        EXPECT_EQ(m.gpm->playerControllerExtension.get(), m.extension(c.character));
        // The wreck has to match the starting form, since it is what replaces the hero at death.
        EXPECT_EQ(m.gpm->robotDeathScene.get(), m.wrecks[c.character]);
        EXPECT_FALSE(m.bikeCamera->activeSelf());
    }
}

// The bike is a player object without a hero: `myPlayer` is set, but the controller and its
// extension stay null. Code that uses these two must allow for that. The lion buttons are on here
// too, as for character 0.
TEST(GamePlayManagerSetup, ABikeLevelStartsOnTheBikeWithoutAHero)
{
    MissionWorld m(startingAs(2));
    m.start(0);
    EXPECT_EQ(m.gpm->playerNumber, 2);
    EXPECT_EQ(m.gpm->myPlayer.get(), m.characters[2]);
    EXPECT_TRUE(m.characters[2]->activeSelf());
    EXPECT_TRUE(m.bikeCamera->activeSelf());
    EXPECT_TRUE(m.lionButtons->activeSelf());
    EXPECT_FALSE(m.robotButtons->activeSelf());
    EXPECT_EQ(m.gpm->playerController.get(), nullptr) << "no hero controller is looked up for the bike";
    EXPECT_EQ(m.gpm->playerControllerExtension.get(), nullptr);

    // The weapons shown on shooting levels belong to a hero form: nothing happens on the bike.
    m.gpm->ShowWeaponary();
    // Three seconds cover the two-second delay after which an on-foot start shows the simple
    // controls.
    m.runFor(3);
    EXPECT_FALSE(m.simpleControls->activeSelf()) << "the simple controls stay hidden on the bike";
}

TEST(GamePlayManagerSetup, SimpleControlsAppearTwoSecondsAfterEachInitialisation)
{
    MissionWorld m(startingAs(1));
    m.start(0);
    m.runFor(1.9);
    EXPECT_FALSE(m.simpleControls->activeSelf());
    m.runFor(0.2);
    EXPECT_TRUE(m.simpleControls->activeSelf());

    // Hidden by hand after the first wait has run out, so that their return can only come from the
    // wait the next `playerInit` starts. Calling it with 0 on a level begun as character 1 also
    // shows that the delay follows each call, whichever form is chosen.
    m.simpleControls->setActive(false);
    double t0 = m.now();
    m.gpm->playerInit(0);
    m.runUntil(t0 + 1.95);
    EXPECT_FALSE(m.simpleControls->activeSelf());
    m.runUntil(t0 + 2.05);
    EXPECT_TRUE(m.simpleControls->activeSelf());
}

TEST(GamePlayManagerSetup, FirstFrameHandsThePlayerToTheEnemiesAndShowsTheMap)
{
    MissionWorld m(startingAs(1));
    mf::GameObject* map = m.scene->createObject("Map");
    // Hidden and assigned before the start, so that finding it active later shows the manager
    // turned it on.
    map->setActive(false);
    m.gpm->map = map;
    m.start(0);
    // The start alone does not hand the player over; that waits for the manager's first frame.
    // Enemy code that runs before then finds a null player.
    EXPECT_EQ(m.registry->playerObj.get(), nullptr);
    m.world.frames(1);
    EXPECT_EQ(m.registry->playerObj.get(), m.characters[1]);
    EXPECT_EQ(m.gpm->Player.get(), m.characters[1]);
    EXPECT_TRUE(map->activeSelf());
    EXPECT_TRUE(m.sounds->gp->isPlaying()) << "gameplay music";
}

TEST(GamePlayManagerRelays, LevelStartDataReachesTheHeroAndTheHud)
{
    std::vector<Record> levels(2);
    levels[1] = {.shooting = true, .criminals = 4, .character = 1, .objective = "Stop the raid"};
    MissionWorld m(levels);
    m.start(1);
    m.runFor(3.2);
    EXPECT_EQ(m.gpm->currentLevelType, 1);
    EXPECT_TRUE(m.hud->isShootingLevel);
    EXPECT_EQ(m.gpm->totalEnemiesToKill, 4);
    EXPECT_TRUE(m.objectiveDialog->activeSelf());
    // The dialog gets the record's text with " 1" added, and the objective object must hold the
    // same string.
    EXPECT_EQ(m.objectiveText->text, "Stop the raid 1");
    EXPECT_EQ(m.objective->objectiveText, "Stop the raid 1");
    mf::Vec3 p = m.characters[1]->transform().position();
    EXPECT_FLOAT_EQ(p.x, 1);
    EXPECT_FLOAT_EQ(p.z, 10) << "the hero stands on the record's start point";

    // A mission script's opening ends: the objective is shown again.
    m.objectiveDialog->setActive(false);
    // No frame runs between the call and the check, so the dialog must open within the call.
    m.gpm->ShowLevelObjective();
    EXPECT_TRUE(m.objectiveDialog->activeSelf());

    // The tutorial's joystick request zeroes the hero's movement input.
    m.hero(1)->h = 0.7f;
    m.hero(1)->v = -1;
    m.gpm->DisableJoyStick();
    EXPECT_EQ(m.hero(1)->h, 0);
    EXPECT_EQ(m.hero(1)->v, 0);
}

TEST(GamePlayManagerRelays, PickingPositionMovesTheHeroOnlyWhenThereIsAPoint)
{
    // Twelve records are needed for index 11 to exist. Levels 2 and 11 have equal records, so only
    // the level number can make the difference in the pick-up point.
    std::vector<Record> levels(12);
    levels[2] = {.rescue = true, .character = 1};
    levels[11] = {.rescue = true, .character = 1};
    {
        MissionWorld m(levels);
        m.start(2);
        m.runFor(2.1);
        ASSERT_EQ(m.gpm->pickingUpPosition.get(), m.records[2]->pickingPosition.get());
        m.gpm->OnPickingPosition();
        EXPECT_FLOAT_EQ(m.characters[1]->transform().position().z, 50);
    }
    {
        // Beyond the campaign the catalogue gives no pick-up point: the hero stays where it is, and says so.
        MissionWorld m(levels);
        m.start(11);
        m.runFor(2.1);
        EXPECT_EQ(m.gpm->pickingUpPosition.get(), nullptr);
        // Moved only after the 2.1 s, because the level start itself puts the hero on a start
        // point and could undo an earlier move. (7, 0, 7) is then the place that must survive the
        // call.
        m.characters[1]->transform().setPosition({7, 0, 7});
        m.gpm->OnPickingPosition();
        EXPECT_FLOAT_EQ(m.characters[1]->transform().position().x, 7);
        EXPECT_FLOAT_EQ(m.characters[1]->transform().position().z, 7);
    }
}

TEST(GamePlayManagerRelays, DismissingTheObjectiveStartsTheMeters)
{
    MissionWorld m;
    m.start(1);
    m.runFor(3.1);
    ASSERT_TRUE(m.objectiveDialog->activeSelf());
    // The pause flag is read on both sides of the dismissal: the game stays paused for as long as
    // the dialog is up.
    EXPECT_TRUE(m.hud->isGamePaused);
    m.dismissObjective();
    EXPECT_FALSE(m.objectiveDialog->activeSelf());
    EXPECT_FALSE(m.hud->isGamePaused);
    EXPECT_TRUE(m.commonControls[0]->activeSelf()) << "the dialog's common controls";
}
