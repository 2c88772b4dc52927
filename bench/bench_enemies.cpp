// Cost of the enemies per fixed step: perception, navigation (paths on the Recast/Detour mesh, steering, patrols)
// and attacks (shots and strikes with their rays), in a generated district of 8 x 8 blocks (about 260 m across).
//
//   BM_ActiveEnemies      30 enemies round a hero who walks a circle in the middle and fires a minigun at them:
//                         every enemy hears him, most chase or shoot. Goal: the enemies' share at most 0.3 ms.
//   BM_EnemyGrowth/N      10, 100 and 1,000 enemies spread over the district (the near ones engage, the rest
//                         patrol). Goal: growth linear or better.
//   BM_NavMeshBuild       the generated district's navigation mesh, built once per run (reloads find it in the
//                         cache).
//   BM_CityNavMesh        the same for the game's district prefab (prefabs/city/district.json under the asset
//                         folder, MF_ASSET_DIR to point elsewhere); skipped when it is not there.
//
// Each world runs twice, once with the enemies' behaviours on and once with them off (bodies, colliders and the
// physics step unchanged); the counter enemies_us is the difference per fixed step, total_us the whole step with
// them on, and code_us the time inside the enemies' own fixed steps alone (the rest of enemies_us is the physics of
// their moving bodies). One frame is one fixed step (0.02 s).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "hero/mini_gun_fire_script_handler.h"
#include "platform/core/assets.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/kits/character_damage.h"
#include "platform/kits/enemy_ai.h"
#include "platform/kits/enemy_attack.h"
#include "platform/kits/enemy_hooks.h"
#include "platform/kits/enemy_registry.h"
#include "platform/kits/navigation.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/effects.h"
#include "platform/scene/prefab.h"

using namespace mf;

namespace {

constexpr int kBlocks = 8;
constexpr float kBlock = 20;  // building footprint
constexpr float kStreet = 12; // street width
constexpr float kPitch = kBlock + kStreet;
constexpr float kHalf = kBlocks * kPitch * 0.5f;

/// The centre of the street crossing nearest to (x, z).
Vec3 crossing(int i, int j) { return {-kHalf + float(i) * kPitch, 0, -kHalf + float(j) * kPitch}; }

GameObject* district(Scene& s)
{
    GameObject* root = s.createObject("District");
    GameObject* ground = s.createObject("Ground", root);
    ground->transform().setPosition({0, -0.5f, 0});
    ground->addComponent<BoxCollider>()->setSize({2 * kHalf + 40, 1, 2 * kHalf + 40});
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> height(8, 40);
    for (int i = 0; i < kBlocks; ++i)
        for (int j = 0; j < kBlocks; ++j) {
            GameObject* b = s.createObject("Building", root);
            b->setTag("Envirenment");
            float h = height(rng);
            b->transform().setPosition({-kHalf + kStreet * 0.5f + kBlock * 0.5f + float(i) * kPitch, h * 0.5f,
                                        -kHalf + kStreet * 0.5f + kBlock * 0.5f + float(j) * kPitch});
            b->addComponent<BoxCollider>()->setSize({kBlock, h, kBlock});
        }
    auto* surface = root->addComponent<NavMeshSurface>();
    surface->key = "bench/district";
    return root;
}

/// Time spent in the enemies' own fixed steps (perception, paths, steering, shots and strikes with their rays).
double gAiMicros = 0;

/// The AI with its fixed step timed.
class TimedEnemyAI : public EnemyAI {
protected:
    void fixedUpdate() override
    {
        auto t0 = std::chrono::steady_clock::now();
        EnemyAI::fixedUpdate();
        gAiMicros += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    }
};

GameObject* enemy(Scene& s, Vec3 at, uint32_t seed)
{
    GameObject* e = s.createObject("Enemy");
    e->setTag("Enemy");
    e->transform().setPositionAndRotation(at, Quat::euler(0, float(seed % 360), 0));
    s.createObject("AimPoint", e)->transform().setLocalPosition({0, 1.3f, 0});
    auto* c = e->addComponent<CapsuleCollider>();
    c->setCenter({0, 0.9f, 0});
    c->setRadius(0.3f);
    c->setHeight(1.8f);
    auto* b = e->addComponent<RigidBody>();
    b->setMass(70);
    b->setFreezeRotation(true);
    e->addComponent<CharacterDamage>()->hitPoints = 1e12f; // under fire all the time, never dead
    auto* attack = e->addComponent<EnemyAttack>();
    attack->fireInterval = 1.0f;
    attack->spread = 3;
    auto* ai = e->addComponent<TimedEnemyAI>();
    ai->patrolRadius = 10;
    ai->patrolWait = 2;
    return e;
}

struct World {
    std::unique_ptr<Engine> engine;
    GameObject* hero = nullptr;
    std::vector<GameObject*> enemies;
    double angle = 0;
    float radius = 8;

