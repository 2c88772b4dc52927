#pragma once
// A trigger volume on an enemy that reacts to missiles: a collider tagged "Rocket" entering it does 200 damage to
// the enemy (when `isEnemy`) and the missile goes: its mesh hidden, the blast sound, removed a second later.

#include "platform/core/behaviour.h"

class RocketDamage_AreaHandler : public mf::Behaviour {
public:
    bool isEnemy = false;

protected:
    void onTriggerEnter(mf::Collider& other) override;
};
