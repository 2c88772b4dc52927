#pragma once
// Game time and real time. Game time is real time multiplied by the time scale; the pause dialog sets the scale to
// 1e-5 rather than 0 so that everything keeps ticking, only very slowly. Inside a fixed step every delta reads as
// the fixed step's length, so physics-step code can be written with `Time::deltaTime()` like frame code.

#include <cstdint>

namespace mf {

class Time {
public:
    /// Game seconds of this frame (the fixed step's length inside a fixed step).
    static float deltaTime() { return inFixed_ ? fixedDeltaTime_ : deltaTime_; }
    /// Real seconds of this frame, clamped like the game delta.
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    /// Game seconds since start (the fixed clock inside a fixed step).
    static double time() { return inFixed_ ? fixedTime_ : time_; }
    /// Real seconds since start.
    static double unscaledTime() { return unscaledTime_; }
    static float fixedDeltaTime() { return fixedDeltaTime_; }
    static void setFixedDeltaTime(float s) { fixedDeltaTime_ = s > 1e-4f ? s : 1e-4f; }
    static double fixedTime() { return fixedTime_; }
    static float timeScale() { return timeScale_; }
    static void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    /// Longest real frame that is let through; a longer stall counts as this long.
    static float maximumDeltaTime() { return maxDeltaTime_; }
    static void setMaximumDeltaTime(float s) { maxDeltaTime_ = s; }
    /// Upper bound of fixed steps in one frame; the rest of a long frame is dropped.
    static int maxFixedStepsPerFrame() { return maxFixedSteps_; }
    static void setMaxFixedStepsPerFrame(int n) { maxFixedSteps_ = n < 1 ? 1 : n; }
    static uint64_t frameCount() { return frameCount_; }
    static bool inFixedStep() { return inFixed_; }
    /// Measured CPU cost of the previous frame and of the previous fixed step, in seconds.
    static double lastFrameCost() { return lastFrameCost_; }
    static double lastFixedStepCost() { return lastFixedCost_; }

    /// Back to the start-up state (a new run, or a test).
    static void reset();

private:
    friend class Engine;
    static inline float deltaTime_ = 0, unscaledDeltaTime_ = 0, fixedDeltaTime_ = 0.02f, timeScale_ = 1;
    static inline float maxDeltaTime_ = 1.0f / 3.0f;
    static inline int maxFixedSteps_ = 8;
    static inline double time_ = 0, unscaledTime_ = 0, fixedTime_ = 0, accumulator_ = 0;
    static inline double lastFrameCost_ = 0, lastFixedCost_ = 0;
    static inline uint64_t frameCount_ = 0;
    static inline bool inFixed_ = false;
};

inline void Time::reset()
{
    deltaTime_ = unscaledDeltaTime_ = 0;
    fixedDeltaTime_ = 0.02f;
    timeScale_ = 1;
    maxDeltaTime_ = 1.0f / 3.0f;
    maxFixedSteps_ = 8;
    time_ = unscaledTime_ = fixedTime_ = accumulator_ = 0;
    lastFrameCost_ = lastFixedCost_ = 0;
    frameCount_ = 0;
    inFixed_ = false;
}

} // namespace mf
