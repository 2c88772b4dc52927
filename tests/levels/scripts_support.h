#pragma once
// A small world for the opening scripts' tests: silent sound sources on a sound manager, movers and clips running,
// objects made in code, and a timeline that notes the first game time at which each watched condition held.
//
//     scripttest::ScriptWorld w;
//     w.timeline.watch("crash", [&] { return w.playing(w.sm->carCrash); });
//     w.runFor(8);
//     EXPECT_NEAR(w.timeline.at("crash"), 4.5, w.tolerance);

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "hud/sound_manager.h"
#include "platform/anim/animation_system.h"
#include "platform/anim/clip_player.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/kits/path_mover.h"
#include "platform/physics/physics_world.h"
#include "support/harness.h"

namespace scripttest {

/// First game times at which named conditions held, checked after every frame.
class Timeline {
public:
    void watch(const std::string& name, std::function<bool()> cond) { probes_.push_back({name, std::move(cond)}); }
    /// Game time the condition first held, or -1.
    double at(const std::string& name) const
    {
        auto it = seen_.find(name);
        return it == seen_.end() ? -1.0 : it->second;
    }
    bool seen(const std::string& name) const { return seen_.count(name) > 0; }
    void check()
    {
        for (auto& p : probes_)
            if (!seen_.count(p.name) && p.cond()) seen_[p.name] = mf::Time::time();
    }

private:
    struct Probe {
        std::string name;
        std::function<bool()> cond;
    };
    std::vector<Probe> probes_;
    std::map<std::string, double> seen_;
};

class ScriptWorld {
public:
    mftest::World world;
    mf::Scene& scene;
    SoundManager* sm = nullptr;
    Timeline timeline;
    /// One frame either way: a step lands on the frame that reaches its time.
    const double tolerance;

    explicit ScriptWorld(bool physics = false, double frameTime = 0.02)
        : world(frameTime), scene(world.scene()), tolerance(frameTime + 0.001)
    {
        world.engine().addSystem<mf::AudioSystem>(mf::AudioBackend::Headless);
        world.engine().addSystem<mf::AnimationSystem>();
        world.engine().addSystem<mf::PathMoverSystem>();
        if (physics) world.engine().addSystem<mf::PhysicsWorld>();
        mf::GameObject* o = scene.createObject("SoundManager");
        sm = o->addComponent<SoundManager>();
        auto source = [&](const char* name) {
            mf::GameObject* c = scene.createObject(name, o);
            auto* s = c->addComponent<mf::AudioSource>();
            s->setClip(mf::AudioClip::fromSamples(name, std::vector<int16_t>(22050 * 20, 0), 1, 22050));
            return mf::Ref<mf::AudioSource>(s);
        };
        sm->carEngine = source("carEngine");
        sm->carCrash = source("carCrash");
        sm->ignitionFailure = source("ignitionFailure");
        sm->ouch = source("ouch");
        sm->blastSound = source("blast");
        sm->gp = source("gp");
    }

    /// An object, active or not, under `parent` when given.
    mf::GameObject* obj(const std::string& name, bool active = true, mf::GameObject* parent = nullptr)
    {
        mf::GameObject* o = scene.createObject(name, parent);
        o->setActive(active);
        return o;
    }
    /// A mover along straight points, not started.
    mf::PathMover* mover(mf::GameObject* o, std::vector<mf::Vec3> points, float speed)
    {
        auto* m = o->addComponent<mf::PathMover>();
        for (auto& p : points) m->path.push_back(mf::PathPoint{nullptr, p, false});
        m->speed = speed;
        m->startOnEnable = false;
        return m;
    }
    /// A clip player with one looping clip `name` of one second that turns its object.
    mf::ClipPlayer* spinner(mf::GameObject* o, const std::string& name = "spin")
    {
        auto* p = o->addComponent<mf::ClipPlayer>();
        std::string err;
        mf::Json clip =
            mf::Json::parse(R"({"length": 1, "loop": true, "bones": {"": {"rot": [[0, 0, 0, 0], [1, 360, 0, 0]]}}})");
        clip["name"] = name;
        p->clips.push_back(mf::AnimationClip::fromJson(clip, name, "test clip", err));
        p->play(name);
        return p;
    }

    bool playing(const mf::Ref<mf::AudioSource>& s) const { return s && s->isPlaying(); }
    static bool active(const mf::GameObject* o) { return o && o->activeInHierarchy(); }

    /// Runs `fn` after every frame (traces of states that change back and forth).
    void onFrame(std::function<void()> fn) { each_.push_back(std::move(fn)); }

    void frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            world.frames(1);
            timeline.check();
            for (auto& fn : each_) fn();
        }
    }
    void runFor(double seconds) { frames(int(seconds / world.frameTime() + 0.5)); }
    void runUntil(double t)
    {
        while (mf::Time::time() < t - 1e-9) frames(1);
    }
    double now() const { return mf::Time::time(); }

private:
    std::vector<std::function<void()>> each_;
};

} // namespace scripttest
