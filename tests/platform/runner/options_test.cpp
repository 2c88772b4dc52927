/*
 * Checks how command line arguments become a HeadlessOptions value. Every test goes through one
 * helper that adds the program name and calls the parser, which fills the options on success or
 * returns false with a message. Accepted values, defaults and refusals are each covered, and each
 * parse starts from a new options object because the parser writes into the one it is given.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/headless/options.h"

using namespace mf;

namespace {
// Takes the list by value because it puts a program name in front, as main would receive it; the
// parser's first real argument is at index 1.
bool parse(std::vector<const char*> args, HeadlessOptions& o, std::string& err)
{
    args.insert(args.begin(), "metroform");
    return parseHeadlessOptions(int(args.size()), args.data(), o, err);
}
} // namespace

TEST(HeadlessOptions, ReadsEveryOptionInBothSpellings)
{
    HeadlessOptions o;
    std::string err;
    ASSERT_TRUE(parse({"--headless", "--data-dir", "/tmp/d", "--seed", "42", "--frame-time=0.02", "--seconds", "12.5",
                       "--script", "s.json", "--report=r.json", "--dump", "--quiet", "--scene", "GamePlay",
                       "--asset-dir", "/a"},
                      o, err))
        << err;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_DOUBLE_EQ(o.frameTime, 0.02);
    EXPECT_DOUBLE_EQ(o.seconds, 12.5);
    EXPECT_EQ(o.scriptFile, "s.json");
    EXPECT_EQ(o.reportFile, "r.json");
    EXPECT_TRUE(o.dump);
    EXPECT_TRUE(o.quiet);
    EXPECT_EQ(o.startScene, "GamePlay");
    EXPECT_EQ(o.assetDir, "/a");

    HeadlessOptions defaults;
    ASSERT_TRUE(parse({"--headless"}, defaults, err));
    EXPECT_DOUBLE_EQ(defaults.frameTime, 1.0 / 60.0);
    // Zero is the value when no limit is given, yet the test below shows that passing --seconds 0
    // is refused.
    EXPECT_EQ(defaults.seconds, 0);
    EXPECT_EQ(defaults.startScene, "Splash");
    EXPECT_FALSE(defaults.dump);
}

TEST(HeadlessOptions, RefusesBadInputWithAMessageNamingTheOption)
{
    struct Case {
        std::vector<const char*> args;
        const char* mention;
    };
    // Covers a missing value, a sign, trailing letters, a seed too large for 64 bits, values out
    // of range, nan and inf, an empty value after the equals sign, a value given to a plain flag,
    // and unknown words.
    std::vector<Case> cases = {
        {{"--seed"}, "--seed"},
        {{"--seed", "-3"}, "--seed"},
        {{"--seed", "12abc"}, "--seed"},
        {{"--seed", "99999999999999999999999"}, "--seed"},
        {{"--frame-time", "0"}, "--frame-time"},
        {{"--frame-time", "-0.1"}, "--frame-time"},
        {{"--frame-time", "2"}, "--frame-time"},
        {{"--frame-time", "fast"}, "--frame-time"},
        {{"--frame-time", "nan"}, "--frame-time"},
        {{"--seconds", "0"}, "--seconds"},
        {{"--seconds", "inf"}, "--seconds"},
        {{"--script"}, "--script"},
        {{"--data-dir="}, "--data-dir"},
        {{"--dump=yes"}, "--dump"},
        {{"--windowed"}, "--windowed"},
        {{"stray"}, "stray"},
    };
    for (auto& c : cases) {
        HeadlessOptions o;
        std::string err;
        EXPECT_FALSE(parse(c.args, o, err)) << c.args[0];
        EXPECT_NE(err.find(c.mention), std::string::npos) << err;
    }
}
