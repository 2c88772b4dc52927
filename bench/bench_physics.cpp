// Cost of the physics layer over raw Bullet on a city block: 200 static boxes (ground and buildings), 30 walking
// capsule characters, 20 kinematic cars driving up and down the streets and 40 trigger zones, with an empty
// behaviour hearing every contact. The same block is built a second time directly with Bullet and stepped side by
// side. Also: 1,000 rays against the block, and rebuilding the block's statics on a scene reload.
//
// Goals: our fixed step at most 1.3 times the raw Bullet step and under 0.3 ms; 1,000 rays under 0.5 ms.

#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

using namespace mf;

namespace {

// Builds one pseudo-random city block twice from the same numbers, once from engine components and
// once from plain Bullet calls, so that the cost of the layer shows as a ratio. Both builds read
// the shared layout() and move walkers and cars by the same functions of a step counter, and both
// run 100 ticks before any timing. The ray benchmark casts into the engine-built block; the reload
// benchmark passes the static boxes and a triangle mesh through a scene source. A change to a
// size, mass or speed has to reach both builds, or the ratio compares different work.
constexpr float kDt = 0.02f;
constexpr int kGrid = 14;         // 14 x 14 = 196 buildings, plus the ground and 3 walls: 200 static boxes
constexpr float kSpacing = 12.0f; // building pitch; the streets run between
// Half the zones are placed by walker index, so kZones / 2 must not exceed kWalkers: here 20
// against 30.
constexpr int kWalkers = 30, kCars = 20, kZones = 40;

struct Box {
    Vec3 center, size;
};
struct Walker {
    Vec3 center;
    // The radius runs from 2 to 4, and the phase is a starting angle in radians over one full
    // turn.
    float radius, phase;
};
struct Car {
    Vec3 from, to;
    // Start point along the from-to line as a fraction from 0 to 1, so a car begins on its outward
    // leg.
    float phase;
};

/// The block's layout, the same for both worlds.
struct Layout {
    std::vector<Box> statics, zones;
    std::vector<Walker> walkers;
    std::vector<Car> cars;

    Layout()
    {
        // The fixed seed gives the same block on each run. Buildings, walkers, cars and zones draw
        // from one generator in that order, so an extra draw changes everything placed after it.
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> u(0, 1);
        float half = kGrid * kSpacing * 0.5f;
        // With half = 84 the slab is 188 by 188. Its centre at -0.5 and thickness of 1 put its top
        // at y = 0, the level on which buildings, walkers and cars are placed.
        statics.push_back({{0, -0.5f, 0}, {2 * half + 20, 1, 2 * half + 20}});
        for (int i = 0; i < kGrid; ++i)
            for (int k = 0; k < kGrid; ++k) {
                // Sides of 6 to 9 against a pitch of 12 leave at least 1.5 units free on each side
                // of a street's centre line. Each draw is its own declarator, which fixes the
                // order in which they are made.
                float w = 6 + 3 * u(rng), d = 6 + 3 * u(rng), h = 5 + 25 * u(rng);
                statics.push_back({{street(i) + kSpacing / 2, h / 2, street(k) + kSpacing / 2}, {w, h, d}});
            }
        for (int i = 0; i < 3; ++i) statics.push_back({{-half - 5, 2, -half + 30 * float(i)}, {1, 4, 20}});
        // Streets run along x at z = street(k) and along z at x = street(i).
        for (int n = 0; n < kWalkers; ++n)
            walkers.push_back({{street(n % kGrid), 0.9f, street((n * 5) % kGrid)}, 2 + 2 * u(rng), 6.28f * u(rng)});
        for (int n = 0; n < kCars; ++n) {
            // The modulus keeps cars off the outermost streets. The index cycles through 1, 4, 7
            // and 10, so car 0 drives along z = -72, car 1 along x = -36, car 2 along z = 0 and
            // car 3 along x = 36, with five cars to a lane.
            float lane = street(1 + (n * 3) % (kGrid - 2));
            bool alongX = n % 2 == 0;
            Vec3 a = alongX ? Vec3{-half + 10, 0.75f, lane} : Vec3{lane, 0.75f, -half + 10};
            Vec3 b = alongX ? Vec3{half - 10, 0.75f, lane} : Vec3{lane, 0.75f, half - 10};
            cars.push_back({a, b, u(rng)});
        }
        // Walker zones are centred at y = 0.9 + 0.6 = 1.5 and are 3 high, so they reach down to
        // the ground. For the other 20, n % kCars runs from 0 to 19 and gives each car's line one
        // zone.
        for (int n = 0; n < kZones; ++n) {
            // Half on the walkers' circles, half on the car lanes.
            Vec3 c = n < kZones / 2 ? walkers[size_t(n)].center + Vec3{walkers[size_t(n)].radius, 0.6f, 0}
                                    : lerp(cars[size_t(n % kCars)].from, cars[size_t(n % kCars)].to, u(rng));
            zones.push_back({c, {3, 3, 3}});
        }
    }
    // Centre line of street i: street(0) is -84, street(7) is 0 and street(13) is 72. Buildings
    // stand half a pitch further on, from -78 to 78.
    static float street(int i) { return (float(i) - kGrid * 0.5f) * kSpacing; }

