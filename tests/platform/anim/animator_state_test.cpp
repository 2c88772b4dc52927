/*
 * Runs an Animator on small JSON graphs and checks which state it is in, how far that state has
 * run and when it leaves. A test makes an Animator in an AnimWorld, sets parameters, runs frames
 * of a known step and reads the state info back. Setters change a parameter at once, but a
 * transition that depends on it waits for the next frame, so the order set, run, read matters.
 * Several tests share kLocomotion, and their frame counts follow from its lengths, exit times and
 * thresholds.
 */
#include <gtest/gtest.h>

#include "anim_support.h"
#include "platform/core/reflect.h"

using namespace mf;
using animtest::AnimWorld;
using animtest::graph;

namespace {

// Idle and Walk loop; Jump plays once and returns by exit time; any state can be interrupted by the Hit trigger.
const char* kLocomotion = R"({
  "parameters": {"Speed": "float", "Jump": "bool", "Mode": "int", "Hit": "trigger",
                 "Armed": {"type": "bool", "default": true}, "Lean": {"type": "float", "default": 0.25}},
  "layers": [{
    "name": "Base",
    "entry": "Idle",
    "states": [
      {"name": "Idle", "tag": "MoveTree", "length": 1, "loop": true},
      {"name": "Loco.Walk", "tag": "WalkTree", "length": 0.5, "loop": true},
      {"name": "Jump.Up", "tag": "Jump", "length": 1},
      {"name": "Hurt", "tag": "Hit", "length": 0.4}
    ],
    "transitions": [
      {"from": "Idle", "to": "Loco.Walk", "when": ["Speed > 0.5"]},
      {"from": "Loco.Walk", "to": "Idle", "when": ["Speed < 0.1"], "duration": 0.2},
      {"from": "Idle", "to": "Jump.Up", "when": "Jump"},
      {"from": "Jump.Up", "to": "Idle", "exitTime": 0.9, "duration": 0.1},
      {"from": "*", "to": "Hurt", "when": ["Hit"]},
      {"from": "Hurt", "to": "Idle", "exitTime": 1}
    ]
  }]
})";

} // namespace

TEST(Animator, StateInfoNamesTagsAndNormalisedTime)
{
    AnimWorld w(0.05);
    Animator* a = w.make(graph(kLocomotion));
    AnimatorStateInfo st = a->getCurrentStateInfo(0);
    EXPECT_EQ(st.fullName, "Base.Idle"); // a bare name joins the layer's group
    EXPECT_EQ(st.shortName, "Idle");
    EXPECT_TRUE(st.isTag("MoveTree"));
    EXPECT_TRUE(st.isName("Base.Idle"));
    EXPECT_TRUE(st.isName("Idle"));
    EXPECT_FALSE(st.isName("Walk"));

    w.world.frames(50); // 2.5 s on a 1 s loop
    // Time counts in state lengths and is not folded back at the loop point: 2.5 is two full loops
    // and a half, not 0.5.
    EXPECT_NEAR(a->getCurrentStateInfo(0).normalizedTime, 2.5f, 1e-3f);

    // Idle to Walk has no duration, so one frame completes it. That frame leaves Walk at time 0,
    // which is why the five frames further down give 5 x 0.05 / 0.5 = 0.5.
    a->setFloat("Speed", 1);
    w.world.frames(1);
    st = a->getCurrentStateInfo(0);
    // The name already has a group, so the layer's "Base" is not put in front; the short name is
    // the part after the dot.
    EXPECT_EQ(st.fullName, "Loco.Walk");
    EXPECT_EQ(st.shortName, "Walk");
    EXPECT_TRUE(st.isTag("WalkTree"));
    EXPECT_FLOAT_EQ(st.length, 0.5f);
    EXPECT_TRUE(st.loop);
    w.world.frames(5); // 0.25 s of a 0.5 s state
    EXPECT_NEAR(a->getCurrentStateInfo(0).normalizedTime, 0.5f, 1e-4f);
    EXPECT_EQ(a->getLayerName(0), "Base");
    EXPECT_EQ(a->layerCount(), 1);
}

