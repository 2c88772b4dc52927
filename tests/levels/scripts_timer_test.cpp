// A level may tune its own timer drain; the HUD halves it like its own, and a level without one keeps the HUD's.

#include <gtest/gtest.h>

#include "../gameplay/mission_world.h"

using missiontest::MissionWorld;

TEST(LevelTimer, ARecordsDrainReplacesTheHudsAndIsHalved)
{
    for (int level : {2, 4}) {
        SCOPED_TRACE("level " + std::to_string(level));
        MissionWorld m(std::vector<missiontest::Record>(18), 0.02f);
        m.records[2]->timeDecreaseAmount = 0.012f;
        m.start(level);
        EXPECT_FLOAT_EQ(m.hud->timeDecreaseAmount, level == 2 ? 0.006f : 0.01f);
    }
}

TEST(LevelTimer, TheTunedDrainEmptiesTheBarInTwiceItsInverse)
{
    MissionWorld m;
    m.records[1]->timeDecreaseAmount = 0.02f; // 100 s of play
    m.start(1);
    m.runFor(3.2);
    m.dismissObjective();
    const float before = m.timerBar->fillAmount();
    m.runFor(10);
    EXPECT_NEAR(before - m.timerBar->fillAmount(), 0.1f, 0.002f);
}
