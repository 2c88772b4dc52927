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

class HeroCtrl;

class HeroControllerExtension : public mf::Behaviour {
public:
    using NormalizedHealth = void(float value);
    using PickedUpPerson = void();
    using SwitchPerson = void();
    using LandingEffect = void();

    /// Health left divided by total health, after every change.
    static inline mf::Event<float> NormalizedHealthLeft;
    /// The pick-up animation has the person in the hands.
    static inline mf::Event<> HasPickedUpPerson;
    static inline mf::Event<> SwitchPersons;
    /// The landing animation touched down.
    static inline mf::Event<> OnLandingEffect;

    float healthLeft = 100;
    float totalHealth = 100;
    mf::Ref<mf::GameObject> miniGun, miniGun2, rocketLauncher;
    std::vector<mf::Ref<mf::GameObject>> flyParticles;
    mf::Ref<mf::AudioSource> metalSound;

    /// Loses health (not after the level has been completed or failed).
    void ApplyDamage(float damage);
    /// Gains health, up to the total.
    void AddHealth(float amount);
    /// Shows both miniguns and the rocket launcher.
    void ShowWeaponary();
    /// Shows or hides every flight particle object.
    void SetFlyParticles(bool check);
    // Bound by name to moments of the character's animation clips.
    /// The pick-up clip has lifted the person: the carrying graph takes over.
    void pickupAnimHandler();
    void HasPickedUp();
    void SwitchPersonInHand();
    void HandleLandingEffect();
    /// Kept for clips that call it; does nothing.
    void ActiveCollider();

protected:
    void onEnable() override;

private:
    void raiseHealth();
};