// Each row's condition is the sole gate from A to B. Rows with the value on the limit pin strict
// comparison: 2 passes neither P > 2 nor P < 2, and 0.5 does not pass P > 0.5.
TEST(Animator, ConditionsOfEveryKind)
{
    struct Case {
        const char* condition;
        const char* type;
        Json value; // set before the frame
        bool taken;
    };
    std::vector<Case> cases = {
        {"P", "bool", true, true},         {"P", "bool", false, false},      {"!P", "bool", false, true},
        {"!P", "bool", true, false},       {"P > 2", "int", 3, true},        {"P > 2", "int", 2, false},
        {"P < 2", "int", 1, true},         {"P < 2", "int", 2, false},       {"P == 2", "int", 2, true},
        {"P == 2", "int", 3, false},       {"P != 2", "int", 3, true},       {"P != 2", "int", 2, false},
        {"P > 0.5", "float", 0.6, true},   {"P > 0.5", "float", 0.5, false}, {"P < -0.5", "float", -0.6, true},
        {"P < -0.5", "float", 0.0, false}, {"P", "trigger", true, true},     {"P", "trigger", false, false},
    };
    for (const Case& c : cases) {
        std::string json = std::string(R"({"parameters": {"P": ")") + c.type + R"("}, "layers": [{"name": "L",
            "states": [{"name": "A"}, {"name": "B"}],
            "transitions": [{"from": "A", "to": "B", "when": [")" +
                           c.condition + R"("]}]}]})";
        // A new world and animator per row keep one row's parameter value or taken transition out
        // of the next.
        AnimWorld w;
        Animator* a = w.make(graph(json));
        std::string type = c.type;
        if (type == "bool") a->setBool("P", c.value.get<bool>());
        if (type == "int") a->setInteger("P", c.value.get<int>());
        if (type == "float") a->setFloat("P", c.value.get<float>());
        // The false row leaves the trigger unset, as setTrigger takes no value.
        if (type == "trigger" && c.value.get<bool>()) a->setTrigger("P");
        w.world.frames(1);
        EXPECT_EQ(a->getCurrentStateInfo(0).isName("B"), c.taken) << c.condition << " with " << c.value.dump();
        // getBool reads triggers too. In the true row the transition must have cleared it; in the
        // false row it was not set at all.
        if (type == "trigger") {
            EXPECT_FALSE(a->getBool("P")) << "a trigger is consumed by the transition it fires";
        }
    }
}

// For a one-shot state the exit time is a threshold that stays passed: Go arrives at 1.85, long
// after 0.75, and still opens the way.
TEST(Animator, ExitTimeOnAOneShotStateWaitsForItsConditions)
{
    AnimWorld w(0.05);
    Animator* a = w.make(graph(R"({"parameters": {"Go": "bool"}, "layers": [{"name": "L",
      "states": [{"name": "Shot", "length": 1}, {"name": "Next", "length": 1}],
      "transitions": [{"from": "Shot", "to": "Next", "exitTime": 0.75, "when": ["Go"]}]}]})"));
    w.world.frames(17); // past 0.75, but Go is false
    EXPECT_TRUE(a->getCurrentStateInfo(0).isName("Shot"));
    w.world.frames(20); // the state sits at its end; its time runs on
    // 37 frames of 0.05 s on a 1 s state make 1.85, so the time is not clamped at 1 even without a
    // loop.
    EXPECT_GT(a->getCurrentStateInfo(0).normalizedTime, 1.5f);
    a->setBool("Go", true);
    w.world.frames(1); // a one-shot state past its exit time leaves as soon as the conditions hold
    EXPECT_TRUE(a->getCurrentStateInfo(0).isName("Next"));
}

