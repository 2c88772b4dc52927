/*
 * Runs the daily award panel: enabling it starts presentAward, which rolls the counter up and then
 * stamps the badge on. The claim button grants the award through DailyRewardManager and
 * deactivates the panel. Sounds come from the shared SoundManager and are skipped when it is
 * absent.
 */
#include "frontend/daily_award_handler.h"

#include <algorithm>
#include <string>

#include "frontend/daily_reward_manager.h"
#include "frontend/frontend_util.h"
#include "hud/sound_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/reflect.h"
#include "platform/core/time.h"
#include "platform/ui/text.h"

namespace {
// The source is named by a pointer to member and looked up on the current instance at each call.
// Volume is set before every play, so it follows the present soundValue.
void playAtEffectsVolume(const mf::Ref<mf::AudioSource> SoundManager::*source)
{
    SoundManager* sm = SoundManager::instance.get();
    if (!sm) return;
    if (mf::AudioSource* s = (sm->*source).get()) {
        s->setVolume(sm->soundValue);
        s->play();
    }
}
} // namespace

void DailyAwardHandler::ClaimAwardClicked()
{
    frontend::playClick();
    if (SoundManager* sm = SoundManager::instance.get()) sm->PlayClaimRewardSound();
    DailyRewardManager::claimAward();
    gameObject().setActive(false);
}

void DailyAwardHandler::playStampSound() { playAtEffectsVolume(&SoundManager::stampSound); }
void DailyAwardHandler::playScrollSound() { playAtEffectsVolume(&SoundManager::scrollSound); }

void DailyAwardHandler::onEnable() { startRoutine("presentAward", presentAward()); }

mf::Routine DailyAwardHandler::presentAward()
{
    // The counter rolls up to the award with the scroll sound, then the badge is stamped on.
    mf::GameObject* b = badge.get();
    if (b) b->setActive(false);
    playScrollSound();
    const double rollSeconds = 0.8;
    double start = mf::Time::unscaledTime();
    for (;;) {
        // Progress comes from elapsed time, capped at 1, so the roll does not depend on the frame
        // rate. At 0.4 seconds t is 0.5 and 0.5 * 50 + 0.5 = 25.5 shows "+25"; at the end 50.5
        // shows "+50".
        double t = std::min(1.0, (mf::Time::unscaledTime() - start) / rollSeconds);
        if (mf::Text* txt = amountText.get())
            txt->text = "+" + std::to_string(int(t * DailyRewardManager::kAwardCoins + 0.5));
        // Tested after the text is written, so the full award is on screen before the loop ends.
        if (t >= 1.0) break;
        co_await mf::nextFrame();
    }
    // Fetched again because the badge may have gone during the waits; without one the show ends
    // here, with no stamp sound.
    if (!(b = badge.get())) co_return;
    b->setActive(true);
    playStampSound();
    start = mf::Time::unscaledTime();
    for (;;) {
        float t = float(std::min(1.0, (mf::Time::unscaledTime() - start) / 0.15));
        // The scale falls from 1.6 to 1.0 over 0.15 seconds and is 1.3 halfway.
        frontend::setUniformScale(b, 1.6f - 0.6f * t);
        if (t >= 1.0f) break;
        co_await mf::nextFrame();
        if (!(b = badge.get())) co_return;
    }
}

MF_REGISTER(DailyAwardHandler)
{
    t.field("badge", &DailyAwardHandler::badge);
    t.field("amountText", &DailyAwardHandler::amountText);
    t.method("ClaimAwardClicked", &DailyAwardHandler::ClaimAwardClicked);
    t.method("playStampSound", &DailyAwardHandler::playStampSound);
    t.method("playScrollSound", &DailyAwardHandler::playScrollSound);
}
