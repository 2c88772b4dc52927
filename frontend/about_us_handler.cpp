/*
 * Sends the about-us buttons to the browser service: each link handler passes openLink a fixed
 * key, and openLink plays the click before opening it. The back button loads a scene instead. The
 * registration at the end ties each handler to a text name, so a renamed method still has to be
 * registered under the name its callers use.
 */
#include "frontend/about_us_handler.h"

#include "frontend/frontend_util.h"
#include "platform/core/engine.h"
#include "platform/core/reflect.h"
#include "platform/services/services.h"

namespace {
void openLink(const char* key)
{
    frontend::playClick();
    mf::Services::browser().open(key);
}
} // namespace

void AboutUsHandler::Fb() { openLink("facebook"); }
void AboutUsHandler::Yt() { openLink("youtube"); }
void AboutUsHandler::Gplus() { openLink("googleplus"); }
void AboutUsHandler::Tw() { openLink("twitter"); }
void AboutUsHandler::MoreAppsButton() { openLink("more_apps"); }
void AboutUsHandler::PrivacyPolicy() { openLink("privacy_policy_about"); }

void AboutUsHandler::BackButtonClicked()
{
    frontend::playClick();
    // With no current engine the click still sounds, but no scene is loaded.
    if (mf::Engine* engine = mf::Engine::current()) engine->loadScene("GamePlay");
}

MF_REGISTER(AboutUsHandler)
{
    t.method("Fb", &AboutUsHandler::Fb);
    t.method("Yt", &AboutUsHandler::Yt);
    t.method("Gplus", &AboutUsHandler::Gplus);
    t.method("Tw", &AboutUsHandler::Tw);
    t.method("MoreAppsButton", &AboutUsHandler::MoreAppsButton);
    t.method("PrivacyPolicy", &AboutUsHandler::PrivacyPolicy);
    t.method("BackButtonClicked", &AboutUsHandler::BackButtonClicked);
}
