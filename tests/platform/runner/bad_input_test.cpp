// Bad input stops a run before it starts: exit code 2, one message naming the file and the place, and nothing
// written to the store.

#include <gtest/gtest.h>

#include "platform/services/store.h"
#include "tests/platform/runner/runner_support.h"

using namespace mf;
using namespace runnertest;

namespace {

/// A data folder whose store holds coins = 5 on disk, and a check that a run left it exactly so.
struct StoredCoins {
    // Held by reference, so the fixture has to outlive this object. The tests declare the fixture
    // first and this second, which destroys them in the right order.
    RunFixture& f;
    std::string before;
    // Counter reading taken after the seeding, so the seeding's own writes are already in it and a
    // run that writes nothing leaves it unchanged.
    uint64_t writes = 0;
    // Seeds the store through the same singleton the run uses, so it must be built before the run.
    // The order matters: open, clear, set, flush and close put the seed on disk and release the
    // folder, and only then are the file's bytes and the write count taken as the baseline.
    explicit StoredCoins(RunFixture& fx) : f(fx)
    {
        PersistentStore& s = PersistentStore::instance();
        EXPECT_TRUE(s.open(f.options.dataDir));
        // Clears the singleton's keys first, so that coins is the only value in the baseline.
        s.deleteAll();
        s.setInt("coins", 5);
        s.flush();
        s.close();
        before = readFile(f.storeFile());
        writes = s.writeCount();
    }
    // Compares the whole file, then the counter, then looks for a backup. The counter is needed
    // because rewriting the same bytes would leave the contents equal. The last check relies on
    // the seeding leaving no .bak file of its own.
    void expectUntouched(const std::string& what) const
    {
        EXPECT_EQ(readFile(f.storeFile()), before) << what;
        EXPECT_EQ(PersistentStore::instance().writeCount(), writes) << what << ": the store was written";
        EXPECT_FALSE(std::filesystem::exists(f.storeFile() + ".bak")) << what;
    }
};

} // namespace

