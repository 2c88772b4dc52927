// Cost of one animation frame: 100 animators, each posing a 20-bone model with a graph of 15 states (clips keyed on
// every bone, a walk/run blend tree, conditions, exit times, an any-state trigger). Goal: at most 0.1 ms a frame.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/animation_system.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"

using namespace mf;

namespace {

constexpr int kBones = 20;
constexpr int kAnimators = 100;

std::string bonePath(int i)
{
    // A binary tree below the hips: B0 / B1, B2 / B3 ... like a body with limbs.
    std::string path = "B" + std::to_string(i);
    // Walks up from the bone to the root, putting each parent in front. For i = 4 the parent is (4
    // - 1) / 2 = 1, giving "B1/B4", then 0, giving "B0/B1/B4", and the loop ends as i reaches 0.
    // For i = 0 it does not run and the path is just "B0".
    for (int p = (i - 1) / 2; i > 0; i = p, p = (p - 1) / 2) path = "B" + std::to_string(p) + "/" + path;
    return path;
}

// Builds one clip with three position and three rotation keys per bone. The first and last keys
// hold the same values, so a looping clip closes without a jump.
Json clipJson(int seed, float length, bool loop)
{
    Json bones = Json::object();
    for (int b = 0; b < kBones; ++b) {
        // Spreads the angles over -10 to 9: seed 3 and bone 2 give (21 + 6) % 20 - 10 = -3. As 3
        // and 20 share no factor, the 20 bones of a clip get 20 different values.
        float a = float((seed * 7 + b * 3) % 20) - 10;
        bones[bonePath(b)] = {
            {"pos", Json::array({Json::array({0, 0, 0.1 * b, 0}), Json::array({0.5, 0.01 * a, 0.1 * b, 0}),
                                 Json::array({1, 0, 0.1 * b, 0})})},
            {"rot",
             Json::array({Json::array({0, a, 0, 0}), Json::array({0.5, -a, a * 0.5, 0}), Json::array({1, a, 0, 0})})},
        };
    }
    return {{"length", length}, {"loop", loop}, {"bones", bones}, {"rootMotion", {{"velocity", {0, 0, 1.2}}}}};
}

// Builds the graph in memory: 14 states with one clip each, plus the blend tree as the fifteenth.
// Transitions name a state by the part of its name after the dot, so "TreeW" means
// "WalkTree.TreeW", whose tag is the different word "MoveTree".
std::shared_ptr<AnimationGraph> makeGraph()
{
    const char* names[] = {"Idle",  "Run",   "Jump",  "Fall",  "Land", "Punch1", "Punch2",
                           "Kick1", "Kick2", "Dance", "Evade", "Hit",  "Die",    "Sneak"};
    Json clips = Json::object();
    Json states = Json::array();
    Json transitions = Json::array();
    int seed = 0;
    for (const char* n : names) {
        bool loop = std::string(n) == "Idle" || std::string(n) == "Run" || std::string(n) == "Sneak";
        // Lengths cycle from 0.6 to 1.0 with the seed, so seed 7 gives 0.6 + 0.1 * 2 = 0.8. Clips
        // of unequal length do not wrap or end together.
        clips[n] = clipJson(seed, 0.6f + 0.1f * float(seed % 5), loop);
        ++seed;
        states.push_back({{"name", std::string("Body.") + n}, {"tag", n}, {"clip", n}});
    }
    // This clip has no state of its own and is reached only through the blend tree below.
    clips["walk"] = clipJson(seed++, 1.0f, true);
    states.push_back({{"name", "WalkTree.TreeW"},
                      {"tag", "MoveTree"},
                      {"blend",
                       {{"param", "Speed"},
                        {"children", Json::array({{{"clip", "Idle"}, {"threshold", 0}},
                                                  {{"clip", "walk"}, {"threshold", 0.5}},
                                                  {{"clip", "Run"}, {"threshold", 1}}})}}}});
    // extra is taken by value, so the two end points are written into a copy owned by this call.
    auto tr = [&](const char* from, const char* to, Json extra) {
        extra["from"] = from;
        extra["to"] = to;
        transitions.push_back(extra);
    };
    // Entering the tree needs Speed above 0.1 and leaving it needs Speed below 0.05. The gap keeps
    // a speed between the two from flipping the state back and forth.
    tr("Idle", "TreeW", {{"when", {"Speed > 0.1"}}, {"duration", 0.2}});
    tr("TreeW", "Idle", {{"when", {"Speed < 0.05"}}, {"duration", 0.2}});
    tr("TreeW", "Sneak", {{"when", {"Sneaking"}}, {"duration", 0.2}});
    tr("Sneak", "TreeW", {{"when", {"!Sneaking"}}, {"duration", 0.2}});
    tr("Idle", "Jump", {{"when", {"Jump"}}, {"duration", 0.1}});
    tr("TreeW", "Jump", {{"when", {"Jump"}}, {"duration", 0.1}});
    tr("Jump", "Fall", {{"exitTime", 0.9}, {"duration", 0.1}});
    tr("Fall", "Land", {{"when", {"Grounded"}}, {"duration", 0.1}});
    tr("Land", "Idle", {{"exitTime", 0.8}, {"duration", 0.2}});
    tr("Idle", "Punch1", {{"when", {"Attack1", "Mode == 1"}}, {"duration", 0.1}});
    tr("Punch1", "Punch2", {{"when", {"Attack1"}}, {"exitTime", 0.7}, {"duration", 0.1}});
    tr("Punch1", "Idle", {{"exitTime", 1}, {"duration", 0.2}});
    tr("Punch2", "Idle", {{"exitTime", 1}, {"duration", 0.2}});
    tr("Idle", "Kick1", {{"when", {"Attack2"}}, {"duration", 0.1}});
    tr("Kick1", "Kick2", {{"when", {"Attack2"}}, {"exitTime", 0.7}, {"duration", 0.1}});
    tr("Kick1", "Idle", {{"exitTime", 1}, {"duration", 0.2}});
    tr("Kick2", "Idle", {{"exitTime", 1}, {"duration", 0.2}});
    tr("Idle", "Dance", {{"when", {"Dance"}}, {"duration", 0.3}});
    tr("Dance", "Idle", {{"exitTime", 1}, {"duration", 0.3}});
    tr("*", "Evade", {{"when", {"Evade"}}, {"duration", 0.1}});
    tr("Evade", "Idle", {{"exitTime", 1}, {"duration", 0.2}});
    tr("*", "Hit", {{"when", {"Hit"}}, {"duration", 0.05}});
    tr("Hit", "Idle", {{"exitTime", 1}, {"duration", 0.2}});
    // Health defaults to 100 and Crowd leaves it alone, so this any-state condition stays false
    // throughout the benchmark.
    tr("*", "Die", {{"when", {"Health < 0.5"}}, {"duration", 0.2}});
    Json graph = {
        {"parameters",
         {{"Speed", "float"},
          {"Jump", "bool"},
          {"Grounded", {{"type", "bool"}, {"default", true}}},
          {"Sneaking", "bool"},
          {"Attack1", "bool"},
          {"Attack2", "bool"},
          {"Dance", "bool"},
          {"Mode", "int"},
          {"Evade", "trigger"},
          {"Hit", "trigger"},
          {"Health", {{"type", "float"}, {"default", 100.0}}}}},
        {"clips", clips},
        {"layers",
         Json::array({{{"name", "Base"}, {"entry", "Idle"}, {"states", states}, {"transitions", transitions}}})},
    };
    std::string err;
    auto g = AnimationGraph::fromJson(graph, "bench_graph", err);
    if (!g) logError("bench graph: ", err);
    return g;
}

// The scene under test. The raw pointers refer to objects of the engine's scene, so they are good
// only as long as this engine lives.
struct Crowd {
    Engine engine;
    std::vector<Animator*> animators;
    std::vector<GameObject*> allBones;

