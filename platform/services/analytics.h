#pragma once
// Analytics: named events, each appended as one JSON line {"time": "<ISO-8601 UTC>", "name": "..."} to
// analytics.jsonl in the data folder and kept in memory in order (the headless runner reports them). Each line is
// handed to the kernel with one write, so a crash never leaves half a line behind. Main thread only.

#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace mf {

class WallClock;

struct AnalyticsEvent {
    int64_t utcTicks = 0; ///< when it was logged (ticks since 0001-01-01 UTC)
    std::string time;     ///< the same moment as ISO-8601 text
    std::string name;
};

class Analytics {
public:
    /// Events kept in memory at most; older ones are dropped from memory (never from the file).
    static constexpr size_t kMemoryLimit = 100'000;

    Analytics();
    ~Analytics();
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    /// Appends to `folder`/analytics.jsonl from now on. False (logged) when the file cannot be opened; events are
    /// then kept in memory only.
    bool open(const std::string& folder);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }

    /// Records event `name` (an empty name is refused with a warning).
    void logEvent(std::string_view name);
    /// Every event of this run, oldest first.
    const std::vector<AnalyticsEvent>& events() const { return events_; }
    /// Names only, oldest first.
    std::vector<std::string> eventNames() const;
    /// Forgets the in-memory events (a new run in tests).
    void clearMemory() { events_.clear(); }

    /// The clock that stamps events (null: the installed service clock).
    void setClock(const WallClock* clock) { clock_ = clock; }

private:
    std::vector<AnalyticsEvent> events_;
    std::string path_;
    int fd_ = -1;
    const WallClock* clock_ = nullptr;
    std::thread::id owner_;
    bool warnedWrite_ = false, warnedLimit_ = false;
};

} // namespace mf
