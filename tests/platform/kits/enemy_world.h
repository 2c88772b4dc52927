#pragma once
// A small world for the enemy package's tests: physics (one fixed step, 0.02 s, per frame unless told), a generated
// city block (a 120 m ground slab with a 20 m building in the middle, walkable through a navigation surface), enemies
// built like the game's prefabs (the aim point first, a capsule on a dynamic upright body, damage, attack and AI) and a
// stand-in hero. The enemy hooks are the test's own while the world lives: a shot hurts an object tagged "Player" that
// carries a HeroMarker, and sounds are counted.

#include <map>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/kits/character_damage.h"
#include "platform/kits/enemy_ai.h"
#include "platform/kits/enemy_attack.h"
#include "platform/kits/enemy_hooks.h"
#include "platform/kits/enemy_registry.h"
#include "platform/kits/navigation.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "support/harness.h"

namespace enemytest {

/// Marks the stand-in hero, as the hero's extension marks the real one.
class HeroMarker : public mf::Behaviour {};

struct EnemyWorld {
    mftest::World world;
    mf::PhysicsWorld& physics;
    mf::EnemyHooks::Saved saved = mf::EnemyHooks::save();
    bool restartRequested = false;
    int restartQuestions = 0;
    std::map<mf::EnemySound, int> sounds;
    EnemyRegistry* registry = nullptr;

    explicit EnemyWorld(double frameTime = 0.02)
        : world(frameTime), physics(world.engine().addSystem<mf::PhysicsWorld>())
    {
        mf::EnemyHooks::setPlayerCheck(
            [](const mf::GameObject& o) { return o.compareTag("Player") && o.getComponent<HeroMarker>(); });
        mf::EnemyHooks::setRestartRequest([this] {
            ++restartQuestions;
            bool r = restartRequested;
            restartRequested = false;
            return r;
        });
        mf::EnemyHooks::setSoundPlayer([this](mf::EnemySound s) { ++sounds[s]; });
    }
    ~EnemyWorld() { mf::EnemyHooks::restore(saved); }

    /// The registry, as the game's scene has it on its NPC manager.
    EnemyRegistry* withRegistry()
    {
        world.build([&](mf::Scene& s) {
            mf::GameObject* o = s.createObject("NPCManager");
            registry = o->addComponent<EnemyRegistry>();
            return std::vector<mf::GameObject*>{o};
        });
        return registry;
    }

    /// A 120 m ground slab (top at y = 0) with a 20 x 10 x 20 m building at the centre, under a navigation surface.
    mf::GameObject* block(const std::string& key = "tests/block", bool surface = true, bool building = true)
    {
        mf::GameObject* root = nullptr;
        world.build([&](mf::Scene& s) {
            root = s.createObject("Block");
            mf::GameObject* ground = s.createObject("Ground", root);
            ground->setTag("Envirenment");
            ground->transform().setPosition({0, -0.5f, 0});
            ground->addComponent<mf::BoxCollider>()->setSize({120, 1, 120});
            if (building) {
                mf::GameObject* b = s.createObject("Building", root);
                b->setTag("Envirenment");
                b->transform().setPosition({0, 5, 0});
                b->addComponent<mf::BoxCollider>()->setSize({20, 10, 20});
            }
            if (surface) root->addComponent<mf::NavMeshSurface>()->key = key;
            return std::vector<mf::GameObject*>{root};
        });
        return root;
    }

    /// A wall across the X axis at z, `width` wide and 4 m high, tagged "Envirenment".
    mf::GameObject* wall(float z, float width = 12, float x = 0)
    {
        mf::GameObject* w = nullptr;
        world.build([&](mf::Scene& s) {
            w = s.createObject("Wall");
            w->setTag("Envirenment");
            w->transform().setPosition({x, 2, z});
            w->addComponent<mf::BoxCollider>()->setSize({width, 4, 0.5f});
            return std::vector<mf::GameObject*>{w};
        });
        return w;
    }

    struct Enemy {
        mf::GameObject* object = nullptr;
        EnemyAI* ai = nullptr;
        EnemyAttack* attack = nullptr;
        CharacterDamage* damage = nullptr;
        mf::RigidBody* body = nullptr;
    };

    /// An enemy standing at `at`, facing +Z, built like the prefabs: AimPoint first, then the body parts.
    Enemy enemy(mf::Vec3 at, float hitPoints = 100, float yaw = 0)
    {
        Enemy e;
        world.build([&](mf::Scene& s) {
            e.object = s.createObject("Enemy");
            e.object->setTag("Enemy");
            e.object->transform().setPositionAndRotation(at, mf::Quat::euler(0, yaw, 0));
            mf::GameObject* aim = s.createObject("AimPoint", e.object);
            aim->transform().setLocalPosition({0, 1.3f, 0});
            auto* capsule = e.object->addComponent<mf::CapsuleCollider>();
            capsule->setCenter({0, 0.9f, 0});
            capsule->setRadius(0.3f);
            capsule->setHeight(1.8f);
            e.body = e.object->addComponent<mf::RigidBody>();
            e.body->setMass(70);
            e.body->setFreezeRotation(true);
            e.damage = e.object->addComponent<CharacterDamage>();
            e.damage->hitPoints = hitPoints;
            e.attack = e.object->addComponent<EnemyAttack>();
            e.attack->spread = 0;
            e.ai = e.object->addComponent<EnemyAI>();
            e.ai->patrolRadius = 0;
            return std::vector<mf::GameObject*>{e.object};
        });
        return e;
    }

    /// A stand-in hero: tagged "Player", a 2 m capsule on a kinematic body, and the HeroMarker unless told.
    mf::GameObject* hero(mf::Vec3 at, bool marked = true)
    {
        mf::GameObject* h = nullptr;
        world.build([&](mf::Scene& s) {
            h = s.createObject("Hero");
            h->setTag("Player");
            h->transform().setPosition(at);
            auto* c = h->addComponent<mf::CapsuleCollider>();
            c->setCenter({0, 1, 0});
            c->setRadius(0.45f);
            c->setHeight(2);
            auto* b = h->addComponent<mf::RigidBody>();
            b->setKinematic(true);
            b->setUseGravity(false);
            if (marked) h->addComponent<HeroMarker>();
            return std::vector<mf::GameObject*>{h};
        });
        return h;
    }

    mf::Scene& scene() { return world.scene(); }
    double now() const { return mf::Time::time(); }
    void runFor(double s) { world.runFor(s); }
};

} // namespace enemytest
