#pragma once
// The wall clock: calendar time for the daily reward and for analytics time stamps. Times are 64-bit counts of
// 100-nanosecond ticks since 0001-01-01 00:00 (proleptic Gregorian), the unit the game's stored dates use.
// The clock is a small virtual class so tests can install a settable one (tests/support/fake_services.h).

#include <cstdint>
#include <string>

namespace mf {

/// Ticks in one second (one tick is 100 ns).
inline constexpr int64_t kTicksPerSecond = 10'000'000;
/// Ticks from 0001-01-01 00:00 to 1970-01-01 00:00.
inline constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;

class WallClock {
public:
    virtual ~WallClock() = default;
    /// Now, in UTC ticks since 0001-01-01.
    virtual int64_t nowUtc() const;
    /// Offset of local time from UTC (east positive) at the UTC moment `utcTicks`, in seconds.
    virtual int64_t utcOffsetSeconds(int64_t utcTicks) const;

    /// Offset of local time from UTC now, in seconds.
    int64_t utcOffsetSeconds() const { return utcOffsetSeconds(nowUtc()); }
    /// Local time now, in ticks since 0001-01-01 (UTC ticks plus the local offset).
    int64_t nowLocal() const
    {
        int64_t utc = nowUtc();
        return utc + utcOffsetSeconds(utc) * kTicksPerSecond;
    }
};

/// ISO-8601 text of a UTC moment with milliseconds: "2024-05-01T12:34:56.789Z".
std::string formatIsoUtc(int64_t utcTicks);

} // namespace mf
