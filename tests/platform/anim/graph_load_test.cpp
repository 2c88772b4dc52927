/*
 * Loads animation graphs and clips from text and from files, and checks the error messages, the
 * sharing of loaded assets and the curve arithmetic. Broken graphs go through loadError, which
 * hands back the message for the tests to search. The message wording is therefore part of what is
 * tested: it names the file, then the layer, then the state or transition by index and name, then
 * the key at fault. The last test needs no files and works out areas under a small velocity curve
 * by hand.
 */
#include <gtest/gtest.h>

#include "anim_support.h"
#include "platform/anim/animation_clip.h"

using namespace mf;

namespace {

std::string fixture(const std::string& name)
{
    return std::string(MF_SOURCE_DIR) + "/tests/platform/anim/fixtures/" + name;
}

// Expects the load to fail and returns its message. The text comes from the argument;
// "anim/broken.json" is just the name the message should start with, and no such file is read.
std::string loadError(const std::string& json)
{
    std::string err;
    auto g = AnimationGraph::fromString(json, "anim/broken.json", err);
    EXPECT_FALSE(g) << "expected a load error for " << json;
    return err;
}

} // namespace

TEST(AnimationGraphLoad, ProblemsNameTheFileAndTheEntry)
{
    // expect is a fragment that must occur somewhere in the message, so a row can pin the part
    // that matters to it. what labels the row when it fails.
    struct Case {
        const char* what;
        const char* json;
        const char* expect;
    };
    // Each graph has one fault; the message must lead a designer to it.
    std::vector<Case> cases = {
        {"missing destination state",
         R"({"layers": [{"name": "Base", "states": [{"name": "Idle"}],
             "transitions": [{"from": "Idle", "to": "Jumpp", "exitTime": 1}]}]})",
         "anim/broken.json: layers[0] \"Base\": transitions[0] (Idle -> Jumpp): to: no state \"Jumpp\""},
        {"missing source state",
         R"({"layers": [{"name": "Base", "states": [{"name": "Idle"}],
             "transitions": [{"from": "Idel", "to": "Idle", "exitTime": 1}]}]})",
         "from: no state \"Idel\""},
        {"missing parameter in a condition",
         R"({"parameters": {"Speed": "float"}, "layers": [{"name": "Base", "states": [{"name": "A"}, {"name": "B"}],
             "transitions": [{"from": "A", "to": "B", "when": ["Sped > 1"]}]}]})",
         "transitions[0] (A -> B): when[0]: no parameter \"Sped\""},
        {"missing clip",
         R"({"clips": {"walk": {"length": 1}}, "layers": [{"name": "Base",
             "states": [{"name": "Loco.Walk", "clip": "walkk"}]}]})",
         "layers[0] \"Base\": states[0] \"Loco.Walk\": clip: no clip \"walkk\" in the graph's clips"},
        {"missing clip asset", R"({"layers": [{"name": "Base", "states": [{"name": "A", "clip": "anim/nope.json"}]}]})",
         "states[0] \"Base.A\": clip: missing asset file"},
        {"missing blend parameter",
         R"({"clips": {"w": {}}, "layers": [{"name": "Base", "states": [{"name": "Tree",
             "blend": {"param": "AxisY", "children": [{"clip": "w", "threshold": 0}]}}]}]})",
         "blend: param: no parameter \"AxisY\""},
        {"a bool compared as a number",
         R"({"parameters": {"Jump": "bool"}, "layers": [{"name": "Base", "states": [{"name": "A"}, {"name": "B"}],
             "transitions": [{"from": "A", "to": "B", "when": ["Jump > 0"]}]}]})",
         "when[0]: cannot read"},
        {"a float tested like a bool",
         R"({"parameters": {"V": "float"}, "layers": [{"name": "Base", "states": [{"name": "A"}, {"name": "B"}],
             "transitions": [{"from": "A", "to": "B", "when": "V"}]}]})",
         "\"V\" is a number; compare it"},
        {"missing entry state", R"({"layers": [{"name": "Base", "entry": "Start", "states": [{"name": "A"}]}]})",
         "layers[0] \"Base\": entry: no state \"Start\""},
        {"a transition that can never be taken or always is",
         R"({"layers": [{"name": "Base", "states": [{"name": "A"}, {"name": "B"}], "transitions": [{"from": "A", "to": "B"}]}]})",
         "needs conditions (\"when\") or an exit time"},
        {"misspelt key", R"({"layers": [{"name": "Base", "states": [{"name": "A", "lenght": 2}]}]})",
         "states[0] \"Base.A\": unknown key \"lenght\""},
        {"key time outside the clip",
         R"({"layers": [{"name": "Base", "states": [{"name": "A", "clip": {"bones": {"Arm": {"rot": [[0, 0, 0, 0], [2, 0, 90, 0]]}}}}]}]})",
         "\"Arm\".rot: key 1: time 2 is outside 0 to 1"},
        {"unknown parameter type",
         R"({"parameters": {"X": "double"}, "layers": [{"name": "B", "states": [{"name": "A"}]}]})",
         "parameters: \"X\": type must be"},
        {"duplicate state", R"({"layers": [{"name": "B", "states": [{"name": "A"}, {"name": "B.A"}]}]})",
         "states[1] \"B.A\": a state with this name exists already"},
        {"no layers", R"({"parameters": {}})", "layers: expected a list of at least one layer"},
        {"not JSON", R"({"layers": [)", "anim/broken.json: not valid JSON"},
        {"a string where a number goes", R"({"layers": [{"name": "B", "states": [{"name": "A", "speed": "fast"}]}]})",
         "speed: expected a number"},
        {"an event without a method",
         R"({"layers": [{"name": "B", "states": [{"name": "A", "clip": {"events": [{"time": 0.5}]}}]}]})",
         "events[0]: call: missing"},
    };
    // Names are resolved before they are reported: in layer B a bare "A" becomes "B.A", which is
    // why it collides with a state written as "B.A". A clip given as a string is looked up in two
    // ways, too: "walkk" is reported as missing from the graph's clips, "anim/nope.json" as a
    // missing asset file.
    for (const Case& c : cases) {
        std::string err = loadError(c.json);
        EXPECT_NE(err.find(c.expect), std::string::npos) << c.what << "\n  got: " << err << "\n  want: " << c.expect;
    }
}

