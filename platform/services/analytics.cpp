/*
 * Keeps a list of named, time-stamped events in memory and mirrors each one as a JSON line to an
 * append-only file while one is open. logEvent() does the work: it checks the calling thread and
 * the name, stamps the event, writes the line, then stores the event. File and memory are
 * independent, so a failed open or write still leaves the event in memory.
 */
#include "platform/services/analytics.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/services/services.h"
#include "platform/services/wall_clock.h"

namespace mf {

Analytics::Analytics() : owner_(std::this_thread::get_id()) {}

Analytics::~Analytics() { close(); }

bool Analytics::open(const std::string& folder)
{
    // Closing first releases an earlier descriptor, and a failed open then leaves no file and an
    // empty path.
    close();
    std::string file = (std::filesystem::path(folder) / "analytics.jsonl").string();
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        logWarning("analytics: cannot open ", file, ": ", std::strerror(errno), "; events stay in memory only");
        return false;
    }
    fd_ = fd;
    path_ = file;
    // A newly opened file may give its own write warning.
    warnedWrite_ = false;
    return true;
}

void Analytics::close()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    path_.clear();
}

void Analytics::logEvent(std::string_view name)
{
    if (std::this_thread::get_id() != owner_) {
        logError("analytics: event \"", name, "\" logged off the main thread; dropped");
        return;
    }
    if (name.empty()) {
        logWarning("analytics: an event without a name was dropped");
        return;
    }
    const WallClock& clock = clock_ ? *clock_ : Services::clock();
    AnalyticsEvent ev;
    ev.utcTicks = clock.nowUtc();
    ev.time = formatIsoUtc(ev.utcTicks);
    ev.name = std::string(name);

    if (fd_ >= 0) {
        nlohmann::ordered_json j;
        j["time"] = ev.time;
        j["name"] = ev.name;
        // Names come from game code and could carry broken UTF-8; replace such bytes rather than throw.
        std::string line = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
        // An interrupted write that returns -1 has written nothing, so trying again cannot
        // duplicate the line.
        ssize_t n;
        do n = ::write(fd_, line.data(), line.size());
        while (n < 0 && errno == EINTR);
        if (n != ssize_t(line.size()) && !warnedWrite_) {
            warnedWrite_ = true;
            logWarning("analytics: cannot append to ", path_, ": ", n < 0 ? std::strerror(errno) : "short write");
        }
    }
    logDebug("analytics event ", ev.name);

    // Erasing from the front shifts the whole vector, so a tenth goes at once: at 100,000 events
    // 10,000 leave, and the next erase is 10,000 events away.
    if (events_.size() >= kMemoryLimit) {
        if (!warnedLimit_) {
            warnedLimit_ = true;
            logWarning("analytics: more than ", kMemoryLimit, " events this run; the oldest leave memory");
        }
        events_.erase(events_.begin(), events_.begin() + long(kMemoryLimit / 10));
    }
    events_.push_back(std::move(ev));
}

std::vector<std::string> Analytics::eventNames() const
{
    std::vector<std::string> out;
    out.reserve(events_.size());
    for (auto& e : events_) out.push_back(e.name);
    return out;
}

} // namespace mf
