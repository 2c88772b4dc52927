/*
 * Turns system time into 100 ns ticks counted from year 1, finds the local offset at a given
 * moment and formats ticks as ISO text. Divisions that may meet a moment before 1970 go through
 * floorDiv, since the distance from the epoch is then negative.
 */
#include "platform/services/wall_clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <limits>

namespace mf {

namespace {

// Rounds towards minus infinity, where plain division rounds towards zero: -1 by 100 gives -1, not
// 0. b must not be zero.
int64_t floorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

} // namespace

int64_t WallClock::nowUtc() const
{
    using namespace std::chrono;
    // system_clock counts from 1970 in nanoseconds on Linux; ticks are 100 ns.
    int64_t ns = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    return kUnixEpochTicks + floorDiv(ns, 100);
}

int64_t WallClock::utcOffsetSeconds(int64_t utcTicks) const
{
    int64_t unixSeconds = floorDiv(utcTicks - kUnixEpochTicks, kTicksPerSecond);
    // A time_t narrower than 64 bits could not hold every moment; outside its range the offset
    // counts as zero.
    if (unixSeconds < std::numeric_limits<time_t>::min() || unixSeconds > std::numeric_limits<time_t>::max()) return 0;
    time_t t = time_t(unixSeconds);
    std::tm local{};
    // localtime_r reads TZ (and /etc/localtime) itself; tm_gmtoff carries the offset including daylight saving.
    if (!::localtime_r(&t, &local)) return 0;
    return local.tm_gmtoff;
}

std::string formatIsoUtc(int64_t utcTicks)
{
    using namespace std::chrono;
    int64_t fromEpoch = utcTicks - kUnixEpochTicks;
    int64_t days = floorDiv(fromEpoch, kTicksPerSecond * 86400);
    // Never negative, thanks to the floor: one tick before 1970 gives day -1 and 863'999'999'999
    // ticks, printed as 1969-12-31T23:59:59.999Z.
    int64_t inDay = fromEpoch - days * kTicksPerSecond * 86400;
    year_month_day ymd{sys_days{std::chrono::days{days}}};
    int64_t secs = inDay / kTicksPerSecond;
    int64_t millis = (inDay % kTicksPerSecond) / 10'000;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", int(ymd.year()), unsigned(ymd.month()),
                  unsigned(ymd.day()), int(secs / 3600), int(secs / 60 % 60), int(secs % 60), int(millis));
    return buf;
}

} // namespace mf