// Each script has one fault, and the message must give the path to it with list indexes counted
// from zero. Faults that only show against the game's types, such as a component or field name
// nobody registered, must also be found before the first frame.
TEST(RunnerBadInput, MalformedScriptsStopWithOneMessageAndTouchNothing)
{
    struct Case {
        const char* script;
        // Substrings that must all occur somewhere in the message; their order is not checked.
        std::vector<const char*> mentions;
    };
    // Every script also asks for coins = 999 in its setup; none may reach the store.
    const std::string setup = R"("setup": {"prefs": {"coins": 999}}, )";
    // SETUP is a placeholder, not JSON. {SETUP "stepz": []} becomes {"setup": {"prefs": {"coins":
    // 999}}, "stepz": []}. Scripts that test the setup block itself, or the outer shape of the
    // document, leave it out. Where a valid wait comes before the faulty entry, as in the steps[1]
    // cases, the zero frame count below shows that the whole list is checked before its first step
    // runs.
    std::vector<Case> cases = {
        {R"({"steps": [)", {"not valid JSON", "line"}},
        {R"([1, 2])", {"a script is a JSON object"}},
        {R"({SETUP "stepz": []})", {"unknown key \"stepz\""}},
        {R"({SETUP "steps": {"wait": 1}})", {"steps: expected a list"}},
        {R"({SETUP "steps": [{"foo": 1}]})", {"steps[0]:", "no step kind"}},
        {R"({SETUP "steps": [{"wait": 1}, {"wait": 1, "at": 2}]})", {"steps[1]:", "one step per entry"}},
        {R"({SETUP "steps": [{"wait": 1, "timeout": 2}]})", {"steps[0].timeout:", "unknown key"}},
        {R"({SETUP "steps": [{"wait": -1}]})", {"steps[0].wait:"}},
        {R"({SETUP "steps": [{"at": "soon"}]})", {"steps[0].at:"}},
        {R"({SETUP "steps": [{"wait_until": {"log": "x"}, "timeout": 0}]})", {"steps[0].timeout:"}},
        {R"({SETUP "steps": [{"key": "Hyper", "tap": true}]})", {"steps[0].key:", "unknown key \"Hyper\""}},
        {R"({SETUP "steps": [{"key": "W"}]})", {"steps[0]:", "\"down\", \"tap\" or \"hold\""}},
        {R"({SETUP "steps": [{"key": "W", "tap": false}]})", {"steps[0].tap:"}},
        {R"({SETUP "steps": [{"key": "W", "hold": 0}]})", {"steps[0].hold:"}},
        {R"({SETUP "steps": [{"axis": "Horizontal"}]})", {"steps[0]:", "\"value\""}},
        {R"({SETUP "steps": [{"quit": false}]})", {"steps[0].quit:"}},
        {R"({SETUP "steps": [{"screenshot": 3}]})", {"steps[0].screenshot:"}},
        {R"({SETUP "steps": [{"wait": 1}, {"expect": {"field": {"component": "NoSuch", "field": "x"}, "equals": 1}}]})",
         {"steps[1].expect.field.component:", "unknown component type \"NoSuch\""}},
        {R"({SETUP "steps": [{"expect": {"field": {"component": "RunnerProbe", "field": "nosuch"}, "equals": 1}}]})",
         {"steps[0].expect.field.field:", "RunnerProbe has no field \"nosuch\""}},
        {R"({SETUP "steps": [{"expect": {"field": {"component": "RunnerProbe", "field": "a..b"}, "equals": 1}}]})",
         {"steps[0].expect.field.field:", "empty part"}},
        {R"({SETUP "steps": [{"expect": {"active": {"object": "/Hero", "component": "RunnerProbe"}}}]})",
         {"steps[0].expect.active:", "not both"}},
        {R"({SETUP "steps": [{"expect": {"active": {"object": "/Hero", "inactive": true}}}]})",
         {"steps[0].expect.active.inactive:"}},
        {R"({SETUP "steps": [{"expect": {"active": {"object": "/Hero", "index": 1}}}]})",
         {"steps[0].expect.active.index:"}},
        {R"({SETUP "steps": [{"expect": {"visible": {"object": "/Hero"}}}]})",
         {"steps[0].expect:", "no condition kind"}},
        {R"({SETUP "steps": [{"expect": {"field": {"component": "RunnerProbe", "field": "count"}}}]})",
         {"steps[0].expect:", "expected \"equals\", \"above\" or \"below\""}},
        {R"({SETUP "steps": [{"expect": {"pref": "coins", "above": "lots"}}]})", {"steps[0].expect.above:"}},
        {R"({SETUP "steps": [{"expect": {"distance": {"from": [0,0,0], "to": [1,0,0]}, "equals": 1}}]})",
         {"steps[0].expect.equals:"}},
        {R"({SETUP "steps": [{"expect": {"distance": {"from": {"mark": "start"}, "to": [1,0,0]}, "below": 1}}]})",
         {"steps[0].expect.distance.from.mark:", "mark \"start\" is not taken"}},
        {R"({SETUP "steps": [{"expect": {"distance": {"from": [0,0], "to": [1,0,0]}, "below": 1}}]})",
         {"steps[0].expect.distance.from:"}},
        {R"({SETUP "steps": [{"expect": {"global": "nope", "equals": 1}}]})",
         {"steps[0].expect.global:", "unknown global \"nope\""}},
        {R"({SETUP "steps": [{"set_global": "nope", "value": 1}]})", {"steps[0].set_global:", "unknown global"}},
        {R"({SETUP "steps": [{"expect": {"all": [{"log": "x"}, {"pref": 3, "equals": 1}]}}]})",
         {"steps[0].expect.all[1].pref:"}},
        {R"({SETUP "steps": [{"expect": {"not": {"count": {"tag": 3}, "equals": 1}}}]})",
         {"steps[0].expect.not.count:"}},
        {R"({SETUP "steps": [{"call": {"component": "RunnerProbe"}, "method": "Fly"}]})",
         {"steps[0].method:", "RunnerProbe has no bindable method \"Fly\""}},
        {R"({SETUP "steps": [{"call": {"component": "RunnerProbe"}, "method": "Hit", "args": [{"x": 1}]}]})",
         {"steps[0].args[0]:"}},
        {R"({SETUP "steps": [{"set": {"component": "RunnerProbe"}, "value": 1}]})", {"steps[0].set:", "\"field\""}},
        {R"({SETUP "steps": [{"mark": "m"}]})", {"steps[0]:", "\"of\""}},
        {R"({"setup": {"prefs": {"coins": 1.5}}})", {"setup.prefs.coins:", "whole number"}},
        {R"({"setup": {"prefs": {"coins": "many"}}})", {"setup.prefs.coins:"}},
        {R"({"setup": {"prefs": {"musicValue": "loud"}}})", {"setup.prefs.musicValue:"}},
        {R"({"setup": {"prefs": {"sysString": 12}}})", {"setup.prefs.sysString:", "text"}},
        {R"({"setup": {"prefs": {"coins": 999, "list": [1]}}})", {"setup.prefs.list:"}},
        {R"({"setup": {"prefs": {"coins": 99999999999}}})", {"setup.prefs.coins:", "range"}},
        {R"({"setup": {"pref": {"coins": 999}}})", {"setup.pref:", "unknown key"}},
    };
    for (const Case& c : cases) {
        // A new fixture for every case, so that options and files from one case cannot reach the
        // next.
        RunFixture f;
        StoredCoins stored(f);
        std::string text = c.script;
        // The six characters replaced include the space after the word. The inserted text ends in
        // a comma and a space, so something must follow the marker or the JSON would break for the
        // wrong reason.
        if (size_t p = text.find("SETUP "); p != std::string::npos) text.replace(p, 6, setup);
        RunReport r = f.run(text);
        EXPECT_EQ(f.exitCode, 2) << text;
        EXPECT_EQ(r.exitCode, 2);
        // Searching backwards from position 0 can only match at the very start, so this tests a
        // prefix: the script's path, a colon and a space.
        EXPECT_EQ(r.error.rfind(f.scriptPath() + ": ", 0), 0u) << "the message names the file: " << r.error;
        for (const char* m : c.mentions) EXPECT_NE(r.error.find(m), std::string::npos) << r.error << "\n  wants: " << m;
        // No frame and no step may be counted, otherwise the fault was found only after the game
        // had begun to run.
        EXPECT_EQ(r.frames, 0u);
        EXPECT_EQ(r.stepsRun, 0u);
        stored.expectUntouched(text);
    }
}

