#pragma once
// One level's record, a child of the level catalogue (child n is level n). Below it in the scene sits the level's
// content (enemies, mission scripts, zones, markers), inactive until the level starts. It also freezes and releases
// the level's enemies around a form change.

#include <string>
#include <vector>

#include "platform/core/behaviour.h"

namespace mf {
class GameObject;
class RigidBody;
} // namespace mf

class LevelModel : public mf::Behaviour {
public:
    enum class Character : int32_t { lion = 0, roboLion = 1, bike = 2 };

    bool isShootingLevel = false;
    bool isRescueLevel = false;
    std::string objectiveText;
    mf::Ref<mf::GameObject> startPosition;
    mf::Ref<mf::GameObject> pickingPosition;
    int criminalCount = 0;
    bool isDualLevel = false;
    /// Every active "Enemy" in the scene when the record's object first ran.
    std::vector<mf::Ref<mf::GameObject>> criminals;
    Character character = Character::lion;
    int _s = 25; ///< shoot range given back after a form change
    int _a = 40; ///< attack range given back after a form change
    int _l = 50; ///< listen range given back after a form change
    mf::Ref<mf::GameObject> RobotRef;
    mf::Ref<mf::GameObject> CrocRef;
    /// This level's tuned timer drain (the HUD halves it, like its own); 0 keeps the HUD's.
    float timeDecreaseAmount = 0;

    void CriminalRangeConvert();
    void CriminalRangeRevert();
    mf::Routine Delayed_off();
    mf::Routine Delayed_On();

protected:
    void awake() override;

private:
    mf::Routine kinematicCheck();
    /// Bodies this record froze, so the release gives them back exactly.
    std::vector<mf::Ref<mf::RigidBody>> frozen_;
};
