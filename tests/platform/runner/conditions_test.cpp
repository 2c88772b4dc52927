// Conditions and selectors: what each kind reads, how values compare, and the order component selectors search.

#include <gtest/gtest.h>

#include "app/headless/query.h"
#include "platform/services/services.h"
#include "tests/platform/runner/runner_support.h"

using namespace mf;
using namespace runnertest;

namespace {

// A fragment of a script without its outer braces, to be joined with a step list. The conditions
// below depend on these values: coins is a whole number, musicValue and ratio are fractions, and
// custom is text.
const char* kSetup = R"("setup": {"prefs": {"coins": 40, "musicValue": 0.6, "custom": "x", "ratio": 0.25}})";

/// Runs `prelude` steps, then one expect step per condition; returns the indexes (into `conditions`) that failed.
std::vector<int> failingConditions(const std::vector<std::string>& prelude, const std::vector<std::string>& conditions,
                                   RunReport* report = nullptr, RunFixture* fixture = nullptr)
{
    // Used when the caller passes no fixture. Each such call then starts from a new data folder
    // and a newly loaded scene.
    RunFixture local;
    RunFixture& f = fixture ? *fixture : local;
    std::string script = std::string("{") + kSetup + R"(, "steps": [)";
    for (auto& p : prelude) script += p + ",\n";
    // Every prelude entry ends in a comma, while conditions are separated by commas placed before
    // all but the first. The condition list must therefore not be empty after a prelude, or the
    // script would end in a stray comma.
    for (size_t i = 0; i < conditions.size(); ++i) script += (i ? ",\n" : "") + ("{\"expect\": " + conditions[i] + "}");
    script += "]}";
    RunReport r = f.run(script);
    // A refused script runs no steps and so has no failed ones, which would look like success to
    // the callers. This check tells the two apart.
    EXPECT_NE(f.exitCode, 2) << r.error;
    std::vector<int> out;
    // Step numbers count the prelude too, so its length is taken off: with five prelude steps, a
    // failure at step 7 is condition 2. A failing prelude step comes out negative and still makes
    // the list non-empty.
    for (auto& fl : r.failed) out.push_back(fl.step - int(prelude.size()));
    if (report) *report = r;
    return out;
}

// Puts the world in the state the conditions ask about: a Boot event sent, a log line written, the
// speaker playing and a large number in the guard's list. The closing wait lets frames pass before
// the first condition is read.
const std::vector<std::string> kPrelude = {
    R"({"call": {"component": "RunnerProbe"}, "method": "Track", "args": ["Boot"]})",
    R"({"call": {"component": "RunnerProbe"}, "method": "Say", "args": ["hello yard"]})",
    R"({"call": {"object": "/Speaker"}, "method": "Play"})",
    R"({"set": {"object": "/Guard", "field": "numbers"}, "value": [1000000000]})",
    R"({"wait": 0.1})",
};

} // namespace

