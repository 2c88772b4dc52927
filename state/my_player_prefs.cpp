/*
 * Tells which type a stored key is saved as, and moves the stored level progress forward through
 * the preference store, never back.
 */
#include "state/my_player_prefs.h"

#include <algorithm>

#include "platform/services/store.h"
#include "state/game_constants.h"

PrefType knownPrefType(const std::string& key, bool& known)
{
    // Assumed known until every list has missed. The Int returned for an unknown key is only a
    // filler, so callers must look at known first.
    known = true;
    if (key == "musicValue" || key == "fxValue") return PrefType::Float;
    if (key == "sysString" || key == "differnce") return PrefType::Text;
    static const char* ints[] = {
        "LevelsUnlocked",         "coins",        "robot1", "robot2", "robot3",          "RobotSelectionFirstTime",
        "playingForTheFirstTime", "TutorialDone", "RateUs", "RateIt", "ConsentAccepted", "ConsentAnswer"};
    for (const char* k : ints)
        if (key == k) return PrefType::Int;
    known = false;
    return PrefType::Int;
}

void unlockLevelAfter(int n)
{
    int unlocked = mf::Prefs::getInt(MyPlayerPrefs::LevelsUnlocked, 0);
    // An absent key reads as 0, so winning level 0 on a new store writes 1. With 8 stored, winning
    // level 8 writes nothing.
    if (unlocked == n && unlocked < GameConstants::TotalLevels) mf::Prefs::setInt(MyPlayerPrefs::LevelsUnlocked, n + 1);
}

void openLevelsUpTo(int m)
{
    int unlocked = mf::Prefs::getInt(MyPlayerPrefs::LevelsUnlocked, 0);
    mf::Prefs::setInt(MyPlayerPrefs::LevelsUnlocked, std::max(unlocked, m));
}
