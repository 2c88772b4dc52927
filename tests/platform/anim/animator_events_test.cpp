/*
 * Checks when clip events call methods on the animated object's behaviours, and with which
 * arguments. The graph's JSON names a method, the sink registers its methods under such names, and
 * stepping the world carries the animator past the event times. Each call lands as text in the
 * sink's list, which the tests compare for order and count. The sink has to sit on the object that
 * AnimWorld::make created. Some handlers change the graph or the object while events are still
 * being fired.
 */
#include <gtest/gtest.h>

#include "anim_support.h"
#include "platform/core/reflect.h"

using namespace mf;
using animtest::AnimWorld;
using animtest::graph;

namespace {

// Writes each call with its argument into one list, so that a single comparison covers order,
// arguments and number of calls.
class AnimEventSink : public Behaviour {
public:
    std::vector<std::string> calls;
    std::shared_ptr<AnimationGraph> swapTo;
    void Footstep() { calls.push_back("Footstep"); }
    void Land(int strength) { calls.push_back("Land " + std::to_string(strength)); }
    // Stored as whole percent, 0.75 as "Volume 75", which keeps the formatting of floats out of
    // the comparison.
    void Volume(float v) { calls.push_back("Volume " + std::to_string(int(v * 100))); }
    void Say(const std::string& s) { calls.push_back("Say " + s); }
    void SwapGraph()
    {
        calls.push_back("SwapGraph");
        // Runs from inside an event, so the animator loses the graph it is firing from while it is
        // still at work on it.
        gameObject().getComponent<Animator>()->setGraph(swapTo);
    }
    void Hide()
    {
        calls.push_back("Hide");
        gameObject().setActive(false);
    }
    size_t count(const std::string& c) const { return size_t(std::count(calls.begin(), calls.end(), c)); }
};

// Events find their methods by these strings, so a method left out here would be reported as
// missing instead of called.
MF_REGISTER(AnimEventSink)
{
    t.method("Footstep", &AnimEventSink::Footstep);
    t.method("Land", &AnimEventSink::Land);
    t.method("Volume", &AnimEventSink::Volume);
    t.method("Say", &AnimEventSink::Say);
    t.method("SwapGraph", &AnimEventSink::SwapGraph);
    t.method("Hide", &AnimEventSink::Hide);
}

} // namespace

TEST(AnimatorEvents, FireOncePerLoopWithTheirArguments)
{
    AnimWorld w(0.05);
    // The events are listed out of time order on purpose. Their times lie between the 0.05 s frame
    // steps, so rounding in the summed time cannot push one into a neighbouring frame.
    Animator* a = w.make(graph(R"({"layers": [{"name": "L", "states": [{"name": "Run", "loop": true, "clip": {
      "length": 1, "loop": true, "events": [
        {"time": 0.52, "call": "Land", "arg": 3},
        {"time": 0.02, "call": "Footstep"},
        {"time": 0.27, "call": "Volume", "arg": 0.75},
        {"time": 0.77, "call": "Say", "arg": "hup"},
        {"time": 0.92, "call": "Footstep", "arg": 7}]}}]}]})"));
    auto* sink = w.object->addComponent<AnimEventSink>();
    w.world.frames(1);
    EXPECT_EQ(sink->calls, std::vector<std::string>{"Footstep"});
    w.world.frames(19); // to 1.0
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"Footstep", "Volume 75", "Land 3", "Say hup", "Footstep"}))
        << "in time order; an argument a method does not take is left out";
    // 64 frames make three full loops and 0.2 s of a fourth. The footstep at 0.02 has fired four
    // times by then and the one at 0.92 three times, hence 4 + 3.
    w.world.frames(44); // to 3.2
    EXPECT_EQ(sink->count("Land 3"), 3u);
    EXPECT_EQ(sink->count("Footstep"), 4u + 3u);
    EXPECT_EQ(sink->count("Say hup"), 3u);
    (void)a;
}