// Each condition is its own expect step after the shared prelude, so one failure does not hide the
// others. They must not depend on each other, as an expect only reads.
TEST(RunnerConditions, EveryKindHoldsWhenItShould)
{
    // Numbers compare with a tolerance that grows with their size: 2.5 equals 2.5000001, and
    // 1000000000 equals 1000000500. Booleans also compare as numbers, so a true field equals 1 and
    // is above 0.5. An object that does not exist is neither active nor inactive, and an absent
    // pref is not 0, so the negated forms hold. An empty all holds and an empty any does not. A
    // list entry can be picked by an index key or by brackets in the path, counted from zero in
    // both.
    std::vector<std::string> conditions = {
        R"({"active": {"object": "/Hero"}})",
        R"({"inactive": {"object": "/Yard/Hidden"}})",
        R"({"not": {"active": {"object": "/Nobody"}}})",
        R"({"not": {"inactive": {"object": "/Nobody"}}})",
        R"({"active": {"component": "RunnerProbe", "field": "peer"}})",
        R"({"field": {"component": "RunnerProbe", "field": "count"}, "equals": 1})",
        R"({"field": {"component": "RunnerProbe", "field": "speed"}, "equals": 2.5000001})",
        R"({"field": {"component": "RunnerProbe", "field": "speed"}, "above": 2.4, "below": 2.6})",
        R"({"field": {"component": "RunnerProbe", "field": "armed"}, "equals": true})",
        R"({"field": {"component": "RunnerProbe", "field": "armed"}, "equals": 1})",
        R"({"field": {"component": "RunnerProbe", "field": "armed"}, "above": 0.5})",
        R"({"field": {"component": "RunnerProbe", "field": "mode"}, "equals": 1})",
        R"({"field": {"component": "RunnerProbe", "field": "label"}, "equals": "hero"})",
        R"({"field": {"component": "RunnerProbe", "field": "offset"}, "equals": [1, 2, 3]})",
        R"({"field": {"component": "RunnerProbe", "field": "offset.y"}, "equals": 2})",
        R"({"field": {"component": "RunnerProbe", "field": "target"}, "equals": "/Yard/Crate"})",
        R"({"field": {"component": "RunnerProbe", "field": "peer"}, "equals": "/Guard"})",
        R"({"field": {"component": "RunnerProbe", "field": "peer.label"}, "equals": "guard"})",
        R"({"field": {"component": "RunnerProbe", "field": "peer.peer.peer.label"}, "equals": "guard"})",
        R"({"field": {"component": "RunnerProbe", "field": "spots", "index": 1}, "equals": "/Guard"})",
        R"({"field": {"component": "RunnerProbe", "field": "spots[0].position"}, "equals": [3, 0, 4]})",
        R"({"field": {"component": "RunnerProbe", "field": "spots.name", "index": 1}, "equals": "Guard"})",
        R"({"field": {"component": "RunnerProbe", "field": "numbers", "index": 2}, "equals": 6})",
        R"({"field": {"component": "RunnerProbe", "field": "numbers"}, "equals": [4, 5, 6]})",
        R"({"field": {"component": "RunnerProbe", "field": "loadout.weight"}, "equals": 2.5})",
        R"({"field": {"component": "RunnerProbe", "field": "loadout.sword.name"}, "equals": "Crate"})",
        R"({"field": {"component": "RunnerProbe", "field": "gameObject.name"}, "equals": "Hero"})",
        R"({"field": {"component": "RunnerProbe", "field": "enabled"}, "equals": true})",
        R"({"field": {"component": "RunnerProbe", "field": "position"}, "equals": [0, 0, 0]})",
        R"({"field": {"object": "/Guard", "field": "RunnerProbe.label"}, "equals": "guard"})",
        R"({"field": {"object": "/Guard", "field": "label"}, "equals": "guard"})",
        R"({"field": {"object": "/Guard", "field": "numbers[0]"}, "equals": 1000000500})",
        R"({"field": {"object": "/Yard/Crate", "field": "tag"}, "equals": "Enemy"})",
        R"({"field": {"object": "/Yard/Crate", "field": "parent"}, "equals": "/Yard"})",
        R"({"field": {"object": "/Hero/Hand", "field": "localPosition"}, "equals": [1, 0, 0]})",
        R"({"field": {"object": "/Yard", "field": "childCount"}, "equals": 3})",
        R"({"field": {"object": "/Yard/Hidden", "field": "activeSelf"}, "equals": false})",
        R"({"pref": "coins", "equals": 40})",
        R"({"pref": "coins", "above": 39.5})",
        R"({"pref": "musicValue", "equals": 0.6})",
        R"({"pref": "ratio", "equals": 0.25})",
        R"({"pref": "custom", "equals": "x"})",
        R"({"not": {"pref": "absent", "equals": 0}})",
        R"({"global": "currentLevel", "equals": 0})",
        R"({"global": "TotalLevels", "above": 7})",
        R"({"global": "PlayLevel", "equals": false})",
        R"({"global": "timeScale", "equals": 1})",
        R"({"event": "Boot"})",
        R"({"log": "hello yard"})",
        R"({"playing": {"object": "/Speaker"}})",
        R"({"playing": {"component": "RunnerSpeaker"}})",
        R"({"distance": {"from": {"object": "/Hero"}, "to": {"object": "/Yard/Crate"}}, "above": 4.99, "below": 5.01})",
        R"({"distance": {"from": [0, 0, 0], "to": {"component": "RunnerProbe", "field": "peer"}}, "below": 10.001})",
        R"({"count": {"tag": "Enemy"}, "equals": 2})",
        R"({"count": {"tag": "Player"}, "below": 2})",
        R"({"count": {"tag": "Nobody"}, "equals": 0})",
        R"({"all": [{"active": {"object": "/Hero"}}, {"pref": "coins", "equals": 40}]})",
        R"({"any": [{"active": {"object": "/Nobody"}}, {"pref": "coins", "equals": 40}]})",
        R"({"all": []})",
        R"({"not": {"any": []}})",
    };
    RunReport r;
    std::vector<int> failed = failingConditions(kPrelude, conditions, &r);
    std::string detail;
    // Failures come back as indexes, so the condition texts are looked up to make the output
    // readable.
    for (int i : failed) detail += conditions[size_t(i)] + "\n";
    EXPECT_TRUE(failed.empty()) << detail << failures(r);
}

