#pragma once
// A missile in flight: follows its target until the first collision, reports an enemy it strikes.

#include "platform/core/behaviour.h"
#include "platform/core/event.h"

namespace mf {
class GameObject;
}

class HomingMissile_Launcher : public mf::Behaviour {
public:
    using RocketLauncherFired = void(mf::GameObject* enemy, HomingMissile_Launcher* referenceObject);
    static inline mf::Event<mf::GameObject*, HomingMissile_Launcher*> RocketFired;

    /// Removes the missile at once.
    void DestroyGameobject();

    /// Metres per second of game time.
    float velocity = 30;
    bool followTarget = true;
    bool enemyFound = false;
};
