/*
 * Turns sound files or ready-made samples into clips of interleaved 16-bit audio. decode() picks a
 * parser by the first four bytes; the parser fills a temporary result or an error text, and the
 * clip is built from that. Bytes that fail to decode still give a clip, an empty one, so callers
 * tell failure by the problem text and not by a null pointer. loadAsset() puts file reading and
 * the asset cache in front of this.
 */
#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h> // the decoder itself comes from libstb

#include "platform/core/assets.h"
#include "platform/core/log.h"

namespace mf {

namespace {

// Parser output, used only when the parser returns true.
struct Decoded {
    std::vector<int16_t> samples;
    int channels = 1;
    int sampleRate = 0;
};

// Builds the value byte by byte, lowest first as WAV stores it, so neither the machine's byte
// order nor the pointer's alignment matters.
uint16_t u16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t u32(const unsigned char* p)
{
    // Each byte is widened before shifting; a plain int could overflow at the shift by 24.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr int kMaxSampleRate = 768000;

int16_t fromFloat(float f)
{
    if (!(f == f)) return 0; // NaN
    f = std::clamp(f, -1.0f, 1.0f);
    // Scaling by 32767 keeps both ends in range: 1 gives 32767 and -1 gives -32767.
    return int16_t(std::lround(f * 32767.0f));
}

// Walks the chunks in file order, skipping unknown ones, and finishes at the first data chunk. The
// fmt chunk must come earlier, since the samples cannot be read without it.
bool parseWav(std::string_view bytes, Decoded& out, std::string& err)
{
    auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t size = bytes.size();
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return err = "not a RIFF/WAVE file", false;

    bool haveFormat = false;
    uint16_t format = 0, channels = 0, blockAlign = 0, bits = 0;
    uint32_t rate = 0;
    size_t pos = 12;
    // A chunk header takes 8 bytes. Requiring them to fit also keeps the subtraction for
    // `available` from going below zero.
    while (pos + 8 <= size) {
        const unsigned char* chunk = data + pos;
        uint32_t chunkSize = u32(chunk + 4);
        size_t bodyPos = pos + 8;
        size_t available = size - bodyPos;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The fields read below fill the first 16 bytes, so a shorter chunk would be read past
            // its end.
            if (chunkSize < 16 || chunkSize > available) return err = "broken fmt chunk", false;
            const unsigned char* f = data + bodyPos;
            format = u16(f);
            channels = u16(f + 2);
            rate = u32(f + 4);
            blockAlign = u16(f + 12);
            bits = u16(f + 14);
            if (format == kFormatExtensible) {
                if (chunkSize < 40) return err = "broken extensible fmt chunk", false;
                format = u16(f + 24); // the sub-format GUID starts with the plain format code
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return err = "data chunk before the fmt chunk", false;
            if (format != kFormatPcm && format != kFormatFloat)
                return err = "unsupported WAV encoding " + std::to_string(format) + " (PCM or float only)", false;
            bool supportedBits =
                format == kFormatPcm ? (bits == 8 || bits == 16 || bits == 24 || bits == 32) : bits == 32;
            if (!supportedBits)
                return err = "unsupported " + std::to_string(bits) + "-bit " +
                             (format == kFormatPcm ? "PCM" : "float") + " samples",
                       false;
            if (channels < 1 || channels > 2)
                return err = std::to_string(channels) + " channels (mono or stereo only)", false;
            if (rate == 0 || rate > uint32_t(kMaxSampleRate))
                return err = "sample rate " + std::to_string(rate) + " out of range", false;
            size_t bytesPerSample = bits / 8;
            // 16-bit stereo needs 2 * 2 = 4 bytes per block. This check also rules out a zero
            // divisor below and padding between samples, which the copy loop does not expect.
            if (blockAlign != channels * bytesPerSample)
                return err = "block size " + std::to_string(blockAlign) + " does not match the format", false;

            // A writer that was cut off leaves a data size past the end; play what is there.
            size_t dataBytes = std::min<size_t>(chunkSize, available);
            // Whole frames only: 10 bytes in blocks of 4 give 2 frames, and the last 2 bytes are
            // dropped.
            size_t frames = dataBytes / blockAlign;
            size_t count = frames * channels;
            const unsigned char* s = data + bodyPos;
            out.samples.resize(count);
            for (size_t i = 0; i < count; ++i, s += bytesPerSample) {
                int16_t v;
                switch (bits) {
                case 8:
                    // 8-bit WAV samples are unsigned with silence at 128, so 0 becomes -32768 and
                    // 255 becomes 32512.
                    v = int16_t((int(s[0]) - 128) * 256);
                    break;
                case 16:
                    v = int16_t(u16(s));
                    break;
                case 24:
                    v = int16_t(u16(s + 1));
                    break; // keep the top 16 bits
                default:
                    if (format == kFormatFloat) {
                        uint32_t w = u32(s);
                        float f;
                        // Copies the bit pattern; a converting cast would change the value, and
                        // reading through a float pointer would break the aliasing rules.
                        std::memcpy(&f, &w, 4);
                        v = fromFloat(f);
                    } else {
                        // The two high bytes of a little-endian 32-bit sample; the low half is cut
                        // off, not rounded.
                        v = int16_t(u16(s + 2));
                    }
                }
                out.samples[i] = v;
            }
            out.channels = channels;
            out.sampleRate = int(rate);
            return true;
        }
        // Chunks are padded to an even length.
        size_t next = bodyPos + size_t(chunkSize) + (chunkSize & 1);
        // A huge chunk size can wrap the sum where size_t is 32 bits; without this check the walk
        // could go backwards and repeat.
        if (next <= pos) break;
        pos = next;
    }
    return err = haveFormat ? "no data chunk" : "no fmt chunk", false;
}

// Decodes the whole stream in one call. The decoder allocates the sample buffer, and it is freed
// here on failure as well as success.
bool parseVorbis(std::string_view bytes, Decoded& out, std::string& err)
{
    // The decoder takes the size as an int, so the limit keeps the cast below from overflowing.
    if (bytes.size() > size_t(1) << 30) return err = "Ogg file too large", false;
    int channels = 0, rate = 0;
    short* samples = nullptr;
    int frames = stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()),
                                          &channels, &rate, &samples);
    if (frames < 0 || !samples) {
        std::free(samples);
        return err = "broken Ogg Vorbis stream", false;
    }
    bool ok = true;
    if (channels < 1 || channels > 2)
        ok = false, err = std::to_string(channels) + " channels (mono or stereo only)";
    else if (rate <= 0 || rate > kMaxSampleRate)
        ok = false, err = "sample rate " + std::to_string(rate) + " out of range";
    if (ok) {
        // The decoder counts frames per channel, so a stereo result holds twice that many samples.
        out.samples.assign(samples, samples + size_t(frames) * size_t(channels));
        out.channels = channels;
        out.sampleRate = rate;
    }
    std::free(samples);
    return ok;
}

} // namespace

