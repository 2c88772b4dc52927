// Cost of the hero: one fixed step of HeroCtrl (input, ground probe, parameters, the state's step, root motion) and
// one late step of HeroCamera (third person with its line-of-sight test), in a street of 400 boxes. Goals: the fixed
// step at most 20 µs, the camera's late step at most 10 µs.

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "hero/hero_camera.h"
#include "hero/hero_controller_extension.h"
#include "hero/hero_ctrl.h"
#include "platform/anim/animation_graph.h"
#include "platform/anim/animation_system.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/routine.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

using namespace mf;

namespace {

/// Opens the controller's and the camera's hooks to the benchmark.
class BenchHero : public HeroCtrl {
public:
    // Calls the hook directly, so the timing holds the controller's step without the rest of an
    // engine frame.
    void step() { fixedUpdate(); }
    void rootMotion() { onAnimatorMove(); }
};
class BenchCamera : public HeroCamera {
public:
    void late() { lateUpdate(); }
};

// Parses the fixture afresh on each call and gives the graph the passed name, so one JSON file can
// serve as several distinct graphs. A parse failure is logged and the caller receives null.
std::shared_ptr<AnimationGraph> contractGraph(const std::string& name)
{
    std::ifstream in(std::string(MF_SOURCE_DIR) + "/tests/hero/fixtures/anim/hero_contract.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string err;
    auto g = AnimationGraph::fromString(text.str(), name, err);
    if (!g) logError(err);
    return g;
}

// The world shared by the hero and camera benchmarks. The constructor leaves it built and already
// run for ten frames, so a benchmark only sets its input and starts measuring.
struct Street {
    std::unique_ptr<Engine> engine;
    BenchHero* hero = nullptr;
    BenchCamera* camera = nullptr;
    GameObject* heroObj = nullptr;

    Street()
    {
        Log::setStderrEnabled(false);
        // Clock, random sequence and input are global and outlive an engine. Resetting them before
        // the new one is made gives each benchmark the same starting state.
        Time::reset();
        Random::seed(1);
        Input::reset();
        engine = std::make_unique<Engine>();
        engine->addSystem<InputSystem>();
        engine->addSystem<AnimationSystem>();
        engine->addSystem<PhysicsWorld>();
        Scene& s = engine->scene();
        GameObject* ground = s.createObject("Ground");
        // The box is 1 high and centred at -0.5, which puts its top at y = 0, where the houses and
        // the hero stand.
        ground->transform().setPosition({0, -0.5f, 0});
        ground->addComponent<BoxCollider>()->setSize({400, 1, 400});
        // Houses along both sides of a long street, and lamp posts.
        for (int i = 0; i < 200; ++i) {
            for (float side : {-1.0f, 1.0f}) {
                GameObject* b = s.createObject("House");
                // Centres at x = -12 and 12 with a width of 8 leave a street 16 wide, from -8 to
                // 8. Along z the houses run from -600 to 594 in steps of 6; each is 5 deep, so
                // there is a gap of 1 between neighbours.
                b->transform().setPosition({side * 12, 6, float(i) * 6 - 600});
                b->addComponent<BoxCollider>()->setSize({8, 12, 5});
            }
        }
        GameObject* camObj = s.createObject("Main Camera");
        camObj->setTag("MainCamera");
        camObj->transform().setPosition({0, 2, -5});

        heroObj = s.createObject("Player");
        auto* capsule = heroObj->addComponent<CapsuleCollider>();
        // Half of the height 2.45, so the capsule's lowest point lies at the object's origin.
        capsule->setCenter({0, 1.225f, 0});
        capsule->setRadius(0.45f);
        capsule->setHeight(2.45f);
        heroObj->addComponent<RigidBody>();
        auto* anim = heroObj->addComponent<Animator>();
        auto base = contractGraph("bench/baseC.json");
        anim->setGraph(base);
        heroObj->addComponent<HeroControllerExtension>();
        hero = heroObj->addComponent<BenchHero>();
        // The animator and the controller's baseC share this one graph object, while fly gets a
        // separate one parsed from the same fixture.
        hero->animCtrl.baseC = base;
        hero->animCtrl.fly = contractGraph("bench/fly.json");
        camera = heroObj->addComponent<BenchCamera>();
        camera->cam = camObj;
        GameObject* hips = s.createObject("Hips", heroObj);
        hips->transform().setLocalPosition({0, 1, 0});
        hero->rootBone = hips;
        s.createObject("CarrySlot", heroObj);
        s.createObject("PunchEffect", heroObj)->setActive(false);
        // 0.2 s of simulated time, so that starts and first contact with the ground are over
        // before anything is timed.
        for (int i = 0; i < 10; ++i) engine->frame(0.02);
    }
    ~Street()
    {
        // The engine goes first, while the scheduler and input its objects may use are still as
        // they were. Clearing the input afterwards keeps one benchmark's axis overrides from
        // reaching the next.
        engine.reset();
        Scheduler::instance().clear();
        Input::reset();
    }
};

// Builds a street, sets the forward and turning axes, optionally lifts the hero, then times the
// fixed step together with the root motion hook. No engine frame runs inside the loop, so physics
// does not advance between iterations.
void heroStep(benchmark::State& state, float v, float touch, bool airborne)
{
    Street street;
    Input::setAxisOverride("Vertical", v);
    Input::setAxisOverride("Horizontal_Touch", touch);
    // One whole frame with the overrides in place, so the timed steps do not begin on the change
    // of input.
    street.engine->frame(0.02);
    if (airborne) {
        auto* rb = street.heroObj->getComponent<RigidBody>();
        // Without gravity the frame below does not pull the hero back down from a height of 8.
        rb->setUseGravity(false);
        street.heroObj->transform().setPosition({0, 8, 0});
        street.engine->frame(0.02);
    }
    for (auto _ : state) {
        street.hero->step();
        street.hero->rootMotion();
    }
    // The label comes from the controller's own flag, not from the argument, so the output shows
    // which state was really measured.
    state.SetLabel(street.hero->grounded ? "grounded" : "airborne");
}

void BM_HeroFixedStepIdle(benchmark::State& state) { heroStep(state, 0, 0, false); }
void BM_HeroFixedStepWalkingAndTurning(benchmark::State& state) { heroStep(state, 1, 0.5f, false); }
void BM_HeroFixedStepAirborneWallRunRays(benchmark::State& state) { heroStep(state, 1, 0, true); }

void BM_HeroFixedStepFlying(benchmark::State& state)
{
    Street street;
    street.hero->StartFlying();
    // Gives the flight 0.4 s to establish itself before the axes are pushed.
    for (int i = 0; i < 20; ++i) street.engine->frame(0.02);
    Input::setAxisOverride("Vertical", 1);
    Input::setAxisOverride("Horizontal", 0.3f);
    street.engine->frame(0.02);
    for (auto _ : state) {
        // Unlike heroStep, this leaves out the root motion hook. Putting the hero back is part of
        // the timed loop, so its cost is in the result.
        street.hero->step();
        // Hold the hero in the air between iterations; the step sets its velocity.
        street.heroObj->transform().setPosition({0, 30, 0});
    }
    state.SetLabel(street.hero->PlayerState() ? "flying" : "not flying");
}

// Times the late step alone: the hero is not stepped between iterations, so the camera follows a
// target that stands still. The touch axis is pushed only for the orbit case.
void cameraStep(benchmark::State& state, bool orbit)
{
    Street street;
    street.camera->useIdleOrbit = orbit;
    if (orbit) Input::setAxisOverride("Horizontal_Touch", 0.4f);
    street.engine->frame(0.02);
    for (auto _ : state) street.camera->late();
    state.SetLabel(orbit ? "orbit" : "third person");
}

void BM_HeroCameraLateStepThirdPerson(benchmark::State& state) { cameraStep(state, false); }
void BM_HeroCameraLateStepOrbit(benchmark::State& state) { cameraStep(state, true); }

} // namespace

BENCHMARK(BM_HeroFixedStepIdle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeroFixedStepWalkingAndTurning)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeroFixedStepAirborneWallRunRays)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeroFixedStepFlying)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeroCameraLateStepThirdPerson)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeroCameraLateStepOrbit)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
