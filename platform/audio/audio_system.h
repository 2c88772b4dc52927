#pragma once
// The engine's audio stage: owns the mixer every sound source plays through, and moves its clock to the engine's
// unscaled time at the end of each frame (finished voices end there, and mid-frame queries catch up on their own).
//
// Backends: `Device` opens the default OpenAL device and, when there is none, logs one line and carries on with the
// tracking mixer, which keeps the same playing / paused / stopped states without sound; `Headless` always tracks
// (the headless runner, tests); `Loopback` renders through OpenAL into memory (tests of the OpenAL path).

#include <memory>
#include <string>

#include "platform/audio/audio_mixer.h"
#include "platform/core/engine.h"

namespace mf {

enum class AudioBackend { Device, Headless, Loopback };

class AudioSystem : public EngineSystem {
public:
    explicit AudioSystem(AudioBackend backend = AudioBackend::Device);
    ~AudioSystem() override;

    /// The audio system of the running engine, or null.
    static AudioSystem* current();

    /// The mixer, its clock moved up to now: what every source operation goes through.
    AudioMixer& mixer();
    /// "tracking", "openal:<device>" or "openal:loopback".
    std::string backendName() const { return mixer_->name(); }
    /// Whether sound is heard (or rendered) rather than only tracked.
    bool rendersAudio() const { return mixer_->rendersAudio(); }

    /// Scales every sound, 0 to 1.
    void setMasterVolume(float volume);
    /// In the background the game is silent; the voices keep their places.
    void applicationPaused(bool paused) override;
    float masterVolume() const { return mixer_->masterGain(); }

    void endFrame() override;

private:
    std::unique_ptr<AudioMixer> mixer_;
    float volumeBeforeBackground_ = 1;
};

} // namespace mf