AudioClip::AudioClip(std::string name, std::vector<int16_t> samples, int channels, int sampleRate)
    : name_(std::move(name)), samples_(std::move(samples)), channels_(channels), sampleRate_(sampleRate)
{
    frames_ = channels_ > 0 ? samples_.size() / size_t(channels_) : 0;
    // Cuts off an incomplete last frame so that the sample count equals frames times channels: 7
    // stereo samples become 3 frames and 6 samples.
    samples_.resize(frames_ * size_t(channels_));
}

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::string name, std::vector<int16_t> interleaved, int channels,
                                                  int sampleRate)
{
    if (channels < 1 || channels > 2 || sampleRate <= 0 || sampleRate > kMaxSampleRate) {
        logWarning("sound ", name, ": ", channels, " channels at ", sampleRate, " Hz cannot be played; it is silent");
        // The constructor is private, which rules out make_shared here. Mono at 44100 Hz is only a
        // valid format for a clip without samples.
        return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), {}, 1, 44100));
    }
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(interleaved), channels, sampleRate));
}

std::shared_ptr<AudioClip> AudioClip::decode(std::string name, std::string_view bytes, std::string& problem)
{
    problem.clear();
    Decoded d;
    bool ok;
    if (bytes.empty()) {
        ok = false;
        problem = "empty file";
    } else if (bytes.size() >= 4 && bytes.substr(0, 4) == "OggS") {
        ok = parseVorbis(bytes, d, problem);
    } else if (bytes.size() >= 4 && bytes.substr(0, 4) == "RIFF") {
        ok = parseWav(bytes, d, problem);
    } else {
        ok = false;
        problem = "neither a WAV nor an Ogg Vorbis file";
    }
    // Samples from a failed parse are not used; the reason is already in `problem`.
    if (!ok) return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), {}, 1, 44100));
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(d.samples), d.channels, d.sampleRate));
}

std::shared_ptr<AudioClip> AudioClip::loadAsset(const std::string& name, std::string& err)
{
    return AssetCache<AudioClip>::get(name, err,
                                      [](const std::string& n, std::string& e) -> std::shared_ptr<AudioClip> {
                                          // The comma expression sets the error text and then
                                          // returns null.
                                          if (n.empty()) return e = "no sound name given", nullptr;
                                          std::string bytes;
                                          if (!readAssetFile(n, bytes, e)) return nullptr;
                                          // Kept apart from `e`: a decoding problem is logged and
                                          // a clip is still returned, while an unreadable file
                                          // returns null with `e` set.
                                          std::string problem;
                                          auto clip = decode(n, bytes, problem);
                                          if (!problem.empty())
                                              logWarning("sound ", n, ": ", problem, "; it plays as silence");
                                          return clip;
                                      });
}

} // namespace mf
