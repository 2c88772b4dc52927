/*
 * Chooses the data folder, creates it with private permissions and holds the chosen path for the
 * process. resolveDataFolder() only works out a path and touches no folder; createDataFolder()
 * does the disk work. Neither stores the result, so the caller passes it to setDataFolder() before
 * dataFolder() can return it.
 */
#include "platform/services/data_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mf {

namespace fs = std::filesystem;

namespace {

// A function-local static is built on first use, so it does not depend on the initialisation order
// of other globals.
std::string& folder()
{
    static std::string f;
    return f;
}

std::string homeFolder(const EnvLookup& env)
{
    if (const char* home = env("HOME"); home && *home) return home;
    // No $HOME (a service manager, a stripped environment): ask the password database.
    struct passwd pw {};
    struct passwd* found = nullptr;
    // pw_dir points into this buffer, so the path is copied into the returned string before the
    // buffer goes away. A record too large for it makes the call fail, which counts as no home
    // folder.
    char buf[4096];
    if (::getpwuid_r(::getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir && *found->pw_dir)
        return found->pw_dir;
    return {};
}

} // namespace

std::string resolveDataFolder(const std::vector<std::string>& args, std::string& err, const EnvLookup& envIn)
{
    EnvLookup env = envIn ? envIn : EnvLookup([](const char* n) -> const char* { return std::getenv(n); });
    std::string chosen;
    // Scanning runs to the end, so the last option wins: "--data-dir a --data-dir=b" gives b.
    // Other arguments are skipped.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--data-dir") {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                err = "--data-dir needs a folder";
                return {};
            }
            chosen = args[++i];
        } else if (a.rfind("--data-dir=", 0) == 0) {
            chosen = a.substr(11);
            if (chosen.empty()) {
                err = "--data-dir needs a folder";
                return {};
            }
        }
    }
    if (chosen.empty()) {
        // The XDG rules ignore a relative $XDG_DATA_HOME.
        if (const char* xdg = env("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
            chosen = (fs::path(xdg) / "metroform").string();
        } else {
            std::string home = homeFolder(env);
            if (home.empty()) {
                err = "no home folder and no $XDG_DATA_HOME; pass --data-dir";
                return {};
            }
            chosen = (fs::path(home) / ".local" / "share" / "metroform").string();
        }
    }
    std::error_code ec;
    // A relative choice is resolved against the current directory at this moment, so later
    // directory changes do not move it.
    fs::path abs = fs::absolute(chosen, ec);
    if (ec) {
        err = "cannot make " + chosen + " absolute: " + ec.message();
        return {};
    }
    abs = abs.lexically_normal();
    if (abs.has_relative_path() && !abs.has_filename()) abs = abs.parent_path(); // "dir/" → "dir"
    return abs.string();
}

bool createDataFolder(const std::string& dir, std::string& err)
{
    if (dir.empty()) return err = "no data folder given", false;
    fs::path p = fs::path(dir).lexically_normal();
    // Create from the top down so that every folder made here gets 0700, not the umask's default.
    fs::path partial;
    // For "/a/b" the steps are "/", "/a" and "/a/b"; the root is skipped. Folders that already
    // exist are accepted and parents among them keep their mode.
    for (const auto& part : p) {
        partial /= part;
        if (partial.empty() || partial == partial.root_path()) continue;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            err = "cannot create " + partial.string() + ": " + std::strerror(errno);
            return false;
        }
    }
    struct stat st {};
    // mkdir also reports EEXIST for a plain file, so the type is checked here. stat follows links,
    // so a link to a folder passes.
    if (::stat(p.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        err = p.string() + " is not a folder";
        return false;
    }
    if ((st.st_mode & 0777) != 0700 && ::chmod(p.c_str(), 0700) != 0) {
        err = "cannot make " + p.string() + " private: " + std::strerror(errno);
        return false;
    }
    return true;
}

const std::string& dataFolder() { return folder(); }

void setDataFolder(std::string dir) { folder() = std::move(dir); }

} // namespace mf
