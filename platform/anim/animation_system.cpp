/*
 * Ticks the live animators and clip players. An animator's updateMode decides whether it runs per
 * frame on game time, per frame on unscaled time, or in the fixed step. The engine hooks just pass
 * in the clock values.
 */
#include "platform/anim/animation_system.h"

#include "platform/anim/animator.h"
#include "platform/anim/clip_player.h"
#include "platform/core/time.h"

namespace mf {

LiveList<Animator>& AnimationSystem::animators()
{
    // Built on first use, so objects created during static initialisation can already register
    // here.
    static LiveList<Animator> list;
    return list;
}

LiveList<ClipPlayer>& AnimationSystem::clipPlayers()
{
    static LiveList<ClipPlayer> list;
    return list;
}

void AnimationSystem::updateFrame(float deltaTime, float unscaledDeltaTime)
{
    animators().forEach([&](Animator& a) {
        if (a.updateMode == AnimatorUpdateMode::Normal)
            a.update(deltaTime);
        else if (a.updateMode == AnimatorUpdateMode::UnscaledTime)
            a.update(unscaledDeltaTime);
    });
    clipPlayers().forEach([&](ClipPlayer& p) { p.update(deltaTime); });
}

void AnimationSystem::updateFixed(float deltaTime)
{
    animators().forEach([&](Animator& a) {
        if (a.updateMode == AnimatorUpdateMode::AnimatePhysics) a.update(deltaTime);
    });
}

void AnimationSystem::fixedStep() { updateFixed(Time::deltaTime()); }

void AnimationSystem::frameAnimation() { updateFrame(Time::deltaTime(), Time::unscaledDeltaTime()); }

} // namespace mf
