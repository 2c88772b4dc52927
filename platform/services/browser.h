#pragma once
// Links to web pages and store pages. Callers name a link by its key ("privacy_policy_settings"); the address
// comes from the game's settings file assets/config/links.json, a JSON object of key → address. Only plain https
// addresses are opened: anything else (another scheme, whitespace, control or non-ASCII characters) is refused
// with a log line. On desktop the address goes to xdg-open, started with an argument vector (no shell) and not
// waited for; in record mode (the default, used by tests and the headless runner) it is only written down.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace mf {

class Browser {
public:
    enum class Mode { Record, Launch };

    /// Longest address accepted.
    static constexpr size_t kMaxAddressLength = 2048;

    Browser() = default;
    ~Browser();
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;

    void setMode(Mode mode) { mode_ = mode; }
    Mode mode() const { return mode_; }

    /// Loads the link table from a JSON asset, replacing the current one. Entries that are not text or not
    /// acceptable addresses are logged and left out. False (logged) when the file is missing or broken.
    bool loadLinks(const std::string& assetName = "config/links.json");
    /// Replaces the link table (tests); unacceptable addresses are kept so that open() refuses them.
    void setLinks(std::map<std::string, std::string, std::less<>> links);
    /// The address stored under `key`, if any (acceptable or not).
    std::optional<std::string> address(std::string_view key) const;

    /// Opens the page stored under `key`. False (logged) when the key is unknown or its address is refused.
    bool open(std::string_view key);
    /// Addresses handed on (recorded or launched), oldest first.
    const std::vector<std::string>& opened() const { return opened_; }

    /// Whether `address` may be opened; `why` says what is wrong with it.
    static bool isAcceptableAddress(std::string_view address, std::string* why = nullptr);

    /// Collects launcher processes that have ended (called every frame).
    void reapChildren();
    size_t runningChildren() const { return children_.size(); }

private:
    bool launch(const std::string& address);

    std::map<std::string, std::string, std::less<>> links_;
    bool loaded_ = false;
    Mode mode_ = Mode::Record;
    std::vector<std::string> opened_;
    std::vector<pid_t> children_;
};

} // namespace mf
