// The OpenAL path, rendered through a loopback device at the pace of the engine's clock.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/openal_mixer.h"
#include "platform/core/log.h"
#include "support/harness.h"
#include "wav_builder.h"

using namespace mf;

namespace {

constexpr double kFrame = 1.0 / 64.0;

std::shared_ptr<AudioClip> tone(double seconds, int channels = 1)
{
    std::vector<int16_t> mono = mftest::sine(seconds, 22050, 440, 0.5);
    if (channels == 1) return AudioClip::fromSamples("tone", std::move(mono), 1, 22050);
    std::vector<int16_t> stereo;
    for (int16_t s : mono) stereo.insert(stereo.end(), {s, s});
    return AudioClip::fromSamples("tone", std::move(stereo), 2, 22050);
}

struct LoopbackWorld {
    mftest::World world{kFrame};
    AudioSource* source = nullptr;
    OpenAlMixer* al = nullptr;

    LoopbackWorld()
    {
        AudioSystem& sys = world.engine().addSystem<AudioSystem>(AudioBackend::Loopback);
        al = dynamic_cast<OpenAlMixer*>(&sys.mixer());
        world.build([&](Scene& s) {
            GameObject* o = s.createObject("Speaker");
            source = o->addComponent<AudioSource>();
            source->setClip(tone(0.5));
            return std::vector<GameObject*>{o};
        });
    }
    AudioSystem& audio() { return *world.engine().system<AudioSystem>(); }
    /// Runs frames and gives the loudness (RMS) of the last one.
    double frames(int n)
    {
        world.frames(n);
        const auto& r = al->rendered();
        if (r.empty()) return -1;
        double sum = 0;
        for (int16_t s : r) sum += double(s) * s;
        return std::sqrt(sum / double(r.size()));
    }
};

#define REQUIRE_LOOPBACK(w)                                                                                            \
    if (!(w).al) GTEST_SKIP() << "this OpenAL offers no loopback device"

} // namespace

TEST(OpenAlMixer, RendersWhatTheClockSaysIsPlaying)
{
    LoopbackWorld w;
    REQUIRE_LOOPBACK(w);
    EXPECT_EQ(w.audio().backendName(), "openal:loopback");
    EXPECT_LT(w.frames(1), 1.0); // nothing started: silence
    // One frame of the clock is one frame's worth of samples.
    EXPECT_EQ(w.al->rendered().size(), size_t(2 * std::lround(kFrame * w.al->renderRate())));

    w.source->play();
    double loud = w.frames(1);
    EXPECT_GT(loud, 3000.0);

    w.source->pause();
    w.frames(1);
    EXPECT_LT(w.frames(1), 50.0);
    w.source->unPause();
    w.frames(1);
    EXPECT_NEAR(w.frames(1), loud, loud * 0.1);

    w.source->stop();
    w.frames(1);
    EXPECT_LT(w.frames(1), 50.0);
}

TEST(OpenAlMixer, VolumeMuteAndMasterVolumeScaleTheOutput)
{
    LoopbackWorld w;
    REQUIRE_LOOPBACK(w);
    w.source->setLoop(true);
    w.source->play();
    w.frames(1);
    double full = w.frames(1);
    ASSERT_GT(full, 3000.0);

    w.source->setVolume(0.5f);
    w.frames(1); // let the device's gain ramp settle
    EXPECT_NEAR(w.frames(1) / full, 0.5, 0.05);

    w.source->setMute(true);
    w.frames(1);
    EXPECT_LT(w.frames(1), 50.0);
    w.source->setMute(false);

    w.audio().setMasterVolume(0.25f);
    w.frames(1);
    EXPECT_NEAR(w.frames(1) / full, 0.125, 0.03);
    w.audio().setMasterVolume(0.0f);
    w.frames(1);
    EXPECT_LT(w.frames(1), 50.0);
}

TEST(OpenAlMixer, TheDeviceFallsSilentWhenTheClockEndsASound)
{
    LoopbackWorld w;
    REQUIRE_LOOPBACK(w);
    w.source->setPitch(2);
    w.source->play();
    EXPECT_GT(w.frames(15), 3000.0);
    EXPECT_TRUE(w.source->isPlaying());
    double last = w.frames(1);
    EXPECT_FALSE(w.source->isPlaying());
    // The device mixes in small blocks, so it runs a millisecond or so behind the clock: a short tail at most.
    EXPECT_LT(w.frames(1), last * 0.3);
    EXPECT_LT(w.frames(1), 50.0);

    // Stereo clips and one-shots go the same way.
    w.source->playOneShot(tone(0.25, 2), 1.0f);
    EXPECT_GT(w.frames(1), 3000.0);
    w.frames(8);
    EXPECT_EQ(w.source->oneShotCount(), 0);
    w.frames(1);
    EXPECT_LT(w.frames(1), 50.0);
}

TEST(OpenAlMixer, MoreVoicesThanChannelsAreTrackedAndWarnedAboutOnce)
{
    LoopbackWorld w;
    REQUIRE_LOOPBACK(w);
    std::vector<std::string> warnings;
    int sink = Log::addSink([&](LogLevel l, std::string_view line) {
        if (l == LogLevel::Warning) warnings.emplace_back(line);
    });
    auto clip = tone(1.0);
    int n = int(w.al->sourcePoolSize()) + 8;
    for (int i = 0; i < n; ++i) w.source->playOneShot(clip, 0.1f);
    Log::removeSink(sink);
    EXPECT_EQ(w.source->oneShotCount(), n);
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_EQ(w.al->bufferCount(), 1u); // one buffer per clip, however many voices play it
    // Once they end, the channels are free again.
    w.frames(65);
    EXPECT_EQ(w.source->oneShotCount(), 0);
    w.source->play();
    EXPECT_GT(w.frames(1), 3000.0);
}

TEST(OpenAlMixer, BuffersOfClipsNoLongerHeldAreDropped)
{
    LoopbackWorld w;
    REQUIRE_LOOPBACK(w);
    w.source->playOneShot(tone(0.1));
    w.source->play();
    EXPECT_EQ(w.al->bufferCount(), 2u);
    w.source->setClip(nullptr);
    w.frames(64 * 6); // past the one-shot's end and the next sweep
    EXPECT_EQ(w.al->bufferCount(), 0u);
}

TEST(OpenAlMixer, TwoMixersCanLiveSideBySide)
{
    std::string err;
    auto a = OpenAlMixer::open(OpenAlMixer::Mode::Loopback, err);
    if (!a) GTEST_SKIP() << err;
    auto b = OpenAlMixer::open(OpenAlMixer::Mode::Loopback, err);
    ASSERT_TRUE(b) << err;
    auto clip = tone(0.5);
    a->play(clip, {1, 1, false});
    b->advance(0.1);
    a->advance(0.1);
    double sum = 0;
    for (int16_t s : a->rendered()) sum += std::abs(s);
    EXPECT_GT(sum, 0);
    for (int16_t s : b->rendered()) ASSERT_LE(std::abs(s), 2); // dither at most
    b.reset();
    a->advance(0.2); // still current after the other one closed
    EXPECT_FALSE(a->rendered().empty());
}
