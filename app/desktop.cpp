/*
 * Runs the windowed game from command line to exit code. runDesktop parses the options, prepares
 * the data folder, log and store, opens the window, registers the engine systems, and then repeats
 * events, screen size, screenshot requests and one frame until a quit is requested. The order
 * matters: the folder must exist before files are opened in it, and the window must outlive the
 * engine. updateScreen writes the shared Screen values that addWindowSystems reads for the overlay
 * layout.
 */
#include "app/desktop.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <SDL.h>

#include "app/setup/game_setup.h"
#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/render/renderer.h"
#include "platform/render/ui_layer.h"
#include "platform/render/window.h"
#include "platform/services/ads_overlay_view.h"
#include "platform/services/analytics.h"
#include "platform/services/browser.h"
#include "platform/services/data_folder.h"
#include "platform/services/services.h"
#include "platform/services/store.h"
#include "platform/ui/screen.h"
#include "platform/ui/ui_system.h"
#include "state/game_constants.h"

namespace mf {

namespace {

struct DesktopOptions {
    std::string dataDir;
    std::string assetDir;
    std::vector<std::pair<std::string, double>> screenshots; ///< file, game time
    // Game time in seconds at which the loop requests the quit; 0 sets no limit.
    double quitAfter = 0;
    bool fullscreen = false;
    int width = 1280, height = 720;
    // 0 means no seed, so runDesktop takes one from the clock; --seed 0 therefore does the same.
    uint64_t seed = 0;
    std::string scene = "Splash";
    int level = -1; ///< --level N: straight into mission N (development and screenshots)
};

const char* kUsage = "usage: metroform [--data-dir DIR] [--asset-dir DIR] [--window WxH] [--fullscreen]\n"
                     "                 [--screenshot FILE --at SECONDS]... [--quit-after SECONDS] [--seed N]\n"
                     "                 [--scene NAME] [--level N]\n"
                     "       metroform --headless ... (see docs/scripts.md)";

// Stops at the first bad argument with a message in err; fields not named on the command line keep
// their defaults. The form `return err = ..., false` stores the message and then yields false
// through the comma operator.
bool parse(int argc, char** argv, DesktopOptions& o, std::string& err)
{
    // Holds the file of a --screenshot until its --at arrives, because the list takes only
    // complete pairs.
    std::string pendingShot;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Advances i past the value it takes, so the loop does not read that value as an option.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return err = a + " needs a value", false;
            out = argv[++i];
            return true;
        };
        auto number = [&](double& out) {
            std::string s;
            if (!value(s)) return false;
            char* end = nullptr;
            out = std::strtod(s.c_str(), &end);
            // Refuses text without a number, trailing characters as in 5s, and negative values.
            if (end == s.c_str() || *end || out < 0) return err = a + ": not a number: " + s, false;
            return true;
        };
        if (a == "--data-dir") {
            if (!value(o.dataDir)) return false;
        } else if (a == "--asset-dir") {
            if (!value(o.assetDir)) return false;
        } else if (a == "--scene") {
            if (!value(o.scene)) return false;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--window") {
            std::string s;
            // A missing value ends in the same message, which replaces the one value() wrote.
            if (!value(s) || std::sscanf(s.c_str(), "%dx%d", &o.width, &o.height) != 2 || o.width < 64 || o.height < 64)
                return err = "--window takes WIDTHxHEIGHT, for example 1280x720", false;
        } else if (a == "--screenshot") {
            if (!value(pendingShot)) return false;
        } else if (a == "--at") {
            double t;
            if (!number(t)) return false;
            if (pendingShot.empty()) return err = "--at follows a --screenshot FILE", false;
            o.screenshots.emplace_back(pendingShot, t);
            pendingShot.clear();
        } else if (a == "--quit-after") {
            if (!number(o.quitAfter)) return false;
        } else if (a == "--level") {
            double n;
            if (!number(n)) return false;
            o.level = int(n);
        } else if (a == "--seed") {
            double s;
            if (!number(s)) return false;
            o.seed = uint64_t(s);
        } else {
            return err = "unknown option " + a, false;
        }
    }
    if (!pendingShot.empty()) return err = "--screenshot " + pendingShot + " needs --at SECONDS", false;
    return true;
}

// Monotonic seconds from an arbitrary origin, fit for differences between frames because wall
// clock changes do not affect them.
double secondsNow()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

void updateScreen(const Window& window)
{
    float ddpi = 0;
    SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr);
    Screen::setSize(window.drawableWidth(), window.drawableHeight());
    Screen::setDpi(ddpi * window.pixelScale());
}

