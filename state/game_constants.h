#pragma once
// Process-wide game state: survives reloads of the game scene, lost when the app ends. The one channel between
// one load of the game scene and the next (which level, which robot, what the next load should show).

#include <cstdint>

class GameConstants {
public:
    static inline int currentLevel = 0;
    /// Index of the last campaign level (levels 0 to 8); never changed at run time.
    static inline int TotalLevels = 8;
    static inline int currentRobot = 0;

    // One-shot requests to the next load of the game scene; the step that honours one clears it.
    static inline bool PlayLevel = false;
    static inline bool TakeToSs = false;
    static inline bool takeToMm = false;

    static inline bool Env_live = false;
    static inline bool isWatchVideoLevel = false;
    static inline bool levelComplete = false;
    static inline bool levelFailed = false;
    /// 0: the timer ran out, 1: health reached zero.
    static inline int reasonOfFailure = 0;
    static inline bool isShowingWarning = false;

    // Daily reward timing (binary date-times and a time span in 100-nanosecond ticks).
    static inline int64_t gameStartTime = 0;
    static inline bool adjustTimer = false;
    static inline int64_t difference = 0;

    /// Back to the values at app start (a new run of the headless runner, tests).
    static void reset();
};
