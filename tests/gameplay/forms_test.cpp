// Form changes: the rig plays for timeToTransform seconds with the enemies frozen, the new form appears where the old
// one stood, and the controls and the enemies come back a second or two later.

#include <gtest/gtest.h>

#include "gameplay/player_position_switching.h"
#include "mission_world.h"
#include "platform/kits/enemy_ai.h"

using missiontest::MissionWorld;
using missiontest::Record;

namespace {
// Mission with a rig and a HUD button for each of the four form changes, plus one enemy to watch
// being frozen. Entry i of `rigs` and `buttons` follows the name tables in the constructor. Rig 0
// plays the change from character 1 to 0, rig 1 from 0 to 1, rig 2 from 1 to 2 and rig 3 from 2 to
// 1.
struct Forms : MissionWorld {
    mf::GameObject* rigs[4] = {};
    mf::GameObject* buttons[4] = {};
    EnemyAI* enemy = nullptr;

    explicit Forms(int startCharacter) : MissionWorld(levels(startCharacter))
    {
        const char* rigNames[] = {"CrocoToRobot", "RobotToCroco", "BikeToRobotLion", "RobotLionToBike"};
        const char* buttonNames[] = {"RobotButton", "Crocodilebutton", "LionTobike", "BikeToLion"};
        for (int i = 0; i < 4; ++i) {
            rigs[i] = scene->createObject(rigNames[i]);
            rigs[i]->setActive(false);
            // The buttons hang under the HUD, which is still inactive here. The tests read
            // activeSelf, the button's own flag, so the state of the parent doesn't affect them.
            buttons[i] = scene->createObject(buttonNames[i], hudObject);
        }
        gpm->TransformCrocoToRobot = rigs[0];
        gpm->TransformRobotToCroco = rigs[1];
        gpm->BikeToRobotLionAnim = rigs[2];
        gpm->RobotLionToBikeAnim = rigs[3];
        gpm->RobotButton = buttons[0];
        gpm->Crocodilebutton = buttons[1];
        gpm->LionTobike = buttons[2];
        gpm->BikeToLion = buttons[3];
        // Every time in the mission tests below follows from this value: the new form is due at 3
        // s, and the later steps at 4 s and 5 s count on from there.
        gpm->timeToTransform = 3;
        buttons[1]->setActive(false); // the reverse buttons of a robot-lion start
        buttons[3]->setActive(false);
        // One enemy in the level's content.
        mf::GameObject* e = scene->createObject("Criminal", &records[1]->gameObject());
        e->setTag("Enemy");
        enemy = e->addComponent<EnemyAI>();

        start(1);
        runFor(3.2);
        dismissObjective();
        // MissionWorld builds these controls inactive. Turning them on by hand lets a later check
        // show that the form change hides them.
        robotControls->setActive(true);
    }
    static std::vector<Record> levels(int c)
    {
        std::vector<Record> l(2);
        l[1] = {.shooting = true, .character = c};
        return l;
    }
};
} // namespace