TEST(AnimationGraphLoad, AllProblemsAreListedTogether)
{
    // Three separate faults: the clip "nowhere", the state "C" and the parameter "Stop". Loading
    // has to go on after the first to find the others.
    std::string err = loadError(R"({"parameters": {"Go": "bool"}, "layers": [{"name": "Base",
      "states": [{"name": "A", "clip": "nowhere"}, {"name": "B"}],
      "transitions": [{"from": "A", "to": "C", "when": ["Go"]}, {"from": "B", "to": "A", "when": ["Stop"]}]}]})");
    EXPECT_NE(err.find("no clip \"nowhere\""), std::string::npos) << err;
    EXPECT_NE(err.find("no state \"C\""), std::string::npos) << err;
    EXPECT_NE(err.find("no parameter \"Stop\""), std::string::npos) << err;
    // Two line breaks mean three lines, one per problem, with no break at the end and no follow-up
    // errors caused by the first ones.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
}

TEST(AnimationGraphLoad, FilesLoadOnceAndBrokenFilesReportTheirPath)
{
    std::string err;
    auto a = AnimationGraph::loadAsset(fixture("door_graph.json"), err);
    ASSERT_TRUE(a) << err;
    auto b = AnimationGraph::loadAsset(fixture("door_graph.json"), err);
    // Compares the pointers and not the contents, so a second load that built an equal graph would
    // fail here.
    EXPECT_EQ(a, b) << "the same name gives the same graph";
    // Has to stop the test on failure, as the next line indexes into the list.
    ASSERT_EQ(a->layers().size(), 1u);
    EXPECT_EQ(a->layers()[0].states[1].fullName, "Door.Opening");
    EXPECT_EQ(a->bones(), std::vector<std::string>{"Hinge"});

    std::string bad;
    EXPECT_FALSE(AnimationGraph::loadAsset(fixture("broken_graph.json"), bad));
    // The path in the message is the full name passed to loadAsset, so the expected text is built
    // with fixture() as well.
    EXPECT_NE(bad.find(fixture("broken_graph.json") + ": layers[0] \"Door\": states[1] \"Door.Opening\": clip: no clip "
                                                      "\"swing\""),
              std::string::npos)
        << bad;
    EXPECT_NE(bad.find("to: no state \"Opned\""), std::string::npos) << bad;
    // Starts empty, so the message has to be supplied again by the second call and cannot be left
    // over from the first.
    std::string again;
    EXPECT_FALSE(AnimationGraph::loadAsset(fixture("broken_graph.json"), again));
    EXPECT_EQ(again, bad) << "a failed load is remembered with its message";
    EXPECT_FALSE(AnimationGraph::loadAsset(fixture("no_such_graph.json"), err));
    EXPECT_NE(err.find("no_such_graph.json"), std::string::npos);
}

