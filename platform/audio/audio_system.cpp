/*
 * Chooses the mixer for the requested backend and keeps its clock on unscaled time. mixer_ is
 * never null after construction, because a failed OpenAL open falls back to the plain tracking
 * mixer. Callers reach it through current() and mixer(), which advances the clock first, so a
 * query in mid-frame sees voices that have just ended.
 */
#include "platform/audio/audio_system.h"

#include <algorithm>

#include "platform/audio/openal_mixer.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace mf {

AudioSystem::AudioSystem(AudioBackend backend)
{
    std::string err;
    switch (backend) {
    case AudioBackend::Headless:
        break;
    case AudioBackend::Device:
        mixer_ = OpenAlMixer::open(OpenAlMixer::Mode::Device, err);
        if (!mixer_) logInfo("audio: ", err, "; sounds are tracked but not heard");
        break;
    case AudioBackend::Loopback:
        mixer_ = OpenAlMixer::open(OpenAlMixer::Mode::Loopback, err);
        if (!mixer_) logWarning("audio: ", err, "; sounds are tracked but not rendered");
        break;
    }
    if (!mixer_) mixer_ = std::make_unique<AudioMixer>();
    // Has to come before any voice plays; otherwise the first advance would cover all the time
    // since the engine's clock began.
    mixer_->startClock(Time::unscaledTime());
    if (mixer_->rendersAudio()) logInfo("audio: ", mixer_->name());
}

AudioSystem::~AudioSystem() = default;

AudioSystem* AudioSystem::current()
{
    Engine* e = Engine::current();
    return e ? e->system<AudioSystem>() : nullptr;
}

AudioMixer& AudioSystem::mixer()
{
    mixer_->advance(Time::unscaledTime());
    return *mixer_;
}

void AudioSystem::applicationPaused(bool paused)
{
    if (paused) {
        volumeBeforeBackground_ = masterVolume();
        setMasterVolume(0);
    } else {
        setMasterVolume(volumeBeforeBackground_);
    }
}

void AudioSystem::setMasterVolume(float volume)
{
    // NaN fails comparison with itself and is taken as silence.
    if (!(volume == volume)) volume = 0;
    mixer_->setMasterGain(std::clamp(volume, 0.0f, 1.0f));
}

void AudioSystem::endFrame() { mixer_->advance(Time::unscaledTime()); }

} // namespace mf