    World(int count, bool spread, bool fire)
    {
        Time::reset();
        Random::seed(3);
        Scheduler::instance().clear();
        engine = std::make_unique<Engine>();
        engine->addSystem<PhysicsWorld>();
        engine->addSystem<EffectsSystem>();
        Scene& s = engine->scene();
        s.beginBuild();
        std::vector<GameObject*> roots;
        GameObject* npc = s.createObject("NPCManager");
        npc->addComponent<EnemyRegistry>();
        roots.push_back(npc);
        roots.push_back(district(s));

        hero = s.createObject("Hero");
        hero->setTag("Player");
        hero->transform().setPosition(crossing(4, 4) + Vec3{radius, 0, 0});
        auto* hc = hero->addComponent<CapsuleCollider>();
        hc->setCenter({0, 1, 0});
        hc->setHeight(2);
        hc->setRadius(0.45f);
        auto* hb = hero->addComponent<RigidBody>();
        hb->setKinematic(true);
        hb->setUseGravity(false);
        if (fire) {
            GameObject* gun = s.createObject("MiniGun", hero);
            gun->transform().setLocalPosition({0.6f, 1.4f, 0});
            GameObject* end = s.createObject("AimEnd", gun);
            end->transform().setLocalPosition({0, 0, 60});
            GameObject* start = s.createObject("AimStart", gun);
            start->transform().setLocalPosition({0, 0, 0.8f});
            auto* g = gun->addComponent<MiniGun_FireScript_Handler>();
            g->startPosition = start;
            g->ParentTransform = gun;
            std::string err;
            g->fireParticle = Prefab::loadAsset("prefabs/spark.json", err);
            g->emptyshells = Prefab::loadAsset("prefabs/shell.json", err);
            g->emptyShellSpawn_location = start;
            g->gunStartFiring = true;
        }
        roots.push_back(hero);

        std::mt19937 rng(11);
        std::uniform_real_distribution<float> u(0, 1);
        for (int k = 0; k < count; ++k) {
            Vec3 at;
            if (spread) {
                // On a random street of the district.
                int i = int(u(rng) * kBlocks), j = int(u(rng) * kBlocks);
                float along = (u(rng) - 0.5f) * kPitch;
                at = crossing(i, j) + (k % 2 ? Vec3{along, 0, 0} : Vec3{0, 0, along});
            } else {
                // Round the hero's crossing, on the four streets leading to it, 12 to 40 m away.
                float d = 12 + 28 * u(rng);
                Vec3 dirs[4] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
                at = crossing(4, 4) + dirs[k % 4] * d + Vec3{(u(rng) - 0.5f) * 6, 0, (u(rng) - 0.5f) * 6};
            }
            GameObject* e = enemy(s, at, uint32_t(k * 37));
            enemies.push_back(e);
            roots.push_back(e);
        }
        s.endBuild(roots);
        EnemyRegistry::instance->setPlayerObj(hero);
        // The minigun's reports hurt the enemy it hits, as the gameplay manager does.
        MiniGun_FireScript_Handler::GunBulletsFired.addListener(hero, [](GameObject* e) {
            if (auto* d = e->getComponent<CharacterDamage>())
                d->ApplyDamage(5, {}, {}, nullptr, true, false, nullptr, 0);
        });
    }
    ~World()
    {
        engine.reset();
        Scheduler::instance().clear();
        Time::reset();
    }

    void setBrains(bool on)
    {
        for (GameObject* e : enemies) {
            e->getComponent<EnemyAI>()->setEnabled(on);
            e->getComponent<EnemyAttack>()->setEnabled(on);
        }
    }

    /// One frame of one fixed step; the hero walks round his crossing at 3 m/s.
    void frame()
    {
        angle += 3.0 / radius * 0.02;
        Vec3 c = crossing(4, 4);
        hero->transform().setPositionAndRotation(
            c + Vec3{radius * float(std::cos(angle)), 0, radius * float(std::sin(angle))},
            Quat::euler(0, float(-angle * 57.2958), 0));
        engine->frame(0.02);
    }

    /// Mean microseconds per frame over `frames` frames.
    double measure(int frames)
    {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) frame();
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / frames;
    }
};

