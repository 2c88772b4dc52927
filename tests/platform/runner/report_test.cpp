// The report, the state hash and the dump.

#include <gtest/gtest.h>

#include "app/headless/report.h"
#include "platform/services/store.h"
#include "tests/platform/runner/runner_support.h"

using namespace mf;
using namespace runnertest;

// Two of the expects fail on purpose, so that the report has failures to list. The run still goes
// through every step, which is why the last one appears too.
TEST(RunnerReport, HoldsEverythingTheRunProducedUnderItsKeys)
{
    RunFixture f;
    f.options.reportFile = (f.dir.path / "out" / ".." / "report.json").string();
    // The report path goes through this folder and back out, so the folder has to exist for the
    // path to resolve.
    std::filesystem::create_directories(f.dir.path / "out");
    RunReport r = f.run(R"({"setup": {"prefs": {"coins": 40, "musicValue": 1, "sysString": "638000000000000000",
                                               "TutorialDone": true, "custom": 2.5, "nick": "ro", "gone": null}},
        "steps": [
            {"call": {"component": "RunnerProbe"}, "method": "Track", "args": ["Boot"]},
            {"call": {"component": "RunnerProbe"}, "method": "Warn", "args": ["low fuel"]},
            {"wait": 0.5},
            {"call": {"component": "RunnerProbe"}, "method": "Track", "args": ["Go"]},
            {"expect": {"pref": "coins", "equals": 41}},
            {"expect": {"field": {"component": "RunnerProbe", "field": "coinsAtAwake"}, "equals": 40}},
            {"expect": {"event": "Nope"}}
        ]})");
    // Exit code 1 means that the run took place and some steps failed; 2 is kept for bad input and
    // 0 for a run where everything held.
    EXPECT_EQ(f.exitCode, 1);
    Json j = Json::parse(readFile(f.options.reportFile));
    EXPECT_EQ(j["exit_code"], 1);
    // Half a second at the default frame time of 1/60 s is 30 frames. The time below is compared
    // with a margin because it is a sum of rounded steps.
    EXPECT_EQ(j["frames"], 30);
    EXPECT_NEAR(j["game_time"].get<double>(), 0.5, 1e-5);
    EXPECT_EQ(j["scene"], "RunnerYard");
    EXPECT_EQ(j["ended_by"], "steps");
    EXPECT_EQ(j["events"], Json::array({"Boot", "Go"}));
    ASSERT_EQ(j["failed"].size(), 2u);
    // Steps are numbered from zero, and calls and waits count as well, so the first failing expect
    // is number 4.
    EXPECT_EQ(j["failed"][0]["step"], 4);
    EXPECT_EQ(j["failed"][0]["kind"], "expect");
    EXPECT_NE(j["failed"][0]["message"].get<std::string>().find("pref \"coins\" is 40"), std::string::npos);
    EXPECT_EQ(j["failed"][1]["step"], 6);
    bool warned = false;
    // Looks for the text among all warnings, as the run may add others or put words around it.
    for (auto& w : j["warnings"]) warned = warned || w.get<std::string>().find("low fuel") != std::string::npos;
    EXPECT_TRUE(warned) << j["warnings"].dump();
    EXPECT_TRUE(j["errors"].is_array());
    // Setup prefs take the known keys' own types, the JSON type otherwise; null removes a key.
    Json store = j["store"];
    EXPECT_EQ(store["coins"], Json({{"int", 40}}));
    EXPECT_EQ(store["musicValue"], Json({{"float", 1.0}}));
    EXPECT_EQ(store["sysString"], Json({{"string", "638000000000000000"}}));
    EXPECT_EQ(store["TutorialDone"], Json({{"int", 1}}));
    EXPECT_EQ(store["custom"], Json({{"float", 2.5}}));
    EXPECT_EQ(store["nick"], Json({{"string", "ro"}}));
    EXPECT_FALSE(store.contains("gone"));
    std::string hash = j["state_hash"];
    // Sixteen lowercase hex digits, the width of a 64-bit number with its leading zeros kept.
    EXPECT_EQ(hash.size(), 16u);
    EXPECT_EQ(hash.find_first_not_of("0123456789abcdef"), std::string::npos);
    // The store itself was written to the data folder.
    PersistentStore& s = PersistentStore::instance();
    ASSERT_TRUE(s.open(f.options.dataDir));
    EXPECT_EQ(s.getInt("coins"), 40);
    EXPECT_FLOAT_EQ(s.getFloat("musicValue"), 1.0f);
    s.close();
}

TEST(RunnerReport, ANullPrefRemovesAStoredKey)
{
    RunFixture f;
    PersistentStore& s = PersistentStore::instance();
    ASSERT_TRUE(s.open(f.options.dataDir));
    s.setInt("RateUs", 1);
    s.setInt("coins", 7);
    // Closed before the run, so that both keys are on disk when the run opens the same folder.
    // Setup changes only the keys it names: RateUs goes, while coins keeps its 7.
    s.close();
    RunReport r = f.run(R"({"setup": {"prefs": {"RateUs": null}},
                            "steps": [{"expect": {"not": {"pref": "RateUs", "equals": 1}}},
                                      {"expect": {"pref": "coins", "equals": 7}}]})");
    EXPECT_EQ(f.exitCode, 0) << failures(r);
    EXPECT_FALSE(r.store.contains("RateUs"));
}

