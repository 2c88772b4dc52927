/*
 * Two stored preferences decide the path: once the accepted key is set, awake starts the ad
 * services with the kept answer and hides the dialog. Otherwise asking_ is set, and update ties
 * the dialog to the main menu until Yes or No stores an answer, starts the services and hides it.
 */
#include "frontend/consent_script.h"

#include "frontend/ads_utility.h"
#include "frontend/frontend_util.h"
#include "frontend/game_manager.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/services/services.h"
#include "platform/services/store.h"

bool ConsentScript::storedAnswer() { return mf::Prefs::getInt(kAnswerKey, 1) == 1; }

void ConsentScript::storeAnswer(bool consent)
{
    // Both answers set this key, since awake looks at it alone to decide whether to ask; a No
    // therefore ends the asking too.
    mf::Prefs::setInt(kAcceptedKey, 1);
    mf::Prefs::setInt(kAnswerKey, consent ? 1 : 0);
}

void ConsentScript::awake()
{
    dilog = frontend::childOf(&gameObject(), 0);
    if (mf::Prefs::getInt(kAcceptedKey, 0) != 0) {
        // Answered before: start with that answer, without asking again.
        InitilizedSDKs(storedAnswer());
        frontend::setShown(dilog, false);
        return;
    }
    // Reached only when the question is asked. After a stored answer awake has already returned,
    // which is why openPrivacyPolicy has the same fallback.
    if (PrivacyPolicyLink.empty()) PrivacyPolicyLink = TempPrivacyPolicyLink;
    asking_ = true;
    frontend::setShown(dilog, true);
    // Applies the menu rule at once, so a dialog shown on the line above is hidden again if the
    // menu is not active.
    update();
}

void ConsentScript::update()
{
    if (!asking_) return;
    // Without a scene flow (a dialog on its own) it simply shows.
    GameManager* gm = GameManager::instance.get();
    if (!gm) return;
    mf::GameObject* menu = gm->mainMenu.get();
    // Set again on each update while asking, so the dialog comes and goes with the menu; a missing
    // menu counts as inactive.
    frontend::setShown(dilog, menu && menu->activeInHierarchy());
}

void ConsentScript::Yes()
{
    // Cleared before the dialog is hidden, because update would show it again while asking_ is
    // true.
    asking_ = false;
    storeAnswer(true);
    InitilizedSDKs(true);
    frontend::setShown(dilog, false);
}

void ConsentScript::No()
{
    asking_ = false;
    storeAnswer(false);
    InitilizedSDKs(false);
    frontend::setShown(dilog, false);
}

void ConsentScript::openPrivacyPolicy()
{
    mf::Services::browser().open(PrivacyPolicyLink.empty() ? TempPrivacyPolicyLink : PrivacyPolicyLink);
}

void ConsentScript::openTermPolicy() { mf::Services::browser().open(TermConditionsLink); }

void ConsentScript::InitilizedSDKs(bool consent)
{
    // The completion listener goes in before the services start and before the first preload is
    // requested.
    AdsUtility::hookServices();
    // The notice may come after this object is gone (the scene reloads), so it holds nothing of it.
    mf::Services::ads().initialize(consent,
                                   [] { mf::Services::ads().preloadRewarded(AdsUtility::kRewardedPlacement); });
}

MF_REGISTER(ConsentScript)
{
    t.field("TempPrivacyPolicyLink", &ConsentScript::TempPrivacyPolicyLink);
    t.field("PrivacyPolicyLink", &ConsentScript::PrivacyPolicyLink);
    t.field("TermConditionsLink", &ConsentScript::TermConditionsLink);
    t.field("dilog", &ConsentScript::dilog);
    t.method("Yes", &ConsentScript::Yes);
    t.method("No", &ConsentScript::No);
    t.method("openPrivacyPolicy", &ConsentScript::openPrivacyPolicy);
    t.method("openTermPolicy", &ConsentScript::openTermPolicy);
    t.method("InitilizedSDKs", &ConsentScript::InitilizedSDKs);
}
