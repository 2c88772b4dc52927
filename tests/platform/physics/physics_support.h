/*
 * Gives physics tests a world to fill and probes that record what it reports. PhysicsWorldTest
 * adds the physics system to a World's engine and offers helpers that create objects in its scene,
 * then hang colliders and bodies on them; steps() runs the frames that find contacts, and the
 * callbacks reach the ContactProbe components on the objects involved. A probe first writes to a
 * Journal it borrows, so several probes sharing one leave a single ordered list, and then runs an
 * optional hook supplied by the test.
 */
#pragma once
// A small physics world for tests: an engine with a PhysicsWorld, one fixed step (0.02 s) per frame, and a
// behaviour that journals the contacts it hears as "<object>.<event>:<other object>".

#include <functional>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/physics/collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "support/harness.h"
#include "support/recorder.h"

namespace mftest {

class ContactProbe : public mf::Behaviour {
public:
    Journal* journal = nullptr;
    bool withStays = true;
    std::function<void(ContactProbe&, mf::Collider&)> onEnter, onStay, onExit;
    std::function<void(ContactProbe&, const mf::Collision&)> onCollision;
    std::vector<mf::Collision> collisions;

    ContactProbe() = default;
    explicit ContactProbe(Journal* j, bool stays = true) : journal(j), withStays(stays) {}

protected:
    void note(const char* what, mf::Collider& other)
    {
        // The left name is the object the probe sits on and the right one the touched collider's
        // object, so a probe on a body whose collider is on a child logs the body's name.
        if (journal) journal->add(gameObject().name() + "." + what + ":" + other.gameObject().name());
    }
    void onTriggerEnter(mf::Collider& other) override
    {
        note("enter", other);
        if (onEnter) onEnter(*this, other);
    }
    void onTriggerStay(mf::Collider& other) override
    {
        // The flag silences the journal line alone; onStay still runs.
        if (withStays) note("stay", other);
        if (onStay) onStay(*this, other);
    }
    void onTriggerExit(mf::Collider& other) override
    {
        note("exit", other);
        if (onExit) onExit(*this, other);
    }
    void onCollisionEnter(const mf::Collision& c) override
    {
        collisions.push_back(c);
        if (journal) journal->add(gameObject().name() + ".hit:" + (c.gameObject() ? c.gameObject()->name() : "?"));
        if (onCollision) onCollision(*this, c);
    }
};

struct PhysicsWorldTest {
    // Declared before physics, since members are initialised in that order and the reference comes
    // from this world's engine.
    World world{0.02};
    mf::PhysicsWorld& physics;

    PhysicsWorldTest() : physics(world.engine().addSystem<mf::PhysicsWorld>()) {}

    mf::Scene& scene() { return world.scene(); }
    void steps(int n) { world.frames(n); }

    mf::GameObject* object(const std::string& name, mf::Vec3 position = {}, mf::GameObject* parent = nullptr,
                           int layer = 0)
    {
        mf::GameObject* o = scene().createObject(name, parent);
        o->setLayer(layer);
        o->transform().setPosition(position);
        return o;
    }
    mf::BoxCollider* box(mf::GameObject* o, mf::Vec3 size, bool trigger = false)
    {
        auto* c = o->addComponent<mf::BoxCollider>();
        c->setSize(size);
        c->setTrigger(trigger);
        return c;
    }
    mf::SphereCollider* sphere(mf::GameObject* o, float radius, bool trigger = false)
    {
        auto* c = o->addComponent<mf::SphereCollider>();
        c->setRadius(radius);
        c->setTrigger(trigger);
        return c;
    }
    mf::RigidBody* body(mf::GameObject* o, bool kinematic = false, bool gravity = true)
    {
        auto* b = o->addComponent<mf::RigidBody>();
        b->setKinematic(kinematic);
        b->setUseGravity(gravity);
        return b;
    }
    /// A static floor whose top is at y = 0.
    mf::GameObject* floor(int layer = 0)
    {
        // Centred at -0.5 because the box is 1 m thick: -0.5 + 0.5 = 0.
        mf::GameObject* f = object("Floor", {0, -0.5f, 0}, nullptr, layer);
        box(f, {100, 1, 100});
        return f;
    }
};

} // namespace mftest