// On a loop the exit point has to be crossed while the conditions hold. It lies at 0.5, 1.5 and so
// on, so Go set at 0.7 has missed the first and waits for 1.5.
TEST(Animator, ExitTimeOnALoopComesRoundOncePerLoop)
{
    AnimWorld w(0.05);
    Animator* a = w.make(graph(R"({"parameters": {"Go": "bool"}, "layers": [{"name": "L",
      "states": [{"name": "Cycle", "length": 1, "loop": true}, {"name": "Next", "length": 1}],
      "transitions": [{"from": "Cycle", "to": "Next", "exitTime": 0.5, "when": ["Go"]}]}]})"));
    w.world.frames(14); // 0.7: the 0.5 point has gone by
    a->setBool("Go", true);
    w.world.frames(1);
    EXPECT_TRUE(a->getCurrentStateInfo(0).isName("Cycle")) << "waits for the next loop's exit point";
    w.world.frames(14); // 1.45
    EXPECT_TRUE(a->getCurrentStateInfo(0).isName("Cycle"));
    w.world.frames(2); // 1.55: passed 1.5
    EXPECT_TRUE(a->getCurrentStateInfo(0).isName("Next"));
}

TEST(Animator, ExitTimeWithoutConditionsLeavesAtThatPoint)
{
    AnimWorld w(0.05);
    Animator* a = w.make(graph(kLocomotion));
    a->setBool("Jump", true);
    w.world.frames(1);
    ASSERT_TRUE(a->getCurrentStateInfo(0).isTag("Jump"));
    // Cleared so that Idle does not start a second jump once it is current again.
    a->setBool("Jump", false);
    w.world.frames(17); // 0.85 of the jump
    EXPECT_TRUE(a->getCurrentStateInfo(0).isTag("Jump"));
    EXPECT_FALSE(a->isInTransition(0));
    // The exit point 0.9 falls on frame 18 of the jump, or on 19 if rounding leaves the sum just
    // short. The 0.1 s transition takes two frames, so in both cases it is under way after frame
    // 19 and over after frame 21.
    w.world.frames(2); // 0.95: leaving, over 0.1 s
    EXPECT_TRUE(a->isInTransition(0));
    EXPECT_TRUE(a->getCurrentStateInfo(0).isTag("Jump")) << "the source stays current during the transition";
    EXPECT_TRUE(a->getNextStateInfo(0).isName("Idle"));
    w.world.frames(2);
    EXPECT_FALSE(a->isInTransition(0));
    EXPECT_TRUE(a->getCurrentStateInfo(0).isName("Idle"));
    EXPECT_FALSE(a->getNextStateInfo(0).valid);
}

