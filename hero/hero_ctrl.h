#pragma once
// The third-person controller of the player's on-foot forms: a state machine over BaseState, run every fixed step,
// reading input, probing the ground, driving the animator through named parameters, and moving the body by root
// motion or by velocity.
//
// This header is the contract the gameplay manager, the camera, the extension and the HUD rely on; the
// controller's own steps live in hero_ctrl.cpp (start, step skeleton, input, ground probe, root motion, late step,
// IK dispatch), hero_locomotion.cpp, hero_climb.cpp, hero_combat.cpp, hero_flight.cpp (flight, water, swimming)
// and hero_ragdoll.cpp. docs/hero.md lists what the animation graphs must provide.

#include <memory>
#include <vector>

#include "hero/hero_types.h"
#include "platform/anim/animator.h"
#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/layer_mask.h"
#include "platform/core/math.h"
#include "platform/physics/physics.h"

namespace mf {
class CapsuleCollider;
class Collider;
class RigidBody;
} // namespace mf

class HeroCamera;
class HeroControllerExtension;

class HeroCtrl : public mf::Behaviour {
public:
    using FlyingStopped = void();
    /// Raised by StartFlying / StopFlying when they find the flight state already switched.
    static inline mf::Event<> RobotFlyingStopped;

    // ---- Operations other parts call -------------------------------------------------------------------------
    /// Enters Combat, starts a punch and shows the punch effect (the hero's third child).
    void DoPunch();
    /// Enters Combat and starts a kick.
    void DoKick();
    /// Take-off request (two phases: raises doFly for 0.1 s, then checks the state).
    void StartFlying();
    /// Landing request (two phases, like StartFlying).
    void StopFlying();
    /// True exactly while the base state is Fly.
    bool PlayerState() const { return baseState == BaseState::Fly; }
    /// Starts picking a person up or putting one down, only while the plain base graph plays.
    void PickUpPerson();
    /// Writes the "PickUp" parameter.
    void SetPickUpAnimValue(bool value);
    /// Switches the animator to the carrying graph.
    void ChangeAnimator();
    /// Requests a landing, flips carrying and switches to the plain base graph (bound to clip events).
    void GotoNormalMode();
    /// The last ground-probe result.
    bool Grounded() const { return grounded; }

    // Timed operations; each returns a routine that the caller (or a bound call) starts on the hero.
    /// Ends the combat 0.5 s after a punch or kick and hides the punch effect 4 s later.
    mf::Routine StopCombat();
    /// Advances the weapon ring to the next weapon that has a holster object.
    mf::Routine NextWeapon();
    /// Waits `sec`, shows `on` and hides `off` (the quiver follows the bow's holster), then locks for 2 s more.
    mf::Routine DrawHolster(float sec, mf::GameObject* on, mf::GameObject* off);
    /// Puts the selected weapon away without changing the base state.
    mf::Routine JustHolster();
    /// Second phase of StartFlying: after 0.1 s flips doFly and calls StartFlying again.
    mf::Routine IsFlyStarted();
    /// Second phase of StopFlying.
    mf::Routine IsFlyStopped();
    /// Watches for a second tap of a direction key (tap window, cool-down after an evade).
    mf::Routine DoubleTap(float tapSpeed, float coolDown);
    mf::Routine DoubleForward(float tapSpeed, float coolDown);
    mf::Routine DoubleBack(float tapSpeed, float coolDown);
    mf::Routine DoubleLeft(float tapSpeed, float coolDown);
    mf::Routine DoubleRight(float tapSpeed, float coolDown);
    /// Lets a wall run last a quarter of `sec`, then blocks wall running for `sec`.
    mf::Routine WallRunCoolDown(float sec);

