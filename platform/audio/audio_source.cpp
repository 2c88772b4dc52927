/*
 * Turns calls on a source into operations on mixer voices. The source keeps its settings and the
 * ids of the voices it started, main_ for its clip and one entry per one-shot, and asks the mixer
 * for their state instead of storing it. Volume, pitch and loop are stored first and then pushed
 * to the live voices, so they can be set with no AudioSystem running and take effect at the next
 * play(). An id may outlive its voice, because the mixer reads it as stopped.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>

#include "platform/audio/audio_system.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"

namespace mf {

namespace {
// Shared by all sources, so a missing system is logged once per process and not once per sound.
bool warnedNoSystem = false;

// NaN is the one value that differs from itself; it becomes 0 here because std::clamp would pass
// it through.
float clampVolume(float v) { return v == v ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
} // namespace

AudioSource::~AudioSource() = default;

AudioMixer* AudioSource::mixer() const
{
    AudioSystem* sys = AudioSystem::current();
    if (!sys) {
        if (!warnedNoSystem) logWarning("AudioSource: the engine has no AudioSystem; sounds are ignored");
        warnedNoSystem = true;
        return nullptr;
    }
    return &sys->mixer();
}

// Const so that the queries can call it; oneShots_ is mutable for this. Without it the list would
// grow with each one-shot until stop().
void AudioSource::pruneOneShots(AudioMixer& m) const
{
    std::erase_if(oneShots_, [&](const OneShot& o) { return m.state(o.voice) == VoiceState::Stopped; });
}

void AudioSource::play()
{
    AudioMixer* m = mixer();
    if (!m) return;
    // Must be read before unPause(), which turns a paused main voice into a playing one and would
    // make it restart below.
    bool mainPaused = m->state(main_) == VoiceState::Paused;
    unPause();
    if (mainPaused) return;
    m->stop(main_);
    main_ = {};
    if (!clip_ || clip_->empty()) return;
    main_ = m->play(clip_, {gain(), pitch_, loop_}, startTime_);
    // The start time serves one play(): after setTime(2) on a stopped source the next play()
    // starts at 2 s, the one after at 0. With no clip to play, the early return above keeps it.
    startTime_ = 0;
}

void AudioSource::pause()
{
    AudioMixer* m = mixer();
    if (!m) return;
    m->pause(main_);
    for (const OneShot& o : oneShots_) m->pause(o.voice);
}

void AudioSource::unPause()
{
    AudioMixer* m = mixer();
    if (!m) return;
    m->resume(main_);
    for (const OneShot& o : oneShots_) m->resume(o.voice);
}

void AudioSource::stop()
{
    // Looks for the system first because mixer() logs a warning when there is none, and stop()
    // also runs when a source is disabled or destroyed.
    AudioMixer* m = AudioSystem::current() ? mixer() : nullptr;
    if (m) {
        m->stop(main_);
        for (const OneShot& o : oneShots_) m->stop(o.voice);
    }
    main_ = {};
    oneShots_.clear();
}

bool AudioSource::isPlaying() const
{
    AudioSystem* sys = AudioSystem::current();
    if (!sys) return false;
    AudioMixer& m = sys->mixer();
    if (m.state(main_) == VoiceState::Playing) return true;
    pruneOneShots(m);
    return std::any_of(oneShots_.begin(), oneShots_.end(),
                       [&](const OneShot& o) { return m.state(o.voice) == VoiceState::Playing; });
}

bool AudioSource::isPaused() const
{
    AudioSystem* sys = AudioSystem::current();
    if (!sys) return false;
    AudioMixer& m = sys->mixer();
    if (m.state(main_) == VoiceState::Paused) return true;
    pruneOneShots(m);
    return std::any_of(oneShots_.begin(), oneShots_.end(),
                       [&](const OneShot& o) { return m.state(o.voice) == VoiceState::Paused; });
}

void AudioSource::playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale)
{
    // Checked before pruning and asking for the mixer, so an empty clip has no effect at all.
    if (!clip || clip->empty()) return;
    AudioMixer* m = mixer();
    if (!m) return;
    pruneOneShots(*m);
    float scale = clampVolume(volumeScale);
    VoiceId v = m->play(std::move(clip), {gain() * scale, pitch_, false});
    // The scale is kept apart from the gain so that setVolume() can work out the product again:
    // scale 0.5 at volume 0.8 plays at 0.4, and at 0.2 once the volume drops to 0.4.
    if (v) oneShots_.push_back({v, scale});
}

int AudioSource::oneShotCount() const
{
    AudioSystem* sys = AudioSystem::current();
    if (!sys) return 0;
    pruneOneShots(sys->mixer());
    return int(oneShots_.size());
}

void AudioSource::setClip(std::shared_ptr<AudioClip> clip)
{
    // Setting the same clip again is a no-op, so the main sound plays on and a pending start time
    // stays.
    if (clip == clip_) return;
    if (main_) {
        if (AudioSystem* sys = AudioSystem::current()) sys->mixer().stop(main_);
        main_ = {};
    }
    clip_ = std::move(clip);
    startTime_ = 0;
}

void AudioSource::setVolume(float volume)
{
    volume_ = clampVolume(volume);
    AudioSystem* sys = AudioSystem::current();
    if (!sys) return;
    AudioMixer& m = sys->mixer();
    m.setGain(main_, gain());
    // One-shots that have ended may still be listed here; their ids no longer name a live voice.
    for (const OneShot& o : oneShots_) m.setGain(o.voice, gain() * o.scale);
}

void AudioSource::setMute(bool mute)
{
    mute_ = mute;
    // Runs the stored volume through the setter again to push gain(), which is 0 while muted.
    // volume_ itself does not change, so unmuting brings the old level back.
    setVolume(volume_);
}

void AudioSource::setPitch(float pitch)
{
    // Only NaN is replaced. Other values are kept as given, so pitch() can return one outside the
    // range the mixer plays at.
    pitch_ = pitch == pitch ? pitch : 1.0f;
    AudioSystem* sys = AudioSystem::current();
    if (!sys) return;
    AudioMixer& m = sys->mixer();
    m.setPitch(main_, pitch_);
    for (const OneShot& o : oneShots_) m.setPitch(o.voice, pitch_);
}

void AudioSource::setLoop(bool loop)
{
    loop_ = loop;
    if (AudioSystem* sys = AudioSystem::current()) sys->mixer().setLoop(main_, loop_);
}

double AudioSource::time() const
{
    AudioSystem* sys = AudioSystem::current();
    AudioMixer* m = sys ? &sys->mixer() : nullptr;
    if (m && m->state(main_) != VoiceState::Stopped) return m->position(main_);
    // Once the main sound has ended this is 0, since play() cleared it, unless setTime() was
    // called afterwards.
    return startTime_;
}

void AudioSource::setTime(double seconds)
{
    // Written as a negated comparison so that NaN goes to 0 along with negative values.
    if (!(seconds >= 0)) seconds = 0;
    AudioSystem* sys = AudioSystem::current();
    AudioMixer* m = sys ? &sys->mixer() : nullptr;
    if (m && m->state(main_) != VoiceState::Stopped)
        m->seek(main_, seconds);
    else
        startTime_ = seconds;
}

void AudioSource::onEnable()
{
    if (playOnAwake) play();
}

void AudioSource::onDisable() { stop(); }

// Harmless after onDisable(): the first stop() leaves no voice ids to act on.
void AudioSource::onDestroy() { stop(); }

// Properties are written through the setters, so values set by reflection are clamped and reach
// live voices like any others. playOnAwake is a plain field because it is read only in onEnable().
MF_REGISTER(AudioSource)
{
    t.property<std::shared_ptr<AudioClip>>(
        "clip", [](const AudioSource& s) { return s.clip(); },
        [](AudioSource& s, const std::shared_ptr<AudioClip>& c) { s.setClip(c); });
    t.property<float>(
        "volume", [](const AudioSource& s) { return s.volume(); },
        [](AudioSource& s, const float& v) { s.setVolume(v); });
    t.property<float>(
        "pitch", [](const AudioSource& s) { return s.pitch(); }, [](AudioSource& s, const float& v) { s.setPitch(v); });
    t.property<bool>(
        "loop", [](const AudioSource& s) { return s.loop(); }, [](AudioSource& s, const bool& v) { s.setLoop(v); });
    t.field("playOnAwake", &AudioSource::playOnAwake);
    t.property<bool>(
        "mute", [](const AudioSource& s) { return s.mute(); }, [](AudioSource& s, const bool& v) { s.setMute(v); });
    // Read-only as data: a copy of a playing source starts from the beginning like any other.
    t.property<double>(
        "time", [](const AudioSource& s) { return s.time(); }, nullptr);
    t.method("play", &AudioSource::play);
    t.method("pause", &AudioSource::pause);
    t.method("unPause", &AudioSource::unPause);
    t.method("stop", &AudioSource::stop);
    t.method("isPlaying", &AudioSource::isPlaying);
    t.method("isPaused", &AudioSource::isPaused);
    t.method("playOneShot", &AudioSource::playOneShot);
    t.method("oneShotCount", &AudioSource::oneShotCount);
    t.method("setTime", &AudioSource::setTime);
}

} // namespace mf
