#pragma once
// The mixer behind every sound source. A voice is one playing clip (a source's main sound, or one of its one-shots)
// with its gain, pitch and loop setting.
//
// The mixer's own clock decides what is playing: a voice's position advances by real seconds times its pitch, a
// voice that is not looping ends when its position reaches the clip's length, a paused voice holds its place. The
// clock is the engine's unscaled time, so sounds go on at the time scale of a paused game (the game pauses its
// music explicitly) and a headless run with a fixed frame time is exactly repeatable. The OpenAL mixer renders the
// same voices on the sound device and follows this clock, so a machine without a device plays the same game.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace mf {

/// A voice of a mixer; a voice that ended (or was stopped) reads as stopped for good.
struct VoiceId {
    uint32_t index = 0;      ///< slot + 1; 0 is no voice
    uint32_t generation = 0; ///< unique per voice started in this process
    explicit operator bool() const { return index != 0; }
    bool operator==(const VoiceId&) const = default;
};

enum class VoiceState { Stopped, Playing, Paused };

struct VoiceSettings {
    float gain = 1;  ///< 0 to 1
    float pitch = 1; ///< playback speed; clamped to [minPitch, maxPitch]
    bool loop = false;
};

/// The voice clock, with no device: tracks every voice's state and position.
class AudioMixer {
public:
    static constexpr float minPitch = 0.01f;
    static constexpr float maxPitch = 8.0f;

    AudioMixer();
    virtual ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    /// "tracking" for this one; device mixers say which device they use.
    virtual std::string name() const { return "tracking"; }
    /// Whether voices are heard (or rendered) rather than only tracked.
    virtual bool rendersAudio() const { return false; }

    /// Moves the clock to `now` (seconds, never backwards): positions advance, finished voices end.
    void advance(double now);
    double clock() const { return clock_; }
    /// Sets where the clock starts (before any voice plays), so nothing is rendered for the time before.
    void startClock(double now);

    /// Starts `clip` at `offset` seconds into it; no voice for an empty clip.
    VoiceId play(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings, double offset = 0);
    void stop(VoiceId v);
    void pause(VoiceId v);
    void resume(VoiceId v);
    void setGain(VoiceId v, float gain);
    void setPitch(VoiceId v, float pitch);
    void setLoop(VoiceId v, bool loop);
    /// Moves a playing or paused voice to `seconds` into its clip.
    void seek(VoiceId v, double seconds);

    VoiceState state(VoiceId v) const;
    /// Seconds into the clip (0 for a stopped voice).
    double position(VoiceId v) const;
    const AudioClip* clip(VoiceId v) const;
    /// Voices that are playing or paused.
    size_t voiceCount() const { return live_; }

    /// Scales every voice (the master volume).
    virtual void setMasterGain(float gain) { masterGain_ = gain; }
    float masterGain() const { return masterGain_; }

protected:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        VoiceSettings settings;
        VoiceState state = VoiceState::Stopped;
        double position = 0;
        uint32_t generation = 0;
    };

    // What a device mixer does with the voices; the clock has already changed when these run.
    virtual void onStarted(uint32_t slot, const Voice& v) { (void)slot, (void)v; }
    virtual void onEnded(uint32_t slot) { (void)slot; }
    virtual void onPaused(uint32_t slot, bool paused) { (void)slot, (void)paused; }
    virtual void onSettings(uint32_t slot, const Voice& v) { (void)slot, (void)v; }
    virtual void onSeek(uint32_t slot, const Voice& v) { (void)slot, (void)v; }
    /// The clock is about to move from clock() to `now`.
    virtual void onAdvance(double now) { (void)now; }

    const std::vector<Voice>& voices() const { return voices_; }

private:
    Voice* find(VoiceId v);
    const Voice* find(VoiceId v) const;
    void end(uint32_t slot);

    std::vector<Voice> voices_;
    std::vector<uint32_t> free_;
    size_t live_ = 0;
    double clock_ = 0;
    float masterGain_ = 1;
};

} // namespace mf
