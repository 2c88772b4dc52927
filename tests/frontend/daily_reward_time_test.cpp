/*
 * Pins down the conversions behind the daily reward: 64-bit date-times whose top two bits tell
 * their kind, decimal integers, and time spans as text. Tables of inputs run through the parsers
 * and the formatter, and a rejected input comes back as an empty optional. The tests need no
 * fixture, since the functions are given what they work on as arguments, the local offset
 * included.
 */
#include <gtest/gtest.h>

#include <limits>

#include "frontend/daily_reward_time.h"

using namespace dailytime;

namespace {
// 2024-05-01 12:00 UTC in ticks since 0001-01-01.
constexpr int64_t kMay2024 = 638'501'616'000'000'000;
// Cast from an unsigned literal because the value does not fit a signed one. It sets the sign bit,
// so a date carrying it is negative.
constexpr int64_t kLocal = int64_t(0x8000'0000'0000'0000ull);
constexpr int64_t kUtc = int64_t(0x4000'0000'0000'0000ull);
} // namespace

TEST(DailyRewardTime, LocalBinaryDatesRoundTripAndReadAsNegativeNumbers)
{
    int64_t b = toBinaryLocal(kMay2024);
    EXPECT_LT(b, 0) << "the local flag is the top bit";
    EXPECT_EQ(uint64_t(b) & 0x3FFF'FFFF'FFFF'FFFFull, uint64_t(kMay2024)) << "bits 0 to 61 hold the UTC ticks";
    EXPECT_EQ(utcFromBinary(b, 7200), kMay2024) << "the local offset does not change the moment";
    EXPECT_EQ(parseInt64(std::to_string(b)), b);
}

TEST(DailyRewardTime, BinaryDatesOfEveryKindReadAsTheirMoment)
{
    // The offset counts only where neither flag is set: 13:00 on the wall at 3600 seconds is 12:00
    // UTC. In the wrapped case, an hour before year 1 in UTC is already 01:00 on the first day at
    // offset 7200, so the negative moment must come back instead of being refused.
    struct Case {
        const char* what;
        int64_t binary;
        int64_t offsetSeconds;
        std::optional<int64_t> utc;
    } cases[] = {
        {"local", kMay2024 | kLocal, 3600, kMay2024},
        {"local in an ambiguous daylight-saving hour", kMay2024 | kLocal | kUtc, 3600, kMay2024},
        {"utc", kMay2024 | kUtc, 3600, kMay2024},
        {"unspecified: a local wall-clock time", kMay2024 + 3600 * kTicksPerSecond, 3600, kMay2024},
        {"local, just after year 1 in a zone east of UTC (wrapped)", toBinaryLocal(-3600 * kTicksPerSecond), 7200,
         -3600 * kTicksPerSecond},
        {"unspecified beyond year 9999", kMaxTicks + 1, 0, std::nullopt},
        {"utc beyond year 9999", (kMaxTicks + 1) | kUtc, 0, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(utcFromBinary(c.binary, c.offsetSeconds), c.utc) << c.what;
}

TEST(DailyRewardTime, DecimalNumbersAreReadStrictly)
{
    EXPECT_EQ(parseInt64("-8586237700854775808"), -8586237700854775808ll);
    EXPECT_EQ(parseInt64("  42 "), 42);
    EXPECT_EQ(parseInt64("+7"), 7);
    EXPECT_EQ(parseInt64("-9223372036854775808"), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(parseInt64("9223372036854775807"), std::numeric_limits<int64_t>::max());
    // The values one past each end must be refused, not wrapped, and a number followed by other
    // characters must not be read up to them.
    for (const char* bad :
         {"", "-", "9223372036854775808", "-9223372036854775809", "12a", "1 2", "0x10", "1e5", "99999999999999999999"})
        EXPECT_EQ(parseInt64(bad), std::nullopt) << bad;
}

TEST(DailyRewardTime, SpansAreWrittenInTheStoredTextForm)
{
    // Days appear only when there are some, and a fraction has seven digits because a tick is 100
    // ns. The lowest value has no positive counterpart in int64_t, so formatting by plain negation
    // would overflow.
    struct Case {
        int64_t ticks;
        const char* text;
    } cases[] = {
        {0, "00:00:00"},
        {23 * kTicksPerHour, "23:00:00"},
        {kTicksPerDay + 2 * kTicksPerHour, "1.02:00:00"},
        {-(kTicksPerDay + 2 * kTicksPerHour), "-1.02:00:00"},
        {kTicksPerSecond + kTicksPerSecond / 2, "00:00:01.5000000"},
        {1, "00:00:00.0000001"},
        {std::numeric_limits<int64_t>::max(), "10675199.02:48:05.4775807"},
        {std::numeric_limits<int64_t>::min(), "-10675199.02:48:05.4775808"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatSpan(c.ticks), c.text);
        EXPECT_EQ(parseSpan(c.text), c.ticks) << c.text;
    }
}

TEST(DailyRewardTime, SpansOfOtherWritersParseAndNothingElseDoes)
{
    // Single digits, outer spaces and a short fraction are accepted. The .5 means half a second,
    // 5,000,000 ticks, not 5 ticks.
    struct Case {
        const char* text;
        int64_t ticks;
    } good[] = {
        {"1:2:3", kTicksPerHour + 2 * 60 * kTicksPerSecond + 3 * kTicksPerSecond},
        {" 23:00:00 ", 23 * kTicksPerHour},
        {"00:00:00.5", kTicksPerSecond / 2},
        {"3.00:00:00", 3 * kTicksPerDay},
        {"-00:00:01", -kTicksPerSecond},
    };
    for (const Case& c : good) EXPECT_EQ(parseSpan(c.text), c.ticks) << c.text;
    // Hour 24 and minute 60 are out of range even when days are given. 10675199.02:48:05.4775808
    // is one tick above the largest span, although the same digits are valid with a minus sign.
    for (const char* bad :
         {"", "abc", "24:00:00", "1.24:00:00", "00:60:00", "00:00:60", "12:00", "1.", ".5", "00:00:00.12345678",
          "00:00:00.", "--1:00:00", "1.02:00:00x", "10675199.02:48:05.4775808", "99999999.00:00:00", "1 .02:00:00"})
        EXPECT_EQ(parseSpan(bad), std::nullopt) << bad;
}