    // Derivative of a circular path turned at 0.8 radians per second, so speed is 0.8 times the
    // radius, from 1.6 to 3.2 units per second. It depends only on the step number, which gives
    // both worlds the same input.
    static Vec3 walkerVelocity(const Walker& w, int step)
    {
        float a = w.phase + float(step) * kDt * 0.8f;
        return {-std::sin(a) * w.radius * 0.8f, 0, std::cos(a) * w.radius * 0.8f};
    }
    // Moves back and forth as a triangle wave. The phase grows by 0.02 * 0.05 = 0.001 a step, so
    // one crossing takes 1,000 steps; past 1 the value is mirrored, for example 1.25 becomes 0.75
    // on the way back.
    static Vec3 carPosition(const Car& c, int step)
    {
        float t = std::fmod(c.phase + float(step) * kDt * 0.05f, 2.0f);
        return lerp(c.from, c.to, t < 1 ? t : 2 - t);
    }
};

// Made on the first call and shared from then on. Each benchmark first reaches it during its
// set-up, so generating the layout is not timed.
const Layout& layout()
{
    static Layout l;
    return l;
}

/// Hears everything, does nothing.
class Listener : public Behaviour {
protected:
    void onTriggerEnter(Collider&) override {}
    void onTriggerStay(Collider&) override {}
    void onTriggerExit(Collider&) override {}
    void onCollisionEnter(const Collision&) override {}
};

/// The block built from engine components.
struct OurBlock {
    std::unique_ptr<Engine> engine;
    PhysicsWorld* physics;
    std::vector<RigidBody*> walkers, cars;
    // Input to the motion functions. It stands at 100 when either block's constructor ends, so
    // both are measured over the same stretch of motion.
    int step = 0;

    OurBlock()
    {
        Log::setStderrEnabled(false);
        // Time is static state that outlives an engine, so it is reset before each new one.
        Time::reset();
        engine = std::make_unique<Engine>();
        physics = &engine->addSystem<PhysicsWorld>();
        Scene& s = engine->scene();
        const Layout& l = layout();
        for (const Box& b : l.statics) {
            GameObject* o = s.createObject("Building");
            o->transform().setPosition(b.center);
            o->addComponent<BoxCollider>()->setSize(b.size);
        }
        for (const Box& z : l.zones) {
            GameObject* o = s.createObject("Zone");
            o->transform().setPosition(z.center);
            auto* c = o->addComponent<BoxCollider>();
            c->setSize(z.size);
            c->setTrigger(true);
            o->addComponent<Listener>();
        }
        for (const Walker& w : l.walkers) {
            GameObject* o = s.createObject("Walker");
            o->transform().setPosition(w.center);
            auto* b = o->addComponent<RigidBody>();
            b->setMass(3);
            // Counterpart of the zero angular factor in RawBlock; it keeps the capsules upright.
            b->setFreezeRotation(true);
            auto* cap = o->addComponent<CapsuleCollider>();
            cap->setRadius(0.4f);
            cap->setHeight(1.8f);
            o->addComponent<Listener>();
            walkers.push_back(b);
        }
        for (const Car& c : l.cars) {
            GameObject* o = s.createObject("Car");
            o->transform().setPosition(Layout::carPosition(c, 0));
            auto* b = o->addComponent<RigidBody>();
            b->setKinematic(true);
            o->addComponent<BoxCollider>()->setSize({2, 1.5f, 4});
            o->addComponent<Listener>();
            cars.push_back(b);
        }
        physics->flush();
        for (int i = 0; i < 100; ++i) tick(); // settle the walkers on the ground
    }