    explicit Crowd(bool transitioning)
    {
        Log::setStderrEnabled(false);
        engine.addSystem<AnimationSystem>();
        // One graph is built and shared by the 100 animators, so its JSON is parsed once per
        // crowd.
        auto g = makeGraph();
        Scene& s = engine.scene();
        for (int i = 0; i < kAnimators; ++i) {
            GameObject* root = s.createObject("Robot" + std::to_string(i));
            // Places the robots on a grid ten wide with 3 units between them: robot 37 stands at x
            // = 7 * 3 = 21, z = 3 * 3 = 9.
            root->transform().setPosition({float(i % 10) * 3, 0, float(i / 10) * 3});
            std::vector<GameObject*> bones;
            // Names and parents must follow the same (b - 1) / 2 rule as bonePath, or the clip
            // paths would find no bones. A parent has a lower index than its child, so it is
            // already in the vector when the child is made.
            for (int b = 0; b < kBones; ++b)
                bones.push_back(s.createObject("B" + std::to_string(b), b == 0 ? root : bones[size_t((b - 1) / 2)]));
            allBones.insert(allBones.end(), bones.begin(), bones.end());
            auto* a = root->addComponent<Animator>();
            a->applyRootMotion = true;
            a->setGraph(g);
            // Speeds run through 0, 0.25, 0.5, 0.75 and 1. Some land on a threshold of the blend
            // tree and others halfway between two.
            a->setFloat("Speed", float(i % 5) * 0.25f);
            // Start states rotate by thirds and start offsets run from 0 to 0.99, so the crowd
            // does not move in step.
            a->play(i % 3 == 0 ? "Idle" : (i % 3 == 1 ? "TreeW" : "Run"), 0, float(i) * 0.01f);
            animators.push_back(a);
        }
        // Runs one frame outside the timed loop, so first-frame work is not measured and the
        // cross-fade below starts from states that have already been updated.
        AnimationSystem::updateFrame(1.0f / 60.0f, 1.0f / 60.0f);
        // At 1/60 s a frame, a fade of 1000 s spans 60,000 frames.
        if (transitioning)
            for (Animator* a : animators) a->crossFade("Dance", 1000.0f); // stays mid-blend for the whole run
    }
};

// The crowd is built before the timed loop, so graph parsing and object creation stay out of the
// result.
void runFrames(benchmark::State& state, bool transitioning, bool readBack)
{
    Crowd crowd(transitioning);
    for (auto _ : state) {
        AnimationSystem::updateFrame(1.0f / 60.0f, 1.0f / 60.0f);
        if (readBack) {
            // What the renderer then pays for: every bone's world matrix.
            float sum = 0;
            // Summing one element of each matrix gives the reads a result, and DoNotOptimize then
            // keeps the compiler from dropping them.
            for (GameObject* b : crowd.allBones) sum += b->transform().localToWorld().m[3][0];
            benchmark::DoNotOptimize(sum);
        }
    }
    state.counters["animators"] = kAnimators;
    state.counters["bones"] = kBones;
}

void BM_AnimateCrowd(benchmark::State& state) { runFrames(state, false, false); }
void BM_AnimateCrowdMidTransition(benchmark::State& state) { runFrames(state, true, false); }
// Has the same crowd as BM_AnimateCrowd, so the difference between the two times is the price of
// reading the matrices.
void BM_AnimateCrowdAndReadPoses(benchmark::State& state) { runFrames(state, false, true); }

} // namespace

// In this unit the goal of 0.1 ms reads as 100.
BENCHMARK(BM_AnimateCrowd)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnimateCrowdMidTransition)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnimateCrowdAndReadPoses)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
