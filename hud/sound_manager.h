#pragma once
// The game's single audio front: every music track and effect is a named source owned here, played by operation
// name. Owns the two volume settings, read from the store when created and written when the settings change them.

#include "platform/core/behaviour.h"

namespace mf {
class AudioSource;
}

class SoundManager : public mf::Behaviour {
public:
    static inline mf::Ref<SoundManager> instance;

    bool playerDied = false;
    bool levelCompleted = false;
    float musicValue = 0.6f;
    float soundValue = 0.8f;
    mf::Ref<mf::AudioSource> gp, mm, ss;
    mf::Ref<mf::AudioSource> rocketFireSound, miniGunFireSound, blastSound, enemyDieSound, enemyFireSound;
    mf::Ref<mf::AudioSource> buttonClickSound, robotDeath, ignitionFailure, carEngine, carCrash, dialogueBox;
    mf::Ref<mf::AudioSource> levelComplete, levelFail, ouch, flyTakeOff, flying, coinSound, stampSound, warningBeep;
    mf::Ref<mf::AudioSource> robotOff, spark, claimReward, scrollSound, metalSound;
    bool playRocketSoundOnce = false;

    // Settings.
    void musicValueChanged(float val);
    void soundValueChanged(float val);
    // Music: true plays at the music volume, false pauses.
    void SetMainMenuMusic(bool check);
    void SetSelectionScreenMusic(bool check);
    void SetGp(bool check);
    // One-shot effects at the effects volume.
    void PlayEnemyDieSound();
    void PlayBlastSound();
    void PlayStampSound();
    void PlaycoinSound();
    void PlayButtonClickSound();
    void PlayRobotDeathSound();
    void PlayCarCrashSound();
    void PlayDialogueBoxSound();
    void PlayLevelCompleteSound();
    void PlayLevelFailSound();
    void PlayOuchSound();
    void PlayFlyTakeOffSound();
    void PlayClaimRewardSound();
    void PlayScrollSound();
    void PlayMetalSound();
    // Switched effects: true plays, false pauses.
    void PlayWarningBeepSound(bool check);
    void PlaySparkSound(bool check);
    void PlayRobotOffSound(bool check);
    void SetIgnitionFailureSound(bool check);
    void SetCarEngineSound(bool check);
    // Effects with their own rules.
    void SetMiniGunFiredSound(bool check);
    void SetRocketFiredSound(bool check);
    void PlayEnemyFireSound();

protected:
    void awake() override;
};
