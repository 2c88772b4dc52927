/*
 * Turns collider settings into Bullet shapes and world-space bounds, and keeps the Bullet world
 * told of changes. A collider picks up the current world in onEnable, and from then on its setters
 * store the value and notify that world. The world's queued changes are applied by flush, so the
 * getters that depend on Bullet state flush before reading it. Each concrete collider answers the
 * same scale twice, as a cached shape and as a local box, and the two must agree. The
 * registrations at the end expose the same setters to reflection.
 */
#include "platform/physics/collider.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/physics/bullet_world.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

namespace mf {

namespace {

Vec3 absScale(Vec3 s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }

// `local` already includes the scale, so its corners are only rotated here. Half extents of (1, 1,
// 1) turned 45 degrees about Z reach about 1.41 in x and y, and 1 in z.
Aabb boxAround(const Aabb& local, const Transform& t, Vec3 center)
{
    // The collider's own frame: the object's pose with the scaled center as origin.
    Quat q = t.rotation();
    // The center takes the signed scale, so mirroring moves it to the other side: 1 at scale -2
    // lands at -2.
    Vec3 origin = t.position() + q * scale(center, t.lossyScale());
    Vec3 c = local.center(), h = local.extents();
    Vec3 wc = origin + q * c;
    Aabb out{wc, wc};
    // The three low bits of i pick the signs: i = 5 is +x, -y, +z.
    for (int i = 0; i < 8; ++i)
        out.encapsulate(wc + q * Vec3{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z});
    return out;
}

} // namespace

Collider::~Collider()
{
    // The world keeps raw pointers to colliders, so it must hear of this first. The derived part
    // is already gone here, so buildShape can no longer be used.
    if (world_) world_->bullet().colliderDestroyed(*this);
}

void Collider::onEnable()
{
    PhysicsWorld* w = PhysicsWorld::current();
    if (!w) {
        reportNoPhysicsWorld(*this);
        return;
    }
    world_ = w;
    w->bullet().colliderEnabled(*this);
}

void Collider::onDisable()
{
    // world_ stays set, so later setters and the destructor still reach the world.
    if (world_) world_->bullet().colliderDisabled(*this);
}

void Collider::shapeChanged()
{
    // Set before the notification, and only here: trigger, center and surface changes leave the
    // shape as it is.
    shapeDirty_ = true;
    if (world_) world_->bullet().colliderChanged(*this);
}

void Collider::setTrigger(bool trigger)
{
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    if (world_) world_->bullet().colliderChanged(*this);
}

void Collider::setCenter(Vec3 center)
{
    if (center_ == center) return;
    center_ = center;
    // Only the pose changes for a collider of its own; a body's compound is rebuilt.
    if (world_) world_->bullet().colliderChanged(*this);
}

void Collider::setFriction(float friction)
{
    // Negative values become 0, and there is no upper limit.
    friction_ = std::max(friction, 0.0f);
    if (world_) world_->bullet().colliderChanged(*this);
}

void Collider::setBounciness(float bounciness)
{
    bounciness_ = std::clamp(bounciness, 0.0f, 1.0f);
    if (world_) world_->bullet().colliderChanged(*this);
}

Aabb Collider::bounds() const
{
    if (world_) world_->bullet().flush();
    const Transform& t = transform();
    // The shape has the scale built in, so the pose carries only rotation and position. Without a
    // shape in the world, as when never enabled, the box comes from the fields.
    if (shape_ && world_ && inWorld()) {
        Quat q = t.rotation();
        btTransform pose = poseBt(t.position() + q * scale(center_, t.lossyScale()), q);
        btVector3 lo, hi;
        shape_->getAabb(pose, lo, hi);
        return {fromBt(lo), fromBt(hi)};
    }
    return boxAround(localBounds(absScale(t.lossyScale())), t, center_);
}

RigidBody* Collider::attachedRigidbody() const
{
    // Flushing can change body_, so it comes before the read.
    if (world_) world_->bullet().flush();
    return body_;
}

bool Collider::inWorld() const
{
    if (world_) world_->bullet().flush();
    // Present either as its own object or as a child of the body's compound; a body alone is not
    // enough while childIndex_ is negative.
    return world_ && (object_ || (body_ && childIndex_ >= 0));
}

// ---------------------------------------------------------------------------------------------------------

void BoxCollider::setSize(Vec3 size)
{
    if (size_ == size) return;
    size_ = size;
    shapeChanged();
}

std::shared_ptr<btCollisionShape> BoxCollider::buildShape(ShapeCache& cache, const ShapeRequest& r) const
{
    // Bullet boxes take half extents: size (2, 4, 6) at scale (1, -2, 1) gives (1, 4, 3).
    return cache.box(scale(absScale(size_), absScale(r.scale)) * 0.5f);
}

Aabb BoxCollider::localBounds(Vec3 s) const { return Aabb::fromCenterSize({}, scale(absScale(size_), s)); }

void SphereCollider::setRadius(float radius)
{
    if (radius_ == radius) return;
    radius_ = radius;
    shapeChanged();
}

std::shared_ptr<btCollisionShape> SphereCollider::buildShape(ShapeCache& cache, const ShapeRequest& r) const
{
    Vec3 s = absScale(r.scale);
    // A sphere can't be stretched, so the largest axis wins: radius 0.5 at scale (1, 3, 2) gives
    // 1.5.
    return cache.sphere(std::fabs(radius_) * std::max({s.x, s.y, s.z}));
}

Aabb SphereCollider::localBounds(Vec3 s) const
{
    float r = std::fabs(radius_) * std::max({s.x, s.y, s.z});
    return {{-r, -r, -r}, {r, r, r}};
}

void CapsuleCollider::setRadius(float radius)
{
    if (radius_ == radius) return;
    radius_ = radius;
    shapeChanged();
}

void CapsuleCollider::setHeight(float height)
{
    if (height_ == height) return;
    height_ = height;
    shapeChanged();
}

void CapsuleCollider::setDirection(int axis)
{
    // Clamped before the comparison, so passing 7 when the axis is already 2 changes nothing.
    axis = std::clamp(axis, 0, 2);
    if (direction_ == axis) return;
    direction_ = axis;
    shapeChanged();
}

namespace {
// Radius and whole length of a capsule under a scale: the radius follows the larger of the two cross axes.
void scaledCapsule(float radius, float height, int axis, Vec3 s, float& r, float& length)
{
    float along = s[axis];
    float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    r = std::fabs(radius) * across;
    // Never shorter than its two caps. Radius 0.5, height 2 along Y at scale (1, 3, 2) gives r = 2
    // * 0.5 = 1 and length 6; height 0 would give length 2, a sphere.
    length = std::max(std::fabs(height) * along, 2 * r);
}
} // namespace

std::shared_ptr<btCollisionShape> CapsuleCollider::buildShape(ShapeCache& cache, const ShapeRequest& req) const
{
    float r, length;
    scaledCapsule(radius_, height_, direction_, absScale(req.scale), r, length);
    // The cache wants the length between cap centres, which scaledCapsule keeps from going
    // negative.
    return cache.capsule(r, length - 2 * r, direction_);
}

Aabb CapsuleCollider::localBounds(Vec3 s) const
{
    float r, length;
    scaledCapsule(radius_, height_, direction_, s, r, length);
    Vec3 h{r, r, r};
    h[direction_] = length * 0.5f;
    return {-h, h};
}

// ---------------------------------------------------------------------------------------------------------

MF_REGISTER(Collider)
{
    t.abstract();
    // Writes go through the setters, so reflected values are clamped and reported like any other
    // change.
    t.property<bool>(
        "isTrigger", [](const Collider& c) { return c.isTrigger(); },
        [](Collider& c, const bool& v) { c.setTrigger(v); });
    t.property<Vec3>(
        "center", [](const Collider& c) { return c.center(); }, [](Collider& c, const Vec3& v) { c.setCenter(v); });
    t.property<float>(
        "friction", [](const Collider& c) { return c.friction(); },
        [](Collider& c, const float& v) { c.setFriction(v); });
    t.property<float>(
        "bounciness", [](const Collider& c) { return c.bounciness(); },
        [](Collider& c, const float& v) { c.setBounciness(v); });
    t.method("setTrigger", &Collider::setTrigger);
    t.method("setCenter", &Collider::setCenter);
}

MF_REGISTER(BoxCollider)
{
    t.base<Collider>();
    t.property<Vec3>(
        "size", [](const BoxCollider& c) { return c.size(); }, [](BoxCollider& c, const Vec3& v) { c.setSize(v); });
    t.method("setSize", &BoxCollider::setSize);
}

MF_REGISTER(SphereCollider)
{
    t.base<Collider>();
    t.property<float>(
        "radius", [](const SphereCollider& c) { return c.radius(); },
        [](SphereCollider& c, const float& v) { c.setRadius(v); });
    t.method("setRadius", &SphereCollider::setRadius);
}

MF_REGISTER(CapsuleCollider)
{
    t.base<Collider>();
    t.property<float>(
        "radius", [](const CapsuleCollider& c) { return c.radius(); },
        [](CapsuleCollider& c, const float& v) { c.setRadius(v); });
    t.property<float>(
        "height", [](const CapsuleCollider& c) { return c.height(); },
        [](CapsuleCollider& c, const float& v) { c.setHeight(v); });
    t.property<int>(
        "direction", [](const CapsuleCollider& c) { return c.direction(); },
        [](CapsuleCollider& c, const int& v) { c.setDirection(v); });
    t.method("setRadius", &CapsuleCollider::setRadius);
    t.method("setHeight", &CapsuleCollider::setHeight);
}

} // namespace mf