    /// The game's side of a step (controllers set velocities, the traffic moves the cars), then the physics step.
    void tick()
    {
        const Layout& l = layout();
        for (size_t i = 0; i < walkers.size(); ++i) {
            Vec3 v = Layout::walkerVelocity(l.walkers[i], step);
            // Keeps the vertical speed from the simulation, so gravity and ground contact still
            // act. The layout's own y is 0 and would cancel the fall on each step.
            v.y = walkers[i]->velocity().y;
            walkers[i]->setVelocity(v);
        }
        // The target is the place at the end of this step, hence one ahead of the counter, which
        // rises only after the physics step.
        for (size_t i = 0; i < cars.size(); ++i) cars[i]->movePosition(Layout::carPosition(l.cars[i], step + 1));
        physics->step(kDt);
        ++step;
    }
};

/// The same block built directly with Bullet, the way a plain Bullet program would.
struct RawBlock {
    // Member order matters. The world is given pointers to the four parts above it, so it must be
    // built after them and destroyed before them; bodies in objects point to shapes, so objects
    // comes last of the two and is destroyed first.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<btRigidBody*> walkers, cars;
    int step = 0;

    // Takes ownership of the shape and of the new body, but leaves adding it to the world to the
    // caller, who can first set flags that decide how Bullet files it. With no motion state, the
    // start transform is set by hand.
    btRigidBody* add(btCollisionShape* shape, float mass, Vec3 at)
    {
        shapes.emplace_back(shape);
        btVector3 inertia(0, 0, 0);
        // Zero mass means a static body in Bullet, and its inertia stays zero.
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        auto* b = new btRigidBody(info);
        b->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
        objects.emplace_back(b);
        return b;
    }

    RawBlock()
    {
        world.setGravity(btVector3(0, -9.81f, 0));
        const Layout& l = layout();
        auto half = [](Vec3 s) { return btVector3(s.x / 2, s.y / 2, s.z / 2); };
        for (const Box& b : l.statics) world.addRigidBody(add(new btBoxShape(half(b.size)), 0, b.center));
        for (const Box& z : l.zones) {
            auto* o = new btCollisionObject();
            shapes.emplace_back(new btBoxShape(half(z.size)));
            o->setCollisionShape(shapes.back().get());
            o->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(z.center.x, z.center.y, z.center.z)));
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            objects.emplace_back(o);
            // Leaves the static group out of the mask, so zones make no pairs with the ground, the
            // buildings or one another.
            world.addCollisionObject(o, btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        }
        for (const Walker& w : l.walkers) {
            // Bullet's capsule height counts only the part between the two end spheres: 1.0 + 2 *
            // 0.4 gives the 1.8 used in OurBlock.
            btRigidBody* b = add(new btCapsuleShape(0.4f, 1.0f), 3, w.center);
            b->setAngularFactor(btVector3(0, 0, 0));
            b->setSleepingThresholds(0.1f, 0.1f);
            world.addRigidBody(b);
            walkers.push_back(b);
        }
        for (const Car& c : l.cars) {
            // Half extents of the 2 by 1.5 by 4 box in OurBlock. The mass is 0 because kinematic
            // bodies are moved by the program and not by forces.
            btRigidBody* b = add(new btBoxShape(btVector3(1, 0.75f, 2)), 0, Layout::carPosition(c, 0));
            // Must be set before addRigidBody, which picks the collision group from the body's
            // flags.
            b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            // Keeps the body from falling asleep, since a sleeping kinematic body is no longer
            // tracked as it moves.
            b->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(b);
            cars.push_back(b);
        }
        for (int i = 0; i < 100; ++i) tick();
    }
    ~RawBlock()
    {
        // Runs before the members are destroyed. The objects die ahead of the world, so without
        // this the world would still hold pointers to freed bodies in its own destructor.
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }

