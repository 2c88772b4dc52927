#pragma once
// A small world for the hero's tests: input, animation and physics systems, a floor, the main camera and a hero
// with its capsule, body, animator (the contract graph of fixtures/anim/hero_contract.json), HeroCtrl, its
// extension and, when asked, the hero camera. One fixed step per frame (0.02 s).

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "hero/hero_camera.h"
#include "hero/hero_controller_extension.h"
#include "hero/hero_ctrl.h"
#include "platform/anim/animation_graph.h"
#include "platform/anim/animation_system.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "state/game_constants.h"
#include "support/harness.h"

namespace herotest {

inline std::string fixturePath(const std::string& name)
{
    return std::string(MF_SOURCE_DIR) + "/tests/hero/fixtures/" + name;
}

/// The contract graph under another name (each name is a distinct graph, as the scene's six graphs are).
inline std::shared_ptr<mf::AnimationGraph> contractGraph(const std::string& name)
{
    std::ifstream in(fixturePath("anim/hero_contract.json"));
    std::stringstream text;
    text << in.rdbuf();
    std::string err;
    auto g = mf::AnimationGraph::fromString(text.str(), name, err);
    EXPECT_TRUE(g) << err;
    return g;
}

/// Keeps every log line written while it lives.
class LogLines {
public:
    LogLines()
    {
        id_ = mf::Log::addSink([this](mf::LogLevel, std::string_view line) { lines.emplace_back(line); });
    }
    ~LogLines() { mf::Log::removeSink(id_); }
    size_t count(const std::string& part) const
    {
        size_t n = 0;
        for (auto& l : lines) n += l.find(part) != std::string::npos;
        return n;
    }
    std::vector<std::string> lines;

private:
    int id_;
};

struct HeroOptions {
    bool animator = true;
    bool camera = false;
    bool floor = true;
    /// Which of the six graphs the scene gives (all by default).
    bool baseC = true, climb = true, swim = true, fly = true, baseCCarry = true, flyCarry = true;
    mf::Vec3 position{0, 0, 0};
};

class HeroWorld {
public:
    explicit HeroWorld(const HeroOptions& o = {}) : world(0.02)
    {
        mf::Input::reset();
        GameConstants::reset();
        mf::Log::setStderrEnabled(false);
        world.engine().addSystem<mf::InputSystem>();
        world.engine().addSystem<mf::AnimationSystem>();
        physics = &world.engine().addSystem<mf::PhysicsWorld>();
        mf::Scene& s = world.scene();
        s.beginBuild();
        std::vector<mf::GameObject*> roots;
        if (o.floor) {
            floor = s.createObject("Floor");
            floor->transform().setPosition({0, -0.5f, 0});
            floor->addComponent<mf::BoxCollider>()->setSize({200, 1, 200});
            roots.push_back(floor);
        }
        camObj = s.createObject("Main Camera");
        camObj->setTag("MainCamera");
        camObj->transform().setPosition(o.position + mf::Vec3{0, 2, -5});
        roots.push_back(camObj);

        heroObj = s.createObject("Player");
        heroObj->setTag("Player");
        heroObj->transform().setPosition(o.position);
        capsule = heroObj->addComponent<mf::CapsuleCollider>();
        capsule->setCenter({0, 1.225f, 0});
        capsule->setRadius(0.45f);
        capsule->setHeight(2.45f);
        body = heroObj->addComponent<mf::RigidBody>();
        if (o.animator) {
            anim = heroObj->addComponent<mf::Animator>();
            anim->setGraph(graphs.baseC);
        }
        ext = heroObj->addComponent<HeroControllerExtension>();
        ctrl = heroObj->addComponent<HeroCtrl>();
        if (o.baseC) ctrl->animCtrl.baseC = graphs.baseC;
        if (o.climb) ctrl->animCtrl.climb = graphs.climb;
        if (o.swim) ctrl->animCtrl.swim = graphs.swim;
        if (o.fly) ctrl->animCtrl.fly = graphs.fly;
        if (o.baseCCarry) ctrl->animCtrl.baseCWithPersonInHand = graphs.baseCCarry;
        if (o.flyCarry) ctrl->animCtrl.flyWithPersonInHand = graphs.flyCarry;
        if (o.camera) {
            camera = heroObj->addComponent<HeroCamera>();
            camera->cam = camObj;
        }
        // Children in the character's order: the hips (root bone), a carry slot, the punch effect (child 2).
        hips = s.createObject("Hips", heroObj);
        hips->transform().setLocalPosition({0, 1, 0});
        s.createObject("CarrySlot", heroObj);
        punchEffect = s.createObject("PunchEffect", heroObj);
        punchEffect->setActive(false);
        ctrl->rootBone = hips;
        roots.push_back(heroObj);
        s.endBuild(roots);
    }
    ~HeroWorld()
    {
        mf::Input::reset();
        GameConstants::reset();
    }