// Counted from the button at t, the rig plays until 3 s, the lion then stands, its reverse button
// follows at 4 s, and the enemies and controls return at 5 s. The checks sit 0.05 s from these
// marks, two and a half frames of 0.02 s, so frame rounding can't decide the result.
TEST(FormChange, RobotLionToLionTakesTheRigsTimeThenOneAndTwoSecondsMore)
{
    Forms f(1);
    // Level 1 starts at (1, 0, 10). Moving the form to (12, 0, 30) makes sure that the rig and the
    // lion take its current position and not the start point.
    f.characters[1]->transform().setPosition({12, 0, 30});
    double t = f.now();
    // Going by the checks below, this event leads from character 1 to character 0, whatever order
    // its name suggests. Its first effects are checked before any frame runs.
    GpUiManager::OnSwitchCrocoToRobotMode.raise(); // the HUD button of the change
    EXPECT_FALSE(f.characters[1]->activeSelf());
    EXPECT_FALSE(f.robotControls->activeSelf());
    EXPECT_FALSE(f.buttons[0]->activeSelf());
    EXPECT_TRUE(f.rigs[0]->activeSelf());
    EXPECT_FLOAT_EQ(f.rigs[0]->transform().position().x, 12) << "the rig plays where the form stood";
    EXPECT_FALSE(f.playerCam->activeSelf());
    EXPECT_FALSE(f.enemy->enabled()) << "enemies frozen";
    // Freezing has two parts, the component disabled and its range set to 0. Both must be undone
    // at 5 s, when the range is expected to be 25.
    EXPECT_EQ(f.enemy->shootRange, 0);

    f.runUntil(t + 2.95);
    EXPECT_FALSE(f.characters[0]->activeSelf());
    f.runUntil(t + 3.05);
    EXPECT_EQ(f.gpm->playerNumber, 0);
    EXPECT_TRUE(f.characters[0]->activeSelf());
    EXPECT_FALSE(f.characters[1]->activeSelf());
    EXPECT_FLOAT_EQ(f.characters[0]->transform().position().x, 12) << "at character 1's spot";
    EXPECT_FLOAT_EQ(f.characters[0]->transform().position().z, 30);
    EXPECT_EQ(f.gpm->myPlayer.get(), f.characters[0]) << "the root, from now on";
    EXPECT_FALSE(f.rigs[0]->activeSelf());
    EXPECT_TRUE(f.playerCam->activeSelf());
    EXPECT_TRUE(f.robotCanvas->activeSelf());
    EXPECT_EQ(f.registry->playerObj.get(), f.characters[0]);
    EXPECT_FALSE(f.buttons[1]->activeSelf());

    // The lion has been standing for almost a second here, yet the enemy must still be frozen: the
    // swap and the thaw are separate steps.
    f.runUntil(t + 3.95);
    EXPECT_FALSE(f.enemy->enabled());
    f.runUntil(t + 4.05);
    EXPECT_TRUE(f.buttons[1]->activeSelf()) << "the reverse button at 4 s";
    // At 4 s only the button is back. The controls wait one second more, which is where this
    // direction differs from the change back.
    EXPECT_FALSE(f.robotControls->activeSelf());
    f.runUntil(t + 5.05);
    EXPECT_TRUE(f.enemy->enabled()) << "enemies move again at 5 s";
    EXPECT_EQ(f.enemy->shootRange, 25);
    EXPECT_TRUE(f.robotControls->activeSelf());
    // The registry takes the request on the next fixed step after the controls return.
    EXPECT_TRUE(f.gpm->NPCUpdateRequired || f.registry->restarts == 1);
}

TEST(FormChange, LionToRobotLionReturnsControlsAfterOneSecondMore)
{
    Forms f(1);
    GpUiManager::OnSwitchCrocoToRobotMode.raise();
    // The forward change has its last step at 5 s, so 5.1 s lets it finish before the change back
    // begins.
    f.runFor(5.1);
    // The forward change has asked for an AI restart of its own. Clearing the flag and noting the
    // counter means that the last check can only be met by the second change.
    f.gpm->NPCUpdateRequired = false;
    int restartsBefore = f.registry->restarts;
    // The button is put in its hidden state explicitly, so finding it active at 4 s shows that the
    // change turned it on.
    f.buttons[0]->setActive(false);

    double t = f.now();
    GpUiManager::OnSwitchRobotToCrocoMode.raise();
    EXPECT_FALSE(f.buttons[1]->activeSelf());
    EXPECT_TRUE(f.rigs[1]->activeSelf());
    f.runUntil(t + 3.05);
    EXPECT_EQ(f.gpm->playerNumber, 1);
    EXPECT_TRUE(f.characters[1]->activeSelf());
    EXPECT_FALSE(f.characters[0]->activeSelf());
    EXPECT_TRUE(f.robotButtons->activeSelf());
    EXPECT_FALSE(f.robotControls->activeSelf());
    // In this direction the button, the controls and the enemies all return together at 4 s, one
    // second after the swap.
    f.runUntil(t + 4.05);
    EXPECT_TRUE(f.buttons[0]->activeSelf());
    EXPECT_TRUE(f.robotControls->activeSelf());
    EXPECT_TRUE(f.enemy->enabled());
    EXPECT_TRUE(f.gpm->NPCUpdateRequired || f.registry->restarts == restartsBefore + 1);
}