TEST(AnimatorEvents, OneShotStatesFireTheirEventsOnce)
{
    AnimWorld w(0.05);
    // Event times are fractions of the clip: with a length of 0.5 s, time 1 falls at 0.5 s and
    // time 0.5 at 0.25 s.
    w.make(graph(R"({"layers": [{"name": "L", "states": [{"name": "Land", "clip": {"length": 0.5,
      "events": [{"time": 0.5, "call": "Land", "arg": 1}, {"time": 1, "call": "Footstep"}]}}]}]})"));
    auto* sink = w.object->addComponent<AnimEventSink>();
    // Two seconds are four clip lengths, enough for a wrongly repeated event to show up.
    w.world.frames(40);
    EXPECT_EQ(sink->count("Land 1"), 1u);
    EXPECT_EQ(sink->count("Footstep"), 1u) << "an event at the very end fires once the end is passed";
}

TEST(AnimatorEvents, HandlersMaySwapTheGraphOrHideTheObject)
{
    animtest::Warnings warnings;
    AnimWorld w(0.05);
    auto second = graph(R"({"layers": [{"name": "M", "states": [{"name": "After", "loop": true}]}]})");
    // Both events share one time and so fall due in the same frame, with the swap first.
    Animator* a = w.make(graph(R"({"layers": [{"name": "L", "states": [{"name": "Pick", "loop": true, "clip": {
      "length": 1, "events": [{"time": 0.1, "call": "SwapGraph"}, {"time": 0.1, "call": "Footstep"}]}}]}]})"));
    auto* sink = w.object->addComponent<AnimEventSink>();
    sink->swapTo = second;
    w.world.frames(5);
    EXPECT_EQ(a->graph(), second);
    EXPECT_TRUE(a->getCurrentStateInfo(0).isName("M.After"));
    EXPECT_EQ(sink->calls, std::vector<std::string>{"SwapGraph"}) << "the old graph's remaining events are dropped";

    AnimWorld w2(0.05);
    Animator* b = w2.make(graph(R"({"layers": [{"name": "L", "states": [{"name": "Fade", "loop": true, "clip": {
      "length": 1, "events": [{"time": 0.12, "call": "Hide"}, {"time": 0.12, "call": "Footstep"},
                              {"time": 0.07, "call": "Missing"}]}}]}]})",
                                "hide_graph"));
    auto* sink2 = w2.object->addComponent<AnimEventSink>();
    // Frame three passes 0.12 and hides the object, so Footstep, due at the same moment, is
    // dropped and the remaining frames do nothing.
    w2.world.frames(5);
    EXPECT_EQ(sink2->calls, std::vector<std::string>{"Hide"});
    EXPECT_FALSE(b->isActiveAndEnabled());
    w2.object->setActive(true);
    w2.world.frames(10); // through "Missing" again (and "Hide")
    // The unknown method has come due twice by now but is reported once.
    EXPECT_EQ(warnings.count("clip event \"Missing\" from hide_graph"), 1u);
}

TEST(AnimatorEvents, BlendTreesFireTheEventsOfTheirHeaviestChild)
{
    AnimWorld w(0.05);
    Animator* a = w.make(graph(R"({"parameters": {"V": "float"}, "clips": {
        "walk": {"length": 1, "loop": true, "events": [{"time": 0.5, "call": "Say", "arg": "walk"}]},
        "run":  {"length": 1, "loop": true, "events": [{"time": 0.5, "call": "Say", "arg": "run"}]}},
      "layers": [{"name": "L", "states": [{"name": "Move", "blend": {"param": "V", "children": [
        {"clip": "walk", "threshold": 0}, {"clip": "run", "threshold": 1}]}}]}]})"));
    auto* sink = w.object->addComponent<AnimEventSink>();
    // At 0.3 walk weighs 0.7 and run 0.3, so only walk's event fires; at 0.8 run leads. Each
    // stretch of 20 frames is one full second and passes the event at 0.5 once.
    a->setFloat("V", 0.3f);
    w.world.frames(20);
    a->setFloat("V", 0.8f);
    w.world.frames(20);
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"Say walk", "Say run"}));
}
