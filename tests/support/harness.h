#pragma once
// A small world for behaviour tests: an engine with a fixed frame time, its scene, and helpers to run it.

#include <cmath>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

namespace mftest {

class World {
public:
    explicit World(double frameTime = 1.0 / 60.0, uint64_t seed = 1) : frameTime_(frameTime)
    {
        mf::Time::reset();
        mf::Random::seed(seed);
        engine_ = std::make_unique<mf::Engine>();
    }
    ~World()
    {
        engine_.reset();
        mf::Scheduler::instance().clear();
        mf::Time::reset();
    }

    mf::Engine& engine() { return *engine_; }
    mf::Scene& scene() { return engine_->scene(); }
    double frameTime() const { return frameTime_; }

    /// Runs `n` frames.
    void frames(int n)
    {
        for (int i = 0; i < n; ++i) engine_->frame(frameTime_);
    }
    /// Runs as many frames as `seconds` of real time holds (game time at a time scale of 1).
    void runFor(double seconds)
    {
        long n = long(std::ceil(seconds / frameTime_ - 1e-6));
        for (long i = 0; i < n; ++i) engine_->frame(frameTime_);
    }
    /// Runs frames until game time reaches `t`.
    void runUntil(double t)
    {
        while (mf::Time::time() < t - 1e-9) engine_->frame(frameTime_);
    }

    /// Builds objects with the load rule (all awake, then all enable) from `build`, which creates them.
    template <class F> void build(F&& buildFn)
    {
        mf::Scene& s = scene();
        s.beginBuild();
        std::vector<mf::GameObject*> roots = buildFn(s);
        s.endBuild(roots);
    }

private:
    double frameTime_;
    std::unique_ptr<mf::Engine> engine_;
};

} // namespace mftest