TEST(Animator, TransitionDurationsInSecondsAndNormalised)
{
    // timing is raw JSON pasted in after a comma, so it cannot be empty; seconds is the real time
    // it comes to when the source A lasts 2 s.
    struct Case {
        const char* timing;
        float seconds;
    };
    std::vector<Case> cases = {
        {R"("duration": 0.25)", 0.25f},
        {R"("duration": 0.25, "normalizedDuration": true)", 0.5f}, // a quarter of the 2 s source
        {R"("duration": 0)", 0.0f},
    };
    for (const Case& c : cases) {
        AnimWorld w(0.05);
        Animator* a = w.make(graph(std::string(R"({"parameters": {"Go": "bool"}, "layers": [{"name": "L",
          "states": [{"name": "A", "length": 2, "loop": true}, {"name": "B", "length": 1, "loop": true}],
          "transitions": [{"from": "A", "to": "B", "when": ["Go"], )") +
                                   c.timing + "}]}]}"));
        a->setBool("Go", true);
        // This frame takes the transition and leaves B at time 0. With a duration of 0 it also
        // ends here, so that row has no middle to look at.
        w.world.frames(1);
        if (c.seconds == 0) {
            EXPECT_FALSE(a->isInTransition(0)) << c.timing;
            EXPECT_TRUE(a->getCurrentStateInfo(0).isName("B")) << c.timing;
            continue;
        }
        // 0.25 s is 5 frames and 0.5 s is 10. Rounding protects against a float quotient just
        // under the whole number, which a plain cast would cut to one frame fewer.
        int frames = int(std::lround(c.seconds / 0.05f));
        // Stops one frame short of the end. For 0.25 s that is 4 frames, so the 1 s long B stands
        // at 0.2; for 0.5 s it is 9 frames and 0.45.
        w.world.frames(frames - 1);
        EXPECT_TRUE(a->isInTransition(0)) << c.timing;
        // The destination plays during the transition.
        EXPECT_NEAR(a->getNextStateInfo(0).normalizedTime, 0.05f * float(frames - 1), 1e-4f) << c.timing;
        w.world.frames(1);
        EXPECT_FALSE(a->isInTransition(0)) << c.timing;
        EXPECT_TRUE(a->getCurrentStateInfo(0).isName("B")) << c.timing;
    }
}

TEST(Animator, AnyStateTransitionsInterruptEveryStateButNotThemselves)
{
    AnimWorld w(0.05);
    Animator* a = w.make(graph(kLocomotion));
    a->setFloat("Speed", 1);
    w.world.frames(3);
    ASSERT_TRUE(a->getCurrentStateInfo(0).isName("Walk"));
    a->setTrigger("Hit");
    w.world.frames(1);
    EXPECT_TRUE(a->getCurrentStateInfo(0).isTag("Hit"));
    EXPECT_FALSE(a->getBool("Hit"));
    a->setTrigger("Hit"); // while in Hurt: not taken again, the trigger waits
    // 4 x 0.05 s of the 0.4 s Hurt is 0.5; a restart on the way would leave a smaller time.
    w.world.frames(4);
    EXPECT_TRUE(a->getCurrentStateInfo(0).isTag("Hit"));
    EXPECT_NEAR(a->getCurrentStateInfo(0).normalizedTime, 0.5f, 1e-4f) << "Hurt did not restart";
    EXPECT_TRUE(a->getBool("Hit"));
    // A trigger left set would send Idle straight back to Hurt, and Speed at 1 would send it on to
    // Walk, so both are cleared before Hurt runs out.
    a->resetTrigger("Hit");
    a->setFloat("Speed", 0);
    // Hurt stands at 0.2 s of 0.4 s: four frames reach its exit time and the fifth leaves room for
    // rounding.
    w.world.frames(5); // Hurt ends by exit time
    EXPECT_TRUE(a->getCurrentStateInfo(0).isName("Idle"));

    // Allowed to re-enter itself, an any-state transition on a held bool restarts its state every update.
    AnimWorld w2(0.05);
    Animator* b = w2.make(graph(R"({"parameters": {"Hold": "bool"}, "layers": [{"name": "L",
      "states": [{"name": "A", "loop": true}, {"name": "Flinch", "length": 1}],
      "transitions": [{"from": "*", "to": "Flinch", "when": ["Hold"], "toSelf": true}]}]})"));
    b->setBool("Hold", true);
    w2.world.frames(10);
    EXPECT_TRUE(b->getCurrentStateInfo(0).isName("Flinch"));
    // A single update without a restart would already give 0.05, so a time under 0.01 shows that
    // the last update restarted the state too.
    EXPECT_LT(b->getCurrentStateInfo(0).normalizedTime, 0.01f);
}

