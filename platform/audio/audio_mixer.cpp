/*
 * Keeps the timeline of playing sounds: which clip each voice plays, how far it has got and when
 * it ends. play() takes a slot and hands out an id; later calls go through find(), so an id whose
 * voice has ended has no effect. advance() moves the playing voices by the time passed on a shared
 * clock, and the on... hooks are told of each change.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace mf {

namespace {
// Generations are unique in the process, so a voice id from an earlier mixer never names a voice of a later one.
uint32_t nextGeneration()
{
    static uint32_t g = 0;
    // Zero is skipped when the counter wraps, so no voice is given generation 0.
    if (++g == 0) ++g;
    return g;
}

float clampPitch(float p)
{
    // NaN is the one value unequal to itself, and clamp would let it through.
    if (!(p == p)) return 1; // NaN
    return std::clamp(p, AudioMixer::minPitch, AudioMixer::maxPitch);
}

float clampGain(float g)
{
    if (!(g == g)) return 0;
    return std::clamp(g, 0.0f, 1.0f);
}

// A position reached within this of the end counts as the end, so a clip that should end on a frame boundary
// does not linger a frame because of rounding in the clock.
constexpr double kEndSlack = 1e-9;
} // namespace

AudioMixer::AudioMixer() = default;
AudioMixer::~AudioMixer() = default;

// Ids count slots from 1. A slot is reused after its voice ends, so the generation must match too,
// or an old id would control the new sound.
AudioMixer::Voice* AudioMixer::find(VoiceId v)
{
    if (!v || v.index > voices_.size()) return nullptr;
    Voice& voice = voices_[v.index - 1];
    if (voice.generation != v.generation || voice.state == VoiceState::Stopped) return nullptr;
    return &voice;
}

const AudioMixer::Voice* AudioMixer::find(VoiceId v) const { return const_cast<AudioMixer*>(this)->find(v); }

void AudioMixer::end(uint32_t slot)
{
    Voice& v = voices_[slot];
    if (v.state == VoiceState::Stopped) return;
    v.state = VoiceState::Stopped;
    // The hook runs while the clip is still attached and before the slot is free for reuse.
    onEnded(slot);
    v.clip.reset();
    v.position = 0;
    free_.push_back(slot);
    --live_;
}

void AudioMixer::startClock(double now)
{
    // Moves the clock only while no voice is live; otherwise the skipped time would be missing
    // from their positions.
    if (live_ == 0 && now > clock_) clock_ = now;
}

void AudioMixer::advance(double now)
{
    // Written as a negation so that NaN is ignored along with a time that stands still or goes
    // back.
    if (!(now > clock_)) return;
    // Called before the clock and the positions move, so the hook still sees the old state.
    onAdvance(now);
    double dt = now - clock_;
    clock_ = now;
    for (uint32_t i = 0; i < voices_.size(); ++i) {
        Voice& v = voices_[i];
        if (v.state != VoiceState::Playing) continue;
        double length = v.clip->length();
        // Pitch scales the pace: 0.5 s at pitch 2 uses up 1 s of the clip. Paused voices were
        // skipped above and keep their position.
        v.position += dt * v.settings.pitch;
        if (v.position + kEndSlack < length) continue;
        if (v.settings.loop && length > 0)
            v.position = std::fmod(v.position, length);
        else
            end(i);
    }
}

VoiceId AudioMixer::play(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings, double offset)
{
    if (!clip || clip->empty()) return {};
    double length = clip->length();
    // Catches NaN as well as negative offsets.
    if (!(offset >= 0)) offset = 0;
    if (offset >= length) {
        if (!settings.loop) return {};
        // A looping start wraps round: offset 5 in a 2 s clip begins at 1.
        offset = std::fmod(offset, length);
    }
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = uint32_t(voices_.size());
        voices_.emplace_back();
    }
    Voice& v = voices_[slot];
    v.clip = std::move(clip);
    v.settings = {clampGain(settings.gain), clampPitch(settings.pitch), settings.loop};
    v.state = VoiceState::Playing;
    v.position = offset;
    // A new generation for each use of the slot makes ids from its earlier voices invalid.
    v.generation = nextGeneration();
    ++live_;
    onStarted(slot, v);
    return {slot + 1, v.generation};
}

void AudioMixer::stop(VoiceId id)
{
    if (find(id)) end(id.index - 1);
}

void AudioMixer::pause(VoiceId id)
{
    Voice* v = find(id);
    if (!v || v->state != VoiceState::Playing) return;
    v->state = VoiceState::Paused;
    onPaused(id.index - 1, true);
}

void AudioMixer::resume(VoiceId id)
{
    Voice* v = find(id);
    if (!v || v->state != VoiceState::Paused) return;
    v->state = VoiceState::Playing;
    onPaused(id.index - 1, false);
}

void AudioMixer::setGain(VoiceId id, float gain)
{
    Voice* v = find(id);
    if (!v) return;
    v->settings.gain = clampGain(gain);
    onSettings(id.index - 1, *v);
}

void AudioMixer::setPitch(VoiceId id, float pitch)
{
    Voice* v = find(id);
    if (!v) return;
    v->settings.pitch = clampPitch(pitch);
    onSettings(id.index - 1, *v);
}

void AudioMixer::setLoop(VoiceId id, bool loop)
{
    Voice* v = find(id);
    if (!v) return;
    v->settings.loop = loop;
    onSettings(id.index - 1, *v);
}

void AudioMixer::seek(VoiceId id, double seconds)
{
    Voice* v = find(id);
    if (!v) return;
    double length = v->clip->length();
    if (!(seconds >= 0)) seconds = 0;
    if (seconds >= length) {
        // Seeking to or past the end finishes a voice that does not loop, even a paused one, and
        // its id stops working.
        if (!v->settings.loop) return end(id.index - 1);
        seconds = std::fmod(seconds, length);
    }
    v->position = seconds;
    onSeek(id.index - 1, *v);
}

VoiceState AudioMixer::state(VoiceId id) const
{
    const Voice* v = find(id);
    return v ? v->state : VoiceState::Stopped;
}

double AudioMixer::position(VoiceId id) const
{
    const Voice* v = find(id);
    return v ? v->position : 0.0;
}

const AudioClip* AudioMixer::clip(VoiceId id) const
{
    const Voice* v = find(id);
    return v ? v->clip.get() : nullptr;
}

} // namespace mf
