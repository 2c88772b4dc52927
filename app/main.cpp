// metroform: the desktop game, or with --headless the deterministic runner for scripts.

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop.h"
#include "app/headless/extensions.h"
#include "app/headless/options.h"
#include "app/headless/runner.h"
#include "app/setup/game_setup.h"
#include "platform/core/log.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/services/analytics.h"
#include "platform/services/data_folder.h"
#include "platform/services/services.h"

namespace {

// The scan starts at 1 because argv[0] is the program name. The match is on the whole argument, so
// "--headless=1" does not count as "--headless".
bool hasFlag(int argc, char** argv, const char* flag)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], flag) == 0) return true;
    return false;
}

// Keeps a watched run's window alive: its events are handled at the start of every frame.
class WindowPump : public mf::EngineSystem {
public:
    // Borrows the window. runHeadlessGame owns it and keeps it until runHeadless has returned.
    explicit WindowPump(mf::Window& w) : window_(w) {}
    void beginFrame() override
    {
        window_.pumpEvents(mf::Engine::current());
        mf::updateScreen(window_);
    }

private:
    mf::Window& window_;
};

int runHeadlessGame(int argc, char** argv)
{
    // --watch runs the same deterministic script in a real window, so a run can be seen and photographed.
    std::vector<char*> args;
    bool watch = false;
    // Copies the arguments without --watch, so the option parser is not handed it. The loop starts
    // at 0 to keep the program name in front, which leaves args laid out like argv.
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--watch") == 0)
            watch = true;
        else
            args.push_back(argv[i]);
    }
    mf::HeadlessOptions options;
    std::string err;
    if (!mf::parseHeadlessOptions(int(args.size()), args.data(), options, err)) {
        std::fprintf(stderr, "metroform: %s\n%s\n", err.c_str(), mf::headlessUsage());
        return 2;
    }
    std::unique_ptr<mf::Window> window;
    if (watch) {
        window = mf::Window::open(mf::WindowOptions{}, err);
        if (!window) {
            std::fprintf(stderr, "metroform: %s\n", err.c_str());
            return mf::Window::kExitNoDisplay;
        }
    }
    static mf::SceneLibrary library;
    auto& ext = mf::RunnerExtensions::instance();
    mf::Renderer* renderer = nullptr;
    // The pump goes in ahead of the game systems, so window events are pumped before the input
    // system has its turn in the frame. The hook also fills in renderer, which the screenshot hook
    // reads through a reference once a script asks for a picture.
    ext.setupEngine = [&](mf::Engine& engine) {
        if (!mf::dataFolder().empty()) mf::Services::analytics().open(mf::dataFolder());
        if (window) engine.addSystem<WindowPump>(*window);
        mf::addGameSystems(engine, library, {.headless = !window});
        if (window) renderer = &mf::addWindowSystems(engine, *window);
    };
    if (window)
        ext.screenshot = [&](const std::string& file) {
            if (renderer) renderer->requestScreenshot(file);
        };
    ext.validateContent = [](std::string& e) { return mf::validateAllScenes(library, e); };
    int code = mf::runHeadless(options);
    // The extensions object outlives this call, while its hooks hold references to window and
    // renderer on this stack. Clearing them here keeps them from dangling after the return.
    ext = {};
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    if (hasFlag(argc, argv, "--headless")) return runHeadlessGame(argc, argv);
    return mf::runDesktop(argc, argv);
}
