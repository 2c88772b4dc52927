#pragma once
// Small helpers shared by the service tests: a log catcher, a temporary folder and a hand-driven real clock.

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace svctest {

/// Keeps every log line written while it lives.
class LogCatcher {
public:
    LogCatcher()
    {
        id_ = mf::Log::addSink([this](mf::LogLevel level, std::string_view line) {
            if (level >= mf::LogLevel::Warning) warnings.emplace_back(line);
            lines.emplace_back(line);
        });
    }
    ~LogCatcher() { mf::Log::removeSink(id_); }
    bool has(const std::string& part) const
    {
        for (auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines, warnings;

private:
    int id_;
};

struct TempDir {
    std::filesystem::path path;
    TempDir()
    {
        char tmpl[] = "/tmp/mf-services-XXXXXX";
        path = ::mkdtemp(tmpl);
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path, ec);
    }
    std::string str() const { return path.string(); }
};

/// Real time that the test moves by hand.
struct ManualClock {
    double now = 0;
    std::function<double()> fn()
    {
        return [this] { return now; };
    }
};

} // namespace svctest
