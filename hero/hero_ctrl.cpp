#include "hero/hero_ctrl.h"

#include "platform/core/reflect.h"

// The controller's steps (state machine, locomotion, combat, flight, water) are filled in by the hero work; until
// then the operations other parts call keep the state they report consistent.

void HeroCtrl::DoPunch() {}
void HeroCtrl::DoKick() {}
void HeroCtrl::StartFlying() { baseState = BaseState::Fly; }
void HeroCtrl::StopFlying()
{
    if (baseState == BaseState::Fly) baseState = BaseState::Base;
}
void HeroCtrl::PickUpPerson() {}
void HeroCtrl::SetPickUpAnimValue(bool) {}
void HeroCtrl::ChangeAnimator() {}
void HeroCtrl::GotoNormalMode() {}

MF_REGISTER(HeroCtrl)
{
    t.field("doCombat", &HeroCtrl::doCombat);
    t.field("canRotate", &HeroCtrl::canRotate);
    t.field("h", &HeroCtrl::h);
    t.field("v", &HeroCtrl::v);
    t.field("mX", &HeroCtrl::mX);
    t.field("baseState", &HeroCtrl::baseState);
    t.field("weaponState", &HeroCtrl::weaponState);
    t.field("climbState", &HeroCtrl::climbState);
    t.field("grounded", &HeroCtrl::grounded);
    t.field("isPersonInHand", &HeroCtrl::isPersonInHand);
    t.method("DoPunch", &HeroCtrl::DoPunch);
    t.method("DoKick", &HeroCtrl::DoKick);
    t.method("StartFlying", &HeroCtrl::StartFlying);
    t.method("StopFlying", &HeroCtrl::StopFlying);
    t.method("PlayerState", &HeroCtrl::PlayerState);
    t.method("PickUpPerson", &HeroCtrl::PickUpPerson);
    t.method("SetPickUpAnimValue", &HeroCtrl::SetPickUpAnimValue);
    t.method("ChangeAnimator", &HeroCtrl::ChangeAnimator);
    t.method("GotoNormalMode", &HeroCtrl::GotoNormalMode);
    t.method("Grounded", &HeroCtrl::Grounded);
}
