// HeroCtrl: start, the fixed-step skeleton, input, the ground probe, the axis parameters, root motion, the late
// step, the inverse-kinematics dispatch, trigger contacts and the field table.

#include "hero/hero_ctrl.h"

#include "hero/hero_anim.h"
#include "hero/hero_camera.h"
#include "hero/hero_controller_extension.h"
#include "platform/anim/animation_graph.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

using namespace hero_anim;

namespace {
// Keys read once per fixed step; the arrows mirror W, S, A and D because they drive the same stick.
bool wentDown(mf::Key a, mf::Key b = mf::Key::Unknown)
{
    // The second key is optional; Unknown means there is none, and it is then not asked for.
    return mf::Input::getKeyDown(a) || (b != mf::Key::Unknown && mf::Input::getKeyDown(b));
}
} // namespace

// PickUpPerson flips isPersonInHand before the animator changes graph, so during the pick-up clip
// this already returns the carrying graph while the plain one still plays.
std::shared_ptr<mf::AnimationGraph> HeroCtrl::baseGraph() const
{
    return isPersonInHand ? animCtrl.baseCWithPersonInHand : animCtrl.baseC;
}

std::shared_ptr<mf::AnimationGraph> HeroCtrl::flyGraph() const
{
    return isPersonInHand ? animCtrl.flyWithPersonInHand : animCtrl.fly;
}

HeroControllerExtension* HeroCtrl::extension() const { return gameObject().getComponent<HeroControllerExtension>(); }

HeroCamera* HeroCtrl::heroCamera() const { return gameObject().getComponent<HeroCamera>(); }

void HeroCtrl::switchGraph(const std::shared_ptr<mf::AnimationGraph>& g)
{
    // The graph is passed on as it is, even when null, so a caller with an optional graph has to
    // test it first, as fixedUpdate does for swim.
    if (mf::Animator* an = a.get()) an->setGraph(g);
}

float HeroCtrl::centreHeight() const
{
    // The centre is stored in the collider's own space, so the object's world scale has to be
    // applied: a centre at 0.9 on a hero scaled by 2 lies 1.8 m up. Without a collider the height
    // is taken as 1 m.
    if (const mf::CapsuleCollider* c = col.get()) return c->center().y * transform().lossyScale().y;
    return 1.0f;
}

float HeroCtrl::capsuleRadius() const
{
    if (const mf::CapsuleCollider* c = col.get()) {
        mf::Vec3 s = transform().lossyScale();
        // The wider of the two horizontal scales counts, and fabs keeps a mirrored object from
        // giving a negative radius: radius 0.3 with scale x -1 and z 2 gives 0.6.
        return c->radius() * std::max(std::fabs(s.x), std::fabs(s.z));
    }
    return 0.5f;
}

void HeroCtrl::turn(float degrees)
{
    if (degrees == 0) return;
    mf::Transform& t = transform();
    // Multiplying on the right turns the hero about its own up axis, which differs from the
    // world's when it is tilted.
    t.setRotation(t.rotation() * mf::Quat::angleAxis(degrees, mf::Vec3::up()));
}

void HeroCtrl::start()
{
    // The collider has to be known before the first ground probe, because centreHeight and
    // capsuleRadius fall back to fixed sizes without it.
    col = gameObject().getComponent<mf::CapsuleCollider>();
    hero = &gameObject();
    // The scene normally hands both over; a hero built without them still works with its own.
    if (!a) a = gameObject().getComponent<mf::Animator>();
    if (!rb) rb = gameObject().getComponent<mf::RigidBody>();
    mf::Animator* an = a.get();
    // Speeds up the whole animator, so root motion covers its distance faster too, on top of the
    // moveSpeed factor in onAnimatorMove.
    if (an) an->speed = animSpeed;
    if (!rootBone)
        mf::logWarning("Root Bone not assigned! -  Please assign your character's root bone to the Root Bone field");
    // Layer 1 is the one whose IK pass places the feet. The count is tested first because a graph
    // may have a single layer.
    if (an && an->layerCount() > 1) an->setLayerWeight(1, 1);
    if (mf::RigidBody* body = rb.get()) {
        // Replaces whatever mass the scene gave the body.
        body->setMass(3);
        // Contacts must not tip the capsule over; the hero is turned through its transform, by
        // turn() and by root motion.
        body->setFreezeRotation(true);
    }
    // This holds for the two layers as a whole, not just for this hero. Layer 9 is also the
    // default climbLayers mask.
    mf::Physics::ignoreLayerCollision(8, 9);
    cacheDist = climbCheckDistance;
    cam = gameObject().scene().findWithTag("MainCamera");
    collectBones();
    liftVector = {0, 2, 0};
    startRoutine(NextWeapon());
}