    // ---- Settings (scene data; the defaults are what the controller starts with) -----------------------------
    mf::LayerMask groundLayers = mf::LayerMask::all();
    mf::LayerMask wallRunLayers = mf::LayerMask::all();
    /// Turning by the touch axis is allowed (the hero camera writes it too).
    bool canRotate = true;
    float rotSpeed = 90;
    /// Drag restored when leaving flight or water.
    float baseDrag = 0;
    float animSpeed = 1.2f;
    /// Multiplier of root-motion translation.
    float moveSpeed = 1.5f;
    bool canJump = true;
    /// Upward speed of a jump, m/s.
    float jumpHeight = 4;
    /// Length of the ground probe, metres.
    float groundedDistance = 1.5f;
    float setFloatDampTime = 0.15f;
    bool canEvade = true;
    /// Double-tap window, seconds.
    float doubleTapSpeed = 0.3f;
    /// Wall running allowed (also toggled by its cool-down).
    bool canWallRun = true;
    Weapons weapons;
    AnimControllers animCtrl;
    bool canClimb = true;
    mf::LayerMask climbLayers = mf::LayerMask::only(9);
    float climbCheckRadius = 0.4f;
    float climbCheckDistance = 3;
    /// Height above the origin at which the climb check looks (the hands), metres.
    float heightOffsetToEdge = 2.12f;
    /// Climbing speed along the climbed surface, m/s.
    float climbSpeed = 0.7f;
    /// Gap kept between the capsule and the climbed surface, metres.
    float climbOffsetToWall = 0.2f;
    /// Speed at which the climbing hero closes on its grip and its wall distance, m/s.
    float smoothDistanceSpeed = 2;
    float cornerSideOffset = 0.4f;
    bool canSwim = true;
    /// Swimming speed, m/s.
    float swimSpeed = 2.5f;
    /// Physics drag in water.
    float waterDrag = 1.4f;
    /// How far below the water surface the swimming hero's origin floats, metres.
    float offsetToSurf = 1.6f;
    /// Tilt rate in water; also the turn factor in flight.
    float diveRotSpeed = 1;
    bool canFly = true;
    float flySpeed = 7.5f;
    float flyRotSpeed = 1;
    float flyDrag = 1.4f;
    bool canRagdoll = true;
    /// Normalised time of a fall clip after which the ragdoll starts.
    float startRagTime = 0.4f;
    /// Bone speed (m/s) under which a ragdoll counts as settled and the hero stands up.
    float endRagForce = 0.1f;
    bool useIdleFeetPlacement = true;
    /// The skeleton's root (hips) bone; the dive tilt turns it.
    mf::Ref<mf::GameObject> rootBone;
    /// The root bone's own axis the dive tilt turns about (the bone's Y axis unless the rig says otherwise).
    mf::Vec3 diveTiltAxis{0, 1, 0};

    // ---- References ------------------------------------------------------------------------------------------
    /// The animation controller (scene; else the one on the hero's object).
    mf::Ref<mf::Animator> a;
    /// The physics body (scene; else the one on the hero's object).
    mf::Ref<mf::RigidBody> rb;
    /// The capsule collider, taken when the hero starts.
    mf::Ref<mf::CapsuleCollider> col;
    /// The hero's own object (its pose node), taken when the hero starts.
    mf::Ref<mf::GameObject> hero;
    /// The object tagged "MainCamera", looked up when the hero starts.
    mf::Ref<mf::GameObject> cam;
    /// Every pose node below and including the hero, taken when the hero starts (the ragdoll bones among them).
    std::vector<mf::Ref<mf::GameObject>> bones;

    // ---- Runtime state ---------------------------------------------------------------------------------------
    BaseState baseState = BaseState::Base;
    WeaponState weaponState = WeaponState::None;
    ClimbState climbState = ClimbState::None;
    bool grounded = false;
    mf::RaycastHit groundHit;
    /// Layer 0's current state, refreshed by the steps.
    mf::AnimatorStateInfo st;
    bool canNextWeapon = true;
    bool canDrawHolster = true;
    bool isDoubleTap = false;
    bool is2Fwd = false, is2Back = false, is2Left = false, is2Right = false;
    /// Landing and take-off timer, seconds.
    float groundTime = 0;
    /// Take-off latch and landing latch.
    bool isFlying = false, isNotFlying = false;
    bool startRagdoll = false;
    bool isPersonInHand = false;
    /// The scene's climbCheckDistance, saved when the hero starts.
    float cacheDist = 0;
    bool isClimb = false, climbUp = false, climbLong = false, isTop = false, isOverhang = false;
    /// Object and point the climb check hit.
    mf::Ref<mf::GameObject> curT;
    mf::Vec3 nextPoint{};
    /// Height of the water surface.
    float distY = 0;
    /// Current dive tilt, degrees.
    float curAngle = 0;
    mf::Vec3 liftVector{0, 2, 0};

