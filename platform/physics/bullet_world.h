#pragma once
// Inside the physics module only: the Bullet side of the physics world. Game code uses physics.h,
// physics_world.h, rigid_body.h and the collider headers.

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/layer_mask.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/physics/aabb.h"
#include "platform/physics/collision_mesh.h"
#include "platform/physics/query_tree.h"

namespace mf {

class Behaviour;
class Collider;
class Component;
class GameObject;
class PhysicsWorld;
class RigidBody;
struct RaycastHit;

/// Says once per engine that a physics component found no PhysicsWorld to join.
void reportNoPhysicsWorld(const Component& c);

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 fromBt(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
inline Quat fromBt(const btQuaternion& q) { return {float(q.x()), float(q.y()), float(q.z()), float(q.w())}; }
inline btTransform poseBt(Vec3 p, const Quat& q) { return btTransform(toBt(q), toBt(p)); }

/// What a collider's shape is built for.
struct ShapeRequest {
    Vec3 scale{1, 1, 1};
    bool dynamicBody = false; ///< part of a moving body: concave parts are left out
};

/// Triangles with their Bullet mesh and tree; vertex and index arrays stay put for Bullet to read.
struct TriangleMesh {
    std::vector<float> vertices; ///< x, y, z per vertex
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
    /// Builds the Bullet side from the arrays.
    void build();
    /// Triangles whose tree was built since start, over every mesh.
    static inline size_t builtTriangles = 0;
};

/// Bullet shapes shared by parameters. Shapes stay cached across scene loads; colliders hold them by shared
/// pointer, so an entry is free to drop once only the cache holds it.
class ShapeCache {
public:
    using Shape = std::shared_ptr<btCollisionShape>;
    struct Part {
        const btCollisionShape* shape;
        btTransform local;
    };

    Shape box(Vec3 halfExtents);
    Shape sphere(float radius);
    /// `cylinder` is the length between the cap centres; `axis` 0 X, 1 Y, 2 Z.
    Shape capsule(float radius, float cylinder, int axis);
    /// A triangle mesh at a scale; the tree of `mesh` is built once and shared by every scale.
    Shape triangles(const std::shared_ptr<TriangleMesh>& mesh, Vec3 scale);
    /// The triangle mesh for inline data, found by content, so a reload finds the one built before.
    std::shared_ptr<TriangleMesh> meshFor(const std::vector<Vec3>& vertices, const std::vector<int>& triangles);
    /// A compound of cached parts; `keep` are the shapes the parts point at (held as long as the compound).
    Shape compound(const std::vector<Part>& parts, const std::vector<Shape>& keep);

    /// A scene load finished: drops entries that no collider used in this load or the one before.
    void nextLoad();
    /// Drops every entry only the cache holds.
    void trimUnused();

    size_t built() const { return built_; }
    size_t reused() const { return reused_; }
    size_t size() const { return entries_.size() + meshes_.size(); }

private:
    struct Entry {
        std::vector<uint32_t> words;
        Shape shape;
        uint64_t lastUse = 0;
    };
    struct MeshEntry {
        std::shared_ptr<TriangleMesh> mesh;
        uint64_t lastUse = 0;
    };
    Shape find(uint64_t hash);
    Shape insert(uint64_t hash, Shape shape);
    void afterInsert();

    std::unordered_multimap<uint64_t, Entry> entries_;
    std::unordered_multimap<uint64_t, MeshEntry> meshes_;
    std::vector<uint32_t> words_; ///< key being looked up
    uint64_t load_ = 1;
    size_t built_ = 0, reused_ = 0;
    size_t trimAt_ = 4096;
};

/// What a query lets through.
struct QueryFilter {
    LayerMask mask = LayerMask::all();
    bool hitTriggers = false;
    const GameObject* ignore = nullptr;
    bool accepts(const Collider& c) const;
};

/// The Bullet world of a PhysicsWorld and the bookkeeping between it and the components.
class BulletWorld final : public btOverlapFilterCallback {
public:
    explicit BulletWorld(PhysicsWorld& owner);
    ~BulletWorld() override;

    // Component notifications.
    void colliderEnabled(Collider& c);
    void colliderDisabled(Collider& c);
    void colliderChanged(Collider& c);
    void colliderDestroyed(Collider& c);
    void bodyEnabled(RigidBody& b);
    void bodyDisabled(RigidBody& b);
    void bodyDestroyed(RigidBody& b);
    /// Kinematic flag, mass or constraints changed on a body in the world.
    void bodyChanged(RigidBody& b);

    void flush();
    void step(float dt);
    void beginUnload();
    void endUnload();

    // Queries (flush first).
    bool raycast(Vec3 origin, Vec3 dir, float maxDistance, const QueryFilter& f, RaycastHit* hit);
    int raycastAll(Vec3 origin, Vec3 dir, float maxDistance, const QueryFilter& f, std::vector<RaycastHit>& out);
    bool sweep(const btConvexShape& shape, const btTransform& from, Vec3 dir, float maxDistance, const QueryFilter& f,
               RaycastHit* hit);
    int overlap(const btCollisionShape& shape, const btTransform& pose, const QueryFilter& f,
                std::vector<Collider*>* out);

    /// The ray trees of static colliders and of moving things (bodies and the triggers riding them), current.
    const QueryTree& staticTree();
    const QueryTree& moverTree();

    void setIgnore(int a, int b, bool ignore);
    bool ignored(int a, int b) const { return (ignore_[a & 31] >> (b & 31)) & 1u; }

    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

    /// The collider a Bullet object and compound child index stand for (null for a body without solids).
    static Collider* colliderOf(const btCollisionObject* o, int childIndex);
    /// Whether a Bullet object can yield a collider the filter accepts (the per-collider check comes after).
    static bool mayAccept(const btCollisionObject* o, const QueryFilter& f);

    PhysicsWorld& owner;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    ShapeCache shapes;

    std::vector<Collider*> colliders; ///< colliders with their own world object
    std::vector<RigidBody*> bodies;   ///< bodies in the world, parents before children
    Vec3 gravity{0, -9.81f, 0};
    bool queriesHitTriggers = false;
    size_t triggerPairCount = 0, contactPairCount = 0;

    /// What a Bullet object's user pointer is: a Collider with its own object, or a RigidBody's compound.
    enum class Kind : int { Collider = 1, Body = 2 };

private:
    struct Pair {
        uint64_t key;
        Ref<Collider> a, b;
        uint32_t id;
        bool trigger;
        uint8_t heard = 0; ///< bit 0: side a heard the enter, bit 1: side b
    };
    struct Contact {
        uint64_t key;
        Collider* a;
        Collider* b;
        bool trigger;
        Vec3 point, normal; ///< normal towards a
    };
    enum class EventKind : uint8_t { Exit, Enter, CollisionEnter, Stay };
    struct Event {
        EventKind kind;
        uint64_t key;
        uint32_t pairId;
        Ref<Collider> a, b;
        Vec3 point, normal;
        uint8_t heard = 3; ///< for an exit: the sides that heard the enter
    };

    static uint64_t pairKey(const Collider& a, const Collider& b);
    static RigidBody* liveBodyAbove(const Collider& c);
    static bool live(const Collider& c);
    btTransform colliderPose(const Collider& c) const;
    void placeCollider(Collider& c);
    void detachCollider(Collider& c);
    void addObject(Collider& c);
    void removeObject(Collider& c);
    void createBody(RigidBody& b);
    void rebuildBody(RigidBody& b);
    void removeBodyFromWorld(RigidBody& b);
    void applyBodyMode(RigidBody& b);
    void addBodyToWorld(RigidBody& b);
    void destroyBulletBody(RigidBody& b);
    void claimColliders(RigidBody& b);
    void wakeAround(const btCollisionObject& o);
    void readdLayers(int a, int b);
    void sortBodies();

    void syncBeforeStep(float dt);
    void syncAfterStep();
    void gatherContacts();
    void endPairsOf(const Collider& c);
    void deliverEvents();
    void deliver(const Event& e);
    Pair* findPair(uint64_t key, uint32_t id);
    void tell(Collider& self, Collider& other, const Event& e, bool sideA);

    std::vector<Collider*> pendingColliders_;
    std::vector<RigidBody*> pendingBodies_;
    bool dirty_ = false;
    bool bodiesUnsorted_ = false;
    int balancedLeaves_ = 0; ///< static-tree size at its last rebuild
    QueryTree staticTree_, moverTree_;
    bool staticTreeDirty_ = true, moverTreeDirty_ = true;
    std::vector<QueryTree::Leaf> treeLeaves_;
    uint32_t ignore_[32] = {};
    uint32_t nextSerial_ = 1;
    uint32_t nextPairId_ = 1;
    bool unloading_ = false;
    bool delivering_ = false;
    bool abort_ = false;
    std::vector<Pair> pairs_, nextPairs_;
    std::vector<Contact> contacts_;
    std::vector<Event> events_;
    std::vector<Collider*> scratch_;
    std::unique_ptr<btSphereShape> tinySphere_;
};

} // namespace mf
