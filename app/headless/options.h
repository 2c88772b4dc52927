#pragma once
// Command-line options of the headless runner: `metroform --headless [--data-dir DIR] [--seed N] [--frame-time S]
// [--seconds S] [--script FILE] [--report FILE] [--dump] [--quiet] [--scene NAME] [--asset-dir DIR]`.

#include <cstdint>
#include <string>

namespace mf {

struct HeadlessOptions {
    bool headless = false;             ///< --headless was given
    std::string dataDir;               ///< --data-dir DIR; empty: the store lives in memory only
    std::string assetDir;              ///< --asset-dir DIR; empty: the asset folder as found at start-up
    uint64_t seed = 1;                 ///< --seed N (the random generator's seed)
    double frameTime = 1.0 / 60.0;     ///< --frame-time S: every frame advances exactly this much real time
    double seconds = 0;                ///< --seconds S: game-time cap of the run; 0: none
    std::string scriptFile;            ///< --script FILE
    std::string reportFile;            ///< --report FILE
    bool dump = false;                 ///< --dump: print the live scene as JSON at the end
    bool quiet = false;                ///< --quiet: no summary lines on stderr
    std::string startScene = "Splash"; ///< the scene the run starts with, as the game does (--scene NAME)
};

/// Reads the runner's options from the command line (argv[0] is skipped). False with a message on bad input, which
/// the caller turns into exit code 2.
bool parseHeadlessOptions(int argc, const char* const* argv, HeadlessOptions& out, std::string& err);

/// One paragraph of usage text.
const char* headlessUsage();

} // namespace mf
