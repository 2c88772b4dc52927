/*
 * Checks the sound manager against a headless audio system, so each result is read from the
 * sources' state (playing, volume, pitch, one-shot count) and not heard. The fixture builds a
 * manager with one child source per sound, and the tests call its setters as the HUD and gameplay
 * would. Volumes pass through the persistent store, which outlives a fixture's world, so the store
 * is emptied around the tests. Clip lengths matter: several checks run the world past the end of a
 * clip so that "not playing" can only mean the call was refused.
 */
#include <gtest/gtest.h>

#include "hud/sound_manager.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/services/store.h"
#include "state/my_player_prefs.h"
#include "support/harness.h"

using namespace mf;

namespace {

// Builds a mono clip whose length follows from its sample count: 0.5 s at 22050 Hz gives 11025
// equal samples.
std::shared_ptr<AudioClip> clip(const char* name, float seconds)
{
    return AudioClip::fromSamples(name, std::vector<int16_t>(size_t(22050 * seconds), 1000), 1, 22050);
}

struct Fixture {
    // Passing false keeps the stored volumes, which is how a test imitates a second load. The
    // world is a member with its own initializer, so it already exists when this body runs.
    explicit Fixture(bool freshStore = true)
    {
        if (freshStore) PersistentStore::instance().deleteAll();
        world.engine().addSystem<AudioSystem>(AudioBackend::Headless);
        GameObject* o = world.scene().createObject("SoundManager");
        sm = o->addComponent<SoundManager>();
        auto make = [&](const char* name, float len) {
            GameObject* c = world.scene().createObject(name, o);
            auto* s = c->addComponent<AudioSource>();
            s->setClip(clip(name, len));
            return Ref<AudioSource>(s);
        };
        sm->mm = make("mm", 10);
        sm->gp = make("gp", 10);
        sm->rocketFireSound = make("rocket", 1);
        sm->miniGunFireSound = make("minigun", 1);
        sm->enemyFireSound = make("enemyFire", 0.5f);
        sm->warningBeep = make("beep", 2);
        sm->buttonClickSound = make("click", 0.1f);
    }
    ~Fixture() { PersistentStore::instance().deleteAll(); }
    mftest::World world{0.02};
    SoundManager* sm = nullptr;
};

} // namespace

TEST(SoundManager, VolumesComeFromTheStoreWithDefaults)
{
    Fixture f;
    EXPECT_FLOAT_EQ(f.sm->musicValue, 0.6f);
    EXPECT_FLOAT_EQ(f.sm->soundValue, 0.8f);
    EXPECT_EQ(SoundManager::instance.get(), f.sm);
    f.sm->musicValueChanged(0.3f);
    f.sm->soundValueChanged(0.1f);
    EXPECT_FLOAT_EQ(Prefs::getFloat(MyPlayerPrefs::musicValue), 0.3f);
    EXPECT_FLOAT_EQ(Prefs::getFloat(MyPlayerPrefs::fxValue), 0.1f);
    Fixture again(false); // a new load of the scene reads them back
    EXPECT_FLOAT_EQ(again.sm->musicValue, 0.3f);
    EXPECT_EQ(SoundManager::instance.get(), again.sm) << "the newest claims the instance";
}

TEST(SoundManager, MusicVolumeReachesOnlyTheMenuMusicAtOnce)
{
    Fixture f;
    f.sm->SetMainMenuMusic(true);
    f.sm->SetGp(true);
    EXPECT_TRUE(f.sm->mm->isPlaying());
    f.sm->musicValueChanged(0);
    EXPECT_FLOAT_EQ(f.sm->mm->volume(), 0);
    // The value 0.6 is the default music volume, taken when SetGp(true) was called before the
    // change to 0.
    EXPECT_FLOAT_EQ(f.sm->gp->volume(), 0.6f) << "gameplay music keeps its volume until played again";
    f.sm->SetGp(false);
    EXPECT_FALSE(f.sm->gp->isPlaying());
    f.sm->SetGp(true);
    EXPECT_FLOAT_EQ(f.sm->gp->volume(), 0);
    EXPECT_TRUE(f.sm->gp->isPlaying()) << "paused music is audible again after true";
    // The warning beep follows the music volume, not the effects volume.
    f.sm->musicValueChanged(0.5f);
    f.sm->PlayWarningBeepSound(true);
    EXPECT_FLOAT_EQ(f.sm->warningBeep->volume(), 0.5f);
}

TEST(SoundManager, RocketSoundOncePerLauncherCycleAndMinigunSilencedAtTheEnd)
{
    Fixture f;
    f.sm->SetRocketFiredSound(true);
    // The rocket clip lasts 1 s, so after 1.5 s only a new start could make it play again.
    f.world.runFor(1.5); // the launch sound has ended
    f.sm->SetRocketFiredSound(true);
    EXPECT_FALSE(f.sm->rocketFireSound->isPlaying()) << "played once until the latch is re-armed";
    f.sm->playRocketSoundOnce = false; // the HUD re-arms it when the button is usable again
    f.sm->SetRocketFiredSound(true);
    EXPECT_TRUE(f.sm->rocketFireSound->isPlaying());

    f.sm->SetMiniGunFiredSound(true);
    EXPECT_TRUE(f.sm->miniGunFireSound->isPlaying());
    f.sm->levelCompleted = true;
    f.sm->SetMiniGunFiredSound(false);
    EXPECT_TRUE(f.sm->miniGunFireSound->isPlaying()) << "after the end neither call does anything";
    f.sm->levelCompleted = false;
    f.sm->SetMiniGunFiredSound(false);
    EXPECT_FALSE(f.sm->miniGunFireSound->isPlaying());
}

TEST(SoundManager, EnemyFireOverlapsAndIsSilencedByDeathOrZeroVolume)
{
    Fixture f;
    f.sm->PlayEnemyFireSound();
    f.sm->PlayEnemyFireSound();
    EXPECT_EQ(f.sm->enemyFireSound->oneShotCount(), 2);
    // Effects volume 0.8 divided by 3 gives about 0.267 for enemy fire.
    EXPECT_NEAR(f.sm->enemyFireSound->volume(), 0.8f / 3, 1e-6);
    EXPECT_GE(f.sm->enemyFireSound->pitch(), 0.86f);
    EXPECT_LE(f.sm->enemyFireSound->pitch(), 1.0f);
    // Two 0.5 s shots, slowed at most to pitch 0.86, end within about 0.58 s. Without this wait
    // the count would still hold them and the zero checks below would fail.
    f.world.runFor(1.0);
    f.sm->soundValue = 0;
    f.sm->PlayEnemyFireSound();
    EXPECT_EQ(f.sm->enemyFireSound->oneShotCount(), 0);
    // The volume is restored first, so that only playerDied can hold back the next shot.
    f.sm->soundValue = 0.8f;
    f.sm->playerDied = true;
    f.sm->PlayEnemyFireSound();
    EXPECT_EQ(f.sm->enemyFireSound->oneShotCount(), 0);
}
