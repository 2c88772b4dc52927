#pragma once
// The hero's enumerations and records, shared by the controller, the camera, the gameplay manager and the HUD.

#include <cstdint>
#include <memory>

#include "platform/core/object.h"

namespace mf {
class GameObject;
class AnimationGraph;
} // namespace mf

enum class BaseState : int32_t { Base = 0, Climb = 1, Swim = 2, Fly = 3, Combat = 4, PhysX = 5 };
/// The weapon cycle counts five values (None and four weapons).
enum class WeaponState : int32_t { None = 0, Sword = 1, Bow = 2, Rifle = 3, Pistol = 4 };
enum class ClimbState : int32_t { Climb = 0, Top = 1, Corner = 2, Wall = 3, Area = 4, Edge = 5, None = 6 };
enum class CameraState : int32_t { FirstPerson = 0, ThirdPerson = 1, Orbit = 2 };

/// The hand weapons of a character: the weapon in the hand and the same weapon stowed on the body. Any may be absent.
struct Weapons {
    using IsRecord = void;
    mf::Ref<mf::GameObject> sword_Hand, sword_Holster;
    mf::Ref<mf::GameObject> bow_Hand, bow_Holster, bow_Quiver;
    mf::Ref<mf::GameObject> rifle_Hand, rifle_Holster;
    mf::Ref<mf::GameObject> pistol_Hand, pistol_Holster;
};

/// The animation graphs the hero's animator can be switched to. Any may be absent.
struct AnimControllers {
    using IsRecord = void;
    std::shared_ptr<mf::AnimationGraph> baseC, climb, swim, fly, baseCWithPersonInHand, flyWithPersonInHand;
};
