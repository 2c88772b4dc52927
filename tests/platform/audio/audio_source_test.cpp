/*
 * Drives an AudioSource through its calls for playing, pausing, seeking, looping and one-shots,
 * and checks the state it reports after an exact number of engine frames. Most tests build a
 * SoundWorld, whose engine has an AudioSystem and whose scene holds one object with one source and
 * a half-second clip. Calls on the source change its sounds, frames() then moves the clock, and
 * the tests read the result back from the source and from the mixer's voice count. Expected frame
 * counts come from clip seconds / pitch * 64, and many tests stop one frame short of the end
 * before stepping over it.
 */
#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/time.h"
#include "support/harness.h"
#include "wav_builder.h"

using namespace mf;

namespace {

// Frames of 1/64 s: binary fractions, so clip ends fall exactly on frame boundaries.
constexpr double kFrame = 1.0 / 64.0;

// Gives a mono clip of seconds * rate samples, so clipOf(0.5) holds 4000 samples at 8000 Hz.
// Durations that are multiples of 1/64 s give whole frame counts in the tests.
std::shared_ptr<AudioClip> clipOf(double seconds, int rate = 8000)
{
    return AudioClip::fromSamples("test", mftest::sine(seconds, rate), 1, rate);
}

// One engine, one scene and one source per instance, so nothing a source plays carries over to the
// next case. The two raw pointers do not own what they point to and must not be used once the
// object is destroyed.
struct SoundWorld {
    mftest::World world{kFrame};
    AudioSource* source = nullptr;
    GameObject* object = nullptr;

    // The audio system is added before the scene is built, so it is there when the source is
    // created and given its clip. The default 0.5 s clip lasts 32 frames at pitch 1.
    explicit SoundWorld(AudioBackend backend = AudioBackend::Headless, double clipSeconds = 0.5)
    {
        world.engine().addSystem<AudioSystem>(backend);
        world.build([&](Scene& s) {
            object = s.createObject("Speaker");
            source = object->addComponent<AudioSource>();
            source->setClip(clipOf(clipSeconds));
            return std::vector<GameObject*>{object};
        });
    }
    void frames(int n) { world.frames(n); }
    AudioSystem& audio() { return *world.engine().system<AudioSystem>(); }
};

} // namespace

// Half a second is 32 frames at pitch 1, 16 at pitch 2 and 64 at pitch 0.5. Each case stores one
// less, the last frame before the end.
TEST(AudioSource, ASoundEndsAfterItsLengthOverPitch)
{
    struct Case {
        float pitch;
        int framesPlaying; // the last frame in which the sound is still heard
    };
    for (Case c : {Case{1.0f, 31}, Case{2.0f, 15}, Case{0.5f, 63}}) {
        SoundWorld w;
        w.source->setPitch(c.pitch);
        w.source->play();
        EXPECT_TRUE(w.source->isPlaying());
        w.frames(c.framesPlaying);
        EXPECT_TRUE(w.source->isPlaying()) << c.pitch;
        // time() counts seconds of the clip, not of the clock: 15 frames at pitch 2 give 15 / 64 *
        // 2 = 0.46875.
        EXPECT_NEAR(w.source->time(), c.framesPlaying * kFrame * c.pitch, 1e-9) << c.pitch;
        // Reaching the exact length already ends the sound. The source then reads as stopped
        // rather than paused, its time is back at 0 and the mixer holds no voice for it.
        w.frames(1);
        EXPECT_FALSE(w.source->isPlaying()) << c.pitch;
        EXPECT_FALSE(w.source->isPaused());
        EXPECT_EQ(w.source->time(), 0.0);
        EXPECT_EQ(w.audio().mixer().voiceCount(), 0u);
    }
}

