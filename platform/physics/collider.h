#pragma once
// Colliders give an object a shape in the physics world. A collider with no RigidBody on its object or above it is
// static (buildings, streets, mission zones); under a body it is part of that body's shape, together with the
// body's other colliders on its object and below. A trigger blocks nothing: it reports the colliders that overlap
// it to the behaviours of both objects (enter, stay every fixed step, exit). The transform's scale applies.
//
// Shapes are shared: two colliders with the same parameters at the same scale use one physics shape, and shapes
// outlive a scene reload, so rebuilding the city after a reload builds nothing new.

#include <cstdint>
#include <memory>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/physics/aabb.h"

class btCollisionObject;
class btCollisionShape;

namespace mf {

class BulletWorld;
class PhysicsWorld;
class RigidBody;
class ShapeCache;
struct ShapeRequest;

class Collider : public Component {
public:
    ~Collider() override;

    /// A trigger reports overlaps and blocks nothing.
    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);
    /// Offset of the shape from the object's origin, in the object's local space (scaled with it).
    Vec3 center() const { return center_; }
    void setCenter(Vec3 center);
    /// Sliding friction (0 slides freely); a body takes the value of its first solid collider.
    float friction() const { return friction_; }
    void setFriction(float friction);
    /// Restitution, 0 (no bounce) to 1.
    float bounciness() const { return bounciness_; }
    void setBounciness(float bounciness);

    /// World-space box around the shape; a zero box at the object's position when the collider has no shape.
    Aabb bounds() const;
    /// The body this collider is part of, or null for a static collider.
    RigidBody* attachedRigidbody() const;
    /// Whether the collider is in the physics world now (enabled, on an active object, with a shape).
    bool inWorld() const;

protected:
    void onEnable() override;
    void onDisable() override;
    /// Tells the physics world that the shape's parameters changed; it is rebuilt before the next step or query.
    void shapeChanged();

private:
    friend class BulletWorld;
    friend class PhysicsWorld;
    /// The shape for the given scale and use, shared through the cache; null when there is nothing to collide with.
    virtual std::shared_ptr<btCollisionShape> buildShape(ShapeCache& cache, const ShapeRequest& request) const = 0;
    /// The shape's box in the collider's own frame (object pose plus center), for a collider not in the world.
    virtual Aabb localBounds(Vec3 scale) const = 0;

    bool isTrigger_ = false;
    Vec3 center_{};
    float friction_ = 0.5f;
    float bounciness_ = 0;

    // Physics-world bookkeeping.
    PhysicsWorld* world_ = nullptr;
    RigidBody* body_ = nullptr;           ///< the body it is part of (solid) or rides with (trigger)
    btCollisionObject* object_ = nullptr; ///< own world object: static colliders and triggers
    std::shared_ptr<btCollisionShape> shape_;
    Vec3 shapeScale_{1, 1, 1};
    uint64_t stamp_ = 0;
    uint32_t serial_ = 0;
    int layer_ = 0;
    int childIndex_ = -1; ///< index in the body's compound shape
    int worldIndex_ = -1; ///< index in the world's list of colliders with their own object
    bool pending_ = false;
    bool shapeDirty_ = true;
    bool moving_ = false; ///< a static collider that code has moved: rays find it with the moving things
    bool warnedMeshOnBody_ = false;
};

/// A box of `size` (local units) around the center.
class BoxCollider : public Collider {
public:
    Vec3 size() const { return size_; }
    void setSize(Vec3 size);

private:
    std::shared_ptr<btCollisionShape> buildShape(ShapeCache& cache, const ShapeRequest& request) const override;
    Aabb localBounds(Vec3 scale) const override;
    Vec3 size_{1, 1, 1};
};

/// A ball; its radius scales with the largest axis of the transform's scale.
class SphereCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float radius);

private:
    std::shared_ptr<btCollisionShape> buildShape(ShapeCache& cache, const ShapeRequest& request) const override;
    Aabb localBounds(Vec3 scale) const override;
    float radius_ = 0.5f;
};

/// A capsule: `height` is the whole length, end caps included, along axis `direction` (0 X, 1 Y, 2 Z).
class CapsuleCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float radius);
    float height() const { return height_; }
    void setHeight(float height);
    int direction() const { return direction_; }
    void setDirection(int axis);

private:
    std::shared_ptr<btCollisionShape> buildShape(ShapeCache& cache, const ShapeRequest& request) const override;
    Aabb localBounds(Vec3 scale) const override;
    float radius_ = 0.5f;
    float height_ = 2;
    int direction_ = 1;
};

} // namespace mf
