/*
 * Mirrors colliders and rigid bodies into a Bullet world, steps it, writes poses back and turns
 * contacts into callbacks. Component notifications mostly queue work in the pending lists; flush()
 * then creates bodies, places colliders and rebuilds compounds, in that order. A solid collider
 * under a live body becomes a child of that body's compound, while triggers and colliders without
 * a body get a collision object of their own. step() flushes, copies transforms and forces in,
 * simulates, copies poses out, gathers contacts and delivers events. The pairs_ list, sorted by
 * key, is carried from step to step and tells new contacts from old ones.
 */
#include "platform/physics/bullet_world.h"

#include <algorithm>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

namespace mf {

static_assert(sizeof(Vec3) == 3 * sizeof(float), "vertex data is copied as packed floats");

namespace {

// A solid pair counts as touching within this gap (Bullet keeps contact points a little beyond touching).
constexpr float kContactSlop = 0.01f;

int depthOf(const GameObject& o)
{
    int d = 0;
    for (const GameObject* p = o.parent(); p; p = p->parent()) ++d;
    return d;
}

// The squared distance limit of 1e-10 is a distance of 1e-5. The dot product is compared by
// magnitude because q and -q are the same rotation.
bool samePose(const btTransform& a, const btTransform& b)
{
    if ((a.getOrigin() - b.getOrigin()).length2() > 1e-10f) return false;
    return std::fabs(a.getRotation().dot(b.getRotation())) > 1 - 1e-7f;
}

// From the pose now: Bullet's broadphase boxes of moving bodies date from the start of the last step.
QueryTree::Leaf leafOf(const btCollisionObject* o)
{
    btVector3 lo, hi;
    o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
    QueryTree::Leaf l;
    for (int a = 0; a < 3; ++a) l.lo[a] = float(lo[a]) - 1e-3f, l.hi[a] = float(hi[a]) + 1e-3f;
    l.object = o;
    return l;
}

// Sort rank for delivery, used in gatherContacts(): kind 0 goes first, kind 3 last, and the other
// kinds share a rank so that the stable sort leaves them in key order.
int eventGroup(uint8_t kind) { return kind == 0 ? 0 : (kind == 3 ? 2 : 1); }

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Filters

bool QueryFilter::accepts(const Collider& c) const
{
    const GameObject& o = c.gameObject();
    if (!mask.contains(o.layer())) return false;
    if (c.isTrigger() && !hitTriggers) return false;
    if (ignore && (&o == ignore || o.isDescendantOf(ignore))) return false;
    return true;
}

Collider* BulletWorld::colliderOf(const btCollisionObject* o, int childIndex)
{
    switch (Kind(o->getUserIndex())) {
    case Kind::Collider:
        return static_cast<Collider*>(o->getUserPointer());
    case Kind::Body: {
        auto* b = static_cast<RigidBody*>(o->getUserPointer());
        // rebuildBody() adds compound children in the order of solids_, so a child index is also
        // an index here. The slot can be null when the collider was detached and the rebuild is
        // still to come.
        if (childIndex >= 0 && size_t(childIndex) < b->solids_.size()) return b->solids_[size_t(childIndex)];
        // A concave child reports its triangle instead of its place in the compound: take the first solid.
        for (Collider* c : b->solids_)
            if (c) return c;
        return nullptr;
    }
    }
    return nullptr;
}

// A coarse test on a whole collision object. A body's colliders may differ in layer, so true for a
// body means that one of them might pass; accepts() gives the answer for a single collider.
bool BulletWorld::mayAccept(const btCollisionObject* o, const QueryFilter& f)
{
    switch (Kind(o->getUserIndex())) {
    case Kind::Collider:
        return f.accepts(*static_cast<const Collider*>(o->getUserPointer()));
    case Kind::Body: {
        auto* b = static_cast<const RigidBody*>(o->getUserPointer());
        if (b->solids_.empty()) return false;
        const GameObject& bo = b->gameObject();
        return !(f.ignore && (&bo == f.ignore || bo.isDescendantOf(f.ignore)));
    }
    }
    return false;
}

// Bullet asks this when two boxes begin to overlap. A body stands for its whole compound and is
// judged by the body's layer, while a trigger brings its body along so that it does not meet that
// same body. For example, a static trigger and a kinematic body pass, but a static solid and a
// kinematic body do not, since the solver can move neither.
bool BulletWorld::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const
{
    auto side = [](const btBroadphaseProxy* p, RigidBody*& body, int& layer, bool& trigger, bool& dynamic) {
        auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        if (Kind(o->getUserIndex()) == Kind::Body) {
            body = static_cast<RigidBody*>(o->getUserPointer());
            layer = body->layer_;
            trigger = false;
            dynamic = !body->kinematic_;
            // An empty body carries the tiny sphere as its shape, which must not collide with
            // anything.
            return !body->solids_.empty();
        }
        auto* c = static_cast<Collider*>(o->getUserPointer());
        body = c->body_;
        layer = c->layer_;
        trigger = c->isTrigger_;
        dynamic = false;
        return true;
    };
    RigidBody *b0 = nullptr, *b1 = nullptr;
    int l0 = 0, l1 = 0;
    bool t0 = false, t1 = false, d0 = false, d1 = false;
    if (!side(p0, b0, l0, t0, d0) || !side(p1, b1, l1, t1, d1)) return false;
    if (b0 && b0 == b1) return false; // a body's own parts
    if (ignored(l0, l1)) return false;
    if (!b0 && !b1) return false; // two static things never meet
    if (t0 || t1) return true;    // a trigger needs a body on one side, kinematic or not
    return d0 || d1;              // solid contact needs something the solver can move
}

// ---------------------------------------------------------------------------------------------------------
// Life of the world

BulletWorld::BulletWorld(PhysicsWorld& o) : owner(o)
{
    world.setGravity(btVector3(0, 0, 0)); // each body's gravity is applied with its forces
    world.setForceUpdateAllAabbs(false);  // static objects update their box when moved
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(this);
    tinySphere_ = std::make_unique<btSphereShape>(0.01f);
}

// Components may outlive this world, so their pointers into it are cleared as the Bullet objects
// go. Objects leave the world before they are deleted, because Bullet keeps raw pointers to them.
BulletWorld::~BulletWorld()
{
    for (Collider* c : colliders) {
        world.removeCollisionObject(c->object_);
        delete c->object_;
        c->object_ = nullptr;
        c->world_ = nullptr;
        c->body_ = nullptr;
        c->worldIndex_ = -1;
    }
    colliders.clear();
    for (RigidBody* b : bodies) {
        for (Collider* c : b->solids_)
            if (c) {
                c->world_ = nullptr;
                c->body_ = nullptr;
                c->childIndex_ = -1;
            }
        removeBodyFromWorld(*b);
        destroyBulletBody(*b);
        b->world_ = nullptr;
    }
    bodies.clear();
    for (Collider* c : pendingColliders_) c->pending_ = false, c->world_ = nullptr;
    for (RigidBody* b : pendingBodies_) b->pending_ = false, b->world_ = nullptr;
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(nullptr);
}

bool BulletWorld::live(const Collider& c)
{
    const GameObject& o = c.gameObject();
    return c.isActiveAndEnabled() && o.activeInHierarchy() && !o.isPendingDestroy();
}

// Searches from the collider's own object upwards and takes the nearest enabled body that already
// has its Bullet body. A body still waiting for createBody() is passed over, which is why flush()
// creates bodies before it places colliders.
RigidBody* BulletWorld::liveBodyAbove(const Collider& c)
{
    for (GameObject* o = &c.gameObject(); o; o = o->parent())
        if (RigidBody* b = o->getComponent<RigidBody>(); b && b->body_ && b->isActiveAndEnabled()) return b;
    return nullptr;
}

// The smaller serial goes into the high half, so both argument orders give one key: serials 7 and
// 3 give (3 << 32) | 7.
uint64_t BulletWorld::pairKey(const Collider& a, const Collider& b)
{
    uint32_t lo = std::min(a.serial_, b.serial_), hi = std::max(a.serial_, b.serial_);
    return (uint64_t(lo) << 32) | hi;
}

btTransform BulletWorld::colliderPose(const Collider& c) const
{
    const Transform& t = c.transform();
    Quat q = t.rotation();
    // The centre is in the object's local units, so it is scaled and then rotated. The pose itself
    // has no scale; buildShape() gets that.
    return poseBt(t.position() + q * scale(c.center(), t.lossyScale()), q);
}

// ---------------------------------------------------------------------------------------------------------
// Component notifications

void BulletWorld::colliderEnabled(Collider& c)
{
    // Also the general way to ask for a collider to be placed again. The serial is given once and
    // kept through later calls, so pair keys stay the same; pending_ keeps the collider from being
    // queued twice.
    if (!c.serial_) c.serial_ = nextSerial_++;
    if (!c.pending_) {
        c.pending_ = true;
        pendingColliders_.push_back(&c);
    }
    dirty_ = true;
}

void BulletWorld::colliderChanged(Collider& c)
{
    if (live(c)) colliderEnabled(c);
}

// Takes effect at once rather than at the next flush(): the collision object goes, and the partner
// in a trigger pair can hear its exit before this returns, unless an unload or another delivery is
// under way.
void BulletWorld::colliderDisabled(Collider& c)
{
    if (c.pending_) {
        std::erase(pendingColliders_, &c);
        c.pending_ = false;
    }
    detachCollider(c);
    c.world_ = nullptr; // set before the exits run: a callback may switch it on again
    endPairsOf(c);
}

// The collider is going away, so its pairs are dropped without exit callbacks, unlike in
// colliderDisabled().
void BulletWorld::colliderDestroyed(Collider& c)
{
    if (c.pending_) {
        std::erase(pendingColliders_, &c);
        c.pending_ = false;
    }
    detachCollider(c);
    c.world_ = nullptr;
    std::erase_if(pairs_, [&](const Pair& p) { return p.a.get() == &c || p.b.get() == &c; });
}

void BulletWorld::bodyEnabled(RigidBody& b)
{
    if (!b.pending_) {
        b.pending_ = true;
        pendingBodies_.push_back(&b);
    }
    dirty_ = true;
}

void BulletWorld::bodyDisabled(RigidBody& b)
{
    if (b.pending_) {
        std::erase(pendingBodies_, &b);
        b.pending_ = false;
    }
    if (!b.body_) {
        b.world_ = nullptr;
        return;
    }
    // Kept so that createBody() can give a dynamic body its motion back when it is enabled again.
    b.velocity_ = fromBt(b.body_->getLinearVelocity());
    b.angularVelocity_ = fromBt(b.body_->getAngularVelocity());
    removeBodyFromWorld(b);
    std::erase(bodies, &b);
    // Its colliders become static or join a body further up, unless they are leaving too.
    std::vector<Collider*> orphans;
    for (Collider* c : b.solids_)
        if (c && c->body_ == &b) orphans.push_back(c);
    // Solid children are in solids_, while triggers riding the body are in colliders. They are
    // collected first because removeObject() reorders colliders.
    for (Collider* c : colliders)
        if (c->body_ == &b) orphans.push_back(c);
    for (Collider* c : orphans) {
        if (c->object_) removeObject(*c);
        c->body_ = nullptr;
        c->childIndex_ = -1;
        if (live(*c)) colliderEnabled(*c);
    }
    destroyBulletBody(b);
    b.world_ = nullptr;
    // Exit callbacks may destroy colliders, and a Ref to a destroyed one gives null where a raw
    // pointer would dangle.
    std::vector<Ref<Collider>> ended(orphans.begin(), orphans.end());
    for (auto& r : ended)
        if (Collider* c = r.get()) endPairsOf(*c);
}

void BulletWorld::bodyDestroyed(RigidBody& b)
{
    if (b.pending_) {
        std::erase(pendingBodies_, &b);
        b.pending_ = false;
    }
    if (b.body_) {
        removeBodyFromWorld(b);
        std::erase(bodies, &b);
        for (Collider* c : b.solids_)
            if (c && c->body_ == &b) {
                // Cleared before queueing: flush() goes through detachCollider(), which follows
                // body_, and this body is about to be gone.
                c->body_ = nullptr;
                c->childIndex_ = -1;
                if (live(*c)) colliderEnabled(*c);
            }
        for (Collider* c : colliders)
            if (c->body_ == &b) c->body_ = nullptr;
        destroyBulletBody(b);
    }
    b.world_ = nullptr;
}

void BulletWorld::bodyChanged(RigidBody& b)
{
    if (!b.body_) return;
    bool wasIn = b.inWorld_;
    // Bullet reads the static and kinematic flags when a body is added, so the body is out of the
    // world while they change.
    removeBodyFromWorld(b);
    applyBodyMode(b);
    if (wasIn) addBodyToWorld(b);
    // Concave parts count on kinematic bodies only: the compound may change.
    b.rebuild_ = true;
    if (!b.pending_) {
        b.pending_ = true;
        pendingBodies_.push_back(&b);
    }
    dirty_ = true;
}

// ---------------------------------------------------------------------------------------------------------
// Placing colliders and bodies

void BulletWorld::flush()
{
    if (!dirty_) return;
    dirty_ = false;
    // Bodies come first because liveBodyAbove() accepts one once its Bullet body exists. Creating
    // them can queue more colliders, and placing colliders can queue more bodies; the loops below
    // pick these up in the same flush.
    for (size_t i = 0; i < pendingBodies_.size(); ++i) {
        RigidBody& b = *pendingBodies_[i];
        if (!b.body_ && b.isActiveAndEnabled() && b.gameObject().activeInHierarchy()) createBody(b);
    }
    for (size_t i = 0; i < pendingColliders_.size(); ++i) {
        Collider& c = *pendingColliders_[i];
        c.pending_ = false;
        if (live(c)) placeCollider(c);
    }
    pendingColliders_.clear();
    // Compounds are built last, so a body that gained three colliders above is rebuilt once.
    for (size_t i = 0; i < pendingBodies_.size(); ++i) {
        RigidBody& b = *pendingBodies_[i];
        b.pending_ = false;
        if (b.body_ && b.rebuild_) rebuildBody(b);
    }
    pendingBodies_.clear();
    if (bodiesUnsorted_) sortBodies();
}

void BulletWorld::placeCollider(Collider& c)
{
    detachCollider(c);
    c.world_ = &owner;
    c.layer_ = c.gameObject().layer();
    RigidBody* body = liveBodyAbove(c);
    if (body && !c.isTrigger_) {
        // Part of the body's compound, built with the body.
        c.body_ = body;
        body->rebuild_ = true;
        if (!body->pending_) {
            body->pending_ = true;
            pendingBodies_.push_back(body);
        }
        return;
    }
    Vec3 s = c.transform().lossyScale();
    if (c.shapeDirty_ || !c.shape_ || !(s == c.shapeScale_)) {
        c.shape_ = c.buildShape(shapes, ShapeRequest{s, false});
        c.shapeScale_ = s;
        c.shapeDirty_ = false;
    }
    if (!c.shape_) return; // nothing to collide with (an empty mesh)
    c.body_ = body;        // a trigger rides with its body
    addObject(c);
}

void BulletWorld::detachCollider(Collider& c)
{
    if (c.object_) removeObject(c);
    if (RigidBody* b = c.body_) {
        // The slot is emptied, not erased: later entries must keep the indices that the compound's
        // children have until the rebuild.
        if (c.childIndex_ >= 0 && size_t(c.childIndex_) < b->solids_.size() && b->solids_[size_t(c.childIndex_)] == &c)
            b->solids_[size_t(c.childIndex_)] = nullptr;
        if (b->body_) {
            b->rebuild_ = true;
            if (!b->pending_) {
                b->pending_ = true;
                pendingBodies_.push_back(b);
            }
            dirty_ = true;
        }
    }
    c.body_ = nullptr;
    c.childIndex_ = -1;
}

void BulletWorld::addObject(Collider& c)
{
    auto* o = new btCollisionObject();
    o->setCollisionShape(c.shape_.get());
    o->setWorldTransform(colliderPose(c));
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(flags);
    o->setUserPointer(&c);
    o->setUserIndex(int(Kind::Collider));
    o->setFriction(c.friction_);
    o->setRestitution(c.bounciness_);
    // A trigger riding a body moves every step; static things sleep and wake the bodies around them when moved.
    o->forceActivationState(c.body_ ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    c.stamp_ = c.transform().worldStamp();
    world.addCollisionObject(o);
    c.moving_ = false;
    (c.body_ ? moverTreeDirty_ : staticTreeDirty_) = true;
    c.object_ = o;
    c.worldIndex_ = int(colliders.size());
    colliders.push_back(&c);
    if (!c.body_) wakeAround(*o);
}

void BulletWorld::removeObject(Collider& c)
{
    btCollisionObject* o = c.object_;
    // Bodies asleep on a static object would hang in place when it goes, so they are woken while
    // its shape and pose can still be read.
    if (!c.body_ && !unloading_) wakeAround(*o);
    world.removeCollisionObject(o);
    (c.body_ || c.moving_ ? moverTreeDirty_ : staticTreeDirty_) = true;
    delete o;
    c.object_ = nullptr;
    // The last entry fills the gap, which avoids shifting the list: removing A from [A, B, C]
    // leaves [C, B] with C at index 0. This changes the order, so callers must not be in a loop
    // over colliders.
    if (c.worldIndex_ >= 0 && size_t(c.worldIndex_) < colliders.size() && colliders[size_t(c.worldIndex_)] == &c) {
        Collider* last = colliders.back();
        colliders[size_t(c.worldIndex_)] = last;
        last->worldIndex_ = c.worldIndex_;
        colliders.pop_back();
    }
    c.worldIndex_ = -1;
}

// Finds bodies through the broadphase boxes, so it may reach some that are close but not touching.
// The pad of 0.05 takes in bodies resting a small contact gap away. Kinematic bodies are left
// alone, as applyBodyMode() keeps them from sleeping.
void BulletWorld::wakeAround(const btCollisionObject& o)
{
    struct Waker : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* p) override
        {
            auto* obj = static_cast<btCollisionObject*>(p->m_clientObject);
            if (Kind(obj->getUserIndex()) == Kind::Body && !obj->isStaticOrKinematicObject()) obj->activate(true);
            return true;
        }
    } waker;
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    btVector3 pad(0.05f, 0.05f, 0.05f);
    broadphase.aabbTest(lo - pad, hi + pad, waker);
}

void BulletWorld::createBody(RigidBody& b)
{
    // Construction needs a shape before the colliders are known, so the tiny sphere fills in until
    // rebuildBody(), which also puts the body into the world. With no motion state, poses are
    // copied by hand in the sync methods.
    btRigidBody::btRigidBodyConstructionInfo info(b.mass_, nullptr, tinySphere_.get(), btVector3(0, 0, 0));
    info.m_linearDamping = 0; // drag is ours
    info.m_angularDamping = 0;
    auto* r = new btRigidBody(info);
    r->setUserPointer(&b);
    r->setUserIndex(int(Kind::Body));
    const Transform& t = b.transform();
    r->setWorldTransform(poseBt(t.position(), t.rotation()));
    r->setInterpolationWorldTransform(r->getWorldTransform());
    r->setFlags(r->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    r->setGravity(btVector3(0, 0, 0));
    b.body_ = r;
    b.world_ = &owner;
    b.layer_ = b.gameObject().layer();
    b.stamp_ = t.worldStamp();
    b.depth_ = depthOf(b.gameObject());
    b.rebuild_ = true;
    bodies.push_back(&b);
    bodiesUnsorted_ = true;
    applyBodyMode(b);
    // This follows applyBodyMode(), which sets the factors: a frozen axis has factor 0 and so gets
    // no velocity.
    if (!b.kinematic_) {
        r->setLinearVelocity(toBt(b.velocity_) * r->getLinearFactor());
        r->setAngularVelocity(toBt(b.angularVelocity_) * r->getAngularFactor());
    }
    claimColliders(b);
}

// Queues colliders whose nearest live body is now this one, such as static objects placed before
// it or parts of a body further up. Those with a nearer live body stay with it.
void BulletWorld::claimColliders(RigidBody& b)
{
    scratch_.clear();
    b.gameObject().getComponentsInChildren<Collider>(scratch_, false);
    for (Collider* c : scratch_)
        if (live(*c) && liveBodyAbove(*c) == &b && c->body_ != &b) colliderEnabled(*c);
}

void BulletWorld::rebuildBody(RigidBody& b)
{
    b.rebuild_ = false;
    bool wasIn = b.inWorld_;
    removeBodyFromWorld(b);
    btRigidBody& r = *b.body_;
    const Transform& bt = b.transform();
    btTransform bodyPose = poseBt(bt.position(), bt.rotation());
    // Compound children are placed relative to the body: a collider 2 units ahead of the body
    // keeps that offset wherever the body stands.
    btTransform toLocal = bodyPose.inverse();

    scratch_.clear();
    b.gameObject().getComponentsInChildren<Collider>(scratch_, false);
    std::vector<Collider*> solids;
    std::vector<std::shared_ptr<btCollisionShape>> keep;
    std::vector<btTransform> locals;
    bool dynamic = !b.kinematic_;
    for (Collider* c : scratch_) {
        if (!live(*c) || c->isTrigger_ || liveBodyAbove(*c) != &b) continue;
        Vec3 s = c->transform().lossyScale();
        // Built afresh each time, since the request depends on whether the body is dynamic as well
        // as on the scale.
        c->shape_ = c->buildShape(shapes, ShapeRequest{s, dynamic});
        c->shapeScale_ = s;
        c->shapeDirty_ = false;
        c->body_ = &b;
        c->childIndex_ = -1;
        if (!c->shape_) continue;
        c->childIndex_ = int(solids.size());
        solids.push_back(c);
        keep.push_back(c->shape_);
        locals.push_back(toLocal * colliderPose(*c));
    }

    auto* compound = solids.empty() ? nullptr : new btCompoundShape(true, int(solids.size()));
    for (size_t i = 0; i < solids.size(); ++i) compound->addChildShape(locals[i], keep[i].get());
    r.setCollisionShape(compound ? static_cast<btCollisionShape*>(compound) : tinySphere_.get());
    delete b.compound_; // the body is out of the world: nothing reads the old shape any more
    b.compound_ = compound;
    // The compound holds bare pointers to its child shapes; these shared pointers keep them alive
    // for as long as it exists. The old ones are let go after the old compound is deleted.
    b.childShapes_ = std::move(keep);
    b.solids_ = std::move(solids);
    b.childOwn_.assign(b.solids_.size(), 0);
    b.childStamps_.assign(b.solids_.size(), 0);
    for (size_t i = 0; i < b.solids_.size(); ++i) {
        // A collider on the body's own object cannot move relative to it, so syncBeforeStep()
        // skips its pose update.
        b.childOwn_[i] = &b.solids_[i]->gameObject() == &b.gameObject();
        b.childStamps_[i] = b.solids_[i]->transform().worldStamp();
    }
    b.layer_ = b.gameObject().layer();
    // Runs after the new shape is set, because inertia and the sweep size are measured from it.
    applyBodyMode(b);
    if (wasIn || !b.inWorld_) addBodyToWorld(b);
}

void BulletWorld::applyBodyMode(RigidBody& b)
{
    btRigidBody& r = *b.body_;
    auto freeze = [&](BodyConstraints c) { return any(b.constraints_ & c) ? 0.0f : 1.0f; };
    r.setLinearFactor(btVector3(freeze(BodyConstraints::FreezePositionX), freeze(BodyConstraints::FreezePositionY),
                                freeze(BodyConstraints::FreezePositionZ)));
    r.setAngularFactor(btVector3(freeze(BodyConstraints::FreezeRotationX), freeze(BodyConstraints::FreezeRotationY),
                                 freeze(BodyConstraints::FreezeRotationZ)));
    // setMassProps marks a massless body static: the flags are set after it.
    int flags = r.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.kinematic_) {
        r.setMassProps(0, btVector3(0, 0, 0));
        r.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        r.setLinearVelocity(btVector3(0, 0, 0));
        r.setAngularVelocity(btVector3(0, 0, 0));
        r.forceActivationState(DISABLE_DEACTIVATION);
        r.setCcdMotionThreshold(0);
    } else {
        btVector3 inertia(0, 0, 0);
        r.getCollisionShape()->calculateLocalInertia(b.mass_, inertia);
        r.setMassProps(b.mass_, inertia);
        r.setCollisionFlags(flags);
        // A body that was kinematic carries the no-sleep state, which would keep it awake for good
        // once dynamic.
        if (r.getActivationState() == DISABLE_DEACTIVATION) r.forceActivationState(ACTIVE_TAG);
        r.activate(true);
        // Small fast things (shells, missiles) would tunnel through walls in one step: sweep them.
        btVector3 lo, hi;
        r.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 half = (hi - lo) * 0.5f;
        // For half sizes of 0.5, 0.2 and 1 the smallest is 0.2: moving further than 0.2 in a step
        // triggers the sweep, made with a sphere of radius 0.1. A threshold of 0 turns sweeping
        // off, as for a body without a compound.
        float smallest = float(std::min({half.x(), half.y(), half.z()}));
        r.setCcdMotionThreshold(b.compound_ ? smallest : 0);
        r.setCcdSweptSphereRadius(smallest * 0.5f);
    }
    r.updateInertiaTensor();
    r.setDamping(0, 0);
    r.setSleepingThresholds(b.sleepThreshold_, b.sleepThreshold_);
    r.setGravity(btVector3(0, 0, 0));
    // Bullet keeps one friction and one restitution value per object, so the first solid speaks
    // for the whole compound.
    if (!b.solids_.empty() && b.solids_[0]) {
        r.setFriction(b.solids_[0]->friction_);
        r.setRestitution(b.solids_[0]->bounciness_);
    }
}

void BulletWorld::addBodyToWorld(RigidBody& b)
{
    if (b.inWorld_) return;
    world.addRigidBody(b.body_);
    b.inWorld_ = true;
    moverTreeDirty_ = true;
}

void BulletWorld::removeBodyFromWorld(RigidBody& b)
{
    if (!b.inWorld_) return;
    world.removeRigidBody(b.body_);
    b.inWorld_ = false;
    moverTreeDirty_ = true;
}

void BulletWorld::destroyBulletBody(RigidBody& b)
{
    // The body must be out of the world by now. The compound is deleted before childShapes_ lets
    // go of the shapes it points to.
    delete b.body_;
    b.body_ = nullptr;
    delete b.compound_;
    b.compound_ = nullptr;
    b.childShapes_.clear();
    b.solids_.clear();
    b.childOwn_.clear();
    b.childStamps_.clear();
}

void BulletWorld::sortBodies()
{
    // Poses are written back parents first, so a child body's transform is set after its parent's move.
    for (RigidBody* b : bodies) b->depth_ = depthOf(b->gameObject());
    std::stable_sort(bodies.begin(), bodies.end(),
                     [](const RigidBody* x, const RigidBody* y) { return x->depth_ < y->depth_; });
    bodiesUnsorted_ = false;
}

void BulletWorld::setIgnore(int a, int b, bool ignore)
{
    // Layers wrap into 0 to 31, so 33 means 1. The bit is set or cleared in both rows, which keeps
    // the table symmetric.
    a &= 31;
    b &= 31;
    if (ignored(a, b) == ignore) return;
    if (ignore) {
        ignore_[a] |= 1u << b;
        ignore_[b] |= 1u << a;
    } else {
        ignore_[a] &= ~(1u << b);
        ignore_[b] &= ~(1u << a);
    }
    readdLayers(a, b);
}

void BulletWorld::readdLayers(int a, int b)
{
    // The broadphase only asks the filter about new pairs: put the objects on those layers in again.
    for (Collider* c : colliders)
        if (c->layer_ == a || c->layer_ == b) colliderEnabled(*c);
    for (RigidBody* body : bodies) {
        bool hit = body->layer_ == a || body->layer_ == b;
        // Solid children are not in colliders, so a body is also matched through the layers of its
        // parts. The rebuild takes it out and puts it back, which makes its pairs new.
        for (Collider* c : body->solids_)
            if (c && (c->layer_ == a || c->layer_ == b)) hit = true;
        if (!hit || body->pending_) continue;
        body->rebuild_ = true;
        body->pending_ = true;
        pendingBodies_.push_back(body);
    }
    dirty_ = true;
}

void BulletWorld::beginUnload()
{
    unloading_ = true;
    // deliverEvents() may be running further up the call stack; the flag makes it stop instead of
    // going on with a cleared list.
    if (delivering_) abort_ = true;
    pairs_.clear();
    events_.clear();
}

void BulletWorld::endUnload()
{
    unloading_ = false;
    flush();
    shapes.nextLoad();
}

const QueryTree& BulletWorld::staticTree()
{
    // Rebuilt on demand. It holds free colliders that have not moved since they were placed; those
    // that have moved are in moverTree() with the bodies and their triggers, so frequent moves do
    // not rebuild this tree.
    if (staticTreeDirty_) {
        staticTreeDirty_ = false;
        treeLeaves_.clear();
        for (Collider* c : colliders)
            if (!c->body_ && !c->moving_) treeLeaves_.push_back(leafOf(c->object_));
        staticTree_.build(treeLeaves_);
    }
    return staticTree_;
}

const QueryTree& BulletWorld::moverTree()
{
    if (moverTreeDirty_) {
        moverTreeDirty_ = false;
        treeLeaves_.clear();
        for (RigidBody* b : bodies)
            if (b->inWorld_ && !b->solids_.empty()) treeLeaves_.push_back(leafOf(b->body_));
        for (Collider* c : colliders)
            if (c->body_ || c->moving_) treeLeaves_.push_back(leafOf(c->object_));
        moverTree_.build(treeLeaves_);
    }
    return moverTree_;
}

// ---------------------------------------------------------------------------------------------------------
// The step

void BulletWorld::step(float dt)
{
    // Written this way round, the test also turns away NaN.
    if (!(dt > 0)) return;
    flush();
    syncBeforeStep(dt);
    flush(); // layer or scale changes found while syncing
    // Zero substeps makes Bullet take one step of exactly dt, with no time carried over and no
    // interpolation.
    world.stepSimulation(dt, 0, dt);
    // Unmoved objects settle into Bullet's static tree one insertion at a time; once many have, a balanced
    // rebuild keeps rays and sweeps cheap (after a scene load, the city).
    int fixed = broadphase.m_sets[1].m_leaves;
    // With 800 leaves at the last rebuild, a difference above 100 triggers the next; small counts
    // need more than 16.
    if (std::abs(fixed - balancedLeaves_) > std::max(16, balancedLeaves_ / 8)) {
        broadphase.m_sets[1].optimizeTopDown();
        balancedLeaves_ = fixed;
    }
    syncAfterStep();
    moverTreeDirty_ = true;
    gatherContacts();
    deliverEvents();
}

void BulletWorld::syncBeforeStep(float dt)
{
    for (Collider* cp : colliders) {
        Collider& c = *cp;
        if (c.gameObject().layer() != c.layer_) {
            colliderEnabled(c); // placed again after this loop, so the broadphase filters it anew
            continue;
        }
        const Transform& t = c.transform();
        uint64_t st = t.worldStamp();
        if (st == c.stamp_) continue;
        c.stamp_ = st;
        if (!(t.lossyScale() == c.shapeScale_)) {
            colliderEnabled(c);
            continue;
        }
        bool isStatic = !c.body_;
        if (isStatic && !c.moving_) {
            c.moving_ = true; // leaves the static ray tree for good: no rebuilding it for every move
            staticTreeDirty_ = true;
        }
        moverTreeDirty_ = true;
        // Called before and after the move, to wake bodies resting at the old place and those at
        // the new one.
        if (isStatic) wakeAround(*c.object_);
        c.object_->setWorldTransform(colliderPose(c));
        world.updateSingleAabb(c.object_);
        if (isStatic) wakeAround(*c.object_);
    }

    Vec3 g = gravity;
    for (RigidBody* bp : bodies) {
        RigidBody& b = *bp;
        btRigidBody& r = *b.body_;
        const Transform& t = b.transform();
        if (b.gameObject().layer() != b.layer_ && !b.pending_) {
            b.rebuild_ = true;
            b.pending_ = true;
            pendingBodies_.push_back(&b);
            dirty_ = true;
        }
        uint64_t st = t.worldStamp();
        if (st != b.stamp_) {
            // Code moved the object (or a parent): the body goes where the transform says.
            b.stamp_ = st;
            btTransform pose = poseBt(t.position(), t.rotation());
            if (b.kinematic_) {
                r.setWorldTransform(pose); // swept from where it was: Bullet derives its velocity
            } else if (!samePose(pose, r.getWorldTransform())) {
                // Placed directly, without a sweep from the old pose. A pose that matches Bullet's
                // does not come here, so a sleeping body is not woken for nothing.
                r.setCenterOfMassTransform(pose);
                r.setInterpolationWorldTransform(pose);
                r.activate(true);
            }
        }
        // Child colliders on moving parts (bones) follow their objects inside the compound.
        bool childMoved = false;
        for (size_t i = 0; i < b.solids_.size(); ++i) {
            Collider* c = b.solids_[i];
            if (!c) continue;
            if (!(c->transform().lossyScale() == c->shapeScale_) && !b.pending_) {
                b.rebuild_ = true;
                b.pending_ = true;
                pendingBodies_.push_back(&b);
                dirty_ = true;
            }
            if (b.childOwn_[i]) continue;
            uint64_t cs = c->transform().worldStamp();
            if (cs == b.childStamps_[i]) continue;
            b.childStamps_[i] = cs;
            btTransform local = poseBt(t.position(), t.rotation()).inverse() * colliderPose(*c);
            if (!samePose(local, b.compound_->getChildTransform(int(i)))) {
                b.compound_->updateChildTransform(int(i), local, false);
                childMoved = true;
            }
        }
        if (childMoved) b.compound_->recalculateLocalAabb();

        // Read after the transform, so a requested move wins over a transform set before the same
        // step. A request for position alone keeps the current rotation, and the reverse.
        if (b.hasMovePosition_ || b.hasMoveRotation_) {
            btTransform target = r.getWorldTransform();
            if (b.hasMovePosition_) target.setOrigin(toBt(b.movePosition_));
            if (b.hasMoveRotation_) target.setRotation(toBt(b.moveRotation_));
            if (b.kinematic_) {
                r.setWorldTransform(target);
            } else {
                r.setCenterOfMassTransform(target);
                r.setInterpolationWorldTransform(target);
                r.activate(true);
            }
        }

        if (!b.kinematic_) {
            bool pushed = !(b.accel_ == Vec3{}) || !(b.deltaV_ == Vec3{}) || !(b.torque_ == Vec3{}) ||
                          !(b.angularImpulse_ == Vec3{}) || !(b.angularAccel_ == Vec3{}) || !(b.deltaW_ == Vec3{});
            if (pushed) r.activate(true);
            b.awake_ = r.isActive();
            if (b.awake_) {
                Vec3 a = b.accel_;
                if (b.useGravity_) a += g;
                btVector3 v = r.getLinearVelocity() + toBt(a * dt + b.deltaV_) * r.getLinearFactor();
                // Dividing slows the body without reversing its motion: speed 10 with drag 2 and
                // dt 0.02 becomes 10 / 1.04, about 9.6.
                r.setLinearVelocity(v / (1 + b.drag_ * dt));
                btVector3 w = r.getAngularVelocity();
                // Torque and angular impulse go through the inverse inertia, so bodies with more
                // inertia turn less; angular acceleration and velocity change apply as given.
                if (pushed)
                    w += (r.getInvInertiaTensorWorld() * toBt(b.torque_ * dt + b.angularImpulse_) +
                          toBt(b.angularAccel_ * dt + b.deltaW_)) *
                         r.getAngularFactor();
                r.setAngularVelocity(w / (1 + b.angularDrag_ * dt));
            }
            // Saved before the solver changes it, so tell() can report the speed of the approach.
            b.stepVelocity_ = fromBt(r.getLinearVelocity());
        } else {
            b.awake_ = true;
        }
        b.accel_ = b.deltaV_ = b.torque_ = b.angularImpulse_ = b.angularAccel_ = b.deltaW_ = Vec3{};
    }
}

void BulletWorld::syncAfterStep()
{
    for (RigidBody* bp : bodies) {
        RigidBody& b = *bp;
        btRigidBody& r = *b.body_;
        bool moved = b.hasMovePosition_ || b.hasMoveRotation_;
        if (b.kinematic_) b.stepVelocity_ = fromBt(r.getLinearVelocity());
        // The transform of a kinematic body leads, so it is written back just for a requested
        // move. A dynamic body that fell asleep during the step still had awake_ set before it, so
        // its last pose is written too.
        if ((b.kinematic_ && moved) || (!b.kinematic_ && (b.awake_ || r.isActive() || moved))) {
            const btTransform& p = r.getWorldTransform();
            b.transform().setPositionAndRotation(fromBt(p.getOrigin()), fromBt(p.getRotation()));
            // Without the fresh stamp the next step would take this write for a move made by code.
            b.stamp_ = b.transform().worldStamp();
        }
        b.hasMovePosition_ = b.hasMoveRotation_ = false;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Contacts

void BulletWorld::gatherContacts()
{
    contacts_.clear();
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        auto isTrigger = [](const btCollisionObject* o) {
            return Kind(o->getUserIndex()) == Kind::Collider &&
                   static_cast<const Collider*>(o->getUserPointer())->isTrigger_;
        };
        bool trigger = isTrigger(o0) || isTrigger(o1);
        // Triggers need a real overlap: a gap of 0.005 counts as touching for two solids but not
        // with a trigger.
        float slop = trigger ? 0.0f : kContactSlop;
        size_t first = contacts_.size();
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > slop) continue;
            Collider* c0 = colliderOf(o0, pt.m_index0);
            Collider* c1 = colliderOf(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            // The broadphase judged a compound by its body's layer; here the colliders' own layers
            // are compared.
            if (ignored(c0->gameObject().layer(), c1->gameObject().layer())) continue;
            uint64_t key = pairKey(*c0, *c1);
            bool seen = false;
            for (size_t k = first; k < contacts_.size() && !seen; ++k) seen = contacts_[k].key == key;
            if (seen) continue;
            Vec3 normal = fromBt(pt.m_normalWorldOnB); // from body 1 towards body 0
            Vec3 point = fromBt(pt.getPositionWorldOnB());
            // Side a is the lower serial, and the normal is turned so that it points from b
            // towards a in both cases.
            if (c0->serial_ < c1->serial_)
                contacts_.push_back({key, c0, c1, trigger, point, normal});
            else
                contacts_.push_back({key, c1, c0, trigger, point, -normal});
        }
    }
    // A pair can also come from several manifolds, so equal keys are merged. The key order is
    // needed by the merge below and by findPair().
    std::stable_sort(contacts_.begin(), contacts_.end(),
                     [](const Contact& x, const Contact& y) { return x.key < y.key; });
    contacts_.erase(std::unique(contacts_.begin(), contacts_.end(),
                                [](const Contact& x, const Contact& y) { return x.key == y.key; }),
                    contacts_.end());

    // Merge with the pairs of the last step: ended pairs exit, new ones enter, the rest stay.
    nextPairs_.clear();
    events_.clear();
    size_t i = 0, j = 0;
    auto began = [&](const Contact& c) {
        // A fresh id tells this pair from an earlier one with the same key, so events of a pair
        // that ended do not reach its successor.
        Pair p{c.key, c.a, c.b, nextPairId_++, c.trigger};
        nextPairs_.push_back(p);
        events_.push_back(
            {c.trigger ? EventKind::Enter : EventKind::CollisionEnter, c.key, p.id, p.a, p.b, c.point, c.normal});
        if (c.trigger) events_.push_back({EventKind::Stay, c.key, p.id, p.a, p.b, c.point, c.normal});
    };
    auto ended = [&](const Pair& p) {
        if (p.trigger) events_.push_back({EventKind::Exit, p.key, p.id, p.a, p.b, {}, {}, p.heard});
    };
    // Both lists are sorted, so one pass is enough: with old keys 2 and 5 and new keys 5 and 9,
    // pair 2 ends, 5 stays and 9 begins.
    while (i < pairs_.size() || j < contacts_.size()) {
        if (j == contacts_.size() || (i < pairs_.size() && pairs_[i].key < contacts_[j].key)) {
            ended(pairs_[i++]);
        } else if (i == pairs_.size() || contacts_[j].key < pairs_[i].key) {
            began(contacts_[j++]);
        } else {
            const Pair& p = pairs_[i++];
            const Contact& c = contacts_[j++];
            if (p.trigger != c.trigger) { // a side switched between trigger and solid: a new pair
                ended(p);
                began(c);
            } else {
                nextPairs_.push_back(p);
                if (p.trigger) events_.push_back({EventKind::Stay, p.key, p.id, p.a, p.b, c.point, c.normal});
            }
        }
    }
    pairs_.swap(nextPairs_);
    triggerPairCount = contactPairCount = 0;
    for (const Pair& p : pairs_) (p.trigger ? triggerPairCount : contactPairCount)++;
    std::stable_sort(events_.begin(), events_.end(), [](const Event& x, const Event& y) {
        return eventGroup(uint8_t(x.kind)) < eventGroup(uint8_t(y.kind));
    });
}

void BulletWorld::endPairsOf(const Collider& c)
{
    if (unloading_) {
        std::erase_if(pairs_, [&](const Pair& p) { return p.a.get() == &c || p.b.get() == &c; });
        return;
    }
    bool any = false;
    std::erase_if(pairs_, [&](const Pair& p) {
        if (p.a.get() != &c && p.b.get() != &c) return false;
        if (p.trigger && p.heard) {
            events_.push_back({EventKind::Exit, p.key, p.id, p.a, p.b, {}, {}, p.heard});
            any = true;
        }
        return true;
    });
    // When delivery is already running, its loop re-reads the list size and reaches the exits
    // added here.
    if (any && !delivering_) deliverEvents();
}

BulletWorld::Pair* BulletWorld::findPair(uint64_t key, uint32_t id)
{
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key, [](const Pair& p, uint64_t k) { return p.key < k; });
    // The pointer is good until pairs_ next changes, so callers look it up again after a callback.
    return it != pairs_.end() && it->key == key && it->id == id ? &*it : nullptr;
}

