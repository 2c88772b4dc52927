/*
 * Plays the game's sounds through references to audio sources and keeps the two volume settings
 * behind them. Two file-local helpers do the common work: one sets a source's volume and plays it,
 * the other chooses between that and a pause. The volumes come from the store in awake, which also
 * publishes the shared instance, and a call picks one of them at the moment of playing. The
 * minigun, rocket and enemy shots add conditions of their own, built on playerDied,
 * levelCompleted, the rocket latch or the source's state.
 */
#include "hud/sound_manager.h"

#include "platform/audio/audio_source.h"
#include "platform/core/random.h"
#include "platform/core/reflect.h"
#include "platform/services/store.h"
#include "state/my_player_prefs.h"

namespace {
// A source the scene did not supply is skipped: sounds are decoration, never a reason to stop the game.
void playAt(const mf::Ref<mf::AudioSource>& src, float volume)
{
    // The volume is set before play(), so a source starts at the current setting and not at the
    // one left from its last use.
    if (mf::AudioSource* s = src.get()) {
        s->setVolume(volume);
        s->play();
    }
}

// Switching off pauses the source, while the minigun and rocket methods below call stop() instead.
// Switching on goes through playAt each time, so repeated true calls set the volume and call
// play() again.
void playOrPause(const mf::Ref<mf::AudioSource>& src, bool check, float volume)
{
    if (check)
        playAt(src, volume);
    else if (mf::AudioSource* s = src.get())
        s->pause();
}
} // namespace

void SoundManager::awake()
{
    instance = this; // the newest sound manager claims the instance
    // The fallbacks 0.6 and 0.8 equal the header's initial values, so a first run with an empty
    // store sounds the same as the defaults. Change both places together.
    musicValue = mf::Prefs::getFloat(MyPlayerPrefs::musicValue, 0.6f);
    soundValue = mf::Prefs::getFloat(MyPlayerPrefs::fxValue, 0.8f);
}

// The value goes to the field, the store and the main-menu source as given, with no clamping here,
// so the caller supplies the range. Storing it on every call means the next awake starts from the
// last value set.
void SoundManager::musicValueChanged(float val)
{
    musicValue = val;
    mf::Prefs::setFloat(MyPlayerPrefs::musicValue, val);
    // Only the main-menu music takes the new volume at once; the others take it when next played.
    if (mf::AudioSource* s = mm.get()) s->setVolume(val);
}

// No source is touched here: the methods that use the effects volume read soundValue when they are
// called. An effect already sounding keeps its volume until it is next played.
void SoundManager::soundValueChanged(float val)
{
    soundValue = val;
    mf::Prefs::setFloat(MyPlayerPrefs::fxValue, val);
}

// The three music switches are independent. Starting one track does not pause another, so a caller
// that changes screens has to switch the old track off itself.
void SoundManager::SetMainMenuMusic(bool check) { playOrPause(mm, check, musicValue); }
void SoundManager::SetSelectionScreenMusic(bool check) { playOrPause(ss, check, musicValue); }
void SoundManager::SetGp(bool check) { playOrPause(gp, check, musicValue); }

// These effects share one source each and go through play(), not playOneShot(), so each call
// addresses the same single playback. Enemy fire, further down, is the one that layers its shots.
void SoundManager::PlayEnemyDieSound() { playAt(enemyDieSound, soundValue); }
void SoundManager::PlayBlastSound() { playAt(blastSound, soundValue); }
void SoundManager::PlayStampSound() { playAt(stampSound, soundValue); }
void SoundManager::PlaycoinSound() { playAt(coinSound, soundValue); }
void SoundManager::PlayButtonClickSound() { playAt(buttonClickSound, soundValue); }
void SoundManager::PlayRobotDeathSound() { playAt(robotDeath, soundValue); }
void SoundManager::PlayCarCrashSound() { playAt(carCrash, soundValue); }
void SoundManager::PlayDialogueBoxSound() { playAt(dialogueBox, soundValue); }
void SoundManager::PlayLevelCompleteSound() { playAt(levelComplete, soundValue); }
void SoundManager::PlayLevelFailSound() { playAt(levelFail, soundValue); }
void SoundManager::PlayOuchSound() { playAt(ouch, soundValue); }
void SoundManager::PlayFlyTakeOffSound() { playAt(flyTakeOff, soundValue); }
void SoundManager::PlayClaimRewardSound() { playAt(claimReward, soundValue); }
void SoundManager::PlayScrollSound() { playAt(scrollSound, soundValue); }
void SoundManager::PlayMetalSound() { playAt(metalSound, soundValue); }