// Runs first in fixedUpdate, so the steps that follow all work from one snapshot of the input. The
// attack, combat and flight flags are left out on purpose: they are written by operations and have
// to outlast a step.
void HeroCtrl::sampleInput()
{
    using mf::Input;
    using mf::Key;
    // Read before mX, which depends on it: while left Shift is held the touch axis is ignored.
    doLShift = Input::getKey(Key::LeftShift);
    mX = doLShift ? 0.0f : Input::getAxis("Horizontal_Touch");
    h = Input::getAxis("Horizontal");
    v = Input::getAxis("Vertical");
    doJumpDown = Input::getButtonDown("Jump");
    doFwd = wentDown(Key::W, Key::Up);
    doBack = wentDown(Key::S, Key::Down);
    doLeft = wentDown(Key::A, Key::Left);
    doRight = wentDown(Key::D, Key::Right);
    doNextWeapon = wentDown(Key::Q);
    doClimb = wentDown(Key::E);
    doWalk = wentDown(Key::X);
    // True only for the press itself, while doLShift above stays true as long as the same key is
    // held.
    doSprint = wentDown(Key::LeftShift);
    doSneak = wentDown(Key::V);
    doDance1 = wentDown(Key::H);
    doDance2 = wentDown(Key::J);
    doDance3 = wentDown(Key::K);
    doPullLever = wentDown(Key::L);
    doPushButton = wentDown(Key::P);
    doThrow = wentDown(Key::G);
}

void HeroCtrl::probeGround()
{
    const mf::Transform& t = transform();
    mf::Vec3 up = t.up();
    // The ray starts at the capsule's centre, not at the feet, and runs along the hero's own down
    // direction. With a centre 1 m up and the default length of 1.5 m, it still finds ground 0.5 m
    // below the origin.
    mf::Vec3 origin = t.position() + up * centreHeight();
    mf::RaycastHit hit;
    // Triggers are skipped, otherwise a water volume, which reports through the trigger callbacks,
    // could count as ground.
    grounded = mf::Physics::raycast(origin, -up, hit, groundedDistance, groundLayers, mf::QueryTriggers::Ignore,
                                    &gameObject());
    // A miss stores an empty hit, so no step reads the point or normal of ground the hero has
    // already left.
    groundHit = grounded ? hit : mf::RaycastHit{};
}

void HeroCtrl::refreshState()
{
    // Without an animator the last known state stays in st.
    if (mf::Animator* an = a.get()) st = an->getCurrentStateInfo(0);
}

