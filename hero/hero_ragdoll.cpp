// HeroCtrl as a ragdoll: the bones are collected (passive) when the hero starts, turned loose when a fall lasts,
// and once the body has come to rest the hero stands up again where its hips lie.

#include "hero/hero_anim.h"
#include "hero/hero_ctrl.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

using namespace hero_anim;

namespace {
// Reaches every collider on this one node, but not on its children. A null except spares none.
void setNodeCollidersTrigger(mf::GameObject& node, const mf::Collider* except, bool trigger)
{
    for (auto& c : node.components())
        if (auto* collider = dynamic_cast<mf::Collider*>(c.get()); collider && collider != except)
            collider->setTrigger(trigger);
}

// Parents come before their children, and the starting node is first. standUp() relies on this
// order when it takes the front ragdoll bone for the hips.
void collect(mf::GameObject& node, std::vector<mf::GameObject*>& out)
{
    out.push_back(&node);
    for (mf::GameObject* c : node.children()) collect(*c, out);
}
} // namespace

void HeroCtrl::collectBones()
{
    std::vector<mf::GameObject*> nodes;
    collect(gameObject(), nodes);
    bones.assign(nodes.begin(), nodes.end());
    ragBones_.clear();
    const mf::RigidBody* own = rb.get();
    const mf::Collider* ownCollider = col.get();
    for (mf::GameObject* node : nodes) {
        mf::RigidBody* body = node->getComponent<mf::RigidBody>();
        if (body && body != own) {
            body->setKinematic(true);
            const mf::Transform& nt = node->transform();
            // The local pose at collection time is what standUp() later puts back.
            ragBones_.push_back({node, body, nt.localPosition(), nt.localRotation()});
        }
        // This covers nodes without a body too. beginRagdoll() makes only the colliders in
        // ragBones_ solid, so those others remain triggers.
        setNodeCollidersTrigger(*node, ownCollider, true);
    }
}

// The launch velocity has to be read before the hero's own body is made kinematic. That body then
// stays behind while the bones fall, until standUp() moves the hero to them.
void HeroCtrl::beginRagdoll()
{
    startRagdoll = true;
    mf::Animator* an = a.get();
    if (an) {
        an->cullingMode = mf::AnimatorCullingMode::AlwaysAnimate;
        // A running animator would go on posing the bones against the physics.
        an->setEnabled(false);
    }
    const mf::Transform& t = transform();
    mf::RigidBody* body = rb.get();
    // A body falling at (0, -8, 0) with the stick fully forward along z launches every bone at (0,
    // -11, 2).
    mf::Vec3 launch = (body ? body->velocity() : mf::Vec3{}) + t.forward() * (v * 2.0f) + t.right() * (h * 2.0f);
    launch.y -= 3.0f;
    if (body) body->setKinematic(true);
    mf::Physics::ignoreLayerCollision(8, 8);
    // The capsule would hold the limbs inside it; it rests until the hero stands up.
    if (mf::CapsuleCollider* c = col.get()) c->setEnabled(false);
    for (RagdollBone& bone : ragBones_) {
        mf::GameObject* node = bone.node.get();
        mf::RigidBody* b = bone.body.get();
        if (!node || !b) continue;
        b->setKinematic(false);
        b->setDrag(0);
        b->setVelocity(launch);
        setNodeCollidersTrigger(*node, col.get(), false);
    }
    // The request is used up; left set, it would make fallCheck() start another ragdoll after the
    // hero stands up.
    startRagdoll = false;
    startRoutine(JustHolster());
    baseState = BaseState::PhysX;
    ragTime_ = 0;
    ragStill_ = 0;
    ragdolled_ = true;
}

void HeroCtrl::ragdollStep()
{
    float dt = mf::Time::deltaTime();
    ragTime_ += dt;
    float fastest = 0;
    for (const RagdollBone& bone : ragBones_)
        if (const mf::RigidBody* b = bone.body.get()) fastest = std::max(fastest, b->velocity().length());
    // The fastest bone decides: a single limb at or above endRagForce sets the still time back to
    // 0.
    ragStill_ = fastest < endRagForce ? ragStill_ + dt : 0.0f;
    // Up again once the body has lain still for half a second, and never later than six seconds in.
    const float shortest = 1.0f, still = 0.5f, longest = 6.0f;
    // A body still from 0.2 s on waits until 1.0 s, one still from 3.0 s on rises at 3.5 s.
    if ((ragTime_ >= shortest && ragStill_ >= still) || ragTime_ >= longest) standUp();
}

void HeroCtrl::standUp()
{
    mf::Transform& t = transform();
    mf::GameObject* hips = rootBone.get();
    if (!hips && !ragBones_.empty()) hips = ragBones_.front().node.get();
    // Read before the loop below, because restoring the local poses pulls the hips back towards
    // the hero's old position.
    mf::Vec3 lying = hips ? hips->transform().position() : t.position();

    for (RagdollBone& bone : ragBones_) {
        mf::GameObject* node = bone.node.get();
        if (mf::RigidBody* b = bone.body.get()) {
            b->setVelocity({});
            b->setAngularVelocity({});
            b->setKinematic(true);
        }
        if (!node) continue;
        setNodeCollidersTrigger(*node, col.get(), true);
        node->transform().setLocalPosition(bone.localPosition);
        node->transform().setLocalRotation(bone.localRotation);
    }

    // Stand on the ground under the hips.
    mf::Vec3 feet = lying;
    mf::RaycastHit ground;
    // Starting 1 above the hips and 4 long, the ray finds ground down to 3 below them. With no
    // hit, the hero is placed at the hips themselves.
    if (mf::Physics::raycast(lying + mf::Vec3::up(), mf::Vec3::down(), ground, 4.0f, groundLayers,
                             mf::QueryTriggers::Ignore, &gameObject()))
        feet = ground.point;
    t.setPosition(feet);
    ragdolled_ = false;
    backToBase();
    // baseResets() lowers this flag again once the stand-up state is playing.
    if (mf::Animator* an = a.get()) an->setBool(StandUp, true);
}
