#include "hero/hero_controller_extension.h"

#include <algorithm>

#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "state/game_constants.h"

void HeroControllerExtension::ApplyDamage(float damage)
{
    // A mission that has ended takes no more damage.
    if (GameConstants::levelComplete || GameConstants::levelFailed) return;
    healthLeft = std::max(healthLeft - damage, 0.0f);
    NormalizedHealthLeft.raise(totalHealth > 0 ? healthLeft / totalHealth : 0.0f);
    if (mf::AudioSource* s = metalSound.get()) s->play();
}

void HeroControllerExtension::AddHealth(float amount)
{
    healthLeft = std::min(healthLeft + amount, totalHealth);
    NormalizedHealthLeft.raise(totalHealth > 0 ? healthLeft / totalHealth : 0.0f);
}

void HeroControllerExtension::ShowWeaponary()
{
    for (auto* o : {miniGun.get(), miniGun2.get(), rocketLauncher.get()})
        if (o) o->setActive(true);
}

void HeroControllerExtension::SetFlyParticles(bool check)
{
    for (auto& p : flyParticles)
        if (p) p->setActive(check);
}

void HeroControllerExtension::pickupAnimHandler() {}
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