// Precondition: the engine already holds the UiSystem that addGameSystems registers, since the UI
// layer is built on it. updateScreen runs first because the overlays read Screen::dpi() right
// after.
Renderer& addWindowSystems(Engine& engine, Window& window)
{
    updateScreen(window);
    auto& overlays = engine.addSystem<AdsOverlayView>();
    // The overlays are laid out in density-independent units of the current screen.
    overlays.setPixelsPerUnit(Screen::dpi() / 160.0f);
    // A callback instead of fixed numbers, so a changed window size is picked up. At 320 dpi ppu
    // is 2, and a 1280x720 drawable becomes 640x360 units.
    overlays.setScreenSize([](float& w, float& h) {
        float ppu = Screen::dpi() / 160.0f;
        w = float(Screen::width()) / ppu;
        h = float(Screen::height()) / ppu;
    });
    auto& renderer = engine.addSystem<Renderer>(window);
    // The UI layer hands its quads over before the renderer draws, so it goes in front of it.
    engine.addSystemBefore<UiLayer>(&renderer, *engine.system<UiSystem>(), renderer);
    return renderer;
}

int runDesktop(int argc, char** argv)
{
    DesktopOptions opt;
    std::string err;
    if (!parse(argc, argv, opt, err)) {
        std::fprintf(stderr, "metroform: %s\n%s\n", err.c_str(), kUsage);
        return 2;
    }
    if (!opt.assetDir.empty()) setAssetRoot(opt.assetDir);

    // The data folder holds the store, the log and the analytics lines.
    std::vector<std::string> args;
    if (!opt.dataDir.empty()) args = {"--data-dir", opt.dataDir};
    std::string dir = resolveDataFolder(args, err);
    if (dir.empty() || !createDataFolder(dir, err)) {
        std::fprintf(stderr, "metroform: %s\n", err.c_str());
        return 2;
    }
    setDataFolder(dir);
    // The log lives inside dir, so it can open only after createDataFolder has succeeded.
    Log::openFile(dir + "/metroform.log");
    PersistentStore& store = PersistentStore::instance();
    store.open(dir);
    Services::analytics().open(dir);
    Services::browser().setMode(Browser::Mode::Launch);
    Random::seed(opt.seed ? opt.seed : uint64_t(secondsNow() * 1e6));

    WindowOptions wo;
    wo.width = opt.width;
    wo.height = opt.height;
    wo.fullscreen = opt.fullscreen;
    auto window = Window::open(wo, err);
    if (!window) {
        std::fprintf(stderr, "metroform: %s\n", err.c_str());
        store.close();
        return Window::kExitNoDisplay;
    }

    {
        // The block ends before the final store.close(), so the engine is destroyed while the
        // store it was given is still open. The library is declared first and so outlives the
        // engine that uses it as scene source.
        SceneLibrary library;
        Engine engine; // after the window: destroyed first, while the GL context still exists
        engine.setStore(&store);
        addGameSystems(engine, library, {.headless = false});
        Renderer& renderer = addWindowSystems(engine, *window);

        // Level 0 counts as given, since the default is -1. A chosen level overrides --scene.
        if (opt.level >= 0) {
            // As the robot selection's select button leaves it: a mission with the chosen level.
            GameConstants::currentLevel = opt.level;
            GameConstants::PlayLevel = true;
            GameConstants::Env_live = true;
            opt.scene = "GamePlay";
        }
        if (!engine.loadSceneNow(opt.scene, &err)) {
            std::fprintf(stderr, "metroform: the scene \"%s\" cannot be loaded: %s\n", opt.scene.c_str(), err.c_str());
            engine.shutdown();
            store.close();
            return 2;
        }
        size_t nextShot = 0;
        // Taken after the scene has loaded, so loading time does not enter the first frame's step.
        double last = secondsNow();
        while (!engine.quitRequested()) {
            window->pumpEvents(&engine);
            // Follows the event pump so that a resize handled there can reach the UI in the same
            // frame.
            updateScreen(*window);
            // At most one shot per frame, in command-line order: with times 5 and 3, the second
            // waits for the first and is requested one pass later.
            if (nextShot < opt.screenshots.size() && Time::time() >= opt.screenshots[nextShot].second) {
                renderer.requestScreenshot(opt.screenshots[nextShot].first);
                ++nextShot;
            }
            double now = secondsNow();
            engine.frame(now - last);
            last = now;
            // Tested after the frame, so the frame that reaches the limit still runs in full.
            if (opt.quitAfter > 0 && Time::time() >= opt.quitAfter) engine.requestQuit();
        }
        engine.shutdown();
    }
    store.close();
    Log::closeFile();
    return 0;
}

} // namespace mf
