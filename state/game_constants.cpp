/*
 * Puts a set of game-wide values back to their starting state and exposes the same values to
 * scripts by name.
 */
#include "state/game_constants.h"

#include "platform/core/reflect.h"

// The fields set here match the MF_GLOBAL list one for one; a field missing here would keep its
// old value across a reset.
void GameConstants::reset()
{
    currentLevel = 0;
    // Scripts can change this too, so it is restored along with the rest.
    TotalLevels = 8;
    currentRobot = 0;
    PlayLevel = TakeToSs = takeToMm = false;
    Env_live = isWatchVideoLevel = levelComplete = levelFailed = false;
    reasonOfFailure = 0;
    isShowingWarning = false;
    gameStartTime = 0;
    adjustTimer = false;
    difference = 0;
}

// Scripts read and set these by name.
MF_GLOBAL(GameConstants, currentLevel);
MF_GLOBAL(GameConstants, TotalLevels);
MF_GLOBAL(GameConstants, currentRobot);
MF_GLOBAL(GameConstants, PlayLevel);
MF_GLOBAL(GameConstants, TakeToSs);
MF_GLOBAL(GameConstants, takeToMm);
MF_GLOBAL(GameConstants, Env_live);
MF_GLOBAL(GameConstants, isWatchVideoLevel);
MF_GLOBAL(GameConstants, levelComplete);
MF_GLOBAL(GameConstants, levelFailed);
MF_GLOBAL(GameConstants, reasonOfFailure);
MF_GLOBAL(GameConstants, isShowingWarning);
MF_GLOBAL(GameConstants, gameStartTime);
MF_GLOBAL(GameConstants, adjustTimer);
MF_GLOBAL(GameConstants, difference);
