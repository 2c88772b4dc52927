#pragma once
// The third-person controller of the player's on-foot forms: a state machine over BaseState, run every fixed step,
// reading input, probing the ground, driving the animator through named parameters, and moving the body by root
// motion or by velocity.
//
// This header is the contract the gameplay manager, the camera, the extension and the HUD rely on; the
// controller's own steps (locomotion, climbing, combat, flight, water) live in hero_*.cpp.

#include "hero/hero_types.h"
#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/layer_mask.h"

class HeroCtrl : public mf::Behaviour {
public:
    using FlyingStopped = void();
    /// Raised by StartFlying / StopFlying when they find the flight state already switched.
    static inline mf::Event<> RobotFlyingStopped;

    // Operations other parts call.
    void DoPunch();
    void DoKick();
    void StartFlying();
    void StopFlying();
    /// True exactly while the base state is Fly.
    bool PlayerState() const { return baseState == BaseState::Fly; }
    void PickUpPerson();
    void SetPickUpAnimValue(bool value);
    void ChangeAnimator();
    void GotoNormalMode();
    bool Grounded() const { return grounded; }

    // Written from outside: the equip button flips doCombat; the camera writes canRotate.
    bool doCombat = false;
    bool canRotate = true;

    // Input of this step (the gameplay manager zeroes h and v when the tutorial asks).
    float h = 0, v = 0, mX = 0;

    BaseState baseState = BaseState::Base;
    WeaponState weaponState = WeaponState::None;
    ClimbState climbState = ClimbState::None;
    bool grounded = false;
    bool isPersonInHand = false;

    Weapons weapons;
    AnimControllers animCtrl;
};
