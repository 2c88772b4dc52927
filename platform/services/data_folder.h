#pragma once
// The user's data folder, where the store, the analytics file and the log live:
//   `--data-dir DIR` (or `--data-dir=DIR`) on the command line, else $XDG_DATA_HOME/metroform, else
//   ~/.local/share/metroform. The folder is created with mode 0700.

#include <functional>
#include <string>
#include <vector>

namespace mf {

/// Reads an environment variable (null when unset); tests pass their own table.
using EnvLookup = std::function<const char*(const char* name)>;

/// Works out the data folder from the command-line arguments (without the program name) and the environment.
/// Returns an absolute path, or an empty string with a message in `err` (a `--data-dir` without a folder, no
/// home folder).
std::string resolveDataFolder(const std::vector<std::string>& args, std::string& err, const EnvLookup& env = {});

/// Creates `dir` and its missing parents (each new one 0700) and makes `dir` itself 0700. False, with a message,
/// when it cannot be created or is not a folder.
bool createDataFolder(const std::string& dir, std::string& err);

/// The data folder the app chose at start-up (empty until set).
const std::string& dataFolder();
void setDataFolder(std::string dir);

} // namespace mf
