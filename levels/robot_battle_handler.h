#pragma once
// The robot battle: after the cut-scene the enemy robots are created at spawn points and the kill target is set.
// Its events are wired now; the timed sequence comes with the mission scripts.

#include "platform/core/behaviour.h"
#include "platform/core/event.h"

class RobotBattleHandler : public mf::Behaviour {
public:
    /// The opening is over: the gameplay manager reopens the objective dialog.
    static inline mf::Event<> ShowLevelObjective;
    static inline mf::Event<int> SetEnemiesToKill;

    void ManageEnemies();
};