void BulletWorld::deliverEvents()
{
    if (events_.empty()) return;
    delivering_ = true;
    for (size_t i = 0; i < events_.size(); ++i) {
        Event e = events_[i]; // callbacks may add events and grow the list
        deliver(e);
        if (abort_) break;
    }
    events_.clear();
    delivering_ = false;
    abort_ = false;
}

void BulletWorld::deliver(const Event& e)
{
    Collider* a = e.a.get();
    Collider* b = e.b.get();
    if (!a || !b) return;
    if (e.kind == EventKind::Exit) {
        // Only sides still in the world that heard the enter hear the exit.
        if ((e.heard & 1) && live(*a)) tell(*a, *b, e, true);
        if (abort_) return;
        if ((e.heard & 2) && live(*b)) tell(*b, *a, e, false);
        return;
    }
    // The pair may have ended in an earlier callback; the lookup is repeated because callbacks may edit the list.
    Pair* p = findPair(e.key, e.pairId);
    if (!p) return;
    // Bit 1 stands for side a and bit 2 for side b, set before the call so that an exit raised
    // inside it counts. If a's enter callback disables b, heard is 1: a hears the exit, the second
    // lookup fails, and b hears neither.
    if (e.kind == EventKind::Enter) p->heard |= 1;
    tell(*a, *b, e, true);
    if (abort_ || !(p = findPair(e.key, e.pairId))) return;
    if (e.kind == EventKind::Enter) p->heard |= 2;
    tell(*b, *a, e, false);
}

