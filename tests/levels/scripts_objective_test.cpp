// An opening that ends after the mission did does not bring the objective back (its OK would restart the timer
// behind the end dialog); while the mission runs it does.

#include <gtest/gtest.h>

#include "../gameplay/mission_world.h"
#include "levels/accident_handler.h"

using missiontest::MissionWorld;

TEST(LateOpening, TheObjectiveComesBackOnlyWhileTheMissionRuns)
{
    MissionWorld m;
    m.start(1);
    m.runFor(3.2);
    m.dismissObjective();
    ASSERT_FALSE(m.objectiveDialog->activeSelf());
    AccidentHandler::ShowLevelObjective.raise();
    EXPECT_TRUE(m.objectiveDialog->activeSelf()) << "an opening ending during the mission reopens it";
    m.dismissObjective();

    m.timerBar->setFillAmount(0.001f);
    m.runFor(0.5);
    ASSERT_TRUE(GameConstants::levelFailed);
    AccidentHandler::ShowLevelObjective.raise();
    EXPECT_FALSE(m.objectiveDialog->activeSelf());
    EXPECT_TRUE(m.hud->isGamePaused) << "the timer stays stopped";
}
