#include "platform/core/engine.h"

#include <chrono>

#include "platform/core/log.h"
#include "platform/core/routine.h"
#include "platform/core/time.h"
#include "platform/services/store.h"

namespace mf {

namespace {
double now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

Engine::Engine() : scene_(std::make_unique<Scene>("")) { current_ = this; }

Engine::~Engine()
{
    shutdown();
    systems_.clear();
    if (current_ == this) current_ = nullptr;
}

void Engine::loadScene(const std::string& name) { pendingLoad_ = name; }

std::shared_ptr<AsyncSceneLoad> Engine::loadSceneAsync(const std::string& name)
{
    auto op = std::make_shared<AsyncSceneLoad>();
    op->name = name;
    if (source_) source_->prepare(name);
    pendingAsync_ = op;
    return op;
}

bool Engine::loadSceneNow(const std::string& name, std::string* error)
{
    if (!source_) {
        if (error) *error = "no scene source";
        logError("cannot load scene \"", name, "\": no scene source");
        return false;
    }
    // Build into a fresh scene first, so a broken scene never replaces a working one.
    auto next = std::make_unique<Scene>(name);
    std::vector<GameObject*> roots;
    std::string err;
    next->beginBuild();
    bool ok = source_->build(*next, name, roots, err);
    if (!ok) {
        logError("cannot load scene \"", name, "\": ", err);
        if (error) *error = err;
        next->endBuild({}); // nothing woke up; the half-built scene is freed silently below
        next.reset();
        return false;
    }
    for (auto& s : systems_) s.system->sceneUnloading(*scene_);
    scene_->unload();
    scene_ = std::move(next);
    ++loads_;
    scene_->endBuild(roots); // awake for all, then enable for all
    for (auto& s : systems_) s.system->sceneLoaded(*scene_);
    return true;
}

void Engine::switchScene(const std::string& name) { loadSceneNow(name); }

void Engine::frame(double realDeltaSeconds)
{
    double frameStart = now();
    // The previous frame's changes are on disk before this frame's code runs.
    if (store_) store_->awaitWrite();

    // The clocks add up in double precision, so a run of fixed 0.02 s frames lands on whole seconds.
    double real = std::min<double>(std::max(realDeltaSeconds, 0.0), Time::maxDeltaTime_);
    double scaled = real * double(Time::timeScale_);
    Time::unscaledDeltaTime_ = float(real);
    Time::deltaTime_ = float(scaled);
    Time::unscaledTime_ += real;
    Time::time_ += scaled;

    for (auto& s : systems_) s.system->beginFrame();

    Scene& sc = *scene_;
    sc.runPendingStarts();

    // Fixed steps catch the fixed clock up with the game clock.
    Time::accumulator_ += scaled;
    int steps = 0;
    while (Time::accumulator_ + 1e-9 >= Time::fixedDeltaTime_) {
        if (steps == Time::maxFixedSteps_) {
            Time::accumulator_ = 0; // drop the rest of a long frame rather than spiral
            break;
        }
        double stepStart = now();
        Time::inFixed_ = true;
        Time::fixedTime_ += Time::fixedDeltaTime_;
        scene_->runPendingStarts();
        scene_->fixedUpdate();
        for (auto& s : systems_) s.system->fixedStep();
        Time::inFixed_ = false;
        Time::accumulator_ -= Time::fixedDeltaTime_;
        ++steps;
        Time::lastFixedCost_ = now() - stepStart;
    }

    scene_->runPendingStarts();
    scene_->update();
    Scheduler::instance().runDue(Time::time_, Time::unscaledTime_);
    for (auto& s : systems_) s.system->frameAnimation();
    scene_->runPendingStarts();
    scene_->lateUpdate();

    if (pendingAsync_ && source_ && source_->ready(pendingAsync_->name)) {
        auto op = std::move(pendingAsync_);
        pendingAsync_.reset();
        op->failed = !loadSceneNow(op->name);
        op->done = true;
    }
    if (!pendingLoad_.empty()) {
        std::string name = std::move(pendingLoad_);
        pendingLoad_.clear();
        switchScene(name);
    }

    scene_->processDestroys(Time::time_);
    if (store_) store_->commit();
    for (auto& s : systems_) s.system->endFrame();
    ++Time::frameCount_;
    Time::lastFrameCost_ = now() - frameStart;
}

void Engine::applicationPause(bool paused)
{
    scene_->broadcastPause(paused);
    for (auto& s : systems_) s.system->applicationPaused(paused);
    if (paused && store_) store_->flush();
}

void Engine::shutdown()
{
    if (shutDown_) return;
    shutDown_ = true;
    scene_->broadcastQuit();
    if (store_) store_->flush();
    for (auto& s : systems_) s.system->sceneUnloading(*scene_);
    scene_->unload();
    Scheduler::instance().clear();
    if (store_) store_->flush();
}

} // namespace mf