TEST(RunnerReport, TheStateHashRepeatsForTheSameRunAndFollowsTheSeed)
{
    // Wandering makes two objects move by the random numbers of the run, so the seed reaches the
    // state that is hashed.
    const char* script = R"({"steps": [
        {"set": {"object": "/Hero", "field": "RunnerProbe.wander"}, "value": true},
        {"set": {"object": "/Guard", "field": "RunnerProbe.wander"}, "value": true},
        {"key": "W", "tap": true},
        {"wait": 2}
    ]})";
    // Each run gets its own fixture, so equal hashes cannot come from state left by the run
    // before.
    auto hashOf = [&](uint64_t seed, double frameTime) {
        RunFixture f;
        f.options.seed = seed;
        f.options.frameTime = frameTime;
        RunReport r = f.run(script);
        EXPECT_EQ(f.exitCode, 0) << failures(r);
        return r.stateHash;
    };
    std::string a = hashOf(7, 1.0 / 60.0);
    EXPECT_EQ(a, hashOf(7, 1.0 / 60.0));
    EXPECT_NE(a, hashOf(8, 1.0 / 60.0)) << "the wandering follows the seed";
    // At 0.05 s a frame, the same 2 seconds take 40 frames and not 120. Repeating is only promised
    // for equal frame times, so this hash is not compared with the ones above.
    EXPECT_EQ(hashOf(8, 0.05), hashOf(8, 0.05));
}

TEST(RunnerReport, TheStateTextNamesObjectsFlagsPositionsAndFields)
{
    mftest::World w;
    Scene& s = w.scene();
    GameObject* a = s.createObject("A");
    a->transform().setPosition({1.23449f, 0, -2});
    auto* p = a->addComponent<RunnerProbe>();
    p->label = "probe";
    GameObject* b = s.createObject("B", a);
    b->setActive(false);
    std::string text = sceneStateText(s);
    // Positions are written as whole thousandths: 1.23449 becomes 1234 and -2 becomes -2000.
    EXPECT_NE(text.find("\"/A\" on live \"Untagged\" 0 @1234,0,-2000\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"/A/B\" off idle"), std::string::npos) << text;
    EXPECT_NE(text.find("  RunnerProbe on {"), std::string::npos) << text;
    EXPECT_NE(text.find("\"label\":\"probe\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"speed\":1.5"), std::string::npos) << text;

    // Every part of it counts; noise below the rounding does not.
    std::string before = sceneStateHash(s);
    // Near 1.5 a float moves in steps of about 1.2e-7, so this sum lands on the next float up. The
    // field really changes, but by less than the text shows.
    p->speed = 1.5f + 1e-7f;
    EXPECT_EQ(sceneStateHash(s), before);
    // The changes build on each other, and each is compared with the hash taken just before it.
    // Destroying B comes last because an earlier entry still uses the pointer. It must alter the
    // hash at once, as no frame runs in between.
    for (auto change : std::vector<std::function<void()>>{[&] { p->count = 2; }, [&] { p->setEnabled(false); },
                                                          [&] { b->setActive(true); }, [&] { a->setTag("Player"); },
                                                          [&] {
                                                              a->transform().setPosition({1.3f, 0, -2});
                                                          },
                                                          [&] { s.destroy(b); }}) {
        std::string prev = sceneStateHash(s);
        change();
        EXPECT_NE(sceneStateHash(s), prev);
    }
}

TEST(RunnerReport, DumpPrintsTheLiveSceneWithEveryField)
{
    RunFixture f;
    f.options.dump = true;
    // Capturing has to begin before the run and end before the checks, so that their own output is
    // not mixed with the dump.
    testing::internal::CaptureStdout();
    RunReport r = f.run(R"({"steps": [{"set": {"component": "RunnerProbe", "field": "count"}, "value": 12}]})");
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(f.exitCode, 0) << failures(r);
    // Parsing without exceptions returns a discarded value on bad input, so the check below can
    // print the text. It also requires the dump to be the only thing on standard output, since any
    // other line would break the JSON.
    Json j = Json::parse(out, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << out;
    EXPECT_EQ(j["scene"], "RunnerYard");
    Json hero = j["objects"][0];
    EXPECT_EQ(hero["name"], "Hero");
    EXPECT_EQ(hero["components"][0]["type"], "RunnerProbe");
    EXPECT_EQ(hero["components"][0]["count"], 12);
    // A reference to another object is written as its path, not as a nested object.
    EXPECT_EQ(hero["components"][0]["target"], "/Yard/Crate");
    EXPECT_EQ(hero["children"][0]["name"], "Hand");
}