void HeroCtrl::fixedUpdate()
{
    // Sampled before the animator test, so the input fields stay current even on a hero that has
    // no animator.
    sampleInput();
    mf::Animator* an = a.get();
    if (!an) return;
    // Has to come before the steps and the Grounded parameter, so both use this step's result and
    // not the last one's.
    probeGround();
    float dt = mf::Time::deltaTime();
    // The axes are damped: the parameter eases towards the stick value over setFloatDampTime
    // instead of jumping there, which keeps the blend between clips smooth. The raw values stay in
    // v and h for the steps.
    an->setFloat(AxisY, v, setFloatDampTime, dt);
    an->setFloat(AxisX, h, setFloatDampTime, dt);
    an->setBool(hero_anim::Grounded, grounded);
    // A punch or a kick takes the state away from a ragdoll or a swimmer for half a second; the limbs are still
    // loose and the hero still afloat, so their recovery goes on whatever the state says.
    if (ragdolled_ && baseState != BaseState::PhysX) ragdollStep();
    // Swimming starts only from Base, so a hero who is flying or fighting when it enters the water
    // switches once it is back in Base. Without a swim graph it stays in Base.
    if (inWater_ && baseState == BaseState::Base && animCtrl.swim) {
        switchGraph(animCtrl.swim);
        baseState = BaseState::Swim;
    }
    // Read after the water check, so a hero that has just changed to Swim gets its swim step in
    // this same fixed step. One state step runs each time; a step that changes baseState takes
    // effect at the next one.
    switch (baseState) {
    case BaseState::Base:
        baseStep();
        break;
    case BaseState::Fly:
        flyStep();
        break;
    case BaseState::Combat:
        combatStep();
        break;
    // The climb, the water and the ragdoll have steps of our own (what to do there is our choice).
    case BaseState::Climb:
        climbStep();
        break;
    case BaseState::Swim:
        swimStep();
        break;
    case BaseState::PhysX:
        ragdollStep();
        break;
    }
}

void HeroCtrl::onAnimatorMove()
{
    // Root motion moves the hero only on foot and in combat. In the other states the clip's
    // movement is dropped, so it does not add to what their own steps do to the body.
    if (baseState != BaseState::Base && baseState != BaseState::Combat) return;
    mf::Animator* an = a.get();
    if (!an) return;
    // Only the translation is scaled: at the default 1.5, a clip that moves 0.02 m in a frame
    // carries the hero 0.03 m. The rotation below is used as the clip gives it.
    mf::Vec3 move = an->deltaPosition() * moveSpeed;
    mf::Quat turnBy = an->deltaRotation();
    mf::Transform& t = transform();
    // Moving the transform moves the body and keeps its velocity; several frames between two physics steps add
    // up, and a hero placed somewhere by other code stays there.
    if (move.sqrLength() > 0) t.setPosition(t.position() + move);
    // An unchanged rotation is skipped, so the transform is not written to in frames without a
    // turn.
    if (!(turnBy == mf::Quat{})) t.setRotation(t.rotation() * turnBy);
}

void HeroCtrl::lateUpdate()
{
    // The tilt comes after the animator has posed the skeleton, as the pose would otherwise
    // overwrite it. A state whose canSwim or canFly setting is off falls through to the last
    // branch and loses its tilt.
    if (baseState == BaseState::Swim && canSwim)
        diveTilt(diveRotSpeed);
    else if (baseState == BaseState::Fly && canFly)
        diveTilt(flyRotSpeed);
    else
        diveTilt(-1); // only takes back a tilt left from the last frame
}

void HeroCtrl::onAnimatorIK(int layer)
{
    // The layer index picks the job, so the graphs must keep feet on layer 1 and aiming on layer
    // 2. Other layers get no IK from here.
    if (layer == 1)
        feetPlacement();
    else if (layer == 2)
        aimLook();
}

void HeroCtrl::onTriggerEnter(mf::Collider& other) { waterEnter(other); }

// Melee is tested for as long as the contact lasts, not just on entry, because a swing can begin
// when the target is already inside the trigger.
void HeroCtrl::onTriggerStay(mf::Collider& other) { meleeDamage(other); }

void HeroCtrl::onTriggerExit(mf::Collider& other) { waterExit(other); }

// ---------------------------------------------------------------------------------------------------------
// Carrying a person

void HeroCtrl::PickUpPerson()
{
    // First step of a pick-up. The parameter set here starts the clip, the clip calls
    // pickupAnimHandler on the extension, and that clears the parameter and calls ChangeAnimator.
    // The graph changes only at that point.
    mf::Animator* an = a.get();
    // Only from the plain on-foot graph: not while carrying, flying, climbing or swimming.
    if (!an || !an->graph() || an->graph() != animCtrl.baseC) return;
    // Flipped as the clip starts, not when it ends, so baseGraph and flyGraph answer for the new
    // carrying state from here on.
    isPersonInHand = !isPersonInHand;
    an->setBool(PickUp, true);
}

