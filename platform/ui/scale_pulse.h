#pragma once
// The attention animation of a button: while playing, the object's scale swings smoothly between `minScale` and
// `maxScale` times the scale it had when `play` was called, one swing out and back every `period` seconds of real
// time (so it keeps going under the pause dialog's tiny time scale). `stop` puts the scale back. Hiding the object
// puts the scale back too and the pulse carries on when it is shown again.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace mf {

class ScalePulse : public Component {
public:
    float minScale = 1.0f;
    float maxScale = 1.15f;
    float period = 0.8f;
    bool playOnEnable = false;

    void play();
    void stop();
    bool isPlaying() const { return playing_; }

    /// Advances every playing pulse (the UI system calls this once a frame with the real frame time).
    static void tickAll(float realDeltaSeconds);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void tick(float dt);
    void apply();
    static inline std::vector<ScalePulse*> live_;
    bool playing_ = false;
    float phase_ = 0;
    Vec3 base_{1, 1, 1};
};

} // namespace mf
