#pragma once
// The robot's missile launcher: one homing missile per press, then locked for 10 s.

#include <memory>

#include "platform/core/behaviour.h"
#include "platform/core/event.h"

namespace mf {
class GameObject;
class Prefab;
} // namespace mf

class LauncherMechanics_Handler : public mf::Behaviour {
public:
    using SetRocketFireButton = void(bool check);
    /// False when a missile is launched, true 10 s later.
    static inline mf::Event<bool> SetRocketButton;

    /// Where missiles appear.
    mf::Ref<mf::GameObject> rocketSpawn_Point;
    /// The missile template.
    std::shared_ptr<mf::Prefab> rocket;

    void rocketLauncher_Clicked();

private:
    mf::Routine reArm();
    mf::Routine launch();
};
