#include "platform/ui/scale_pulse.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"

namespace mf {

void ScalePulse::play()
{
    if (playing_) return;
    playing_ = true;
    phase_ = 0;
    base_ = transform().localScale();
}

void ScalePulse::stop()
{
    if (!playing_) return;
    playing_ = false;
    transform().setLocalScale(base_);
}

void ScalePulse::onEnable()
{
    live_.push_back(this);
    if (playOnEnable && !playing_) play();
    if (playing_) {
        phase_ = 0;
        apply();
    }
}

void ScalePulse::onDisable()
{
    live_.erase(std::remove(live_.begin(), live_.end(), this), live_.end());
    if (playing_) transform().setLocalScale(base_);
}

void ScalePulse::apply()
{
    float p = period > 1e-3f ? period : 1e-3f;
    // 0 at the start of a swing, 1 halfway, back to 0: eases in and out at both ends.
    float f = 0.5f - 0.5f * std::cos(2.0f * kPi * phase_ / p);
    float s = minScale + (maxScale - minScale) * f;
    transform().setLocalScale(base_ * s);
}

void ScalePulse::tick(float dt)
{
    if (!playing_) return;
    float p = period > 1e-3f ? period : 1e-3f;
    phase_ = std::fmod(phase_ + std::max(dt, 0.0f), p);
    apply();
}

void ScalePulse::tickAll(float dt)
{
    // A pulse's owner may be deactivated by code run elsewhere this frame, never by the tick itself, so iterating
    // a copy is only for safety against that list changing through apply().
    auto pulses = live_;
    for (ScalePulse* p : pulses) p->tick(dt);
}

MF_REGISTER(ScalePulse)
{
    t.field("minScale", &ScalePulse::minScale);
    t.field("maxScale", &ScalePulse::maxScale);
    t.field("period", &ScalePulse::period);
    t.field("playOnEnable", &ScalePulse::playOnEnable);
    t.method("play", &ScalePulse::play);
    t.method("stop", &ScalePulse::stop);
    t.method("isPlaying", &ScalePulse::isPlaying);
}

} // namespace mf