    void tick()
    {
        const Layout& l = layout();
        for (size_t i = 0; i < walkers.size(); ++i) {
            Vec3 v = Layout::walkerVelocity(l.walkers[i], step);
            walkers[i]->setLinearVelocity(btVector3(v.x, walkers[i]->getLinearVelocity().y(), v.z));
            // Setting a velocity does not wake a sleeping body, so it is woken by hand.
            walkers[i]->activate(true);
        }
        for (size_t i = 0; i < cars.size(); ++i) {
            Vec3 p = Layout::carPosition(l.cars[i], step + 1);
            cars[i]->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        }
        // With 0 as the maximum of substeps, Bullet makes exactly one step of the given length and
        // does no interpolation, which matches the single fixed step on the engine side.
        world.stepSimulation(kDt, 0, kDt);
        ++step;
    }
};

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_StepOurs(benchmark::State& state)
{
    // The library may call this function several times with growing iteration counts. Each call
    // builds and settles a fresh block outside the timed loop.
    OurBlock block;
    for (auto _ : state) block.tick();
    auto st = block.physics->stats();
    state.counters["triggerPairs"] = double(st.triggerPairs);
    state.counters["contactPairs"] = double(st.contactPairs);
}
BENCHMARK(BM_StepOurs)->Unit(benchmark::kMicrosecond);

void BM_StepRawBullet(benchmark::State& state)
{
    RawBlock block;
    for (auto _ : state) block.tick();
}
BENCHMARK(BM_StepRawBullet)->Unit(benchmark::kMicrosecond);

// Both worlds stepped in turn, so both see the same machine load; reports the ratio.
void BM_StepRatio(benchmark::State& state)
{
    OurBlock ours;
    RawBlock raw;
    double tOurs = 0, tRaw = 0;
    for (auto _ : state) {
        auto a = std::chrono::steady_clock::now();
        ours.tick();
        // One reading ends our interval and starts Bullet's, so no time falls between the two. The
        // benchmark's own reported time is the sum of both ticks; the counters split it.
        auto b = std::chrono::steady_clock::now();
        raw.tick();
        auto c = std::chrono::steady_clock::now();
        tOurs += seconds(b - a);
        tRaw += seconds(c - b);
    }
    double n = double(state.iterations());
    state.counters["ours_us"] = tOurs / n * 1e6;
    state.counters["raw_us"] = tRaw / n * 1e6;
    // Ratio of the totals, so long steps weigh in by their length: 260 us against 200 us gives
    // 1.3.
    state.counters["ratio"] = tRaw > 0 ? tOurs / tRaw : 0;
}
BENCHMARK(BM_StepRatio)->Unit(benchmark::kMicrosecond);