TEST(AudioSource, PitchChangesReachAPlayingSoundAtOnce)
{
    SoundWorld w;
    w.source->play();
    w.frames(16); // a quarter second heard at pitch 1
    w.source->setPitch(0.5f);
    // The remaining 0.25 s at pitch 0.5 takes 0.5 s, or 32 frames, so 31 leave the sound one frame
    // from its end.
    w.frames(31); // the other quarter second of clip takes half a second now
    EXPECT_TRUE(w.source->isPlaying());
    w.frames(1);
    EXPECT_FALSE(w.source->isPlaying());
}

TEST(AudioSource, LoopingKeepsPlayingAndWrapsItsTime)
{
    SoundWorld w;
    w.source->setLoop(true);
    w.source->play();
    w.frames(100); // 1.5625 s of a 0.5 s clip
    EXPECT_TRUE(w.source->isPlaying());
    // Three full passes take 1.5 s, which leaves 1.5625 - 1.5 = 0.0625 s into the fourth.
    EXPECT_NEAR(w.source->time(), 0.0625, 1e-9);
    // Switching looping off lets the sound run to the end of the current pass.
    w.source->setLoop(false);
    // From 0.0625 s the pass has 0.4375 s left, which is 28 frames: 27 still playing and one more
    // to end.
    w.frames(27);
    EXPECT_TRUE(w.source->isPlaying());
    w.frames(1);
    EXPECT_FALSE(w.source->isPlaying());
}

TEST(AudioSource, PauseHoldsThePlaceAndPlayOrUnPauseResume)
{
    for (bool resumeWithPlay : {false, true}) {
        SoundWorld w;
        w.source->play();
        w.frames(8);
        w.source->pause();
        EXPECT_FALSE(w.source->isPlaying());
        EXPECT_TRUE(w.source->isPaused());
        // Far more than the 32 frames of the clip, so a position that kept moving during the pause
        // would show. It stays at 8 / 64 = 0.125 s.
        w.frames(200);
        EXPECT_NEAR(w.source->time(), 0.125, 1e-9);
        if (resumeWithPlay)
            w.source->play();
        else
            w.source->unPause();
        EXPECT_TRUE(w.source->isPlaying());
        EXPECT_FALSE(w.source->isPaused());
        // The pause left 32 - 8 = 24 frames to hear, whichever call resumes the sound.
        w.frames(23);
        EXPECT_TRUE(w.source->isPlaying()) << resumeWithPlay;
        w.frames(1);
        EXPECT_FALSE(w.source->isPlaying()) << resumeWithPlay;
    }
}

TEST(AudioSource, PlayOnAPlayingSourceStartsOverAndStopEndsEverything)
{
    SoundWorld w;
    w.source->play();
    w.frames(20);
    w.source->play();
    EXPECT_EQ(w.source->time(), 0.0);
    // Without the restart the sound would be at frame 51, well past its end at 32. Still playing
    // here proves that the second play() began from zero.
    w.frames(31);
    EXPECT_TRUE(w.source->isPlaying());

    // The one-shot gives stop() a second voice to end, so the checks cover both kinds of sound.
    w.source->playOneShot(clipOf(1.0));
    w.source->stop();
    EXPECT_FALSE(w.source->isPlaying());
    EXPECT_EQ(w.source->oneShotCount(), 0);
    EXPECT_EQ(w.audio().mixer().voiceCount(), 0u);
    // Stop, pause and unpause on a silent source do nothing.
    w.source->stop();
    w.source->pause();
    w.source->unPause();
    EXPECT_FALSE(w.source->isPaused());
}

