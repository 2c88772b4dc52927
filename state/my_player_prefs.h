#pragma once
// The names of the stored keys. Each field holds its own name; the other keys are written as literals where they
// are used ("RateUs", "RateIt", "TutorialDone", "sysString", "differnce", "ConsentAccepted", "ConsentAnswer").
// Booleans are stored as 0 and 1 and count as set only when equal to 1.

#include <string>

class MyPlayerPrefs {
public:
    static inline const std::string musicValue = "musicValue";
    static inline const std::string fxValue = "fxValue";
    static inline const std::string LevelsUnlocked = "LevelsUnlocked";
    static inline const std::string coins = "coins";
    static inline const std::string robot1 = "robot1";
    static inline const std::string robot2 = "robot2";
    static inline const std::string robot3 = "robot3";
    static inline const std::string RobotSelectionFirstTime = "RobotSelectionFirstTime";
    static inline const std::string playingForTheFirstTime = "playingForTheFirstTime";
};

/// The stored keys the game knows, with the type each is stored as (the headless runner's set-up uses it).
enum class PrefType { Int, Float, Text };
PrefType knownPrefType(const std::string& key, bool& known);

/// Opens level n + 1 after level n was won (or its end-of-level video watched): only when level n is the newest
/// open one and below the last campaign level. Replaying an older level opens nothing.
void unlockLevelAfter(int n);
/// Opens every level up to m (a rewarded video on a locked card). Never lowers stored progress.
void openLevelsUpTo(int m);
