/*
 * Forwards the static Physics calls to whichever physics world is current. Queries look up its
 * Bullet side through bullet(), pack mask, trigger choice and ignored object into a QueryFilter,
 * and pass on a ray or a temporary shape. Gravity and layer settings go to the PhysicsWorld
 * itself. With no current world nothing fails: queries report no hit, getters return a default and
 * setters do nothing. The hit and contact structs also find their object, transform and body here,
 * through the collider reference they hold.
 */
#include "platform/physics/physics.h"

#include "platform/core/game_object.h"
#include "platform/physics/bullet_world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

namespace mf {

namespace {

// Looked up again on each call and not stored, so a query follows a change of the current world.
BulletWorld* bullet()
{
    PhysicsWorld* w = PhysicsWorld::current();
    return w ? &w->bullet() : nullptr;
}

// Settles the three-way trigger choice into one bool: Collide gives true, Ignore gives false, and
// UseGlobal takes the world's current flag. It needs a world reference, so callers must test their
// pointer first.
QueryFilter filterOf(LayerMask mask, QueryTriggers triggers, const GameObject* ignore, const BulletWorld& w)
{
    bool hit = triggers == QueryTriggers::Collide || (triggers == QueryTriggers::UseGlobal && w.queriesHitTriggers);
    return QueryFilter{mask, hit, ignore};
}

} // namespace

// The collider may have been freed since the cast, so a stored hit can return null here later even
// though it was valid when made.
GameObject* RaycastHit::gameObject() const
{
    Collider* c = collider.get();
    return c ? &c->gameObject() : nullptr;
}

Transform* RaycastHit::transform() const
{
    Collider* c = collider.get();
    return c ? &c->transform() : nullptr;
}

// Null has two meanings: the collider is gone, or it is static and belongs to no body.
RigidBody* RaycastHit::rigidbody() const
{
    Collider* c = collider.get();
    return c ? c->attachedRigidbody() : nullptr;
}

GameObject* Collision::gameObject() const
{
    Collider* c = collider.get();
    return c ? &c->gameObject() : nullptr;
}

Transform* Collision::transform() const
{
    Collider* c = collider.get();
    return c ? &c->transform() : nullptr;
}

RigidBody* Collision::rigidbody() const
{
    Collider* c = collider.get();
    return c ? c->attachedRigidbody() : nullptr;
}

// The && matters for more than the result: filterOf dereferences w, and is evaluated only once w
// is known to be non-null. Without a world, hit is left untouched.
bool Physics::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                      QueryTriggers triggers, const GameObject* ignore)
{
    BulletWorld* w = bullet();
    return w && w->raycast(origin, direction, maxDistance, filterOf(mask, triggers, ignore, *w), &hit);
}

// Passes null in place of a hit record, since only the yes or no is wanted.
bool Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, QueryTriggers triggers,
                      const GameObject* ignore)
{
    BulletWorld* w = bullet();
    return w && w->raycast(origin, direction, maxDistance, filterOf(mask, triggers, ignore, *w), nullptr);
}

// With no world it returns 0 and leaves hits as the caller passed it, so go by the returned count
// and not by the vector's size.
int Physics::raycastAll(Vec3 origin, Vec3 direction, std::vector<RaycastHit>& hits, float maxDistance, LayerMask mask,
                        QueryTriggers triggers, const GameObject* ignore)
{
    BulletWorld* w = bullet();
    return w ? w->raycastAll(origin, direction, maxDistance, filterOf(mask, triggers, ignore, *w), hits) : 0;
}

// A ray whose length limit is the segment's own length. From (0, 0, 0) to (0, 0, 5) the direction
// is (0, 0, 5) and the limit 5; the direction need not be normalised, so the limit is still in
// world units.
bool Physics::linecast(Vec3 start, Vec3 end, RaycastHit& hit, LayerMask mask, QueryTriggers triggers,
                       const GameObject* ignore)
{
    return raycast(start, end - start, hit, (end - start).length(), mask, triggers, ignore);
}

bool Physics::linecast(Vec3 start, Vec3 end, LayerMask mask, QueryTriggers triggers, const GameObject* ignore)
{
    return raycast(start, end - start, (end - start).length(), mask, triggers, ignore);
}

// The ball lives on the stack for this one call and never joins the world. A negative radius
// counts as its absolute value, and a tiny or zero one is raised to 0.0001 so the shape never
// becomes degenerate.
bool Physics::sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                         QueryTriggers triggers, const GameObject* ignore)
{
    BulletWorld* w = bullet();
    if (!w) return false;
    btSphereShape ball(std::max(std::fabs(radius), 1e-4f));
    return w->sweep(ball, poseBt(origin, Quat{}), direction, maxDistance, filterOf(mask, triggers, ignore, *w), &hit);
}