// Counted from the start, the shots run over frames 0 to 16, 4 to 20 and 8 to 24, and the main
// sound over 8 to 40. The volume argument of playOneShot may be left out, as the third shot shows.
TEST(AudioSource, OneShotsOverlapOnTopOfTheMainSound)
{
    SoundWorld w;
    auto shot = clipOf(0.25); // 16 frames
    w.source->playOneShot(shot, 0.2f);
    EXPECT_TRUE(w.source->isPlaying()); // one-shots alone count as playing
    w.frames(4);
    w.source->playOneShot(shot, 0.2f);
    w.frames(4);
    w.source->playOneShot(shot);
    w.source->play();
    EXPECT_EQ(w.source->oneShotCount(), 3);
    EXPECT_EQ(w.audio().mixer().voiceCount(), 4u);
    w.frames(8); // the first one ends
    EXPECT_EQ(w.source->oneShotCount(), 2);
    // Now at frame 24: the second shot ended at 20 and the third ends exactly here.
    w.frames(8);
    EXPECT_EQ(w.source->oneShotCount(), 0);
    EXPECT_TRUE(w.source->isPlaying()); // the main sound has 0.25 s to go

    // Pause reaches the one-shots too, and a paused one-shot still counts.
    w.source->playOneShot(shot);
    w.source->pause();
    w.frames(50);
    EXPECT_EQ(w.source->oneShotCount(), 1);
    EXPECT_TRUE(w.source->isPaused());
    w.source->unPause();
    // The shot and the main sound both had 16 frames left at the pause, so the main sound ends
    // here as well. That leaves the next step with a one-shot alone.
    w.frames(16);
    EXPECT_EQ(w.source->oneShotCount(), 0);

    // play() with only one-shots paused resumes them and starts the main sound.
    w.source->playOneShot(shot);
    w.frames(4);
    w.source->pause();
    w.source->play();
    EXPECT_EQ(w.source->time(), 0.0);
    EXPECT_FALSE(w.source->isPaused());
    // The shot had played 4 of its 16 frames before the pause and needs 12 more. The main sound
    // started only at play() and is then at frame 12 of 32.
    w.frames(12);
    EXPECT_EQ(w.source->oneShotCount(), 0);
    EXPECT_TRUE(w.source->isPlaying());
}

// With the loop setting on, a one-shot that obeyed it would still be counted after its 8 frames.
// No main sound is started, so isPlaying() depends on the one-shot alone.
TEST(AudioSource, OneShotsFollowThePitchAndIgnoreTheLoopSetting)
{
    SoundWorld w;
    w.source->setLoop(true);
    w.source->setPitch(2);
    w.source->playOneShot(clipOf(0.25)); // 8 frames at pitch 2
    w.frames(7);
    EXPECT_EQ(w.source->oneShotCount(), 1);
    w.frames(1);
    EXPECT_EQ(w.source->oneShotCount(), 0);
    EXPECT_FALSE(w.source->isPlaying());
}

TEST(AudioSource, SoundsRunOnRealTimeWhateverTheTimeScale)
{
    SoundWorld w;
    Time::setTimeScale(1e-5f); // the pause dialog
    w.source->play();
    // On scaled time these 31 frames would advance the clip by about 5 millionths of a second, and
    // the sound would not end on the next frame.
    w.frames(31);
    EXPECT_TRUE(w.source->isPlaying());
    w.frames(1);
    EXPECT_FALSE(w.source->isPlaying());
}

TEST(AudioSource, EnablingPlaysWhenAskedAndDisablingStops)
{
    SoundWorld w;
    w.source->play();
    w.object->setActive(false);
    EXPECT_FALSE(w.source->isPlaying());
    w.object->setActive(true);
    EXPECT_FALSE(w.source->isPlaying()); // playOnAwake is off by default

    // The flag acts when the source becomes enabled. It already is, so it has to be switched off
    // and on again for the flag to show.
    w.source->playOnAwake = true;
    w.source->setEnabled(false);
    w.source->setEnabled(true);
    EXPECT_TRUE(w.source->isPlaying());
    w.world.scene().destroy(w.object);
    // The voice count is read after a frame has run on the destroyed object's scene, and neither
    // raw pointer is used from here on.
    w.frames(1);
    EXPECT_EQ(w.audio().mixer().voiceCount(), 0u);
}

