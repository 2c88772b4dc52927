#pragma once
// The two stored formats of the daily reward, read and written exactly as other programs write them:
//   - a date-time as the decimal text of its 64-bit binary form: bits 0 to 61 the UTC time in 100-nanosecond
//     ticks since 0001-01-01 00:00, the top two bits its kind (0 unspecified, 1 UTC, 2 local, 3 local in an
//     ambiguous daylight-saving hour). The game writes local times, so its values read as negative numbers.
//   - a time span as "[-][d.]hh:mm:ss[.fffffff]" (one day and two hours is "1.02:00:00").

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dailytime {

inline constexpr int64_t kTicksPerSecond = 10'000'000;
inline constexpr int64_t kTicksPerHour = 3600 * kTicksPerSecond;
inline constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;
/// 9999-12-31 23:59:59.9999999, the last representable moment.
inline constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;

/// The binary form of the local date-time at the UTC moment `utcTicks` (kind local).
int64_t toBinaryLocal(int64_t utcTicks);
/// The UTC moment a binary date-time stands for. A value of unspecified kind is a local wall-clock time and is
/// turned into UTC with `localOffsetSeconds`. Nothing when the value is outside the representable range.
std::optional<int64_t> utcFromBinary(int64_t binary, int64_t localOffsetSeconds);

/// A whole decimal number (optional sign, surrounding blanks allowed); nothing on any other text or overflow.
std::optional<int64_t> parseInt64(std::string_view text);

/// "[-][d.]hh:mm:ss[.fffffff]": days only when there are any, the fraction (7 digits) only when not zero.
std::string formatSpan(int64_t ticks);
/// Reads the text written by formatSpan (and the same form with one-digit fields or 1 to 7 fraction digits);
/// nothing when it does not parse or is out of range.
std::optional<int64_t> parseSpan(std::string_view text);

} // namespace dailytime