bool Physics::capsuleCast(Vec3 point1, Vec3 point2, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                          LayerMask mask, QueryTriggers triggers, const GameObject* ignore)
{
    BulletWorld* w = bullet();
    if (!w) return false;
    radius = std::max(std::fabs(radius), 1e-4f);
    Vec3 axis = point2 - point1;
    float length = axis.length();
    QueryFilter f = filterOf(mask, triggers, ignore, *w);
    // With both cap centres in practically the same place the capsule is just a ball. Handling
    // that here also keeps axis / length below from dividing by zero.
    if (length < 1e-5f) {
        btSphereShape ball(radius);
        return w->sweep(ball, poseBt(point1, Quat{}), direction, maxDistance, f, &hit);
    }
    // Bullet's capsule height is the distance between the cap centres, without the caps, so length
    // fits as it is. For points (0, 0, 0) and (0, 2, 0) with radius 0.5, the height is 2, the
    // whole capsule is 3 long and its centre is (0, 1, 0).
    btCapsuleShape capsule(radius, length); // along its Y axis, turned onto the segment
    Quat turn = Quat::fromToRotation(Vec3::up(), axis / length);
    return w->sweep(capsule, poseBt((point1 + point2) * 0.5f, turn), direction, maxDistance, f, &hit);
}

int Physics::overlapSphere(Vec3 center, float radius, std::vector<Collider*>& out, LayerMask mask,
                           QueryTriggers triggers, const GameObject* ignore)
{
    BulletWorld* w = bullet();
    if (!w) return 0;
    btSphereShape ball(std::max(std::fabs(radius), 1e-4f));
    return w->overlap(ball, poseBt(center, Quat{}), filterOf(mask, triggers, ignore, *w), &out);
}

int Physics::overlapBox(Vec3 center, Vec3 halfExtents, const Quat& rotation, std::vector<Collider*>& out,
                        LayerMask mask, QueryTriggers triggers, const GameObject* ignore)
{
    BulletWorld* w = bullet();
    if (!w) return 0;
    // Each half extent is treated on its own, so a flat box with one zero side still has a little
    // thickness to test with.
    Vec3 h{std::max(std::fabs(halfExtents.x), 1e-4f), std::max(std::fabs(halfExtents.y), 1e-4f),
           std::max(std::fabs(halfExtents.z), 1e-4f)};
    btBoxShape box(toBt(h));
    // Bullet's collision margin lies inside a box, so it must stay small next to the thinnest
    // side. A smallest half extent of 0.1 gives a margin of 0.02; from 0.2 upwards it stays at
    // 0.04.
    box.setMargin(std::min(0.04f, 0.2f * std::min({h.x, h.y, h.z})));
    return w->overlap(box, poseBt(center, rotation), filterOf(mask, triggers, ignore, *w), &out);
}

// The same test as overlapSphere, but with no output list: only the count matters.
bool Physics::checkSphere(Vec3 center, float radius, LayerMask mask, QueryTriggers triggers, const GameObject* ignore)
{
    BulletWorld* w = bullet();
    if (!w) return false;
    btSphereShape ball(std::max(std::fabs(radius), 1e-4f));
    return w->overlap(ball, poseBt(center, Quat{}), filterOf(mask, triggers, ignore, *w), nullptr) > 0;
}

// Returns the usual starting value when there is no world, so callers can use the result without a
// check.
Vec3 Physics::gravity()
{
    PhysicsWorld* w = PhysicsWorld::current();
    return w ? w->gravity() : Vec3{0, -9.81f, 0};
}

// Without a current world the value is dropped, not remembered for a world made later; the other
// setters below behave the same way.
void Physics::setGravity(Vec3 g)
{
    if (PhysicsWorld* w = PhysicsWorld::current()) w->setGravity(g);
}

void Physics::ignoreLayerCollision(int a, int b, bool ignore)
{
    if (PhysicsWorld* w = PhysicsWorld::current()) w->ignoreLayerCollision(a, b, ignore);
}

// False can mean that the layers do collide or that there is no world to ask.
bool Physics::getIgnoreLayerCollision(int a, int b)
{
    PhysicsWorld* w = PhysicsWorld::current();
    return w && w->getIgnoreLayerCollision(a, b);
}

bool Physics::queriesHitTriggers()
{
    PhysicsWorld* w = PhysicsWorld::current();
    return w && w->queriesHitTriggers();
}

void Physics::setQueriesHitTriggers(bool hit)
{
    if (PhysicsWorld* w = PhysicsWorld::current()) w->setQueriesHitTriggers(hit);
}

} // namespace mf