// The counterpart of the test above, with the same prelude. It pins the limits of each comparison
// as well as the wording, so a looser tolerance or an inclusive bound shows up here as a condition
// that holds.
TEST(RunnerConditions, EveryKindFailsWhenItShouldAndSaysWhy)
{
    struct Case {
        const char* condition;
        const char* why; ///< part of the failure message
    };
    // Bounds are strict: a speed of 2.5 is neither above 2.5 nor below 2.5. The tolerance ends
    // before 2.50001 for a value of 2.5, and before 1000005000 for 1000000000. Text never equals a
    // number or a boolean, so "40" does not match 40. An index past the end of the list reads as
    // null and fails the condition; it does not refuse the script.
    std::vector<Case> cases = {
        {R"({"active": {"object": "/Nobody"}})", "no object at /Nobody"},
        {R"({"inactive": {"object": "/Nobody"}})", "finds nothing"},
        {R"({"active": {"object": "/Yard/Hidden"}})", "/Yard/Hidden is inactive"},
        {R"({"active": {"component": "RunnerProbe", "field": "count"}})", "names no object"},
        {R"({"field": {"component": "RunnerProbe", "field": "count"}, "equals": 2})", "is 1, expected 2"},
        {R"({"field": {"component": "RunnerProbe", "field": "speed"}, "above": 2.5})", "expected above 2.5"},
        {R"({"field": {"component": "RunnerProbe", "field": "speed"}, "below": 2.5})", "expected below 2.5"},
        {R"({"field": {"component": "RunnerProbe", "field": "speed"}, "equals": 2.50001})", "expected 2.50001"},
        {R"({"field": {"component": "RunnerProbe", "field": "label"}, "above": 1})", "expected above 1"},
        {R"({"field": {"component": "RunnerProbe", "field": "armed"}, "equals": "true"})", "expected \"true\""},
        {R"({"field": {"component": "RunnerProbe", "field": "numbers", "index": 7}, "equals": 1})", "is null"},
        {R"({"field": {"object": "/Guard", "field": "numbers[0]"}, "equals": 1000005000})", "expected 1000005000"},
        {R"({"field": {"component": "RunnerProbe", "field": "target.RunnerProbe.label"}, "equals": "x"})",
         "/Yard/Crate has no RunnerProbe"},
        {R"({"pref": "absent", "equals": 0})", "pref \"absent\" is not set"},
        {R"({"pref": "coins", "equals": "40"})", "expected \"40\""},
        {R"({"global": "currentLevel", "above": 0})", "global currentLevel is 0"},
        {R"({"event": "Never"})", "event \"Never\" was not sent (last sent: Boot)"},
        {R"({"log": "goodbye"})", "no log line contains \"goodbye\""},
        {R"({"playing": {"object": "/Hero"}})", "playing needs the sound layer"},
        {R"({"distance": {"from": {"object": "/Hero"}, "to": [0, 0, 3]}, "above": 3})", "distance is"},
        {R"({"distance": {"from": {"object": "/Nobody"}, "to": [0, 0, 3]}, "above": 3})", "no object at /Nobody"},
        {R"({"count": {"tag": "Enemy"}, "above": 2})", "count of tag \"Enemy\" is 2"},
        {R"({"all": [{"active": {"object": "/Hero"}}, {"pref": "coins", "equals": 41}]})", "all[1]: pref \"coins\""},
        {R"({"any": [{"active": {"object": "/Nobody"}}, {"pref": "coins", "equals": 41}]})", "none of any"},
        {R"({"not": {"active": {"object": "/Hero"}}})", "not: {\"active\""},
    };
    std::vector<std::string> conditions;
    for (auto& c : cases) conditions.push_back(c.condition);
    RunReport r;
    std::vector<int> failed = failingConditions(kPrelude, conditions, &r);
    std::vector<int> all;
    // Builds 0, 1, 2 and so on up to the last case: all of them are expected to fail, and one that
    // holds leaves a gap in the result.
    for (int i = 0; i < int(cases.size()); ++i) all.push_back(i);
    EXPECT_EQ(failed, all) << failures(r);
    // The comparison above does not stop the test, so the loop is bounded by both sizes. Pairing
    // by position is right only when every condition failed, since failures are listed in step
    // order.
    for (size_t i = 0; i < r.failed.size() && i < cases.size(); ++i)
        EXPECT_NE(r.failed[i].message.find(cases[i].why), std::string::npos)
            << cases[i].condition << "\n  says: " << r.failed[i].message;
}

