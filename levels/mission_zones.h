#pragma once
// The trigger zones of rescue missions and a meteor zone. Each spot reacts to the player's body entering it (the
// meteor zone: staying in it); any other body changes nothing. A zone's second child (index 1) carries its visible
// marker, switched off when the spot has done its work.
//
//   PickUpHandler          the person to carry: shows the final spot, the hero is put at the pick-up point
//   DropPerson             where a person is put down
//   FinalSpotHandler       wins the level 2 s after the player reaches it
//   PersonSwitchingHandler swaps the person lying on the ground for the person in the hero's hands
//   spwanMeteor            rains a meteor shower on a player who stays, every 10 s

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/event.h"

namespace mf {
class Collider;
class GameObject;
} // namespace mf

/// Whether the collider belongs to the player: its object, or the object of the body it is part of, is tagged
/// "Player".
bool isPlayerBody(const mf::Collider& other);
/// The object that entered: the body's object when the collider is part of a body, else the collider's own.
mf::GameObject* bodyObjectOf(const mf::Collider& other);

class PickUpHandler : public mf::Behaviour {
public:
    using PickingPosition = void();
    static inline mf::Event<> OnPickingPosition;

    mf::Ref<mf::GameObject> finalSpot;
    /// The zone's icon on the minimap.
    mf::Ref<mf::GameObject> mapPoint;
    bool once = false;

protected:
    void onTriggerEnter(mf::Collider& other) override;
};

class DropPerson : public mf::Behaviour {
public:
    using DropingPosition = void();
    /// Nobody listens yet; a drop needs no reaction of the game so far.
    static inline mf::Event<> OnDropingPosition;

    mf::Ref<mf::GameObject> mapPoint;
    bool once = false;

protected:
    void onTriggerEnter(mf::Collider& other) override;
};

class FinalSpotHandler : public mf::Behaviour {
public:
    using LevelComplete = void();
    static inline mf::Event<> LevelCompleteHandler;

    bool once = false;

protected:
    void onTriggerEnter(mf::Collider& other) override;

private:
    mf::Routine complete();
};

class PersonSwitchingHandler : public mf::Behaviour {
public:
    // The numbers in the names are the designers' labels, not level indexes; SwitchPersons maps them.
    mf::Ref<mf::GameObject> level1LyingPerson, level1PersonInHand;
    mf::Ref<mf::GameObject> level2LyingPerson, level2PersonInHand;
    mf::Ref<mf::GameObject> level3LyingPerson, level3PersonInHand;
    mf::Ref<mf::GameObject> level4LyingPerson, level4PersonInHand;
    mf::Ref<mf::GameObject> level5LyingPerson, level5PersonInHand;
    mf::Ref<mf::GameObject> level6LyingPerson, level6PersonInHand;
    mf::Ref<mf::GameObject> level8LyingPerson, level8PersonInHand;
    mf::Ref<mf::GameObject> level9LyingPerson, level9PersonInHand;
    mf::Ref<mf::GameObject> level13LyingPerson, level13PersonInHand;
    mf::Ref<mf::GameObject> level14LyingPerson1, level14LyingPerson2, level14PersonInHand;
    mf::Ref<mf::GameObject> level15LyingPerson1, level15LyingPerson2, level15PersonInHand;
    mf::Ref<mf::GameObject> level16LyingPerson1, level16LyingPerson2, level16PersonInHand;
    int currentLevel = 0;

    /// Hides the lying person(s) of the current level and shows the person in the hero's hands.
    void SwitchPersons();
    void HidePersonInHand();

protected:
    // The hero's pick-up clip announces the moment of the swap (HeroControllerExtension::SwitchPersons).
    void onEnable() override;
    void onDisable() override;
};

/// The person in the hero's hands: follows the carry slot of whichever form the gameplay manager has active.
class CarriedPerson : public mf::Behaviour {
public:
    /// The name of the child of a character root where a carried person sits.
    std::string slotName = "CarrySlot";

protected:
    void lateUpdate() override;
};

class spwanMeteor : public mf::Behaviour {
public:
    /// Template of the shower (an object carrying the meteor-shower effect).
    mf::Ref<mf::GameObject> meteor;
    /// Where the shower starts.
    mf::Ref<mf::GameObject> spawnPoint;
    bool isFiringMeteor = false;

protected:
    void onTriggerStay(mf::Collider& other) override;

private:
    mf::Routine rearm();
};
