#pragma once
// The hero's second behaviour: health, the robot's weapons and flight particles shown, and the animation moments
// (picked up a person, landed, switched persons) turned into class-wide events for the gameplay manager.

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/event.h"

namespace mf {
class AudioSource;
class GameObject;
} // namespace mf

class HeroControllerExtension : public mf::Behaviour {
public:
    /// Health left divided by total health, after every change.
    static inline mf::Event<float> NormalizedHealthLeft;
    static inline mf::Event<> HasPickedUpPerson;
    static inline mf::Event<> SwitchPersons;
    static inline mf::Event<> OnLandingEffect;

    float healthLeft = 100;
    float totalHealth = 100;
    mf::Ref<mf::GameObject> miniGun, miniGun2, rocketLauncher;
    std::vector<mf::Ref<mf::GameObject>> flyParticles;
    mf::Ref<mf::AudioSource> metalSound;

    void ApplyDamage(float damage);
    void AddHealth(float amount);
    void ShowWeaponary();
    void SetFlyParticles(bool check);
    // Bound by name to moments of the character's animation clips.
    void pickupAnimHandler();
    void HasPickedUp();
    void SwitchPersonInHand();
    void HandleLandingEffect();
    void ActiveCollider();
};