void HeroCtrl::SetPickUpAnimValue(bool value)
{
    if (mf::Animator* an = a.get()) an->setBool(PickUp, value);
}

// Does not look at isPersonInHand; PickUpPerson has normally set it by the time the clip leads
// here.
void HeroCtrl::ChangeAnimator() { switchGraph(animCtrl.baseCWithPersonInHand); }

// Expects a hero that is carrying someone, since the flag is flipped and not cleared.
void HeroCtrl::GotoNormalMode()
{
    // This only asks for a landing, which takes two phases, while the flag and the graph below
    // change at once.
    StopFlying();
    isPersonInHand = !isPersonInHand;
    switchGraph(animCtrl.baseC);
}

// ---------------------------------------------------------------------------------------------------------
// Field table

MF_REGISTER_RECORD(Weapons)
{
    // The strings are the names scene data uses, so renaming a C++ member must leave its string
    // alone. The same goes for the tables below.
    t.field("sword_Hand", &Weapons::sword_Hand);
    t.field("sword_Holster", &Weapons::sword_Holster);
    t.field("bow_Hand", &Weapons::bow_Hand);
    t.field("bow_Holster", &Weapons::bow_Holster);
    t.field("bow_Quiver", &Weapons::bow_Quiver);
    t.field("rifle_Hand", &Weapons::rifle_Hand);
    t.field("rifle_Holster", &Weapons::rifle_Holster);
    t.field("pistol_Hand", &Weapons::pistol_Hand);
    t.field("pistol_Holster", &Weapons::pistol_Holster);
}

MF_REGISTER_RECORD(AnimControllers)
{
    t.field("baseC", &AnimControllers::baseC);
    t.field("climb", &AnimControllers::climb);
    // May stay unset: fixedUpdate then never puts the hero into Swim.
    t.field("swim", &AnimControllers::swim);
    t.field("fly", &AnimControllers::fly);
    t.field("baseCWithPersonInHand", &AnimControllers::baseCWithPersonInHand);
    t.field("flyWithPersonInHand", &AnimControllers::flyWithPersonInHand);
}