void BulletWorld::tell(Collider& self, Collider& other, const Event& e, bool sideA)
{
    GameObject* targets[2] = {&self.gameObject(), nullptr};
    // A collider on a child object also reports to the object that holds its body.
    if (self.body_ && &self.body_->gameObject() != targets[0]) targets[1] = &self.body_->gameObject();
    Collision col;
    if (e.kind == EventKind::CollisionEnter) {
        col.collider = &other;
        col.point = e.point;
        // The stored normal points towards a, so each side gets one that points towards itself.
        col.normal = sideA ? e.normal : -e.normal;
        Vec3 mine = self.body_ ? self.body_->stepVelocity_ : Vec3{};
        Vec3 theirs = other.body_ ? other.body_->stepVelocity_ : Vec3{};
        col.relativeVelocity = mine - theirs;
    }
    for (GameObject* o : targets) {
        if (!o) continue;
        const auto& comps = o->components();
        size_t n = comps.size(); // behaviours added by a callback hear from the next step on
        for (size_t k = 0; k < n && k < comps.size(); ++k) {
            if (!o->activeInHierarchy()) break;
            Component* comp = comps[k].get();
            if (!comp->isActiveAndEnabled()) continue;
            auto* beh = dynamic_cast<Behaviour*>(comp);
            if (!beh) continue;
            switch (e.kind) {
            case EventKind::Enter:
                BehaviourHooks::triggerEnter(*beh, other);
                break;
            case EventKind::Stay:
                BehaviourHooks::triggerStay(*beh, other);
                break;
            case EventKind::Exit:
                BehaviourHooks::triggerExit(*beh, other);
                break;
            case EventKind::CollisionEnter:
                BehaviourHooks::collisionEnter(*beh, col);
                break;
            }
            if (abort_) return;
        }
    }
}

} // namespace mf