TEST(Animator, DampedFloatsFollowTheTargetWithoutOvershoot)
{
    AnimWorld w(1.0 / 60.0);
    Animator* a = w.make(graph(kLocomotion));
    const float dt = 1.0f / 60.0f;
    float last = 0;
    float atDampTime = 0;
    for (int i = 1; i <= 60; ++i) {
        // Damping happens inside the call, from the dt passed in. No world frames run here; the 60
        // calls stand for one second.
        a->setFloat("Speed", 1.0f, 0.15f, dt);
        float v = a->getFloat("Speed");
        EXPECT_GE(v, last) << "step " << i;
        EXPECT_LE(v, 1.0f) << "step " << i;
        last = v;
        // 0.15 s at 60 steps a second is 9 steps, so this is the value after one damping time. The
        // wide band checked below does not tie the test to an exact curve.
        if (i == 9) atDampTime = v;
    }
    EXPECT_GT(atDampTime, 0.3f);
    EXPECT_LT(atDampTime, 0.9f) << "a damped value takes its time";
    EXPECT_GT(last, 0.99f);
    // Back down, and a plain set jumps straight there.
    a->setFloat("Speed", 0.0f, 0.15f, dt);
    EXPECT_LT(a->getFloat("Speed"), last);
    EXPECT_GT(a->getFloat("Speed"), 0.5f);
    a->setFloat("Speed", 0.25f);
    EXPECT_FLOAT_EQ(a->getFloat("Speed"), 0.25f);
    a->setFloat("Speed", 2.0f, 0.0f, dt); // no damping time
    EXPECT_FLOAT_EQ(a->getFloat("Speed"), 2.0f);
}

TEST(Animator, SwappingTheGraphStartsItFresh)
{
    AnimWorld w(0.05);
    auto base = graph(kLocomotion, "base");
    // Speed is in both graphs, to show that a shared name does not carry its value across the
    // swap.
    auto fly = graph(R"({"parameters": {"Speed": "float", "Dive": "float"}, "layers": [
      {"name": "Air", "states": [{"name": "Hover", "tag": "Fly", "loop": true}]},
      {"name": "Aim", "weight": 0.5, "states": [{"name": "Look", "loop": true}]}]})",
                     "fly");
    Animator* a = w.make(base);
    a->setFloat("Speed", 1);
    a->setBool("Armed", false);
    w.world.frames(4);
    ASSERT_TRUE(a->getCurrentStateInfo(0).isName("Walk"));

    a->setGraph(fly);
    // No frame has run since setGraph, so the new layers, state and defaults are in place as soon
    // as the call returns.
    EXPECT_EQ(a->graph(), fly);
    EXPECT_EQ(a->layerCount(), 2);
    EXPECT_TRUE(a->getCurrentStateInfo(0).isName("Air.Hover"));
    EXPECT_FLOAT_EQ(a->getFloat("Speed"), 0) << "parameters start from the new graph's defaults";
    EXPECT_FLOAT_EQ(a->getLayerWeight(1), 0.5f);
    w.world.frames(3);
    // Hover gives no length, and three frames of 0.05 s read as 0.15, so it runs as a 1 s state.
    EXPECT_NEAR(a->getCurrentStateInfo(0).normalizedTime, 0.15f, 1e-4f);

    a->setGraph(base);
    // Going back does not resume the earlier run either: Walk, Speed 1 and Armed false are gone.
    EXPECT_TRUE(a->getCurrentStateInfo(0).isName("Idle"));
    EXPECT_NEAR(a->getCurrentStateInfo(0).normalizedTime, 0, 1e-6f);
    EXPECT_TRUE(a->getBool("Armed")) << "default true";
    EXPECT_FLOAT_EQ(a->getFloat("Lean"), 0.25f);
    a->setFloat("Speed", 1);
    w.world.frames(2);
    a->setGraph(base); // the same graph again changes nothing
    EXPECT_TRUE(a->getCurrentStateInfo(0).isName("Walk"));

    a->setGraph(nullptr);
    EXPECT_EQ(a->layerCount(), 0);
    w.world.frames(2); // no graph: nothing runs, nothing breaks
    EXPECT_FALSE(a->getCurrentStateInfo(0).valid);
}

