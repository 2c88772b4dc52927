#pragma once
// A sound source on a scene object: one clip with its volume, pitch and loop setting, played through the engine's
// AudioSystem. Besides its main sound it can play any number of one-shots on top (`playOneShot`), each at the
// source's volume times its own scale.
//
// Rules:
// - play() resumes whatever was paused, where it was; the main sound, unless it was paused, starts over from the
//   beginning (one-shots go on). pause(), unPause() and stop() act on the main sound and every one-shot.
// - isPlaying() is true while the main sound or any one-shot is audible; a paused source is not playing.
// - Volume, pitch, mute and loop changes reach the sounds already playing at once; pitch also applies to one-shots.
// - Sources run on real time, not game time: a time scale near 0 does not slow them (the game pauses music itself).
// - Enabling the source plays it when playOnAwake is set (default off); disabling it (or its object) stops it.
// - Sounds are not positional: every source is heard centred at its own volume.

#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/component.h"

namespace mf {

class AudioMixer;

class AudioSource : public Component {
public:
    AudioSource() = default;
    ~AudioSource() override;

    /// Plays the clip (see the rules above).
    void play();
    void pause();
    void unPause();
    void stop();
    bool isPlaying() const;
    bool isPaused() const;
    /// Plays `clip` once on top of whatever the source plays, at volume() * volumeScale.
    void playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
    /// One-shots still sounding (playing or paused).
    int oneShotCount() const;

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    /// Changing the clip stops the main sound.
    void setClip(std::shared_ptr<AudioClip> clip);
    /// 0 to 1.
    float volume() const { return volume_; }
    void setVolume(float volume);
    /// Playback speed (1 = as recorded); a clip at pitch 2 ends in half its length.
    float pitch() const { return pitch_; }
    void setPitch(float pitch);
    bool loop() const { return loop_; }
    void setLoop(bool loop);
    bool mute() const { return mute_; }
    void setMute(bool mute);
    /// Seconds into the main sound's clip; setting it on a stopped source sets where the next play() starts.
    double time() const;
    void setTime(double seconds);

    /// Plays when the source is enabled (scene load, activation).
    bool playOnAwake = false;

protected:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    struct OneShot {
        VoiceId voice;
        float scale;
    };
    AudioMixer* mixer() const;
    float gain() const { return mute_ ? 0.0f : volume_; }
    void pruneOneShots(AudioMixer& m) const;

    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1;
    float pitch_ = 1;
    bool loop_ = false;
    bool mute_ = false;
    double startTime_ = 0;
    VoiceId main_;
    mutable std::vector<OneShot> oneShots_;
};

} // namespace mf
