/*
 * Hands the splash over to the next scene through a routine started in awake. Without an engine or
 * a scene name it logs a warning and ends, leaving the overlay up.
 */
#include "frontend/splash_video.h"

#include "frontend/frontend_util.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"

void SplashVideo::awake()
{
    frontend::setShown(dummyloading, true);
    startRoutine("loadGame", loadGame());
}

mf::Routine SplashVideo::loadGame()
{
    // Gives the overlay time to appear before loading starts.
    co_await mf::wait(0.1);
    frontend::setShown(dummyloading, true);
    mf::Engine* engine = mf::Engine::current();
    if (!engine || sceneToLoad.empty()) {
        mf::logWarning("SplashVideo: no scene to load");
        co_return;
    }
    engine->loadSceneAsync(sceneToLoad);
}

MF_REGISTER(SplashVideo)
{
    t.field("sceneToLoad", &SplashVideo::sceneToLoad);
    t.field("dummyloading", &SplashVideo::dummyloading);
}