TEST(Animator, UnknownParametersWarnOncePerName)
{
    animtest::Warnings warnings;
    AnimWorld w;
    Animator* a = w.make(graph(kLocomotion, "warn_graph"));
    // Nine calls through two setters and a getter give one warning, because it is tied to the name
    // and not to the call.
    for (int i = 0; i < 3; ++i) {
        a->setBool("Sprinting", true);
        a->setFloat("Sprinting", 1); // the same unknown name through another setter
        EXPECT_FALSE(a->getBool("Sprinting"));
    }
    EXPECT_EQ(warnings.count("\"Sprinting\""), 1u);
    a->setInteger("Speed", 3); // exists, but is a float
    a->setInteger("Speed", 3);
    EXPECT_EQ(warnings.count("parameter \"Speed\" of graph \"warn_graph\" is a float"), 1u);
    // The setter of the wrong type wrote nothing: Speed holds its default instead of 3.
    EXPECT_FLOAT_EQ(a->getFloat("Speed"), 0);
    EXPECT_FALSE(a->hasParameter("Sprinting"));
    EXPECT_TRUE(a->hasParameter("Speed"));
    // Out-of-range layers read as nothing.
    EXPECT_FALSE(a->getCurrentStateInfo(3).valid);
    EXPECT_FALSE(a->isInTransition(-1));
    EXPECT_EQ(a->getLayerWeight(7), 0);
}

TEST(Animator, PlayAndCrossFadeByName)
{
    AnimWorld w(0.05);
    Animator* a = w.make(graph(kLocomotion));
    // Takes effect without a frame. 0 is the layer and 0.5 the normalised time to start from.
    a->play("Jump.Up", 0, 0.5f);
    EXPECT_TRUE(a->getCurrentStateInfo(0).isTag("Jump"));
    EXPECT_FLOAT_EQ(a->getCurrentStateInfo(0).normalizedTime, 0.5f);
    // The short name is enough to find Loco.Walk. A fade of 0.2 out of a 1 s state is 4 frames.
    a->crossFade("Walk", 0.2f);
    EXPECT_TRUE(a->isInTransition(0));
    w.world.frames(4);
    // Speed is still 0, which meets Walk's own condition for Idle. Walk stays current as the
    // source of that 0.2 s transition, so the check holds whether or not it has begun.
    EXPECT_TRUE(a->getCurrentStateInfo(0).isName("Walk"));
    animtest::Warnings warnings;
    a->play("Nowhere");
    EXPECT_TRUE(a->getCurrentStateInfo(0).isName("Walk"));
    EXPECT_EQ(warnings.count("no state \"Nowhere\""), 1u);
}

TEST(Animator, UpdateModesPickTheClock)
{
    const char* json = R"({"layers": [{"name": "L", "states": [{"name": "A", "length": 10, "loop": true}]}]})";
    AnimWorld w(0.05);
    auto g = graph(json);
    Animator* normal = w.make(g, "Normal");
    Animator* unscaled = w.make(g, "Unscaled");
    unscaled->updateMode = AnimatorUpdateMode::UnscaledTime;
    Animator* physics = w.make(g, "Physics");
    physics->updateMode = AnimatorUpdateMode::AnimatePhysics;

    // A behaviour looking at the physics-driven animator in each fixed step sees it move between steps.
    struct Probe : Behaviour {
        // Must be set before the first fixed step, as fixedUpdate uses it without a null check.
        Animator* target = nullptr;
        std::vector<float> seen;
        void fixedUpdate() override { seen.push_back(target->getCurrentStateInfo(0).normalizedTime); }
    };
    auto* probe = w.world.scene().createObject("Probe")->addComponent<Probe>();
    probe->target = physics;

    Time::setTimeScale(0.5f);
    w.world.frames(40); // 2 s of real time, 1 s of game time
    EXPECT_NEAR(normal->getCurrentStateInfo(0).normalizedTime, 0.1f, 1e-4f);
    EXPECT_NEAR(unscaled->getCurrentStateInfo(0).normalizedTime, 0.2f, 1e-4f);
    // The wider tolerance is 0.002 of 10 s, or 0.02 s, since fixed steps need not end exactly on a
    // frame's time.
    EXPECT_NEAR(physics->getCurrentStateInfo(0).normalizedTime, 0.1f, 2e-3f);
    // More than 40 samples in 40 frames means that some frame ran several fixed steps. An animator
    // that moved once a frame would show those steps equal times and fail the strict increase.
    ASSERT_GT(probe->seen.size(), 40u);
    for (size_t i = 1; i < probe->seen.size(); ++i) EXPECT_GT(probe->seen[i], probe->seen[i - 1]) << i;
}

