/*
 * Checks how sound bytes become an AudioClip, by three ways in: decode for bytes in memory,
 * loadAsset for files and fromSamples for ready samples. WAV input is put together chunk by chunk
 * with the builder helpers, while Ogg Vorbis input comes from fixture files. The tests pin down
 * one rule: content that cannot be used still gives a clip, silent and with a reason, whereas a
 * file that cannot be found gives null. decode hands its reason back in a string; for the other
 * two, the tests count the warnings that reach the log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/audio/audio_clip.h"
#include "platform/core/log.h"
#include "wav_builder.h"

using namespace mf;
using namespace mftest;
using namespace std::string_literals;

namespace {

// fixtures/ holds two tones made with sox and `oggenc -q -1`: 0.5 s mono at 11025 Hz, 0.25 s stereo at 22050 Hz.
std::string readFixture(const char* name)
{
    // Binary mode keeps the bytes unchanged on every platform. A fixture that cannot be opened
    // gives an empty string, which then shows up as a decoding problem in the test that uses it.
    std::ifstream in(std::string(MF_SOURCE_DIR) + "/tests/platform/audio/fixtures/" + name, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Collects log lines of level Warning and above for as long as it lives. The sink holds a pointer
// to this object, so it must not be copied or moved, and the destructor has to remove the sink
// before lines goes away.
struct WarningCatcher {
    std::vector<std::string> lines;
    int sink;
    WarningCatcher()
    {
        sink = Log::addSink([this](LogLevel l, std::string_view line) {
            // Copied into a string of its own, since the view need not stay valid after the call.
            if (l >= LogLevel::Warning) lines.emplace_back(line);
        });
    }
    ~WarningCatcher() { Log::removeSink(sink); }
};

int peak(const AudioClip& c)
{
    // Worked out in int because the magnitude of -32768 does not fit in 16 bits. A clip without
    // samples gives 0.
    int p = 0;
    for (int16_t s : c.samples()) p = std::max(p, std::abs(int(s)));
    return p;
}

} // namespace

TEST(AudioClip, DecodesEveryPcmAndFloatLayout)
{
    struct Case {
        const char* what;
        WavFormat format;
        std::string data;
        std::vector<int16_t> expected;
    };
    // Floats are scaled by 32767 and rounded: 0.5 gives 16383.5 and so 16384, -1 gives -32767, and
    // 2 is held at 32767.
    std::string float32;
    for (float f : {0.5f, -1.0f, 2.0f, 0.0f}) { // 2.0 is out of range and clips
        uint32_t w;
        std::memcpy(&w, &f, 4);
        putU32(float32, w);
    }
    // Every layout ends up as 16-bit samples. 8-bit WAV is unsigned around 0x80, so 0xc0 is 64
    // steps up and becomes 64 * 256. Wider integers are little-endian and keep their two highest
    // bytes: 12 34 56 becomes 0x5634. The byte strings with a zero inside are given a length, or
    // they would end at that zero.
    const Case cases[] = {
        {"8-bit mono", {1, 1, 11025, 8}, std::string("\x80\xff\x00\xc0", 4), {0, 127 * 256, -32768, 64 * 256}},
        {"16-bit mono", {1, 1, 8000, 16}, pcm16({0, 1000, -1000, 32767}), {0, 1000, -1000, 32767}},
        {"16-bit stereo", {1, 2, 44100, 16}, pcm16({1, -1, 2, -2}), {1, -1, 2, -2}},
        {"24-bit mono keeps the top bits",
         {1, 1, 48000, 24},
         std::string("\x12\x34\x56\xff\xff\x80", 6),
         {0x5634, int16_t(0x80ff)}},
        {"32-bit mono keeps the top bits",
         {1, 1, 22050, 32},
         std::string("\x00\x00\x10\x00\xff\xff\xff\x7f", 8),
         {0x10, 32767}},
        {"32-bit float", {3, 2, 44100, 32}, float32, {16384, -32767, 32767, 0}},
        {"extensible 16-bit", {0xFFFE, 2, 32000, 16, -1, 1}, pcm16({5, 6, 7, 8}), {5, 6, 7, 8}},
    };
    for (const Case& c : cases) {
        std::string problem;
        auto clip = AudioClip::decode(c.what, wavFile(c.format, c.data), problem);
        ASSERT_TRUE(clip) << c.what;
        EXPECT_EQ(problem, "") << c.what;
        EXPECT_EQ(clip->channels(), c.format.channels) << c.what;
        EXPECT_EQ(clip->sampleRate(), int(c.format.rate)) << c.what;
        // Samples are interleaved, so four stereo samples make two frames.
        EXPECT_EQ(clip->frames(), c.expected.size() / c.format.channels) << c.what;
        EXPECT_EQ(clip->samples(), c.expected) << c.what;
        EXPECT_DOUBLE_EQ(clip->length(), double(clip->frames()) / c.format.rate) << c.what;
    }
}

TEST(AudioClip, LengthComesFromFramesAndRateWithoutADevice)
{
    std::string problem;
    // 8000 samples in two channels are 4000 frames, which at 8000 Hz last 0.5 s; counting samples
    // instead of frames would give 1 s.
    auto clip = AudioClip::decode("s", wavFile({1, 2, 8000, 16}, pcm16(std::vector<int16_t>(2 * 4000, 7))), problem);
    EXPECT_DOUBLE_EQ(clip->length(), 0.5);
    EXPECT_EQ(clip->assetName(), "s");
}

// RIFF chunks start at even offsets. "INFOabc" is 7 bytes long, so a reader that missed the
// padding byte would look for the next chunk one byte too early.
TEST(AudioClip, SkipsOtherChunksIncludingOddSizedOnesAndCutsAShortDataChunk)
{
    std::string problem;
    // A LIST chunk of odd length (padded), a fact chunk, then the data.
    std::string file = riff(chunk("LIST", "INFOabc") + fmtChunk({1, 1, 8000, 16}) + chunk("fact", "\x04\0\0\0"s) +
                            chunk("data", pcm16({10, 20, 30})));
    auto clip = AudioClip::decode("odd", file, problem);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(clip->samples(), (std::vector<int16_t>{10, 20, 30}));

    // A writer cut off mid-sample: the data size claims more than is there; whole frames that are there play.
    std::string cut = wavFile({1, 2, 8000, 16}, pcm16({1, 2, 3, 4, 5, 6}));
    // Leaves 9 of the 12 data bytes. A stereo frame takes 4, so two frames survive and the single
    // byte left over is dropped.
    cut.resize(cut.size() - 3);
    clip = AudioClip::decode("cut", cut, problem);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(clip->samples(), (std::vector<int16_t>{1, 2, 3, 4}));
}

TEST(AudioClip, UndecodableBytesGiveASilentClipAndAReason)
{
    std::string good = wavFile({1, 1, 8000, 16}, pcm16({1, 2}));
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string ogg = readFixture("tone_mono_11025hz_0.5s.ogg");
    // The cases go from broken containers, through formats that are not supported, to damaged Ogg
    // data. Cutting the good file at 30 bytes leaves 10 of the 16 bytes in its fmt chunk. The
    // short extensible case takes a fmt body without its 8-byte chunk header and stops it at 20
    // bytes. The first page of a Vorbis stream is 58 bytes, so 60 bytes end just inside the
    // second.
    const Case cases[] = {
        {"empty", ""},
        {"text", "hello, this is not a sound"},
        {"RIFF header only", good.substr(0, 12)},
        {"RIFF but not WAVE", "RIFF\x04\0\0\0AVI "s},
        {"no fmt chunk", riff(chunk("data", pcm16({1, 2})))},
        {"no data chunk", riff(fmtChunk({1, 1, 8000, 16}))},
        {"data before fmt", riff(chunk("data", pcm16({1})) + fmtChunk({1, 1, 8000, 16}))},
        {"fmt chunk too short", riff(chunk("fmt ", "\x01\0\x01\0") + chunk("data", pcm16({1})))},
        {"fmt chunk past the end", good.substr(0, 30)},
        {"ADPCM", wavFile({2, 1, 8000, 4}, "abcd")},
        {"12-bit PCM", wavFile({1, 1, 8000, 12, 2}, "abcd")},
        {"64-bit float", wavFile({3, 1, 8000, 64}, std::string(16, '\0'))},
        {"three channels", wavFile({1, 3, 8000, 16}, std::string(12, '\0'))},
        {"no channels", wavFile({1, 0, 8000, 16, 2}, std::string(12, '\0'))},
        {"rate 0", wavFile({1, 1, 0, 16}, pcm16({1, 2}))},
        {"block size wrong", wavFile({1, 2, 8000, 16, 2}, pcm16({1, 2}))},
        {"extensible cut short",
         riff(chunk("fmt ", fmtChunk({0xFFFE, 1, 8000, 16}).substr(8, 20)) + chunk("data", pcm16({1})))},
        {"Ogg cut after its first page", ogg.substr(0, 60)},
        {"Ogg with a broken header", "OggS" + std::string(200, '\x5a')},
    };
    for (const Case& c : cases) {
        std::string problem;
        auto clip = AudioClip::decode(c.what, c.bytes, problem);
        // Even a failed decode returns an object, so a caller may ask for its length without
        // checking for null.
        ASSERT_TRUE(clip) << c.what;
        EXPECT_TRUE(clip->empty()) << c.what;
        EXPECT_EQ(clip->length(), 0.0) << c.what;
        EXPECT_FALSE(problem.empty()) << c.what;
    }
}

TEST(AudioClip, DecodesOggVorbis)
{
    std::string problem;
    auto mono = AudioClip::decode("mono", readFixture("tone_mono_11025hz_0.5s.ogg"), problem);
    ASSERT_EQ(problem, "");
    EXPECT_EQ(mono->channels(), 1);
    EXPECT_EQ(mono->sampleRate(), 11025);
    // Within a millisecond, about 11 frames at this rate.
    EXPECT_NEAR(mono->length(), 0.5, 0.001);
    // Vorbis is lossy, so the bound lies well under the 16384 of half scale instead of matching
    // it.
    EXPECT_GT(peak(*mono), 12000); // a tone at half of full scale, not silence

    auto stereo = AudioClip::decode("stereo", readFixture("tone_stereo_22050hz_0.25s.ogg"), problem);
    ASSERT_EQ(problem, "");
    EXPECT_EQ(stereo->channels(), 2);
    EXPECT_EQ(stereo->sampleRate(), 22050);
    EXPECT_NEAR(stereo->length(), 0.25, 0.001);
    EXPECT_EQ(stereo->samples().size(), stereo->frames() * 2);
}

TEST(AudioClip, AssetLoadingCachesAndWarnsOnceForABrokenFile)
{
    // A RIFF header followed by a fmt chunk of only 2 bytes: the file can be read but not decoded.
    TempFile broken("broken.wav", "RIFF\x10\0\0\0WAVEfmt \x02\0\0\0zz"s);
    TempFile good("good.wav", wavFile({1, 1, 8000, 16}, pcm16(sine(0.25, 8000))));
    WarningCatcher warnings;
    std::string err;

    auto a = AudioClip::loadAsset(broken.path, err);
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->empty());
    auto b = AudioClip::loadAsset(broken.path, err);
    // The silent clip is cached like a good one. The second load returns the same object and adds
    // no second warning.
    EXPECT_EQ(a, b);
    // An ASSERT, because the next line reads the first element.
    ASSERT_EQ(warnings.lines.size(), 1u);
    EXPECT_NE(warnings.lines[0].find("broken.wav"), std::string::npos);

    auto g = AudioClip::loadAsset(good.path, err);
    ASSERT_TRUE(g);
    EXPECT_DOUBLE_EQ(g->length(), 0.25);
    EXPECT_EQ(g->assetName(), good.path);
    EXPECT_EQ(AudioClip::loadAsset(good.path, err), g);
    EXPECT_EQ(warnings.lines.size(), 1u);
}

TEST(AudioClip, MissingFileIsALoadError)
{
    std::string err;
    EXPECT_EQ(AudioClip::loadAsset("/nonexistent/mf/sounds/none.wav", err), nullptr);
    EXPECT_NE(err.find("none.wav"), std::string::npos);
    // Emptied so that the message of the first failure cannot satisfy the check on the second.
    err.clear();
    EXPECT_EQ(AudioClip::loadAsset("", err), nullptr);
    EXPECT_FALSE(err.empty());
}

TEST(AudioClip, SamplesWithAnImpossibleLayoutGiveASilentClip)
{
    WarningCatcher warnings;
    // 60 samples divide evenly by 6, so it is the channel count alone that is refused here; in the
    // next case it is the zero rate.
    EXPECT_TRUE(AudioClip::fromSamples("six", std::vector<int16_t>(60, 1), 6, 8000)->empty());
    EXPECT_TRUE(AudioClip::fromSamples("norate", std::vector<int16_t>(60, 1), 1, 0)->empty());
    // One warning for each refused clip, as fromSamples has no string to put a reason in.
    EXPECT_EQ(warnings.lines.size(), 2u);
    // A stray sample that does not fill a frame is dropped.
    auto odd = AudioClip::fromSamples("odd", {1, 2, 3}, 2, 8000);
    // Three samples in two channels make one whole frame, and the third sample is gone from
    // samples() as well.
    EXPECT_EQ(odd->frames(), 1u);
    EXPECT_EQ(odd->samples().size(), 2u);
}