void BM_Raycast1000(benchmark::State& state)
{
    // Physics::raycast is static and takes no world, so this variable is not named again, yet the
    // block must live as long as the rays are cast.
    OurBlock block;
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(0, 1);
    struct Ray {
        Vec3 origin, dir;
        float length;
    };
    std::vector<Ray> rays;
    float half = kGrid * kSpacing * 0.5f;
    for (int i = 0; i < 1000; ++i) {
        // Picks one of 14 street centre lines for x and any z from -84 to 84. At least 1.5 units
        // separate that line from the nearest wall of a building, so no ray starts inside one.
        Vec3 p{Layout::street(int(u(rng) * kGrid)), 0, (u(rng) * 2 - 1) * half};
        if (i % 2 == 0) {
            // Starts 1.2 above the ground with a length of 2, so the ground is well within reach.
            rays.push_back({p + Vec3{0, 1.2f, 0}, Vec3::down(), 2}); // ground probe
        } else {
            float a = u(rng) * 6.283f;
            rays.push_back({p + Vec3{0, 1.5f, 0}, {std::cos(a), 0, std::sin(a)}, 50}); // aim line down a street
        }
    }
    int hits = 0;
    for (auto _ : state) {
        // Reset for each pass, so the counter reports hits out of 1,000 and not a running total.
        hits = 0;
        RaycastHit hit;
        for (const Ray& r : rays) hits += Physics::raycast(r.origin, r.dir, hit, r.length);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
}
BENCHMARK(BM_Raycast1000)->Unit(benchmark::kMicrosecond);

/// Builds the block's statics (and a triangle-mesh ground of 8,192 triangles) as a scene.
class BlockSource : public SceneSource {
public:
    std::vector<Vec3> vertices;
    std::vector<int> triangles;
    // Makes a 65 by 65 grid of vertices spaced 3 apart, from -96 to 96, with ripples up to 0.04
    // high so that the ground is not flat. It is done once here and stays out of the reload times.
    BlockSource()
    {
        const int n = 64;
        for (int k = 0; k <= n; ++k)
            for (int i = 0; i <= n; ++i)
                vertices.push_back({float(i) * 3 - 96, 0.01f * float((i * 7 + k * 3) % 5), float(k) * 3 - 96});
        for (int k = 0; k < n; ++k)
            for (int i = 0; i < n; ++i) {
                // Corners of one cell; rows are n + 1 = 65 vertices long. Cell i = 2, k = 1 has a
                // = 67, b = 68, c = 132 and d = 133. Both triangles are wound so that their
                // normals point up.
                int a = k * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
                triangles.insert(triangles.end(), {a, c, b, b, c, d});
            }
    }
    bool build(Scene& scene, const std::string& name, std::vector<GameObject*>& roots, std::string&) override
    {
        // Other names succeed with no roots, which is how reloadBench gets an empty scene from
        // "Empty".
        if (name != "Block") return true;
        GameObject* city = scene.createObject("City");
        // Only the top object is listed; buildings and ground hang below it as children.
        roots.push_back(city);
        for (const Box& b : layout().statics) {
            GameObject* o = scene.createObject("Building", city);
            o->transform().setPosition(b.center);
            o->addComponent<BoxCollider>()->setSize(b.size);
        }
        GameObject* ground = scene.createObject("Ground", city);
        auto* mesh = ground->addComponent<MeshCollider>();
        mesh->setVertices(vertices);
        mesh->setTriangles(triangles);
        return true;
    }
};

void reloadBench(benchmark::State& state, bool warm)
{
    Log::setStderrEnabled(false);
    Time::reset();
    Engine engine;
    PhysicsWorld& physics = engine.addSystem<PhysicsWorld>();
    BlockSource source;
    engine.setSceneSource(&source);
    engine.loadSceneNow("Block");
    // The counter covers only shapes built after this reading.
    size_t built = physics.stats().shapesBuilt;
    for (auto _ : state) {
        // Unloading the old block and trimming the cache stay outside the timing, so the measured
        // part is a load into an empty scene.
        state.PauseTiming();
        engine.loadSceneNow("Empty");
        if (!warm) physics.trimShapeCache();
        state.ResumeTiming();
        engine.loadSceneNow("Block");
        // Inside the timed part, so that physics work left pending by the load is counted too.
        physics.flush();
    }
    state.counters["shapesBuiltPerLoad"] =
        double(physics.stats().shapesBuilt - built) / double(std::max<int64_t>(1, int64_t(state.iterations())));
}
void BM_ReloadBlockWarmCache(benchmark::State& state) { reloadBench(state, true); }
void BM_ReloadBlockColdCache(benchmark::State& state) { reloadBench(state, false); }
BENCHMARK(BM_ReloadBlockWarmCache)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReloadBlockColdCache)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