MF_REGISTER(HeroCtrl)
{
    // Settings.
    t.field("groundLayers", &HeroCtrl::groundLayers);
    t.field("wallRunLayers", &HeroCtrl::wallRunLayers);
    t.field("canRotate", &HeroCtrl::canRotate);
    t.field("rotSpeed", &HeroCtrl::rotSpeed);
    t.field("baseDrag", &HeroCtrl::baseDrag);
    t.field("animSpeed", &HeroCtrl::animSpeed);
    t.field("moveSpeed", &HeroCtrl::moveSpeed);
    t.field("canJump", &HeroCtrl::canJump);
    t.field("jumpHeight", &HeroCtrl::jumpHeight);
    // Measured from the capsule's centre, so it has to be larger than centreHeight() or the probe
    // ends above the feet and the hero never counts as grounded.
    t.field("groundedDistance", &HeroCtrl::groundedDistance);
    t.field("setFloatDampTime", &HeroCtrl::setFloatDampTime);
    t.field("canEvade", &HeroCtrl::canEvade);
    t.field("doubleTapSpeed", &HeroCtrl::doubleTapSpeed);
    t.field("canWallRun", &HeroCtrl::canWallRun);
    t.field("weapons", &HeroCtrl::weapons);
    t.field("animCtrl", &HeroCtrl::animCtrl);
    t.field("canClimb", &HeroCtrl::canClimb);
    t.field("climbLayers", &HeroCtrl::climbLayers);
    t.field("climbCheckRadius", &HeroCtrl::climbCheckRadius);
    t.field("climbCheckDistance", &HeroCtrl::climbCheckDistance);
    t.field("heightOffsetToEdge", &HeroCtrl::heightOffsetToEdge);
    t.field("climbSpeed", &HeroCtrl::climbSpeed);
    t.field("climbOffsetToWall", &HeroCtrl::climbOffsetToWall);
    t.field("smoothDistanceSpeed", &HeroCtrl::smoothDistanceSpeed);
    t.field("cornerSideOffset", &HeroCtrl::cornerSideOffset);
    t.field("canSwim", &HeroCtrl::canSwim);
    t.field("swimSpeed", &HeroCtrl::swimSpeed);
    t.field("waterDrag", &HeroCtrl::waterDrag);
    t.field("offsetToSurf", &HeroCtrl::offsetToSurf);
    t.field("diveRotSpeed", &HeroCtrl::diveRotSpeed);
    t.field("canFly", &HeroCtrl::canFly);
    t.field("flySpeed", &HeroCtrl::flySpeed);
    t.field("flyRotSpeed", &HeroCtrl::flyRotSpeed);
    t.field("flyDrag", &HeroCtrl::flyDrag);
    t.field("canRagdoll", &HeroCtrl::canRagdoll);
    t.field("startRagTime", &HeroCtrl::startRagTime);
    t.field("endRagForce", &HeroCtrl::endRagForce);
    t.field("useIdleFeetPlacement", &HeroCtrl::useIdleFeetPlacement);
    t.field("rootBone", &HeroCtrl::rootBone);
    t.field("diveTiltAxis", &HeroCtrl::diveTiltAxis);

    // References.
    t.field("a", &HeroCtrl::a);
    t.field("rb", &HeroCtrl::rb);
    // Unlike a and rb, which are looked up only when unset, col, hero and cam are overwritten in
    // start(), so scene values for them do not last.
    t.field("col", &HeroCtrl::col);
    t.field("hero", &HeroCtrl::hero);
    t.field("cam", &HeroCtrl::cam);
    t.field("bones", &HeroCtrl::bones);

    // Runtime state.
    t.field("baseState", &HeroCtrl::baseState);
    t.field("weaponState", &HeroCtrl::weaponState);
    t.field("climbState", &HeroCtrl::climbState);
    t.field("grounded", &HeroCtrl::grounded);
    // Built by hand as JSON and without a setter, so the probe result can be read but not written.
    // The object is given by its path.
    t.property<mf::Json>(
        "groundHit",
        [](const HeroCtrl& c) {
            mf::Json j = mf::Json::object();
            mf::GameObject* o = c.groundHit.gameObject();
            // Null after a probe that found no ground.
            j["object"] = o ? mf::Json(o->path()) : mf::Json(nullptr);
            j["point"] = mf::Json::array({c.groundHit.point.x, c.groundHit.point.y, c.groundHit.point.z});
            j["normal"] = mf::Json::array({c.groundHit.normal.x, c.groundHit.normal.y, c.groundHit.normal.z});
            j["distance"] = c.groundHit.distance;
            return j;
        },
        nullptr);
    t.field("st", &HeroCtrl::st);
    t.field("canNextWeapon", &HeroCtrl::canNextWeapon);
    t.field("canDrawHolster", &HeroCtrl::canDrawHolster);
    t.field("isDoubleTap", &HeroCtrl::isDoubleTap);
    t.field("is2Fwd", &HeroCtrl::is2Fwd);
    t.field("is2Back", &HeroCtrl::is2Back);
    t.field("is2Left", &HeroCtrl::is2Left);
    t.field("is2Right", &HeroCtrl::is2Right);
    t.field("groundTime", &HeroCtrl::groundTime);
    t.field("isFlying", &HeroCtrl::isFlying);
    t.field("isNotFlying", &HeroCtrl::isNotFlying);
    t.field("startRagdoll", &HeroCtrl::startRagdoll);
    t.field("isPersonInHand", &HeroCtrl::isPersonInHand);
    t.field("cacheDist", &HeroCtrl::cacheDist);
    t.field("isClimb", &HeroCtrl::isClimb);
    t.field("climbUp", &HeroCtrl::climbUp);
    t.field("climbLong", &HeroCtrl::climbLong);
    t.field("isTop", &HeroCtrl::isTop);
    t.field("isOverhang", &HeroCtrl::isOverhang);
    t.field("curT", &HeroCtrl::curT);
    t.field("nextPoint", &HeroCtrl::nextPoint);
    t.field("distY", &HeroCtrl::distY);
    t.field("curAngle", &HeroCtrl::curAngle);
    t.field("liftVector", &HeroCtrl::liftVector);
    // Read-only view of the same flag as the lower-case field above; a method of this name is
    // registered further down as well.
    t.property<bool>(
        "Grounded", [](const HeroCtrl& c) { return c.Grounded(); }, nullptr);

    // Input of the step.
    t.field("h", &HeroCtrl::h);
    // Sampled fields such as this one are overwritten at the start of each fixed step, so a value
    // written from outside is gone before a step can use it.
    t.field("v", &HeroCtrl::v);
    t.field("mX", &HeroCtrl::mX);
    t.field("doLShift", &HeroCtrl::doLShift);
    t.field("doJumpDown", &HeroCtrl::doJumpDown);
    t.field("doFwd", &HeroCtrl::doFwd);
    t.field("doBack", &HeroCtrl::doBack);
    t.field("doLeft", &HeroCtrl::doLeft);
    t.field("doRight", &HeroCtrl::doRight);
    t.field("doNextWeapon", &HeroCtrl::doNextWeapon);
    t.field("doClimb", &HeroCtrl::doClimb);
    t.field("doWalk", &HeroCtrl::doWalk);
    t.field("doSprint", &HeroCtrl::doSprint);
    t.field("doSneak", &HeroCtrl::doSneak);
    t.field("doDance1", &HeroCtrl::doDance1);
    t.field("doDance2", &HeroCtrl::doDance2);
    t.field("doDance3", &HeroCtrl::doDance3);
    t.field("doPullLever", &HeroCtrl::doPullLever);
    t.field("doPushButton", &HeroCtrl::doPushButton);
    t.field("doThrow", &HeroCtrl::doThrow);
    // From here to doAtk2 the fields are not sampled, so a value written from outside stays until
    // an operation or a step changes it.
    t.field("doCombat", &HeroCtrl::doCombat);
    t.field("doFly", &HeroCtrl::doFly);
    t.field("doAtk1Down", &HeroCtrl::doAtk1Down);
    t.field("doAtk1", &HeroCtrl::doAtk1);
    t.field("doAtk2Down", &HeroCtrl::doAtk2Down);
    t.field("doAtk2", &HeroCtrl::doAtk2);

    // Operations.
    t.method("DoPunch", &HeroCtrl::DoPunch);
    t.method("DoKick", &HeroCtrl::DoKick);
    t.method("StartFlying", &HeroCtrl::StartFlying);
    t.method("StopFlying", &HeroCtrl::StopFlying);
    t.method("PlayerState", &HeroCtrl::PlayerState);
    t.method("PickUpPerson", &HeroCtrl::PickUpPerson);
    t.method("SetPickUpAnimValue", &HeroCtrl::SetPickUpAnimValue);
    t.method("ChangeAnimator", &HeroCtrl::ChangeAnimator);
    t.method("GotoNormalMode", &HeroCtrl::GotoNormalMode);
    // StopCombat and the other timed operations return a routine. Called directly from C++ they
    // have to be handed to startRoutine, as start() does with NextWeapon; a call by name starts
    // the routine on the hero.
    t.method("StopCombat", &HeroCtrl::StopCombat);
    t.method("NextWeapon", &HeroCtrl::NextWeapon);
    t.method("DrawHolster", &HeroCtrl::DrawHolster);
    t.method("JustHolster", &HeroCtrl::JustHolster);
    t.method("IsFlyStarted", &HeroCtrl::IsFlyStarted);
    t.method("IsFlyStopped", &HeroCtrl::IsFlyStopped);
    t.method("DoubleTap", &HeroCtrl::DoubleTap);
    t.method("DoubleForward", &HeroCtrl::DoubleForward);
    t.method("DoubleBack", &HeroCtrl::DoubleBack);
    t.method("DoubleLeft", &HeroCtrl::DoubleLeft);
    t.method("DoubleRight", &HeroCtrl::DoubleRight);
    t.method("WallRunCoolDown", &HeroCtrl::WallRunCoolDown);
    t.method("Grounded", &HeroCtrl::Grounded);
    t.method("ReturnToBase", &HeroCtrl::ReturnToBase);
}
