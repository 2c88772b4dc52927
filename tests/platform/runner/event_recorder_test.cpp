/*
 * Checks a recorder that subscribes to named events and keeps each raise as text. A test calls
 * watch for every event it cares about, raises them directly or lets a world run, then reads the
 * names, the calls with their arguments, or a count. RunnerProbe's events are reached through the
 * class and shared by all the tests, so a subscription must not outlive the recorder or owner that
 * made it.
 */
#include <gtest/gtest.h>

#include "support/harness.h"
#include "tests/platform/runner/runner_support.h"

using namespace mf;
using namespace runnertest;

TEST(EventRecorder, RecordsNamesAndArgumentsInRaiseOrder)
{
    mftest::EventRecorder rec;
    rec.watch("Scored", RunnerProbe::Scored);
    rec.watch("Reset", RunnerProbe::Reset);
    rec.watch("Named", RunnerProbe::Named);
    RunnerProbe::Scored.raise(3);
    RunnerProbe::Reset.raise();
    RunnerProbe::Named.raise("boss", true);
    RunnerProbe::Scored.raise(5);
    EXPECT_EQ(rec.order(), (std::vector<std::string>{"Scored", "Reset", "Named", "Scored"}));
    // Arguments are joined by commas, with booleans as words and text without quotes; an event
    // without arguments still gets its parentheses.
    EXPECT_EQ(rec.calls(), (std::vector<std::string>{"Scored(3)", "Reset()", "Named(boss, true)", "Scored(5)"}));
    EXPECT_EQ(rec.count("Scored"), 2u);
    EXPECT_FALSE(rec.raised("Other"));
    rec.clear();
    EXPECT_TRUE(rec.order().empty());
}

TEST(EventRecorder, ItsSubscriptionsEndWithItAndKeepTheirPlaceAmongOthers)
{
    std::vector<std::string> seen;
    // Lives longer than the recorder, so its listeners do not end by themselves when the inner
    // block closes.
    struct Owner : Object {
    } owner;
    {
        mftest::EventRecorder rec;
        RunnerProbe::Scored.addListener(&owner, [&](int) { seen.push_back("before"); });
        rec.watch("Scored", RunnerProbe::Scored);
        RunnerProbe::Scored.addListener(&owner,
                                        [&](int) { seen.push_back("after " + std::to_string(rec.count("Scored"))); });
        RunnerProbe::Scored.raise(1);
        EXPECT_EQ(seen, (std::vector<std::string>{"before", "after 1"})) << "subscribers run in subscription order";
        seen.clear();
        // The second listener refers to the recorder, so it has to be removed before the recorder
        // is destroyed.
        RunnerProbe::Scored.removeListeners(&owner);
    }
    RunnerProbe::Scored.raise(2); // the recorder is gone: its entry is skipped, not called
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(RunnerProbe::Scored.count(), 0u);
}

TEST(EventRecorder, WorksWithAWorldBuiltFromAJsonFixture)
{
    mftest::AssetRootScope assets(std::string(MF_SOURCE_DIR) + "/tests/platform/runner/fixtures");
    mftest::World w;
    ASSERT_TRUE(w.loadFixture("scenes/RunnerYard.json"));
    mftest::EventRecorder rec;
    rec.watch("Scored", RunnerProbe::Scored);
    auto* hero = w.scene().findPath("/Hero")->getComponent<RunnerProbe>();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->label, "hero");
    w.runFor(0.5);
    // The hero's count in the scene file is 1, which gives the recorded argument.
    RunnerProbe::Scored.raise(hero->count);
    EXPECT_EQ(rec.calls(), std::vector<std::string>{"Scored(1)"});
    std::vector<std::string> errors;
    EXPECT_FALSE(w.loadFixture("scenes/RunnerBroken.json", &errors));
    EXPECT_FALSE(errors.empty());
}
