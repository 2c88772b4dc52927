/*
 * Keeps the hero's health and turns changes in it, and moments of the animation clips, into static
 * events that belong to the class and not to one hero. Damage and healing both end in raiseHealth,
 * which sends the fraction left. The clip handlers mostly just raise an event, while
 * pickupAnimHandler calls HeroCtrl on the same object to finish a pick-up. The registration at the
 * end gives fields and methods the names by which clips reach them.
 */
#include "hero/hero_controller_extension.h"

#include <algorithm>

#include "hero/hero_ctrl.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "state/game_constants.h"

void HeroControllerExtension::onEnable()
{
    // Health doubles every time the character is shown (a form change shows it again).
    healthLeft *= 2;
    // Both values double, so the fraction stays the same: 60 of 100 becomes 120 of 200, still 0.6.
    // No event is raised here.
    totalHealth *= 2;
}

void HeroControllerExtension::raiseHealth()
{
    // A total of zero is reported as 0 instead of being divided by.
    NormalizedHealthLeft.raise(totalHealth != 0 ? healthLeft / totalHealth : 0.0f);
}

void HeroControllerExtension::ApplyDamage(float damage)
{
    // Once the mission is decided, hits no longer count.
    if (GameConstants::levelComplete || GameConstants::levelFailed) return;
    // Health stops at zero: 30 left and a hit of 50 gives 0, not -20.
    healthLeft = std::max(healthLeft - damage, 0.0f);
    raiseHealth();
    if (mf::AudioSource* s = metalSound.get()) s->play();
}

void HeroControllerExtension::AddHealth(float amount)
{
    healthLeft = std::min(healthLeft + amount, totalHealth);
    raiseHealth();
}

void HeroControllerExtension::ShowWeaponary()
{
    for (auto* r : {&miniGun, &miniGun2, &rocketLauncher})
        if (mf::GameObject* o = r->get()) o->setActive(true);
}

void HeroControllerExtension::SetFlyParticles(bool check)
{
    for (auto& p : flyParticles)
        if (mf::GameObject* o = p.get()) o->setActive(check);
}

void HeroControllerExtension::pickupAnimHandler()
{
    HeroCtrl* hero = gameObject().getComponent<HeroCtrl>();
    if (!hero) return;
    // Cleared before the switch below, while the graph that was playing the pick-up is still the
    // current one.
    hero->SetPickUpAnimValue(false);
    hero->ChangeAnimator();
}

void HeroControllerExtension::HasPickedUp() { HasPickedUpPerson.raise(); }

void HeroControllerExtension::SwitchPersonInHand() { SwitchPersons.raise(); }

void HeroControllerExtension::HandleLandingEffect() { OnLandingEffect.raise(); }

void HeroControllerExtension::ActiveCollider() {}

MF_REGISTER(HeroControllerExtension)
{
    t.field("healthLeft", &HeroControllerExtension::healthLeft);
    t.field("totalHealth", &HeroControllerExtension::totalHealth);
    t.field("miniGun", &HeroControllerExtension::miniGun);
    t.field("miniGun2", &HeroControllerExtension::miniGun2);
    t.field("rocketLauncher", &HeroControllerExtension::rocketLauncher);
    t.field("flyParticles", &HeroControllerExtension::flyParticles);
    t.field("metalSound", &HeroControllerExtension::metalSound);
    t.method("ApplyDamage", &HeroControllerExtension::ApplyDamage);
    t.method("AddHealth", &HeroControllerExtension::AddHealth);
    t.method("ShowWeaponary", &HeroControllerExtension::ShowWeaponary);
    t.method("SetFlyParticles", &HeroControllerExtension::SetFlyParticles);
    t.method("pickupAnimHandler", &HeroControllerExtension::pickupAnimHandler);
    t.method("HasPickedUp", &HeroControllerExtension::HasPickedUp);
    t.method("SwitchPersonInHand", &HeroControllerExtension::SwitchPersonInHand);
    t.method("HandleLandingEffect", &HeroControllerExtension::HandleLandingEffect);
    t.method("ActiveCollider", &HeroControllerExtension::ActiveCollider);
}
