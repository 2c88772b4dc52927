#pragma once
// The physics world of an engine (on Bullet). Each fixed step it pushes the poses of kinematic bodies and of
// anything code moved into the simulation, runs one simulation step of Time::fixedDeltaTime(), writes the poses of
// dynamic bodies back to their transforms, then reports trigger and collision contacts to behaviours:
//
//   - Trigger contacts: a pair counts when at least one side is a trigger and at least one side belongs to a body
//     (kinematic ones count). Each fixed step, in this order: exits, then enters, then stays (a pair that began
//     this step gets its enter and then its first stay); within each group, pairs in the order their colliders
//     were first put in the world. Every behaviour on the collider's object, and on its body's object when that
//     is another, hears about it with the other side's collider, enabled or not, as long as its object is active.
//   - A collider that leaves the world while in a pair (disabled, its object deactivated or destroyed) ends the
//     pair at once: the side still in the world hears the exit, the side that left hears nothing.
//   - Collision enter: a solid contact that began, between a dynamic body and anything solid.
//   - Layers whose collision is ignored neither block nor trigger each other.
// Callbacks may destroy, deactivate, create or move anything.
//
// Add it to the engine at start-up (after the animation system, so graphs that drive physics run first):
//     engine.addSystem<PhysicsWorld>();

#include <cstddef>
#include <memory>

#include "platform/core/engine.h"
#include "platform/core/math.h"

namespace mf {

class BulletWorld;

class PhysicsWorld final : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The physics world of the running engine, or null.
    static PhysicsWorld* current();

    void fixedStep() override;
    void sceneUnloading(Scene& scene) override;
    void sceneLoaded(Scene& scene) override;

    /// One step of `dt` seconds: sync, simulate, write poses back, report contacts (fixedStep with the fixed step).
    void step(float dt);
    /// Applies pending changes now (colliders and bodies switched on, shapes edited); steps and queries do it first.
    void flush();

    Vec3 gravity() const;
    void setGravity(Vec3 g);
    void ignoreLayerCollision(int a, int b, bool ignore);
    bool getIgnoreLayerCollision(int a, int b) const;
    bool queriesHitTriggers() const;
    void setQueriesHitTriggers(bool hit);

    struct Stats {
        size_t worldColliders = 0; ///< colliders with their own world object (static ones and triggers)
        size_t bodies = 0;
        size_t triggerPairs = 0; ///< trigger pairs overlapping after the last step
        size_t contactPairs = 0; ///< solid pairs touching after the last step
        size_t shapesBuilt = 0;  ///< shapes created since start (each one a cache miss)
        size_t shapesReused = 0; ///< shape requests served from the cache
        size_t cachedShapes = 0;
        size_t trianglesBuilt = 0; ///< triangles whose tree was built since start
    };
    Stats stats() const;
    /// Drops cached shapes no collider uses (a load also drops those unused for two loads in a row).
    void trimShapeCache();

    BulletWorld& bullet() { return *impl_; }

private:
    std::unique_ptr<BulletWorld> impl_;
    Engine* engine_ = nullptr;
    static inline PhysicsWorld* cached_ = nullptr;
    static inline Engine* cachedEngine_ = nullptr;
};

} // namespace mf
