/*
 * Filters each line by level, then passes it to stderr, an optional file and the registered
 * callbacks. All the static methods share one LogState, reached through state() and used without
 * locking.
 */
#include "platform/core/log.h"

#include <cstdio>
#include <map>

namespace mf {

namespace {
struct LogState {
    LogLevel level = LogLevel::Info;
    bool toStderr = true;
    std::FILE* file = nullptr;
    std::map<int, Log::Sink> sinks;
    int nextSink = 1;
};

LogState& state()
{
    // Built on first call, so logging from another file's static initialiser doesn't depend on
    // initialisation order.
    static LogState s;
    return s;
}

const char* levelName(LogLevel l)
{
    switch (l) {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}
} // namespace

void Log::write(LogLevel level, std::string_view line)
{
    auto& s = state();
    if (level < s.level) return;
    // The length is passed explicitly because a string_view need not end in a null character.
    if (s.toStderr) std::fprintf(stderr, "[%s] %.*s\n", levelName(level), int(line.size()), line.data());
    if (s.file) {
        std::fprintf(s.file, "[%s] %.*s\n", levelName(level), int(line.size()), line.data());
        std::fflush(s.file);
    }
    // A sink may remove itself while we call it, so walk a copy of the keys.
    if (!s.sinks.empty()) {
        auto copy = s.sinks;
        for (auto& [id, sink] : copy) sink(level, line);
    }
}

void Log::setLevel(LogLevel level) { state().level = level; }
LogLevel Log::level() { return state().level; }

bool Log::openFile(const std::string& path)
{
    // The old file is closed first, so a failed open leaves file logging off.
    closeFile();
    if (path.empty()) return true;
    state().file = std::fopen(path.c_str(), "a");
    return state().file != nullptr;
}

void Log::closeFile()
{
    if (state().file) std::fclose(state().file);
    state().file = nullptr;
}

void Log::setStderrEnabled(bool enabled) { state().toStderr = enabled; }

int Log::addSink(Sink sink)
{
    // Ids count upwards and aren't handed out again after removal, so a stale id can't remove a
    // newer sink.
    int id = state().nextSink++;
    state().sinks.emplace(id, std::move(sink));
    return id;
}

void Log::removeSink(int id) { state().sinks.erase(id); }

} // namespace mf
