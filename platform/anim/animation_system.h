#pragma once
// Drives every enabled Animator and ClipPlayer: per-frame ones in the engine's animation stage, AnimatePhysics
// animators in each fixed step. Add it to the engine before the physics system so animation that drives physics
// runs first in the fixed step.

#include "platform/anim/live_list.h"
#include "platform/core/engine.h"

namespace mf {

class Animator;
class ClipPlayer;

class AnimationSystem : public EngineSystem {
public:
    void fixedStep() override;
    void frameAnimation() override;

    /// Updates the per-frame animators and the clip players by `deltaTime` game seconds and `unscaledDeltaTime`
    /// real seconds (benchmarks and tools call it directly).
    static void updateFrame(float deltaTime, float unscaledDeltaTime);
    /// Updates the AnimatePhysics animators by one fixed step.
    static void updateFixed(float deltaTime);

    static LiveList<Animator>& animators();
    static LiveList<ClipPlayer>& clipPlayers();
};

} // namespace mf
