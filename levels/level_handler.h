#pragma once
// The level catalogue: reads the current level's record and announces it through six class-wide events on a
// fixed timeline, then brings the level's content to life.

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/event.h"

namespace mf {
class GameObject;
}
class LevelModel;

class LevelHandler : public mf::Behaviour {
public:
    static inline mf::Event<int> SetLevelType;
    static inline mf::Event<mf::GameObject*> SetPickUpPosition;
    static inline mf::Event<int> SetEnemiesToKill;
    static inline mf::Event<const std::string&> SetLevelObjectiveText;
    static inline mf::Event<> ShowWeaponary;
    static inline mf::Event<mf::GameObject*> SetStartPosition;

    mf::Ref<LevelModel> levelModel;
    int currentLevel = 0;
    bool isShootingLevel = false;
    bool isRescueLevel = false;
    bool isDualLevel = false;
    std::string objectiveText;
    mf::Ref<mf::GameObject> startPosition;
    mf::Ref<mf::GameObject> pickUpPosition;
    int criminalsToKill = 0;

    /// Raises the level's objective text again (the timeline, and the gameplay manager for mission scripts).
    void SetObjectiveText();

    /// The record of level `index` under the catalogue object, or null.
    LevelModel* recordOf(int index) const;

protected:
    void onEnable() override;

private:
    mf::Routine announce();     // level type, pick-up point and target at 2 s
    mf::Routine startContent(); // the content after 3 s (levels from 10 on: at once)
    mf::Routine showContent();
    mf::Routine spawn();
};
