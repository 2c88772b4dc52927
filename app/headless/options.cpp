/*
 * Turns the headless runner's command line into a HeadlessOptions, checking each value as it is
 * read. parseHeadlessOptions walks the arguments once, accepts both --name value and --name=value,
 * and hands numeric text to parseNumber or parseSeed. The first bad argument ends the walk with a
 * message in err, and fields set before it keep their new values.
 */
#include "app/headless/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "platform/core/time.h"

namespace mf {

namespace {

// Succeeds only when strtod consumes the whole text and the result is finite, so 0.5 passes while
// 0.5s and inf are refused. out is untouched on failure.
bool parseNumber(std::string_view opt, const std::string& text, double& out, std::string& err)
{
    if (text.empty()) return err = std::string(opt) + " needs a number", false;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it, so a leftover value would look
    // like a failure.
    errno = 0;
    double v = std::strtod(text.c_str(), &end);
    if (errno != 0 || end == text.c_str() || *end != '\0' || !std::isfinite(v))
        return err = std::string(opt) + ": \"" + text + "\" is not a number", false;
    out = v;
    return true;
}

bool parseSeed(const std::string& text, uint64_t& out, std::string& err)
{
    // strtoull alone would skip leading blanks and accept a minus sign, wrapping -1 to the largest
    // value, so anything but digits is refused first.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return err = "--seed: \"" + text + "\" is not a whole number of 0 or more", false;
    char* end = nullptr;
    errno = 0;
    unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return err = "--seed: \"" + text + "\" is too large", false;
    out = uint64_t(v);
    return true;
}

} // namespace

const char* headlessUsage()
{
    return "metroform --headless [--data-dir DIR] [--seed N] [--frame-time S] [--seconds S] [--script FILE] "
           "[--report FILE] [--dump] [--quiet] [--scene NAME] [--asset-dir DIR]";
}

bool parseHeadlessOptions(int argc, const char* const* argv, HeadlessOptions& out, std::string& err)
{
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i] ? argv[i] : "";
        std::string value;
        bool inlineValue = false;
        // Splits at the first equals sign only, so --scene=A=B gives the value A=B.
        if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        auto flag = [&]() {
            if (inlineValue) return err = arg + " takes no value", false;
            return true;
        };
        // An inline value is used as it is; otherwise the next argument is consumed by advancing
        // i. Either may be empty, as in --script=, which is why the callers test for that.
        auto next = [&]() {
            if (inlineValue) return true;
            if (i + 1 >= argc || !argv[i + 1]) return err = arg + " needs a value", false;
            value = argv[++i];
            return true;
        };
        if (arg == "--headless") {
            if (!flag()) return false;
            out.headless = true;
        } else if (arg == "--dump") {
            if (!flag()) return false;
            out.dump = true;
        } else if (arg == "--quiet") {
            if (!flag()) return false;
            out.quiet = true;
        } else if (arg == "--data-dir") {
            if (!next()) return false;
            if (value.empty()) return err = "--data-dir needs a folder", false;
            out.dataDir = value;
        } else if (arg == "--asset-dir") {
            if (!next()) return false;
            if (value.empty()) return err = "--asset-dir needs a folder", false;
            out.assetDir = value;
        } else if (arg == "--script") {
            if (!next()) return false;
            if (value.empty()) return err = "--script needs a file", false;
            out.scriptFile = value;
        } else if (arg == "--report") {
            if (!next()) return false;
            if (value.empty()) return err = "--report needs a file", false;
            out.reportFile = value;
        } else if (arg == "--scene") {
            if (!next()) return false;
            if (value.empty()) return err = "--scene needs a scene name", false;
            out.startScene = value;
        } else if (arg == "--seed") {
            if (!next() || !parseSeed(value, out.seed, err)) return false;
        } else if (arg == "--frame-time") {
            double v;
            if (!next() || !parseNumber(arg, value, v, err)) return false;
            // Longer frames would be clamped by the engine and the run would no longer advance by the time given.
            double longest = double(Time::maximumDeltaTime());
            // The tolerance admits a value that differs from the limit only by rounding. Zero is
            // refused because such frames would not advance the run.
            if (v <= 0 || v > longest + 1e-9)
                return err = "--frame-time must be above 0 and at most " + std::to_string(longest) + " seconds", false;
            out.frameTime = v;
        } else if (arg == "--seconds") {
            double v;
            if (!next() || !parseNumber(arg, value, v, err)) return false;
            if (v <= 0) return err = "--seconds must be above 0", false;
            out.seconds = v;
        } else {
            err = "unknown option \"" + arg + "\"; usage: " + headlessUsage();
            return false;
        }
    }
    return true;
}

} // namespace mf
