// The HUD's meters (mission timer, flight stamina, health, rocket cooldown overlay) and the two end-of-mission
// sequences. Whichever end sequence runs first wins; the other is ignored until the next mission's HUD.

#include <string>

#include "frontend/ads_utility.h"
#include "frontend/custom_analytics.h"
#include "hud/gp_ui_manager.h"
#include "hud/sound_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/services/store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "state/game_constants.h"
#include "state/my_player_prefs.h"

namespace {
// Does nothing when the reference resolves to null, so callers need not check optional widgets.
void show(const mf::Ref<mf::GameObject>& o, bool visible)
{
    if (mf::GameObject* g = o.get()) g->setActive(visible);
}

// The result may be null, which is why callers test it before use.
SoundManager* sounds() { return SoundManager::instance.get(); }
} // namespace

void GpUiManager::update()
{
    const float dt = mf::Time::deltaTime();

    // The timer; levels beyond the campaign have none.
    if (!isGamePaused && levelNumber <= GameConstants::TotalLevels) {
        if (mf::Image* timer = timerFiller.get()) {
            // Scaling by frame time keeps the rate independent of the frame rate: 0.02 per second
            // with a dt of 0.05 takes off 0.001.
            float fill = timer->fillAmount() - timeDecreaseAmount * dt;
            timer->setFillAmount(fill);
            if (fill <= 0) {
                timer->setFillAmount(0);
                // Pausing here keeps this branch from firing again next frame and makes the
                // stamina part below return at once.
                isGamePaused = true;
                // Written before the call because ShowReason later uses it as the index into
                // reasonsOfLevelFail.
                GameConstants::reasonOfFailure = 0;
                ShowLevelFailDialogue();
            }
        }
    }

    mf::Image* stamina = staminaFiller.get();
    if (!stamina || isGamePaused) return;
    if (!isFlying) {
        float fill = stamina->fillAmount();
        // From 0.99 up the bar snaps to exactly full instead of growing further. With a dt of
        // 0.02, 0.985 becomes 0.986, while 0.992 becomes 1.
        stamina->setFillAmount(fill >= 0.99f ? 1.0f : fill + staminaIncreaseAmount * dt);
    } else {
        float fill = stamina->fillAmount() - staminaDecreaseAmount * dt;
        stamina->setFillAmount(fill);
        if (fill <= 0) {
            stamina->setFillAmount(0);
            // Cleared before the event, so handlers see the flight as over. The next frame then
            // takes the recharge branch, which keeps the event to one per emptied bar.
            isFlying = false;
            StopRobotFlying.raise();
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Health.

void GpUiManager::UpdateHealthBar(float healthLeft)
{
    mf::Image* bar = healthBarFiller.get();
    // The failure reason is written before HealthLost raises OnRobotDied, so a handler that opens
    // the fail dialogue finds it in place.
    if (healthLeft <= 0 && !isGamePaused) {
        if (SoundManager* sm = sounds()) sm->PlayRobotDeathSound();
        GameConstants::reasonOfFailure = 1;
        HealthLost();
        if (bar) bar->setFillAmount(0);
        return;
    }
    // A health of 0 while paused (before the objective is dismissed, or after the mission ended) only warns.
    if (healthLeft <= 0.2f) {
        // Exactly 0.2 still lands here; 0.21 takes the other branch and removes the glow.
        show(GlowImage, true);
        ShowWarning.raise();
    } else {
        show(GlowImage, false);
        CancelWarning.raise();
    }
    if (bar) bar->setFillAmount(healthLeft);
}

void GpUiManager::HealthLost()
{
    if (SoundManager* sm = sounds()) {
        sm->PlayWarningBeepSound(false);
        sm->playerDied = true;
    }
    GameConstants::isShowingWarning = false;
    HideControls();
    if (!rescueControls.empty()) show(rescueControls[0], false);
    // Raised last, when the warning sound, the flags and the controls are already in their
    // after-death state.
    OnRobotDied.raise();
}

// ---------------------------------------------------------------------------------------------------------
// Rocket cooldown overlay: it only shows progress; the launcher itself says when the button is usable again.

mf::Image* GpUiManager::rocketOverlay() const
{
    mf::Button* b = rocketLauncherButton.get();
    mf::GameObject* child = b ? b->gameObject().child(0) : nullptr;
    return child ? child->getComponent<mf::Image>() : nullptr;
}

void GpUiManager::setRocketLauncherButton(bool check)
{
    mf::Button* button = rocketLauncherButton.get();
    if (!button) return;
    mf::Image* overlay = rocketOverlay();
    // True when the call changes the button's state, in either direction; a call that repeats the
    // current state goes to the else branch.
    if (button->interactable == !check) {
        startRoutine("fillNow", fillNow());
        if (overlay) {
            overlay->gameObject().setActive(true);
            overlay->setFillAmount(0);
        }
    } else {
        if (overlay) overlay->gameObject().setActive(false);
        stopRoutine("fillNow");
    }
    // Assigned only after the comparison above, which needs the old value.
    button->interactable = check;
    if (check)
        if (SoundManager* sm = sounds()) sm->playRocketSoundOnce = false; // the next shot sounds again
}

void GpUiManager::cancelFilling() { stopRoutine("startFilling"); }

mf::Routine GpUiManager::fillNow()
{
    co_await mf::wait(1.0);
    // A fill above zero means the chain of an earlier cooldown is still stepping; it is stopped so
    // that two chains do not fill the same overlay.
    if (mf::Image* overlay = rocketOverlay(); overlay && overlay->fillAmount() > 0) cancelFilling();
    // The first step waits a second of its own, so the first 0.1 appears about two seconds after
    // fillNow began.
    startRoutine("startFilling", startFilling(0.1f));
}

mf::Routine GpUiManager::startFilling(float val)
{
    co_await mf::wait(1.0);
    // Fetched after the wait, since the button may have become usable meanwhile. In that case the
    // chain ends without touching the overlay.
    mf::Button* button = rocketLauncherButton.get();
    mf::Image* overlay = rocketOverlay();
    if (button && !button->interactable && overlay) {
        if (overlay->fillAmount() != 1.0f) {
            // val sizes this step only; the next step is started with 0.1 whatever was passed
            // here.
            overlay->setFillAmount(overlay->fillAmount() + val);
            // This step hands over to the next one and ends.
            startRoutine("startFilling", startFilling(0.1f));
            co_return;
        }
        overlay->setFillAmount(1.0f);
        overlay->gameObject().setActive(false);
    }
    cancelFilling(); // the chain ends here, this step with it
}

// ---------------------------------------------------------------------------------------------------------
// End of the mission.

void GpUiManager::ShowLevelCompleteDialogue()
{
    // Without this guard a repeated call would pay the 100 coins again and start the closing
    // routines twice.
    if (GameConstants::levelFailed || GameConstants::levelComplete) return;
    if (SoundManager* sm = sounds()) sm->PlayWarningBeepSound(false);
    GameConstants::isShowingWarning = false;
    GameConstants::levelComplete = true;

    unlockLevelAfter(levelNumber); // replaying an older level opens nothing
    // A missing entry counts as 0, so a first win stores 100, and 250 becomes 350. The text shows
    // this new total, not the reward.
    int coins = mf::Prefs::getInt(MyPlayerPrefs::coins, 0) + 100;
    mf::Prefs::setInt(MyPlayerPrefs::coins, coins);
    if (mf::Text* t = coinText.get()) t->setText(std::to_string(coins));

    if (SoundManager* sm = sounds()) sm->levelCompleted = true; // silences the miniguns
    HideControls();
    if (!rescueControls.empty()) show(rescueControls[0], false);
    if (SoundManager* sm = sounds()) sm->PlayLevelCompleteSound();
    show(levelCompleteDialogue, true);
    CustomAnalytics::logDesignEvent("CompletedLevelNo" + std::to_string(levelNumber + 1));
    // The two routines run side by side: the coin field and the ad are both due after 2 seconds,
    // the coin sound after 2.3.
    startRoutine(ShowCoins(true));
    startRoutine(CallAd());
}

mf::Routine GpUiManager::ShowCoins(bool val)
{
    co_await mf::wait(2.0);
    show(coinField, val);
    co_await mf::wait(0.3);
    if (SoundManager* sm = sounds()) sm->PlaycoinSound();
}

mf::Routine GpUiManager::CallAd()
{
    co_await mf::wait(2.0);
    AdsUtility::showAd(2);
}

void GpUiManager::ShowLevelFailDialogue()
{
    if (GameConstants::levelFailed || GameConstants::levelComplete) return;
    GameConstants::isShowingWarning = false;
    GameConstants::levelFailed = true;
    if (SoundManager* sm = sounds()) {
        sm->PlayWarningBeepSound(false);
        sm->playerDied = true;
        // Set on a failure too, because this flag is what silences the miniguns.
        sm->levelCompleted = true;
    }
    HideControls();
    if (!rescueControls.empty()) show(rescueControls[0], false);
    if (SoundManager* sm = sounds()) sm->PlayLevelFailSound();
    // Levels beyond the campaign log no failure; the others are logged counting from 1, so index 0
    // becomes FailedLevelNo1.
    if (levelNumber <= GameConstants::TotalLevels)
        CustomAnalytics::logDesignEvent("FailedLevelNo" + std::to_string(levelNumber + 1));
    // Measured from here, the dialogue appears after 1 second, the stamp and the ad are due after
    // 2, and the stamp sound follows at 2.3.
    startRoutine(LevelfailDialogeActive());
    startRoutine(ShowReason());
    startRoutine(CallAd());
}

mf::Routine GpUiManager::LevelfailDialogeActive()
{
    co_await mf::wait(1.0);
    show(levelFailDialogue, true);
}

mf::Routine GpUiManager::ShowReason()
{
    co_await mf::wait(1.5);
    co_await mf::wait(0.5);
    // A failure that wrote no reason (the fail trigger) shows the stamp of the reason written last.
    int reason = GameConstants::reasonOfFailure;
    // The reason is read only after the two seconds of waiting, so the value current at that
    // moment decides. An index outside the list shows no stamp, yet the sound below still plays.
    if (reason >= 0 && size_t(reason) < reasonsOfLevelFail.size()) show(reasonsOfLevelFail[size_t(reason)], true);
    co_await mf::wait(0.3);
    if (SoundManager* sm = sounds()) sm->PlayStampSound();
}