    struct Graphs {
        std::shared_ptr<mf::AnimationGraph> baseC = contractGraph("test/baseC.json");
        std::shared_ptr<mf::AnimationGraph> climb = contractGraph("test/climb.json");
        std::shared_ptr<mf::AnimationGraph> swim = contractGraph("test/swim.json");
        std::shared_ptr<mf::AnimationGraph> fly = contractGraph("test/fly.json");
        std::shared_ptr<mf::AnimationGraph> baseCCarry = contractGraph("test/baseCWithPersonInHand.json");
        std::shared_ptr<mf::AnimationGraph> flyCarry = contractGraph("test/flyWithPersonInHand.json");
    } graphs;

    mftest::World world;
    mf::PhysicsWorld* physics = nullptr;
    mf::GameObject* floor = nullptr;
    mf::GameObject* camObj = nullptr;
    mf::GameObject* heroObj = nullptr;
    mf::GameObject* hips = nullptr;
    mf::GameObject* punchEffect = nullptr;
    mf::CapsuleCollider* capsule = nullptr;
    mf::RigidBody* body = nullptr;
    mf::Animator* anim = nullptr;
    HeroControllerExtension* ext = nullptr;
    HeroCtrl* ctrl = nullptr;
    HeroCamera* camera = nullptr;

    mf::Scene& scene() { return world.scene(); }
    /// Frames (one fixed step each).
    void steps(int n) { world.frames(n); }
    void runFor(double seconds) { world.runFor(seconds); }
    double now() const { return mf::Time::time(); }

    /// Presses and releases a key: exactly one fixed step sees it go down.
    void tap(mf::Key k)
    {
        mf::Input::injectKey(k, true);
        steps(1);
        mf::Input::injectKey(k, false);
    }
    void hold(mf::Key k, bool down) { mf::Input::injectKey(k, down); }
    void stick(float h, float v)
    {
        mf::Input::setAxisOverride("Horizontal", h);
        mf::Input::setAxisOverride("Vertical", v);
    }
    void touch(float x, float y = 0)
    {
        mf::Input::setAxisOverride("Horizontal_Touch", x);
        mf::Input::setAxisOverride("Vertical_Touch", y);
    }

    /// Puts layer 0 into a state now (as a clip would reach it).
    void play(const std::string& state, float normalizedTime = 0) { anim->play(state, 0, normalizedTime); }
    bool param(const std::string& name) const { return anim->getBool(name); }
    void setParam(const std::string& name, bool value) { anim->setBool(name, value); }

    /// A static box (a wall, a block, a climbable).
    mf::GameObject* box(const std::string& name, mf::Vec3 center, mf::Vec3 size, int layer = 0, bool trigger = false)
    {
        mf::GameObject* o = scene().createObject(name);
        o->setLayer(layer);
        o->transform().setPosition(center);
        auto* c = o->addComponent<mf::BoxCollider>();
        c->setSize(size);
        c->setTrigger(trigger);
        return o;
    }
    /// Holds the hero up in the air (no ground within reach of the probe, gravity off).
    void lift(float y)
    {
        body->setUseGravity(false);
        body->setVelocity({});
        heroObj->transform().setPosition({heroObj->transform().position().x, y, heroObj->transform().position().z});
    }
};

} // namespace herotest