TEST(AnimationGraphLoad, ClipFilesAreNamedByTheirFile)
{
    std::string err;
    auto clip = AnimationClip::loadAsset(fixture("spin.json"), err);
    ASSERT_TRUE(clip) << err;
    EXPECT_EQ(clip->name(), "spin");
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    EXPECT_TRUE(clip->loop());
    ASSERT_EQ(clip->tracks().size(), 1u);
    EXPECT_EQ(clip->tracks()[0].path, "");
    // A graph can share it by asset name.
    auto g = AnimationGraph::fromString(std::string(R"({"layers": [{"name": "L", "states": [{"name": "S", "clip": ")") +
                                            fixture("spin.json") + R"("}]}]})",
                                        "uses_spin", err);
    ASSERT_TRUE(g) << err;
    // The same pointer as the clip loaded above: the graph reuses the loaded asset and does not
    // parse the file a second time.
    EXPECT_EQ(g->clips()[0], clip);
}

TEST(AnimationGraphLoad, CurvesSampleAndIntegrate)
{
    VecCurve c;
    // The keys leave a gap at both ends on purpose. Before the first key and after the last one
    // the curve holds that key's value, so sample(0) gives 0 and sample(1) gives 2.
    c.times = {0.25f, 0.75f};
    c.values = {{0, 0, 0}, {0, 0, 2}};
    EXPECT_EQ(c.sample(0), Vec3(0, 0, 0));
    EXPECT_EQ(c.sample(0.5f), Vec3(0, 0, 1));
    EXPECT_EQ(c.sample(1), Vec3(0, 0, 2));
    // Flat 0 to 0.25, ramp to 0.75 (area 0.5), flat 2 to the end (area 0.5).
    EXPECT_NEAR(c.integrate(0, 1).z, 1.0f, 1e-6f);
    // Over this stretch the ramp rises from 1 to 2, an average of 1.5 over a width of 0.25, which
    // makes 0.375.
    EXPECT_NEAR(c.integrate(0.5f, 0.75f).z, 0.375f, 1e-6f);
    RootMotion rm;
    rm.velocity = c;
    Vec3 move, turn;
    // The range is in normalised time and 2.0 is the clip length in seconds, which turns an area
    // under the curve into a distance. A loop covers area 1 x 2 s = 2, so two loops make 4.
    rm.integrate(0.5f, 2.5f, 2.0f, true, move, turn); // two whole loops' worth, from the middle
    EXPECT_NEAR(move.z, 2 * 2.0f * 1.0f, 1e-5f);
    // Only the part from 0.5 to 1 counts: area 0.375 + 0.5 = 0.875, times 2 s = 1.75. move still
    // holds 4 from the call above, so the result also shows that integrate overwrites its outputs
    // and does not add to them.
    rm.integrate(0.5f, 2.5f, 2.0f, false, move, turn); // a one-shot clip stops moving at its end
    EXPECT_NEAR(move.z, 2.0f * c.integrate(0.5f, 1).z, 1e-5f);
}
