// Costs of sound decoding, the voice clock, OpenAL loopback rendering and the input snapshot.

#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/openal_mixer.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/input.h"

using namespace mf;

namespace {

// Builds a 16-bit PCM WAV file in memory. samples counts the values of all channels together: 10 s
// of 44.1 kHz stereo is 882,000 samples, or 1,764,000 bytes of sound data.
std::string wavBytes(int seconds, int rate, int channels)
{
    size_t samples = size_t(seconds) * rate * channels;
    std::string data(samples * 2, '\0');
    for (size_t i = 0; i < samples; ++i) {
        // Going through uint16_t keeps the bit pattern of negative samples, so the shift below
        // yields a plain high byte: -2 becomes 0xFFFE and is stored as FE FF, low byte first as
        // WAV requires.
        auto v = uint16_t(int16_t(10000 * std::sin(double(i) * 0.01)));
        data[2 * i] = char(v & 0xff);
        data[2 * i + 1] = char(v >> 8);
    }
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // The fields must stand in this order: format 1 (PCM), channels, rate, bytes per second, bytes
    // per frame, bits per sample. For 44.1 kHz stereo the two derived ones are 176,400 and 4.
    std::string fmt = u16(1) + u16(uint16_t(channels)) + u32(uint32_t(rate)) + u32(uint32_t(rate * channels * 2)) +
                      u16(uint16_t(channels * 2)) + u16(16);
    std::string body = "WAVEfmt " + u32(16) + fmt + "data" + u32(uint32_t(data.size())) + data;
    // The RIFF size counts what follows it, which is the 36 header bytes in body plus the sound
    // data.
    return "RIFF" + u32(uint32_t(body.size())) + body;
}

std::shared_ptr<AudioClip> toneClip(double seconds)
{
    std::vector<int16_t> s(size_t(seconds * 22050));
    for (size_t i = 0; i < s.size(); ++i) s[i] = int16_t(8000 * std::sin(double(i) * 0.1));
    return AudioClip::fromSamples("tone", std::move(s), 1, 22050);
}

void BM_DecodeWav(benchmark::State& state)
{
    std::string bytes = wavBytes(10, 44100, 2);
    for (auto _ : state) {
        std::string problem;
        auto clip = AudioClip::decode("music", bytes, problem);
        benchmark::DoNotOptimize(clip->frames());
    }
    // Lets the report show throughput in bytes of WAV input as well as time per decode.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    state.SetLabel("10 s, 44.1 kHz stereo");
}
BENCHMARK(BM_DecodeWav)->Unit(benchmark::kMillisecond);

void BM_DecodeOgg(benchmark::State& state)
{
    std::ifstream in(std::string(MF_SOURCE_DIR) + "/tests/platform/audio/fixtures/tone_mono_11025hz_0.5s.ogg",
                     std::ios::binary);
    std::ostringstream ss;
    // The file is read whole before the loop, so disk access is not timed.
    ss << in.rdbuf();
    std::string bytes = ss.str();
    for (auto _ : state) {
        std::string problem;
        auto clip = AudioClip::decode("tone", bytes, problem);
        benchmark::DoNotOptimize(clip->frames());
    }
    state.SetLabel("0.5 s, 11 kHz mono");
}
BENCHMARK(BM_DecodeOgg)->Unit(benchmark::kMicrosecond);

// One frame of the voice clock with N voices playing (one-shots coming and going, a few loops).
void BM_MixerFrame(benchmark::State& state)
{
    AudioMixer mixer;
    auto shot = toneClip(0.3);
    auto loop = toneClip(2.0);
    int n = int(state.range(0));
    std::vector<VoiceId> voices;
    // Each fourth voice is a loop: with 8 voices, numbers 0 and 4 loop and the other six are
    // one-shots.
    for (int i = 0; i < n; ++i) voices.push_back(mixer.play(i % 4 ? shot : loop, {0.8f, 1.0f, i % 4 == 0}));
    double now = 0;
    int i = 0;
    for (auto _ : state) {
        // Time is simulated at 1/60 s per iteration, so the result does not depend on how fast the
        // loop runs.
        now += 1.0 / 60.0;
        mixer.advance(now);
        // Looks at one slot per frame in turn, so with 8 voices a slot comes up every 8 frames. v
        // is a reference, so the id of a restarted voice replaces the stopped one in the table.
        VoiceId& v = voices[size_t(i++ % n)];
        if (mixer.state(v) == VoiceState::Stopped) v = mixer.play(shot, {0.8f, 1.0f, false});
        benchmark::DoNotOptimize(mixer.voiceCount());
    }
}
BENCHMARK(BM_MixerFrame)->Arg(8)->Arg(64)->Arg(256);

// One 60 Hz frame through OpenAL into memory with N voices: the whole device path without a sound card.
void BM_LoopbackFrame(benchmark::State& state)
{
    Log::setStderrEnabled(false);
    std::string err;
    auto mixer = OpenAlMixer::open(OpenAlMixer::Mode::Loopback, err);
    // Without a loopback device the benchmark is reported as skipped with the reason, and the
    // return keeps the null mixer from being used.
    if (!mixer) {
        state.SkipWithError(err.c_str());
        return;
    }
    auto loop = toneClip(2.0);
    for (int i = 0; i < state.range(0); ++i) mixer->play(loop, {0.1f, 1.0f + 0.01f * float(i), true});
    double now = 0;
    for (auto _ : state) {
        now += 1.0 / 60.0;
        mixer->advance(now);
        benchmark::DoNotOptimize(mixer->rendered().data());
    }
}
BENCHMARK(BM_LoopbackFrame)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

// The input stage of one frame with a few key changes and a drag.
void BM_InputFrame(benchmark::State& state)
{
    // Input state is shared by the whole process, so it is cleared here and again at the end to
    // keep runs independent.
    Input::reset();
    InputSystem input;
    int i = 0;
    for (auto _ : state) {
        // The bits of i drive the changes: W flips every frame, Space every 2 and the pointer
        // button every 4, so the pattern repeats after 8 frames. In frame 5 (binary 101), W and
        // the button are down and Space is up.
        Input::injectKey(Key::W, (i & 1) != 0);
        Input::injectKey(Key::Space, (i & 2) != 0);
        Input::injectDrag({3, -2}, true);
        Input::injectPointer({float(i % 640), 100}, (i & 4) != 0);
        // Injection comes first, so that this call takes it into the frame's snapshot, which the
        // queries below then read.
        input.beginFrame();
        benchmark::DoNotOptimize(Input::getAxis("Horizontal"));
        benchmark::DoNotOptimize(Input::getButtonDown("Jump"));
        ++i;
    }
    Input::reset();
}
BENCHMARK(BM_InputFrame);

} // namespace

BENCHMARK_MAIN();