// The death-scene and warning sounds follow the music volume.
void SoundManager::PlayWarningBeepSound(bool check) { playOrPause(warningBeep, check, musicValue); }
void SoundManager::PlaySparkSound(bool check) { playOrPause(spark, check, musicValue); }
void SoundManager::PlayRobotOffSound(bool check) { playOrPause(robotOff, check, musicValue); }
// Unlike the three switched sounds above, ignition and engine use the effects volume, so moving
// the music setting does not alter them.
void SoundManager::SetIgnitionFailureSound(bool check) { playOrPause(ignitionFailure, check, soundValue); }
void SoundManager::SetCarEngineSound(bool check) { playOrPause(carEngine, check, soundValue); }

// The order of the tests matters: once levelCompleted is set, both true and false are ignored, so
// a later false no longer reaches stop().
void SoundManager::SetMiniGunFiredSound(bool check)
{
    if (levelCompleted) return; // a minigun that was sounding at the end goes on sounding
    mf::AudioSource* s = miniGunFireSound.get();
    if (!s) return;
    if (check) {
        // A held trigger calls this every step; only a silent gun starts the sound.
        if (!s->isPlaying()) playAt(miniGunFireSound, soundValue);
    } else {
        // Stopping needs no isPlaying test, so releasing the trigger may be reported more than
        // once.
        s->stop();
    }
}

// False stops the sound but leaves the latch as it is. For example, true, false, true plays the
// sound once: the third call finds playRocketSoundOnce still set and returns. It sounds again only
// after the latch has been cleared from outside this method.
void SoundManager::SetRocketFiredSound(bool check)
{
    mf::AudioSource* s = rocketFireSound.get();
    if (!check) {
        if (s) s->stop();
        return;
    }
    // Once per launcher cycle: the HUD clears the latch when the rocket button is usable again.
    if (playRocketSoundOnce) return;
    // The latch is set even when the scene supplied no rocket source, as playAt then skips
    // quietly.
    playRocketSoundOnce = true;
    playAt(rocketFireSound, soundValue);
}

// Sets volume and pitch on the shared source before each shot, then layers the clip over shots
// still sounding. Nothing is heard after playerDied is set or when the source is absent.
void SoundManager::PlayEnemyFireSound()
{
    if (playerDied) return;
    mf::AudioSource* s = enemyFireSound.get();
    if (!s) return;
    // Enemy fire is kept well under the other effects: at the default 0.8 the source gets about
    // 0.27, and playOneShot is passed a further scale of 0.2.
    s->setVolume(soundValue / 3);
    // A random pitch slightly at or below normal keeps a burst of identical clips from sounding
    // mechanical.
    s->setPitch(mf::Random::range(0.86f, 1.0f));
    if (s->volume() > 0) s->playOneShot(s->clip(), 0.2f); // overlapping shots are allowed
}