    // ---- Input of this step (sampled every fixed step) -------------------------------------------------------
    float h = 0, v = 0, mX = 0;
    bool doLShift = false, doJumpDown = false;
    bool doFwd = false, doBack = false, doLeft = false, doRight = false;
    bool doNextWeapon = false, doClimb = false, doWalk = false, doSprint = false, doSneak = false;
    bool doDance1 = false, doDance2 = false, doDance3 = false;
    bool doPullLever = false, doPushButton = false, doThrow = false;
    // Written by operations, not sampled.
    /// Flipped by the equip button (and back 0.1 s later).
    bool doCombat = false;
    /// Flipped by the flight protocol.
    bool doFly = false;
    bool doAtk1Down = false, doAtk1 = false;
    bool doAtk2Down = false, doAtk2 = false;

    // ---- Helpers other parts and tests use -------------------------------------------------------------------
    /// The base graph for the current carrying state (may be absent).
    std::shared_ptr<mf::AnimationGraph> baseGraph() const;
    /// The fly graph for the current carrying state (may be absent).
    std::shared_ptr<mf::AnimationGraph> flyGraph() const;
    bool hasBaseGraph() const { return animCtrl.baseC || animCtrl.baseCWithPersonInHand; }
    bool hasFlyGraph() const { return animCtrl.fly || animCtrl.flyWithPersonInHand; }
    /// Runs the climb check (E key) now, as the base step does.
    void ClimbCheck();
    /// Leaves the climb or the ragdoll now: base graph, dynamic body, animator on, upright.
    void ReturnToBase();

protected:
    void start() override;
    void fixedUpdate() override;
    void lateUpdate() override;
    void onAnimatorMove() override;
    void onAnimatorIK(int layer) override;
    void onTriggerEnter(mf::Collider& other) override;
    void onTriggerStay(mf::Collider& other) override;
    void onTriggerExit(mf::Collider& other) override;

private:
    // hero_ctrl.cpp
    void sampleInput();
    void probeGround();
    void refreshState();
    float centreHeight() const;
    float capsuleRadius() const;
    void turn(float degrees);
    HeroControllerExtension* extension() const;
    HeroCamera* heroCamera() const;
    void switchGraph(const std::shared_ptr<mf::AnimationGraph>& g);
    // hero_locomotion.cpp
    void baseStep();
    bool gestures();
    void startDoubleTapWatcher();
    bool fallCheck();
    void groundedLocomotion(bool combat);
    void airborneLocomotion();
    void jump(bool combat);
    void driftStop();
    void movementModes(bool combat);
    void landingTimer();
    void wallRun();
    void wallAheadCheck();
    void baseResets();
    void commonResets();
    void feetPlacement();
    mf::Routine directionWatcher(bool HeroCtrl::*flag, bool HeroCtrl::*key, const std::string* param, float tapSpeed,
                                 float coolDown);
    // hero_combat.cpp
    void combatStep();
    void baseAttacks();
    void combatAttacks();
    void combatResets();
    bool drawWeapon();
    void aimLook();
    void meleeDamage(mf::Collider& other);
    // hero_climb.cpp
    void climbStep();
    void leaveClimb(bool jumpOff);
    void backToBase();
    mf::Routine climbPullUp(mf::Vec3 top);
    // hero_flight.cpp
    bool takeOff();
    void flyStep();
    void swimStep();
    void diveTilt(float speed);
    void waterEnter(mf::Collider& other);
    void waterExit(mf::Collider& other);
    // hero_ragdoll.cpp
    void collectBones();
    void beginRagdoll();
    void ragdollStep();
    void standUp();

    struct RagdollBone {
        mf::Ref<mf::GameObject> node;
        mf::Ref<mf::RigidBody> body;
        mf::Vec3 localPosition;
        mf::Quat localRotation;
    };
    std::vector<RagdollBone> ragBones_;
    std::vector<mf::Ref<mf::Collider>> ragColliders_;
    float ragTime_ = 0;
    float ragStill_ = 0;
    bool ragdolled_ = false;
    /// Inside a water volume that switched the hero to swimming.
    bool inWater_ = false;

    // The dive tilt turns the root bone after the animator posed it; a bone no clip poses would keep turning, so
    // the untilted pose is put back first.
    mf::Quat tiltBase_{};
    mf::Quat tiltApplied_{};
    bool tiltActive_ = false;

    bool climbReached_ = false;
    bool climbPulling_ = false;
};