TEST(AudioSource, NothingPlaysWithoutAClipOrWithAnEmptyOne)
{
    SoundWorld w;
    w.source->setClip(nullptr);
    w.source->play();
    EXPECT_FALSE(w.source->isPlaying());
    std::string problem;
    // The bytes are no WAV file. Whatever decode gives back is set as the clip and also passed to
    // playOneShot, and neither way may start a voice.
    w.source->setClip(AudioClip::decode("broken", "not a sound", problem));
    w.source->play();
    w.source->playOneShot(w.source->clip());
    w.source->playOneShot(nullptr);
    EXPECT_FALSE(w.source->isPlaying());
    EXPECT_EQ(w.audio().mixer().voiceCount(), 0u);
}

TEST(AudioSource, ChangingTheClipStopsTheMainSound)
{
    SoundWorld w;
    w.source->play();
    w.source->playOneShot(clipOf(1.0));
    w.frames(2);
    w.source->setClip(clipOf(2.0));
    EXPECT_EQ(w.source->oneShotCount(), 1);
    EXPECT_EQ(w.audio().mixer().voiceCount(), 1u);
    w.source->play();
    // The one-shot lasts 64 frames and has now had 66, so only the main sound can make isPlaying()
    // true. The old clip would have ended after 32.
    w.frames(64);
    EXPECT_TRUE(w.source->isPlaying()); // the new clip is 2 s long
}

// On a silent source setTime() stores a start position that the next play() consumes. Starting at
// 0.25 s leaves 16 frames, while the play() after that begins at 0 and needs 16 frames to reach
// 0.25 s.
TEST(AudioSource, TimeSeeksAPlayingSoundOrSetsWhereTheNextPlayStarts)
{
    SoundWorld w;
    w.source->setTime(0.25);
    EXPECT_DOUBLE_EQ(w.source->time(), 0.25);
    w.source->play();
    w.frames(15);
    EXPECT_TRUE(w.source->isPlaying());
    w.frames(1);
    EXPECT_FALSE(w.source->isPlaying());
    w.source->play(); // the start time was used up
    w.frames(16);
    EXPECT_NEAR(w.source->time(), 0.25, 1e-9);
    // The seek moves the sound back to 0.125 s, and 8 frames add another 0.125 s.
    w.source->setTime(0.125);
    w.frames(8);
    EXPECT_NEAR(w.source->time(), 0.25, 1e-9);
    w.source->setTime(5.0); // past the end of a clip that does not loop
    EXPECT_FALSE(w.source->isPlaying());
}

TEST(AudioSource, VolumeAndPitchAreClampedAndMuteKeepsTheVolume)
{
    SoundWorld w;
    w.source->setVolume(1.5f);
    EXPECT_EQ(w.source->volume(), 1.0f);
    w.source->setVolume(-2.0f);
    EXPECT_EQ(w.source->volume(), 0.0f);
    w.source->setVolume(0.4f);
    w.source->setMute(true);
    EXPECT_FLOAT_EQ(w.source->volume(), 0.4f);
    // One frame then moves the clip by maxPitch / 64 s. The check relies on that staying below the
    // clip's half second, or the sound would be over and its time 0.
    w.source->setPitch(100.0f); // beyond what the mixer plays: the fastest it does
    w.source->play();
    EXPECT_TRUE(w.source->isPlaying()); // muted sounds still run their course
    w.frames(1);
    EXPECT_NEAR(w.source->time(), kFrame * AudioMixer::maxPitch, 1e-9);
}

