// metroform: the desktop game, or with --headless the deterministic runner for scripts.

#include <cstdio>
#include <cstring>
#include <string>

#include "app/desktop.h"
#include "app/headless/extensions.h"
#include "app/headless/options.h"
#include "app/headless/runner.h"
#include "app/setup/game_setup.h"
#include "platform/core/log.h"
#include "platform/services/analytics.h"
#include "platform/services/data_folder.h"
#include "platform/services/services.h"

namespace {

bool hasFlag(int argc, char** argv, const char* flag)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], flag) == 0) return true;
    return false;
}

int runHeadlessGame(int argc, char** argv)
{
    mf::HeadlessOptions options;
    std::string err;
    if (!mf::parseHeadlessOptions(argc, argv, options, err)) {
        std::fprintf(stderr, "metroform: %s\n%s\n", err.c_str(), mf::headlessUsage());
        return 2;
    }
    static mf::SceneLibrary library;
    auto& ext = mf::RunnerExtensions::instance();
    ext.setupEngine = [](mf::Engine& engine) {
        if (!mf::dataFolder().empty()) mf::Services::analytics().open(mf::dataFolder());
        mf::addGameSystems(engine, library, {.headless = true});
    };
    ext.validateContent = [](std::string& e) { return mf::validateAllScenes(library, e); };
    return mf::runHeadless(options);
}

} // namespace

int main(int argc, char** argv)
{
    if (hasFlag(argc, argv, "--headless")) return runHeadlessGame(argc, argv);
    return mf::runDesktop(argc, argv);
}