// The state flags and the rocket latch are registered along with the sources and volumes, so they
// can be reached by name as well.
MF_REGISTER(SoundManager)
{
    t.field("playerDied", &SoundManager::playerDied);
    t.field("levelCompleted", &SoundManager::levelCompleted);
    t.field("musicValue", &SoundManager::musicValue);
    t.field("soundValue", &SoundManager::soundValue);
    t.field("gp", &SoundManager::gp);
    t.field("mm", &SoundManager::mm);
    t.field("ss", &SoundManager::ss);
    t.field("rocketFireSound", &SoundManager::rocketFireSound);
    t.field("miniGunFireSound", &SoundManager::miniGunFireSound);
    t.field("blastSound", &SoundManager::blastSound);
    t.field("enemyDieSound", &SoundManager::enemyDieSound);
    t.field("enemyFireSound", &SoundManager::enemyFireSound);
    t.field("buttonClickSound", &SoundManager::buttonClickSound);
    t.field("robotDeath", &SoundManager::robotDeath);
    t.field("ignitionFailure", &SoundManager::ignitionFailure);
    t.field("carEngine", &SoundManager::carEngine);
    t.field("carCrash", &SoundManager::carCrash);
    t.field("dialogueBox", &SoundManager::dialogueBox);
    t.field("levelComplete", &SoundManager::levelComplete);
    t.field("levelFail", &SoundManager::levelFail);
    t.field("ouch", &SoundManager::ouch);
    t.field("flyTakeOff", &SoundManager::flyTakeOff);
    t.field("flying", &SoundManager::flying);
    t.field("coinSound", &SoundManager::coinSound);
    t.field("stampSound", &SoundManager::stampSound);
    t.field("warningBeep", &SoundManager::warningBeep);
    t.field("robotOff", &SoundManager::robotOff);
    t.field("spark", &SoundManager::spark);
    t.field("claimReward", &SoundManager::claimReward);
    t.field("scrollSound", &SoundManager::scrollSound);
    t.field("metalSound", &SoundManager::metalSound);
    t.field("playRocketSoundOnce", &SoundManager::playRocketSoundOnce);
    t.method("musicValueChanged", &SoundManager::musicValueChanged);
    t.method("soundValueChanged", &SoundManager::soundValueChanged);
    t.method("SetMainMenuMusic", &SoundManager::SetMainMenuMusic);
    t.method("SetSelectionScreenMusic", &SoundManager::SetSelectionScreenMusic);
    t.method("SetGp", &SoundManager::SetGp);
    t.method("PlayEnemyDieSound", &SoundManager::PlayEnemyDieSound);
    t.method("PlayBlastSound", &SoundManager::PlayBlastSound);
    t.method("PlayStampSound", &SoundManager::PlayStampSound);
    t.method("PlaycoinSound", &SoundManager::PlaycoinSound);
    t.method("PlayButtonClickSound", &SoundManager::PlayButtonClickSound);
    t.method("PlayRobotDeathSound", &SoundManager::PlayRobotDeathSound);
    t.method("PlayCarCrashSound", &SoundManager::PlayCarCrashSound);
    t.method("PlayDialogueBoxSound", &SoundManager::PlayDialogueBoxSound);
    t.method("PlayLevelCompleteSound", &SoundManager::PlayLevelCompleteSound);
    t.method("PlayLevelFailSound", &SoundManager::PlayLevelFailSound);
    t.method("PlayOuchSound", &SoundManager::PlayOuchSound);
    t.method("PlayFlyTakeOffSound", &SoundManager::PlayFlyTakeOffSound);
    t.method("PlayClaimRewardSound", &SoundManager::PlayClaimRewardSound);
    t.method("PlayScrollSound", &SoundManager::PlayScrollSound);
    t.method("PlayMetalSound", &SoundManager::PlayMetalSound);
    t.method("PlayWarningBeepSound", &SoundManager::PlayWarningBeepSound);
    t.method("PlaySparkSound", &SoundManager::PlaySparkSound);
    t.method("PlayRobotOffSound", &SoundManager::PlayRobotOffSound);
    t.method("SetIgnitionFailureSound", &SoundManager::SetIgnitionFailureSound);
    t.method("SetCarEngineSound", &SoundManager::SetCarEngineSound);
    t.method("SetMiniGunFiredSound", &SoundManager::SetMiniGunFiredSound);
    t.method("SetRocketFiredSound", &SoundManager::SetRocketFiredSound);
    t.method("PlayEnemyFireSound", &SoundManager::PlayEnemyFireSound);
}