// Here the script is valid and asks for coins = 999, so a refusal can only come from what the case
// changes around it. The unchanged store shows that scenes and content are checked before the
// setup prefs are applied.
TEST(RunnerBadInput, BrokenOrMissingScenesAndFilesStopBeforeTheStore)
{
    const std::string script = R"({"setup": {"prefs": {"coins": 999}}, "steps": [{"wait": 1}]})";
    struct Case {
        const char* what;
        // Edits the fixture's options or hooks. It runs after the store is seeded and before the
        // run starts, and must leave the data folder alone, since the baseline was taken there.
        std::function<void(RunFixture&)> change;
        std::vector<const char*> mentions;
    };
    std::vector<Case> cases = {
        {"broken start scene",
         [](RunFixture& f) { f.options.startScene = "RunnerBroken"; },
         {"RunnerBroken", "scenes/RunnerBroken.json", "/Hero"}},
        {"missing start scene", [](RunFixture& f) { f.options.startScene = "Nowhere"; }, {"Nowhere"}},
        {"missing script",
         [](RunFixture& f) { f.options.scriptFile = f.scriptPath() + ".missing"; },
         {"cannot open the script", ".missing"}},
        {"content check refuses",
         [](RunFixture& f) {
             // Stands in for a game's own content check: returning false refuses the run, and the
             // text put in err has to reach the report.
             f.ext.validateContent = [](std::string& err) {
                 err = "scenes/GamePlay.json: /HUD/Timer: Text.size: expected a number";
                 return false;
             };
         },
         {"scenes/GamePlay.json: /HUD/Timer: Text.size"}},
    };
    for (const Case& c : cases) {
        RunFixture f;
        StoredCoins stored(f);
        c.change(f);
        RunReport r = f.run(script);
        EXPECT_EQ(f.exitCode, 2) << c.what;
        for (const char* m : c.mentions) EXPECT_NE(r.error.find(m), std::string::npos) << c.what << ": " << r.error;
        EXPECT_EQ(r.frames, 0u) << c.what;
        stored.expectUntouched(c.what);
    }
}

// A plain file stands where the data folder should be. No stored coins are set up here, because a
// store cannot be opened under that path.
TEST(RunnerBadInput, AnUnusableDataFolderIsBadInput)
{
    RunFixture f;
    std::string file = (f.dir.path / "plain-file").string();
    {
        // The unnamed stream is destroyed at the end of this statement, so the file is written and
        // closed before the run looks at it.
        std::ofstream(file) << "x";
    }
    f.options.dataDir = file;
    // An empty step list leaves the folder as the only thing to complain about.
    RunReport r = f.run(R"({"steps": []})");
    EXPECT_EQ(f.exitCode, 2);
    EXPECT_NE(r.error.find("data folder"), std::string::npos) << r.error;
}
