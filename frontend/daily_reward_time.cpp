/*
 * Converts tick counts to and from the two stored text forms, keeping no state and reporting bad
 * input as an empty result. A moment is written through toBinaryLocal and read back through
 * parseInt64 and then utcFromBinary; a span goes through formatSpan and parseSpan. The parsers
 * gather unsigned magnitudes and test the limits before converting to signed values, so numbers
 * that are too large are refused instead of wrapping.
 */
#include "frontend/daily_reward_time.h"

#include <cctype>
#include <cstdio>
#include <limits>

namespace dailytime {

namespace {
constexpr uint64_t kTicksMask = 0x3FFF'FFFF'FFFF'FFFFull;
constexpr uint64_t kLocalFlag = 0x8000'0000'0000'0000ull;
constexpr uint64_t kUtcFlag = 0x4000'0000'0000'0000ull;
// This is 2^62, one more than kTicksMask. Adding it wraps a negative tick count into the 62 bits,
// and subtracting it undoes that.
constexpr int64_t kTicksCeiling = int64_t(0x4000'0000'0000'0000ll);

// Returns a view into the caller's text, which must outlive it. The casts are needed because
// isspace is undefined for negative char values.
std::string_view trim(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Reads 1 to maxDigits digits at `pos`; false when there are none or more than allowed.
bool readDigits(std::string_view s, size_t& pos, size_t maxDigits, uint64_t& out, size_t* count = nullptr)
{
    size_t start = pos;
    uint64_t v = 0;
    while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) {
        if (pos - start >= maxDigits) return false;
        v = v * 10 + uint64_t(s[pos] - '0');
        ++pos;
    }
    if (pos == start) return false;
    // Written only on success, but pos may have moved on a failure, so a caller has to give up
    // rather than try again from there.
    out = v;
    if (count) *count = pos - start;
    return true;
}
} // namespace

// The ticks stay in UTC and only the kind bit says local, so no offset is needed. A count of -1 is
// stored as 2^62 - 1, which utcFromBinary turns back into -1 before its range check.
int64_t toBinaryLocal(int64_t utcTicks)
{
    // Moments just after year 1 in UTC can be negative; they wrap into the top of the 62 bits like the readers
    // of this format expect.
    int64_t t = utcTicks < 0 ? utcTicks + kTicksCeiling : utcTicks;
    return int64_t((uint64_t(t) & kTicksMask) | kLocalFlag);
}

std::optional<int64_t> utcFromBinary(int64_t binary, int64_t localOffsetSeconds)
{
    uint64_t v = uint64_t(binary);
    int64_t ticks = int64_t(v & kTicksMask);
    int64_t utc;
    // Testing the top bit alone covers kinds 2 and 3 alike.
    if (v & kLocalFlag) {
        // The last day below 2^62 is read as wrapped negative moments. No valid positive count
        // reaches it, since kMaxTicks is about 3.16e18 and 2^62 about 4.61e18.
        if (ticks > kTicksCeiling - kTicksPerDay) ticks -= kTicksCeiling;
        utc = ticks;
        // The local wall-clock time must be representable.
        int64_t local = utc + localOffsetSeconds * kTicksPerSecond;
        if (local < 0 || local > kMaxTicks) return std::nullopt;
    } else if (v & kUtcFlag) {
        if (ticks > kMaxTicks) return std::nullopt;
        utc = ticks;
    } else {
        if (ticks > kMaxTicks) return std::nullopt;
        // With an offset of 3600 seconds, 02:00 on the wall clock becomes 01:00 UTC.
        utc = ticks - localOffsetSeconds * kTicksPerSecond;
    }
    return utc;
}

std::optional<int64_t> parseInt64(std::string_view text)
{
    std::string_view s = trim(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // Nineteen digits stay below 10^19, which fits in uint64_t, so the loop cannot overflow and
    // the signed limit can wait until after it. Leading zeros count as digits here.
    if (s.empty() || s.size() > 19) return std::nullopt;
    uint64_t v = 0;
    for (char c : s) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        v = v * 10 + uint64_t(c - '0');
    }
    constexpr uint64_t maxPositive = uint64_t(std::numeric_limits<int64_t>::max());
    if (negative) {
        // The negative side reaches one further: 9223372036854775808 is accepted only after a
        // minus sign, and is returned as the minimum directly because int64_t has no such positive
        // value to negate.
        if (v > maxPositive + 1) return std::nullopt;
        return v == maxPositive + 1 ? std::numeric_limits<int64_t>::min() : -int64_t(v);
    }
    if (v > maxPositive) return std::nullopt;
    return int64_t(v);
}

// Splits the magnitude from days downwards, each remainder feeding the next unit. For example,
// 937845000000 ticks give "1.02:03:04.5000000".
std::string formatSpan(int64_t ticks)
{
    bool negative = ticks < 0;
    // Unsigned magnitude, so the most negative span does not overflow.
    uint64_t m = negative ? uint64_t(0) - uint64_t(ticks) : uint64_t(ticks);
    uint64_t days = m / uint64_t(kTicksPerDay);
    uint64_t rest = m % uint64_t(kTicksPerDay);
    unsigned hours = unsigned(rest / uint64_t(kTicksPerHour));
    rest %= uint64_t(kTicksPerHour);
    unsigned minutes = unsigned(rest / uint64_t(60 * kTicksPerSecond));
    rest %= uint64_t(60 * kTicksPerSecond);
    unsigned seconds = unsigned(rest / uint64_t(kTicksPerSecond));
    unsigned fraction = unsigned(rest % uint64_t(kTicksPerSecond));

    std::string out;
    if (negative) out += '-';
    if (days) out += std::to_string(days) + '.';
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02u:%02u:%02u", hours, minutes, seconds);
    out += buf;
    if (fraction) {
        std::snprintf(buf, sizeof buf, ".%07u", fraction);
        out += buf;
    }
    return out;
}

std::optional<int64_t> parseSpan(std::string_view text)
{
    std::string_view s = trim(text);
    size_t pos = 0;
    bool negative = false;
    if (pos < s.size() && s[pos] == '-') {
        negative = true;
        ++pos;
    }
    uint64_t first = 0;
    // The first number may be days or hours; the character after it decides. Eight digits are
    // enough for the largest day count that fits, 10675199.
    if (!readDigits(s, pos, 8, first)) return std::nullopt;
    uint64_t days = 0, hours = 0;
    if (pos < s.size() && s[pos] == '.') {
        // "d." then the hours
        days = first;
        ++pos;
        size_t n = 0;
        if (!readDigits(s, pos, 2, hours, &n)) return std::nullopt;
    } else {
        hours = first;
        // Larger numbers stop here, and 24 to 99 fail the range check further down, so a full day
        // must be written "1.00:00:00" and not "24:00:00".
        if (hours > 99) return std::nullopt;
    }
    uint64_t minutes = 0, seconds = 0, fraction = 0;
    if (pos >= s.size() || s[pos] != ':') return std::nullopt;
    ++pos;
    if (!readDigits(s, pos, 2, minutes)) return std::nullopt;
    if (pos >= s.size() || s[pos] != ':') return std::nullopt;
    ++pos;
    if (!readDigits(s, pos, 2, seconds)) return std::nullopt;
    if (pos < s.size() && s[pos] == '.') {
        ++pos;
        size_t digits = 0;
        if (!readDigits(s, pos, 7, fraction, &digits)) return std::nullopt;
        // The digits are the leading ones of a seven-digit fraction, so ".5" grows from 5 to
        // 5000000 ticks.
        for (size_t i = digits; i < 7; ++i) fraction *= 10;
    }
    // Anything left after the last field fails the whole text.
    if (pos != s.size()) return std::nullopt;
    if (hours > 23 || minutes > 59 || seconds > 59) return std::nullopt;

    constexpr uint64_t maxMagnitude = uint64_t(std::numeric_limits<int64_t>::max());
    // Checked before multiplying, so the product below cannot wrap.
    if (days > maxMagnitude / uint64_t(kTicksPerDay)) return std::nullopt;
    uint64_t m = days * uint64_t(kTicksPerDay);
    uint64_t tail = hours * uint64_t(kTicksPerHour) + minutes * uint64_t(60 * kTicksPerSecond) +
                    seconds * uint64_t(kTicksPerSecond) + fraction;
    // Taking tail from the limit avoids an overflowing sum, and tail is less than a day, so the
    // subtraction stays positive. The extra tick for negative spans lets the most negative value
    // written by formatSpan be read back.
    if (m > maxMagnitude + (negative ? 1 : 0) - tail) return std::nullopt;
    m += tail;
    if (negative) return m == maxMagnitude + 1 ? std::numeric_limits<int64_t>::min() : -int64_t(m);
    return int64_t(m);
}

} // namespace dailytime
