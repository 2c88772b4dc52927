#pragma once
// The game's door to the physics world: ray, line, sphere and capsule casts, overlap tests, gravity and the layer
// collision matrix. Every query takes a layer mask, whether triggers count (by default they do not), and an
// object to leave out together with everything below it (the caster's own colliders).
//
//     RaycastHit hit;
//     if (Physics::raycast(origin, -up, hit, groundedDistance, groundLayers, QueryTriggers::Ignore, &gameObject()))
//         groundHit = hit;

#include <limits>
#include <vector>

#include "platform/core/layer_mask.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace mf {

class Collider;
class GameObject;
class RigidBody;
class Transform;

/// Whether a query reports trigger colliders.
enum class QueryTriggers : int32_t {
    UseGlobal = 0, ///< as Physics::queriesHitTriggers() says (false unless changed)
    Ignore = 1,
    Collide = 2,
};

/// What a cast hit. The collider reference reads null once the collider is freed.
struct RaycastHit {
    Ref<Collider> collider;
    Vec3 point{};
    Vec3 normal{};
    /// Along the cast direction, from the origin to where the ray (or the swept shape) first touched.
    float distance = 0;

    GameObject* gameObject() const;
    Transform* transform() const;
    /// The body the hit collider is part of, or null.
    RigidBody* rigidbody() const;
};

/// A solid contact that began in the last physics step, as one side sees it.
struct Collision {
    /// The other side's collider.
    Ref<Collider> collider;
    /// A point of the contact, world space.
    Vec3 point{};
    /// The contact normal, pointing from the other side towards this one.
    Vec3 normal{};
    /// This side's velocity minus the other side's, going into the step.
    Vec3 relativeVelocity{};

    GameObject* gameObject() const;
    Transform* transform() const;
    RigidBody* rigidbody() const;
};

class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    /// Closest hit along the ray; `direction` need not be normalised.
    static bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        LayerMask mask = LayerMask::all(), QueryTriggers triggers = QueryTriggers::UseGlobal,
                        const GameObject* ignore = nullptr);
    /// Whether anything is hit.
    static bool raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity, LayerMask mask = LayerMask::all(),
                        QueryTriggers triggers = QueryTriggers::UseGlobal, const GameObject* ignore = nullptr);
    /// Every collider along the ray (its first hit each), nearest first; returns how many.
    static int raycastAll(Vec3 origin, Vec3 direction, std::vector<RaycastHit>& hits, float maxDistance = kInfinity,
                          LayerMask mask = LayerMask::all(), QueryTriggers triggers = QueryTriggers::UseGlobal,
                          const GameObject* ignore = nullptr);
    /// Closest hit on the segment from `start` to `end`.
    static bool linecast(Vec3 start, Vec3 end, RaycastHit& hit, LayerMask mask = LayerMask::all(),
                         QueryTriggers triggers = QueryTriggers::UseGlobal, const GameObject* ignore = nullptr);
    static bool linecast(Vec3 start, Vec3 end, LayerMask mask = LayerMask::all(),
                         QueryTriggers triggers = QueryTriggers::UseGlobal, const GameObject* ignore = nullptr);
    // Shape casts (sphere, capsule): a shape that already touches a collider where it starts hits it at distance 0.
    /// Sweeps a ball of `radius` from `origin` along `direction`.
    static bool sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                           LayerMask mask = LayerMask::all(), QueryTriggers triggers = QueryTriggers::UseGlobal,
                           const GameObject* ignore = nullptr);
    /// Sweeps the capsule whose cap centres are `point1` and `point2` along `direction`.
    static bool capsuleCast(Vec3 point1, Vec3 point2, float radius, Vec3 direction, RaycastHit& hit,
                            float maxDistance = kInfinity, LayerMask mask = LayerMask::all(),
                            QueryTriggers triggers = QueryTriggers::UseGlobal, const GameObject* ignore = nullptr);
    /// Colliders touching or inside the ball (each once, in no promised order); returns how many were added.
    static int overlapSphere(Vec3 center, float radius, std::vector<Collider*>& out, LayerMask mask = LayerMask::all(),
                             QueryTriggers triggers = QueryTriggers::UseGlobal, const GameObject* ignore = nullptr);
    /// Colliders touching or inside the box of half size `halfExtents` turned by `rotation`.
    static int overlapBox(Vec3 center, Vec3 halfExtents, const Quat& rotation, std::vector<Collider*>& out,
                          LayerMask mask = LayerMask::all(), QueryTriggers triggers = QueryTriggers::UseGlobal,
                          const GameObject* ignore = nullptr);
    static bool checkSphere(Vec3 center, float radius, LayerMask mask = LayerMask::all(),
                            QueryTriggers triggers = QueryTriggers::UseGlobal, const GameObject* ignore = nullptr);

    /// World gravity, (0, -9.81, 0) at start.
    static Vec3 gravity();
    static void setGravity(Vec3 g);
    /// Makes colliders on layers `a` and `b` pass through each other and never trigger each other (`a` may equal
    /// `b`); takes effect for overlapping pairs too, which then end.
    static void ignoreLayerCollision(int a, int b, bool ignore = true);
    static bool getIgnoreLayerCollision(int a, int b);
    /// What QueryTriggers::UseGlobal means.
    static bool queriesHitTriggers();
    static void setQueriesHitTriggers(bool hit);
};

} // namespace mf
