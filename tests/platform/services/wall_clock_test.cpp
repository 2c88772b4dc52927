/*
 * Checks the clock that counts ticks from 0001-01-01 UTC, ten million to the second: its ISO text,
 * its agreement with the system time, its local offsets, and the fake used by other tests.
 * Expected moments are built from calendar dates through the fake.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>

#include "platform/services/wall_clock.h"
#include "support/fake_services.h"

using namespace mf;

namespace {

/// Sets TZ for one test and restores it.
class ScopedTz {
public:
    // TZ belongs to the whole process. Its old text is copied before setenv, which may invalidate
    // the pointer from getenv, and tzset makes the C library read the new value.
    explicit ScopedTz(const char* tz)
    {
        if (const char* old = std::getenv("TZ")) old_ = old;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    ~ScopedTz()
    {
        // An unset TZ and an empty one mean different zones, so a variable that was not there is
        // removed again, not set to "".
        if (old_)
            ::setenv("TZ", old_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<std::string> old_;
};

int64_t ticksOf(int y, unsigned m, unsigned d, int hh = 0, int mm = 0, int ss = 0)
{
    mftest::FakeWallClock c;
    c.setUtc(y, m, d, hh, mm, ss);
    return c.utc;
}

} // namespace

TEST(WallClock, IsoTextOfKnownMoments)
{
    struct Case {
        int64_t ticks;
        const char* text;
    };
    // The leap day row is one tick short of midnight: the fraction is cut to .999, where rounding
    // would give 1 March.
    const Case cases[] = {
        {0, "0001-01-01T00:00:00.000Z"},
        {kUnixEpochTicks, "1970-01-01T00:00:00.000Z"},
        {kUnixEpochTicks - 1, "1969-12-31T23:59:59.999Z"}, // before 1970 rounds down, not towards zero
        {ticksOf(2024, 2, 29, 23, 59, 59) + 9'999'999, "2024-02-29T23:59:59.999Z"},
        {ticksOf(2000, 3, 1), "2000-03-01T00:00:00.000Z"},
        {ticksOf(9999, 12, 31, 23, 59, 59), "9999-12-31T23:59:59.000Z"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatIsoUtc(c.ticks), c.text) << c.ticks;
    // The daily reward's binary dates count from 0001-01-01; a known value from that format.
    EXPECT_EQ(ticksOf(2019, 1, 1), 636'818'976'000'000'000);
}

TEST(WallClock, SystemClockReadsNowInTicks)
{
    WallClock c;
    int64_t unixNow = int64_t(std::time(nullptr));
    int64_t seconds = (c.nowUtc() - kUnixEpochTicks) / kTicksPerSecond;
    // Two seconds of slack cover the clock moving on between the two reads and the fractions
    // dropped.
    EXPECT_LE(std::llabs(seconds - unixNow), 2);
}

TEST(WallClock, LocalOffsetFollowsTheTimeZoneAndDaylightSaving)
{
    WallClock c;
    {
        // A rule-only zone needs no zone files: five hours west, daylight time from March to November.
        ScopedTz tz("EST5EDT,M3.2.0,M11.1.0");
        // In a POSIX zone text a positive number means west, so EST5 is five hours behind UTC.
        EXPECT_EQ(c.utcOffsetSeconds(ticksOf(2024, 1, 15, 12)), -5 * 3600);
        EXPECT_EQ(c.utcOffsetSeconds(ticksOf(2024, 7, 15, 12)), -4 * 3600);
    }
    {
        ScopedTz tz("IST-5:30");
        EXPECT_EQ(c.utcOffsetSeconds(ticksOf(2024, 7, 15, 12)), 5 * 3600 + 1800);
        int64_t utc = c.nowUtc();
        // The local time is a second, later read of the clock, hence a tolerance of one second
        // around 19800 seconds.
        EXPECT_NEAR(double(c.nowLocal() - utc), double(19800 * kTicksPerSecond), double(kTicksPerSecond));
    }
}

TEST(WallClock, FakeReadsWhatTheTestSets)
{
    mftest::FakeWallClock c;
    c.setUtc(2024, 5, 1, 8, 30);
    c.offsetSeconds = 3600;
    EXPECT_EQ(formatIsoUtc(c.nowUtc()), "2024-05-01T08:30:00.000Z");
    EXPECT_EQ(c.nowLocal() - c.nowUtc(), 3600 * kTicksPerSecond);
    // 08:30:00 plus 90.5 seconds is 08:31:30.500, so the half second must survive.
    c.advanceSeconds(90.5);
    EXPECT_EQ(formatIsoUtc(c.nowUtc()), "2024-05-01T08:31:30.500Z");
}