TEST(AudioSource, FieldsAndOperationsAreRegisteredForSceneData)
{
    const TypeInfo* t = TypeRegistry::find("AudioSource");
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->factory);
    for (const char* f : {"clip", "volume", "pitch", "loop", "playOnAwake", "mute", "time"})
        EXPECT_TRUE(t->findField(f)) << f;
    for (const char* m : {"play", "pause", "unPause", "stop", "isPlaying", "isPaused", "playOneShot"})
        EXPECT_TRUE(t->findMethod(m)) << m;

    SoundWorld w;
    // Setting a field needs a context that can resolve object references. This one refuses them
    // all, which is enough for the plain numbers set here; the comma expression fills err and
    // returns null.
    struct NoRefs : ValueContext {
        Object* resolve(const Json&, std::string& err) override { return err = "no objects here", nullptr; }
    } ctx;
    std::string err;
    ASSERT_TRUE(t->findField("volume")->access->set(w.source, 0.25, ctx, err)) << err;
    EXPECT_FLOAT_EQ(w.source->volume(), 0.25f);
    // Code can seek with setTime(), but the registered field refuses to be written and keeps the
    // position out of scene data.
    EXPECT_FALSE(t->findField("time")->access->set(w.source, 1.0, ctx, err)); // read-only as data

    Json result;
    ASSERT_TRUE(t->findMethod("play")->invoke(w.source, {}, nullptr, err)) << err;
    ASSERT_TRUE(t->findMethod("isPlaying")->invoke(w.source, {}, &result, err)) << err;
    EXPECT_EQ(result, true);
}

// The engine here has no AudioSystem, so the source has no mixer to play on. Its calls must still
// be harmless, and the last two frames run the scene in that state.
TEST(AudioSource, WithoutAnAudioSystemSoundsAreIgnored)
{
    mftest::World world(kFrame);
    AudioSource* src = nullptr;
    world.build([&](Scene& s) {
        GameObject* o = s.createObject("Speaker");
        src = o->addComponent<AudioSource>();
        src->setClip(clipOf(0.5));
        return std::vector<GameObject*>{o};
    });
    src->play();
    src->playOneShot(clipOf(0.1));
    src->setVolume(0.5f);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(src->oneShotCount(), 0);
    world.frames(2);
}

TEST(AudioSystem, MissingDeviceFallsBackToTrackingWithOneLogLine)
{
    std::vector<std::string> lines;
    // The sink holds a reference to lines, so it has to be removed before lines goes out of scope.
    int sink = Log::addSink([&](LogLevel l, std::string_view line) {
        if (l >= LogLevel::Info) lines.emplace_back(line);
    });
    {
        SoundWorld w(AudioBackend::Device);
        // Opening the system logs exactly one line at Info or above, whether a device was found or
        // not. The backend name further down is checked only where no audio is rendered.
        EXPECT_EQ(lines.size(), 1u);
        // Device or not, the game sees the same sound states.
        w.source->play();
        w.frames(31);
        EXPECT_TRUE(w.source->isPlaying());
        w.frames(1);
        EXPECT_FALSE(w.source->isPlaying());
        if (!w.audio().rendersAudio()) {
            EXPECT_EQ(w.audio().backendName(), "tracking");
        }
    }
    Log::removeSink(sink);
}

TEST(AudioSystem, HeadlessRunsAreRepeatable)
{
    auto run = [] {
        SoundWorld w;
        std::vector<int> trace;
        w.source->setLoop(true);
        w.source->play();
        for (int i = 0; i < 120; ++i) {
            // Starts a shot every seventh frame, with lengths from 0.1 to 0.14 s: i = 7 gives 0.12
            // s. The one at i = 84 falls into the pause.
            if (i % 7 == 0) w.source->playOneShot(clipOf(0.1 + 0.01 * (i % 5)));
            if (i == 50) w.source->setPitch(1.37f);
            if (i == 80) w.source->pause();
            if (i == 90) w.source->unPause();
            w.frames(1);
            // Packs both values into one number: two shots at 0.25 s give 202500. The looping time
            // stays below 0.5 s, so its part stays below 5000 and cannot spill into the count.
            trace.push_back(w.source->oneShotCount() * 100000 + int(w.source->time() * 10000));
        }
        return trace;
    };
    EXPECT_EQ(run(), run());
}