// Runs both bike changes in one mission, so the way back starts from the state that the way there
// really left.
TEST(FormChange, ToTheBikeAndBack)
{
    Forms f(1);
    f.characters[1]->transform().setPosition({-4, 0, 9});
    double t = f.now();
    GpUiManager::OnSwitchRobotLion_BikeMode.raise();
    f.runUntil(t + 3.05);
    EXPECT_EQ(f.gpm->playerNumber, 2);
    EXPECT_TRUE(f.characters[2]->activeSelf());
    EXPECT_FLOAT_EQ(f.characters[2]->transform().position().x, -4);
    EXPECT_TRUE(f.bikeCamera->activeSelf());
    EXPECT_TRUE(f.bikeCanvas->activeSelf());
    EXPECT_FALSE(f.simpleControls->activeSelf());
    f.runUntil(t + 4.05);
    EXPECT_FALSE(f.buttons[2]->activeSelf());
    EXPECT_TRUE(f.buttons[3]->activeSelf());
    EXPECT_TRUE(f.bikeControls->activeSelf());
    EXPECT_TRUE(f.enemy->enabled());
    EXPECT_FALSE(f.playerCam->activeSelf()) << "the bike camera serves";
    // A request either still stands in the flag or has been taken and counted. Checking both the
    // flag and the counter rules out a restart in either form.
    EXPECT_FALSE(f.gpm->NPCUpdateRequired) << "no AI restart for the bike";
    EXPECT_EQ(f.registry->restarts, 0);

    // The bike moves from x = -4 to x = 20, so the robot-lion can appear at 20 only if the bike's
    // current position is read and not the spot where the first change took place.
    f.characters[2]->transform().setPosition({20, 0, 1});
    t = f.now();
    GpUiManager::OnSwitch_Bike_RobotLion.raise();
    EXPECT_FALSE(f.bikeControls->activeSelf());
    EXPECT_FALSE(f.characters[2]->activeSelf());
    f.runUntil(t + 3.05);
    EXPECT_EQ(f.gpm->playerNumber, 1);
    EXPECT_TRUE(f.characters[1]->activeSelf());
    EXPECT_FLOAT_EQ(f.characters[1]->transform().position().x, 20);
    EXPECT_TRUE(f.playerCam->activeSelf());
    EXPECT_FALSE(f.bikeCamera->activeSelf());
    f.runUntil(t + 4.05);
    EXPECT_TRUE(f.buttons[2]->activeSelf());
    EXPECT_TRUE(f.robotControls->activeSelf());
    // The way to the bike left the counter at 0, so an absolute value of 1 is enough here, with no
    // earlier count to compare against.
    EXPECT_TRUE(f.gpm->NPCUpdateRequired || f.registry->restarts == 1);
}

// Uses a bare world without a mission, since the switching component needs only the six objects
// assigned to it. It has a fixed delay of 4 s, independent of timeToTransform.
TEST(RobotAndJet, TheJetAppearsFourSecondsLaterWhereTheRobotStood)
{
    mftest::World w(0.02);
    mf::Scene& s = w.scene();
    auto* sw = s.createObject("Switcher")->addComponent<PlayerPositionSwitching>();
    auto make = [&](const char* n, bool active) {
        mf::GameObject* o = s.createObject(n);
        o->setActive(active);
        return o;
    };
    sw->robot = make("Robot", true);
    sw->jet = make("Jet", false);
    sw->robotcam = make("RobotCam", true);
    sw->jetcam = make("JetCam", false);
    sw->robotToJet = make("RobotToJet", false);
    sw->jetToRobot = make("JetToRobot", false);
    // The robot gets a position and the jet a rotation, to show that only the position is carried
    // across: the jet must appear at x = 5 and still face 90 degrees.
    sw->robot->transform().setPosition({5, 2, 9});
    sw->jet->transform().setEulerAngles({0, 90, 0});

    double t = mf::Time::time();
    sw->ConvertyToJet();
    EXPECT_FALSE(sw->robot->activeSelf());
    EXPECT_FALSE(sw->robotcam->activeSelf());
    EXPECT_TRUE(sw->robotToJet->activeSelf());
    // The position is copied during the call, while the jet stays hidden for another 4 s.
    EXPECT_FLOAT_EQ(sw->jet->transform().position().x, 5);
    w.runUntil(t + 3.95);
    EXPECT_FALSE(sw->jet->activeSelf());
    w.runUntil(t + 4.05);
    EXPECT_TRUE(sw->jet->activeSelf());
    EXPECT_TRUE(sw->jetcam->activeSelf());
    // Euler angles read back from a rotation carry rounding error, hence the tolerance in place of
    // an exact match.
    EXPECT_NEAR(sw->jet->transform().eulerAngles().y, 90, 1e-3) << "keeps its own rotation";
    EXPECT_TRUE(sw->robotToJet->activeSelf()) << "the rigs are the scene's to hide";

    // The jet is moved up to a height of 30, so the robot's new height shows that the way back
    // copies from the jet.
    sw->jet->transform().setPosition({-1, 30, 4});
    t = mf::Time::time();
    sw->ConvertyToRobot();
    EXPECT_FLOAT_EQ(sw->robot->transform().position().y, 30);
    w.runUntil(t + 4.05);
    EXPECT_TRUE(sw->robot->activeSelf());
    EXPECT_TRUE(sw->robotcam->activeSelf());
    EXPECT_FALSE(sw->jet->activeSelf());
}
