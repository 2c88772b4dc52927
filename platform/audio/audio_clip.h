#pragma once
// A decoded sound: 16-bit samples, mono or stereo, at the file's own rate. Clips are assets ("sounds/click.wav"),
// decoded once per run and shared by every source that plays them. WAV (PCM 8, 16, 24 or 32-bit, or 32-bit float)
// and Ogg Vorbis files are read; the format is told by the file's first bytes, not its extension.
//
// A file that is missing is a load error (the scene that names it reports it). A file that is there but cannot be
// decoded warns once and loads as a silent clip of length 0, so a bad sound never stops a scene from loading.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mf {

class AudioClip {
public:
    /// The clip of an asset name, loaded on first use and cached.
    static std::shared_ptr<AudioClip> loadAsset(const std::string& name, std::string& err);
    /// Decodes WAV or Ogg Vorbis bytes. When they cannot be decoded the clip is silent (length 0) and `problem`
    /// says why; otherwise `problem` is left empty.
    static std::shared_ptr<AudioClip> decode(std::string name, std::string_view bytes, std::string& problem);
    /// A clip from interleaved samples (generated sounds, tests). `channels` is 1 or 2.
    static std::shared_ptr<AudioClip> fromSamples(std::string name, std::vector<int16_t> interleaved, int channels,
                                                  int sampleRate);

    const std::string& assetName() const { return name_; }
    /// Length in seconds at normal pitch.
    double length() const { return sampleRate_ > 0 ? double(frames_) / sampleRate_ : 0.0; }
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    /// Sample frames (one sample per channel each).
    size_t frames() const { return frames_; }
    /// Interleaved 16-bit samples, frames() * channels() of them.
    const std::vector<int16_t>& samples() const { return samples_; }
    /// True for a clip with nothing to play (an empty or undecodable file).
    bool empty() const { return frames_ == 0; }

private:
    AudioClip(std::string name, std::vector<int16_t> samples, int channels, int sampleRate);

    std::string name_;
    std::vector<int16_t> samples_;
    int channels_ = 1;
    int sampleRate_ = 0;
    size_t frames_ = 0;
};

} // namespace mf