// Not being able to answer differs from answering false. If it counted as false, the not around it
// would hold and the any would go on waiting for the log line; instead the error passes through
// both.
TEST(RunnerConditions, AMissingSoundLayerFailsItsConditionEvenUnderNot)
{
    RunFixture f;
    RunReport r = f.run(R"({"steps": [{"expect": {"not": {"playing": {"object": "/Hero"}}}},
                                      {"wait_until": {"any": [{"playing": {"object": "/Hero"}}, {"log": "x"}]},
                                       "timeout": 5}]})");
    EXPECT_EQ(failedSteps(r), (std::vector<int>{0, 1})) << failures(r);
    EXPECT_NE(r.failed[0].message.find("playing needs the sound layer"), std::string::npos);
    // The second step allows 5 seconds, so zero frames means that neither step waited at all.
    EXPECT_EQ(r.frames, 0u) << "an unavailable condition fails a wait at once";
}

TEST(RunnerConditions, EventsComeFromTheAnalyticsServiceUnlessASlotIsGiven)
{
    RunFixture f;
    // With the fixture's event slot emptied, the run has to take its events from the analytics
    // service.
    f.ext.analyticsEvents = nullptr;
    // Sent before the run starts, to prove that events already held by the service are left out of
    // both the condition and the report.
    Services::analytics().logEvent("BeforeTheRun");
    RunReport r =
        f.run(R"({"steps": [{"call": {"component": "RunnerProbe"}, "method": "TrackService", "args": ["SetGame"]},
                                      {"expect": {"event": "SetGame"}},
                                      {"expect": {"not": {"event": "BeforeTheRun"}}}]})");
    EXPECT_EQ(f.exitCode, 0) << failures(r);
    EXPECT_EQ(r.events, std::vector<std::string>{"SetGame"}) << "only events sent since the run started";
}

// fixtures/sounds/beep.wav is 0.25 s of a 440 Hz sine, 8 kHz mono 16-bit, written with Python's wave module.
TEST(RunnerConditions, PlayingAsksTheRealSoundSource)
{
    RunFixture f;
    // The waits are chosen around the length of the sound: 0.1 s after play it is still sounding,
    // and 0.5 s later, at 0.6 s, the 0.25 s clip has ended without a stop call. The first expect
    // makes sure that the radio is not playing from the start.
    RunReport r = f.run(R"({"steps": [
        {"expect": {"not": {"playing": {"object": "/Radio"}}}},
        {"call": {"object": "/Radio"}, "method": "play"},
        {"wait": 0.1},
        {"expect": {"playing": {"component": "AudioSource"}}},
        {"expect": {"field": {"object": "/Radio", "field": "AudioSource.volume"}, "equals": 1}},
        {"wait": 0.5},
        {"expect": {"not": {"playing": {"object": "/Radio"}}}}
    ]})");
    EXPECT_EQ(f.exitCode, 0) << failures(r);
}

TEST(RunnerConditions, ThePlayingSlotWinsOverTheField)
{
    RunFixture f;
    // The slot has three answers: true, false, or nullopt with a reason in err when it cannot
    // tell. This one knows only the hero, which has no sound layer when asked without a slot, so
    // the first step can hold only through the slot.
    f.ext.isPlaying = [](Object& o, std::string& err) -> std::optional<bool> {
        GameObject* g = objectOf(&o);
        if (g && g->name() == "Hero") return true;
        err = "no sound source";
        return std::nullopt;
    };
    RunReport r = f.run(R"({"steps": [{"expect": {"playing": {"object": "/Hero"}}},
                                      {"expect": {"playing": {"object": "/Speaker"}}}]})");
    // The speaker fails with the slot's own reason: once a slot is set, its refusal is final and
    // the object's field is not tried instead.
    EXPECT_EQ(failedSteps(r), std::vector<int>{1}) << failures(r);
    EXPECT_NE(r.failed[0].message.find("no sound source"), std::string::npos);
}

