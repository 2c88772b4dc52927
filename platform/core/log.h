#pragma once
// The game's log: levelled lines to stderr, to a file in the data folder, and to any extra sinks (the headless
// runner keeps every line so scripts can look for them).

#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace mf {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void write(LogLevel level, std::string_view line);
    /// Lines below this level are dropped (default Info).
    static void setLevel(LogLevel level);
    static LogLevel level();
    /// Also append every line to this file (opened for appending; empty path closes it).
    static bool openFile(const std::string& path);
    static void closeFile();
    /// Silence stderr (tests and benchmarks); the file and the sinks still receive lines.
    static void setStderrEnabled(bool enabled);
    static int addSink(Sink sink);
    static void removeSink(int id);

    template <class... A> static std::string concat(const A&... parts)
    {
        std::ostringstream os;
        (os << ... << parts);
        return os.str();
    }
};

template <class... A> void logDebug(const A&... parts)
{
    if (Log::level() <= LogLevel::Debug) Log::write(LogLevel::Debug, Log::concat(parts...));
}
template <class... A> void logInfo(const A&... parts)
{
    if (Log::level() <= LogLevel::Info) Log::write(LogLevel::Info, Log::concat(parts...));
}
template <class... A> void logWarning(const A&... parts) { Log::write(LogLevel::Warning, Log::concat(parts...)); }
template <class... A> void logError(const A&... parts) { Log::write(LogLevel::Error, Log::concat(parts...)); }

} // namespace mf
