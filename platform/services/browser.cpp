/*
 * Turns link keys into checked https addresses and either records them or passes them to xdg-open.
 * open() loads the table on first use, looks up the key, checks the address again, launches it if
 * the mode asks for that, and then adds it to the opened list. Started processes are remembered by
 * pid until reapChildren() finds that they have ended.
 */
#include "platform/services/browser.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/core/assets.h"
#include "platform/core/log.h"

extern char** environ;

namespace mf {

namespace {

/// Quoted for a log line without letting control characters through.
std::string printable(std::string_view s)
{
    std::string out = "\"";
    // The unsigned type makes bytes from 0x80 up compare as large values, so they are escaped too;
    // a newline becomes \x0a. The limit of 200 counts input bytes, before escaping lengthens them.
    for (unsigned char c : s.substr(0, 200)) {
        if (c < 0x20 || c >= 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    if (s.size() > 200) out += "...";
    return out + "\"";
}

} // namespace

// Collects only the children that have already ended; it does not wait for one that is still
// running.
Browser::~Browser() { reapChildren(); }

bool Browser::isAcceptableAddress(std::string_view a, std::string* why)
{
    auto refuse = [&](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (a.size() > kMaxAddressLength) return refuse("too long");
    for (unsigned char c : a) {
        if (c <= 0x20 || c == 0x7f) return refuse("contains whitespace or control characters");
        if (c >= 0x80) return refuse("contains non-ASCII characters");
        if (c == '\\' || c == '"' || c == '<' || c == '>' || c == '`')
            return refuse("contains characters not allowed in an address");
    }
    constexpr std::string_view scheme = "https://";
    if (a.substr(0, scheme.size()) != scheme) return refuse("not an https address");
    std::string_view rest = a.substr(scheme.size());
    std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
    if (host.find('@') != std::string_view::npos) return refuse("carries user information");
    if (host.empty() || host.front() == '.' || host.front() == '-' || host.front() == ':') return refuse("has no host");
    return true;
}

bool Browser::loadLinks(const std::string& assetName)
{
    // Set before reading, so a missing or broken asset is reported once and not read again at
    // every open().
    loaded_ = true;
    links_.clear();
    std::string text, err;
    if (!readAssetFile(assetName, text, err)) {
        logWarning("browser: ", err, "; no links can be opened");
        return false;
    }
    // With exceptions turned off, a syntax error comes back as a discarded value, tested below.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        logWarning("browser: ", assetName, " is not a JSON object of key -> address; no links can be opened");
        return false;
    }
    for (auto& [key, value] : j.items()) {
        std::string why;
        if (!value.is_string()) {
            logWarning("browser: ", assetName, ": link \"", key, "\" is not text; left out");
        } else if (!isAcceptableAddress(value.get<std::string>(), &why)) {
            logWarning("browser: ", assetName, ": link \"", key, "\" ", why, "; left out");
        } else {
            links_[key] = value.get<std::string>();
        }
    }
    return true;
}

void Browser::setLinks(std::map<std::string, std::string, std::less<>> links)
{
    links_ = std::move(links);
    loaded_ = true;
}

std::optional<std::string> Browser::address(std::string_view key) const
{
    auto it = links_.find(key);
    if (it == links_.end()) return std::nullopt;
    return it->second;
}

bool Browser::open(std::string_view key)
{
    if (!loaded_) loadLinks();
    auto it = links_.find(key);
    if (it == links_.end()) {
        logWarning("browser: no link named ", printable(key), " in the settings; nothing opened");
        return false;
    }
    std::string why;
    // loadLinks() has filtered its entries, but setLinks() stores them unchecked, so the check has
    // to be repeated here.
    if (!isAcceptableAddress(it->second, &why)) {
        logWarning("browser: refused link ", printable(key), " (", printable(it->second), "): ", why);
        return false;
    }
    // A failed launch returns before the address is recorded, so opened() lists only addresses
    // that were handed on.
    if (mode_ == Mode::Launch && !launch(it->second)) return false;
    logInfo("browser: opening ", it->second);
    opened_.push_back(it->second);
    return true;
}

bool Browser::launch(const std::string& address)
{
    reapChildren();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The launcher reads nothing from the game's terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::string program = "xdg-open";
    // The address is one argument of its own, so characters such as & or ; have no shell meaning.
    // The array needs non-const pointers, hence the cast.
    std::vector<char*> argv = {program.data(), const_cast<char*>(address.c_str()), nullptr};
    pid_t pid = 0;
    int rc = ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns its error code directly, so the message is built from rc and not from
    // errno.
    if (rc != 0) {
        logWarning("browser: cannot start xdg-open for ", address, ": ", std::strerror(rc));
        return false;
    }
    children_.push_back(pid);
    return true;
}

void Browser::reapChildren()
{
    std::erase_if(children_, [](pid_t pid) {
        int status = 0;
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        // With WNOHANG a result of 0 means the child is still running, so its pid stays in the
        // list.
        if (r == 0) return false;
        if (r == pid && WIFEXITED(status) && WEXITSTATUS(status) != 0)
            logWarning("browser: xdg-open ended with status ", WEXITSTATUS(status));
        return true; // ended, or not our child any more
    });
}

} // namespace mf