// Several objects carry a RunnerProbe with different labels, so the label that comes back tells
// which one the selector reached first.
TEST(RunnerConditions, ComponentSelectorsSearchLoadedObjectsDepthFirstThenRunTimeOnes)
{
    // Builds a condition up to its expected value, which the caller appends with the closing
    // brace. The extra text goes inside the selector, so label(R"(, "inactive": true)") widens the
    // search and not the comparison.
    auto label = [](const char* extra = "") {
        return std::string(R"({"field": {"component": "RunnerProbe", "field": "label")") + extra + R"(}, "equals": )";
    };
    // The spawn has to come first, while the hero still has the probe whose method is called.
    // Dropping that probe then takes the hero out of the search.
    std::vector<std::string> prelude = {
        // A run-time child of the first object comes after every loaded object.
        R"({"call": {"object": "/Hero"}, "method": "Spawn", "args": ["kid", true]})",
        R"({"call": {"object": "/Hero"}, "method": "DropProbe"})",
    };
    // With the hero's probe gone, the nested child is the first active match, ahead of the kid
    // although the kid's parent comes first in the file. Allowing inactive objects finds the
    // hidden one, which the file lists before the nested branch.
    std::vector<std::string> conditions = {
        label() + R"("deep"})",
        label(R"(, "inactive": true)") + R"("hidden"})",
    };
    RunReport r;
    EXPECT_TRUE(failingConditions(prelude, conditions, &r).empty()) << failures(r);

    // Depth first in file order (the yard's nested child before the later root), inactive ones only when asked,
    // never an object waiting to be destroyed, then run-time objects in creation order.
    prelude = {
        R"({"set": {"object": "/Hero", "field": "activeSelf"}, "value": false})",
        R"({"expect": )" + label() + R"("deep"}})",
        R"({"expect": )" + label(R"(, "inactive": true)") + R"("hero"}})",
        R"({"call": {"object": "/Hero"}, "method": "DestroySelf"})",
        R"({"expect": )" + label(R"(, "inactive": true)") + R"("hidden"}})",
        R"({"wait": 0.05})",
        R"({"call": {"object": "/Guard"}, "method": "Spawn", "args": ["late", false]})",
        R"({"call": {"object": "/Guard"}, "method": "Spawn", "args": ["later", false]})",
        R"({"set": {"object": "/Yard", "field": "activeSelf"}, "value": false})",
        R"({"set": {"object": "/Guard", "field": "activeSelf"}, "value": false})",
    };
    // The hero is destroyed and the yard and the guard are switched off, so of the active probes
    // the two spawned ones remain and the earlier one wins. The count shows that a destroyed
    // object no longer answers to its tag.
    conditions = {label() + R"("late"})", R"({"count": {"tag": "Player"}, "equals": 0})"};
    // The prelude holds expect steps of its own, and an empty list means that these held too.
    EXPECT_TRUE(failingConditions(prelude, conditions, &r).empty()) << failures(r);
}

TEST(RunnerConditions, FixtureScenesAreCreatedDepthFirstInFileOrder)
{
    // The search order above rests on this: the loader creates objects depth first, in file order.
    mftest::AssetRootScope assets(std::string(MF_SOURCE_DIR) + "/tests/platform/runner/fixtures");
    mftest::World w;
    std::vector<std::string> errors;
    // The order can only be read from a loaded scene, so a failed load ends the test here with the
    // loader's first error.
    ASSERT_TRUE(w.loadFixture("scenes/RunnerYard.json", &errors)) << (errors.empty() ? "" : errors[0]);
    std::vector<std::string> order;
    for (auto& o : w.scene().objects()) order.push_back(o->path());
    // A parent comes before its children, and a whole branch before the next root: Deep, two
    // levels down, precedes Guard. Adding an object to the scene file changes this list, and may
    // change which probe the selector test finds first.
    EXPECT_EQ(order, (std::vector<std::string>{"/Hero", "/Hero/Hand", "/Yard", "/Yard/Crate", "/Yard/Hidden",
                                               "/Yard/Nested", "/Yard/Nested/Deep", "/Guard", "/Speaker", "/Radio"}));
}