TEST(Animator, DisablingResetsUnlessAskedToKeepState)
{
    AnimWorld w(0.05);
    auto g = graph(kLocomotion);
    Animator* a = w.make(g, "Reset");
    Animator* keep = w.make(g, "Keep");
    keep->keepStateOnDisable = true;
    // Both animators use one graph but hold their own parameters and state, so one can reset while
    // the other keeps its place.
    for (Animator* x : {a, keep}) x->setFloat("Speed", 1);
    w.world.frames(3);
    for (Animator* x : {a, keep}) x->gameObject().setActive(false);
    w.world.frames(3);
    for (Animator* x : {a, keep}) x->gameObject().setActive(true);
    // No frame has run since the objects came back, so this is the result of the reset itself and
    // not of a transition.
    EXPECT_TRUE(a->getCurrentStateInfo(0).isName("Idle"));
    EXPECT_FLOAT_EQ(a->getFloat("Speed"), 0);
    EXPECT_TRUE(keep->getCurrentStateInfo(0).isName("Walk"));
    float t = keep->getCurrentStateInfo(0).normalizedTime;
    keep->setEnabled(false);
    w.world.frames(5);
    EXPECT_FLOAT_EQ(keep->getCurrentStateInfo(0).normalizedTime, t) << "a disabled animator does not advance";
}

TEST(Animator, SceneFieldsReachTheAnimator)
{
    AnimWorld w;
    GameObject* o = w.world.scene().createObject("FromData");
    auto* a = o->addComponent<Animator>();
    const TypeInfo* t = TypeRegistry::find("Animator");
    ASSERT_NE(t, nullptr);
    // The values set below are a file name and numbers, so being asked for an object counts as an
    // error. The comma expression stores the message, then returns null.
    struct NoRefs : ValueContext {
        Object* resolve(const Json&, std::string& err) override { return err = "no references here", nullptr; }
    } ctx;
    std::string err;
    std::string file = std::string(MF_SOURCE_DIR) + "/tests/platform/anim/fixtures/door_graph.json";
    // The field takes an asset name and loads the graph from it; the graph keeps that string as
    // its assetName.
    ASSERT_TRUE(t->findField("graph")->access->set(a, file, ctx, err)) << err;
    ASSERT_TRUE(t->findField("speed")->access->set(a, 2, ctx, err)) << err;
    ASSERT_TRUE(t->findField("cullingMode")->access->set(a, 1, ctx, err)) << err;
    ASSERT_NE(a->graph(), nullptr);
    EXPECT_EQ(a->graph()->assetName(), file);
    EXPECT_FLOAT_EQ(a->speed, 2);
    EXPECT_EQ(a->cullingMode, AnimatorCullingMode::CullUpdateTransforms);
    EXPECT_TRUE(a->getCurrentStateInfo(0).isName("Door.Closed"));
    // Bound calls work by name, as scripts and bindings use them.
    std::vector<Arg> args(2);
    args[0].value = "Open";
    args[1].value = true;
    ASSERT_TRUE(t->findMethod("setBool")->invoke(a, args, nullptr, err)) << err;
    EXPECT_TRUE(a->getBool("Open"));
    Json result;
    std::vector<Arg> layer(1);
    layer[0].value = 0;
    // Setting the bool does not move the door by itself; this frame takes the transition out of
    // Closed.
    w.world.frames(1);
    ASSERT_TRUE(t->findMethod("getCurrentStateInfo")->invoke(a, layer, &result, err)) << err;
    // A returned struct arrives as a JSON object keyed by field name.
    EXPECT_EQ(result["fullName"], "Door.Opening");
    EXPECT_EQ(result["valid"], true);
}