struct Quiet {
    std::string gameAssets = assetRoot();
    Quiet()
    {
        Log::setLevel(LogLevel::Error);
        // The weapon templates (sparks, shells) come from the tests' fixtures.
        setAssetRoot(std::string(MF_SOURCE_DIR) + "/tests/hero/fixtures");
        EnemyHooks::setSoundPlayer({});
    }
};
Quiet& quiet()
{
    static Quiet q;
    return q;
}

void run(benchmark::State& state, int count, bool spread, bool fire)
{
    quiet();
    World w(count, spread, fire);
    // Warm up: the mesh is built (or found), the enemies notice the hero and spread out.
    for (int i = 0; i < 100; ++i) w.frame();
    // The same world without the enemies' behaviours: what the bodies and the rest of the step cost anyway.
    w.setBrains(false);
    w.measure(20);
    double baseline = w.measure(200);
    w.setBrains(true);
    w.measure(20);

    double total = 0;
    long frames = 0;
    gAiMicros = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        w.frame();
        total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        ++frames;
    }
    double mean = total / double(frames);
    state.counters["total_us"] = mean;
    state.counters["baseline_us"] = baseline;
    state.counters["enemies_us"] = mean - baseline;
    state.counters["enemies_us_each"] = (mean - baseline) / count;
    state.counters["code_us"] = gAiMicros / double(frames);
    state.counters["code_us_each"] = gAiMicros / double(frames) / count;
    int engaged = 0, shots = 0;
    for (GameObject* e : w.enemies) {
        engaged += e->getComponent<EnemyAI>()->state() != EnemyAI::State::Patrol;
        shots += e->getComponent<EnemyAttack>()->shotsFired;
    }
    state.counters["engaged"] = engaged;
    state.counters["shots"] = shots;
}

void BM_ActiveEnemies(benchmark::State& state) { run(state, 30, false, true); }
BENCHMARK(BM_ActiveEnemies)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

void BM_EnemyGrowth(benchmark::State& state) { run(state, int(state.range(0)), true, true); }
BENCHMARK(BM_EnemyGrowth)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

void BM_NavMeshBuild(benchmark::State& state)
{
    quiet();
    Engine engine;
    engine.addSystem<PhysicsWorld>();
    Scene& s = engine.scene();
    s.beginBuild();
    GameObject* root = district(s);
    root->getComponent<NavMeshSurface>()->setEnabled(false);
    s.endBuild({root});
    NavGeometry g;
    g.addStaticColliders(*root);
    int polys = 0;
    for (auto _ : state) {
        std::string err;
        auto mesh = NavMesh::build(g, {}, err);
        polys = mesh ? mesh->polygonCount() : 0;
        benchmark::DoNotOptimize(mesh);
    }
    state.counters["polygons"] = polys;
    state.counters["triangles"] = double(g.triangleCount());
}
BENCHMARK(BM_NavMeshBuild)->Unit(benchmark::kMillisecond);

void BM_CityNavMesh(benchmark::State& state)
{
    std::string saved = assetRoot();
    setAssetRoot(quiet().gameAssets);
    std::string err;
    auto district = Prefab::loadAsset("prefabs/city/district.json", err);
    if (!district) {
        setAssetRoot(saved);
        state.SkipWithError(("no district here: " + err).c_str());
        return;
    }
    Engine engine;
    engine.addSystem<PhysicsWorld>();
    GameObject* root = district->instantiate(engine.scene(), {}, Quat::identity());
    setAssetRoot(saved);
    NavGeometry g;
    g.addStaticColliders(*root);
    int polys = 0, tiles = 0;
    std::shared_ptr<NavMesh> mesh;
    for (auto _ : state) {
        mesh = NavMesh::build(g, {}, err);
        polys = mesh ? mesh->polygonCount() : 0;
        tiles = mesh ? mesh->tileCount() : 0;
        benchmark::DoNotOptimize(mesh);
    }
    if (mesh) {
        // What a later run pays instead: reading the kept (or baked) bytes back.
        std::string bytes = mesh->serialize(1);
        auto t0 = std::chrono::steady_clock::now();
        auto back = NavMesh::deserialize(bytes, 1, err);
        state.counters["load_ms"] =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        state.counters["file_kb"] = double(bytes.size()) / 1024.0;
    }
    state.counters["polygons"] = polys;
    state.counters["tiles"] = tiles;
    state.counters["triangles"] = double(g.triangleCount());
    state.counters["size_x"] = g.boundsMax().x - g.boundsMin().x;
    state.counters["size_z"] = g.boundsMax().z - g.boundsMin().z;
}
BENCHMARK(BM_CityNavMesh)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
