/*
 * Connects the engine to the BulletWorld that does the work: steps, scene changes, settings and
 * statistics are passed on to impl_. The constructor also registers components that were enabled
 * earlier, and current() finds the running engine's world through a static cache. That cache is a
 * pair, world and engine, which is set and cleared together so that a world is never returned for
 * another engine.
 */
#include "platform/physics/physics_world.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/physics/bullet_world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

namespace mf {

void reportNoPhysicsWorld(const Component& c)
{
    // Remembers the last engine reported, so many components without a world log one error rather
    // than one each. With no current engine and nothing reported yet, it stays silent.
    static const Engine* reported = nullptr;
    if (Engine::current() == reported) return;
    reported = Engine::current();
    logError("physics: ", c.gameObject().path(), " has a ", c.typeName().empty() ? "physics component" : c.typeName(),
             " but the engine has no PhysicsWorld (add it at start-up: engine.addSystem<PhysicsWorld>())");
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<BulletWorld>(*this)), engine_(Engine::current())
{
    if (!engine_) return;
    cached_ = this;
    cachedEngine_ = engine_;
    // Components switched on before the world existed join it now.
    for (auto& o : engine_->scene().objects())
        for (auto& comp : o->components()) {
            if (!comp->isActiveAndEnabled()) continue;
            // The world_ check keeps a component that already joined from being registered twice;
            // world_ is set before the enable call.
            if (auto* c = dynamic_cast<Collider*>(comp.get()); c && !c->world_) {
                c->world_ = this;
                impl_->colliderEnabled(*c);
            } else if (auto* b = dynamic_cast<RigidBody*>(comp.get()); b && !b->world_) {
                b->world_ = this;
                impl_->bodyEnabled(*b);
            }
        }
}

PhysicsWorld::~PhysicsWorld()
{
    // Another world may have taken the cache since; its entry must survive this destructor.
    if (cached_ == this) {
        cached_ = nullptr;
        cachedEngine_ = nullptr;
    }
}

PhysicsWorld* PhysicsWorld::current()
{
    Engine* e = Engine::current();
    if (!e) return nullptr;
    if (cached_ && cachedEngine_ == e) return cached_;
    PhysicsWorld* w = e->system<PhysicsWorld>();
    // A failed lookup is not cached, so a world added later is still found.
    if (w) {
        cached_ = w;
        cachedEngine_ = e;
    }
    return w;
}

void PhysicsWorld::fixedStep() { impl_->step(Time::fixedDeltaTime()); }

void PhysicsWorld::step(float dt) { impl_->step(dt); }

void PhysicsWorld::flush() { impl_->flush(); }

void PhysicsWorld::sceneUnloading(Scene&) { impl_->beginUnload(); }

void PhysicsWorld::sceneLoaded(Scene&) { impl_->endUnload(); }

Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::setGravity(Vec3 g)
{
    impl_->gravity = g;
    // Bullet does not apply gravity to sleeping bodies, so they would stay put under the new
    // value.
    for (RigidBody* b : impl_->bodies) b->wakeUp();
}

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) { impl_->setIgnore(a, b, ignore); }

bool PhysicsWorld::getIgnoreLayerCollision(int a, int b) const { return impl_->ignored(a, b); }

bool PhysicsWorld::queriesHitTriggers() const { return impl_->queriesHitTriggers; }

void PhysicsWorld::setQueriesHitTriggers(bool hit) { impl_->queriesHitTriggers = hit; }

PhysicsWorld::Stats PhysicsWorld::stats() const
{
    Stats s;
    s.worldColliders = impl_->colliders.size();
    s.bodies = impl_->bodies.size();
    s.triggerPairs = impl_->triggerPairCount;
    s.contactPairs = impl_->contactPairCount;
    s.shapesBuilt = impl_->shapes.built();
    s.shapesReused = impl_->shapes.reused();
    s.cachedShapes = impl_->shapes.size();
    // This counter belongs to TriangleMesh and not to this world's impl_.
    s.trianglesBuilt = TriangleMesh::builtTriangles;
    return s;
}

void PhysicsWorld::trimShapeCache() { impl_->shapes.trimUnused(); }

} // namespace mf
