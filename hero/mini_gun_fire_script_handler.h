#pragma once
// One of the robot's two shoulder miniguns: fires while the fire button is held, reports the enemy on its aim line.

#include "platform/core/behaviour.h"
#include "platform/core/event.h"

namespace mf {
class GameObject;
}

class MiniGun_FireScript_Handler : public mf::Behaviour {
public:
    using BulletsFired = void(mf::GameObject* enemy);
    using ChangeYAxis = void(int minY, int maxY);
    /// An enemy is under fire (once per fixed step while the trigger is held and the aim line hits it).
    static inline mf::Event<mf::GameObject*> GunBulletsFired;
    /// Pitch limits for the hero camera while aiming; raised by no operation of the gun.
    static inline mf::Event<int, int> SetYAxis;

    void fireButton_State(bool temp);

    bool gunStartFiring = false;
    bool firing = false;
    bool stopping = false;
    bool once = false;
    bool gunOne = true;
    float healthOfEnemy = 1;
};
