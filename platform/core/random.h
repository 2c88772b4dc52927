#pragma once
// Seeded random numbers. Whole numbers are drawn from [min, max) and floats from [min, max], as the game's
// formulas expect. One generator serves the whole game so a seed makes a run repeatable.

#include <cstdint>

#include "platform/core/math.h"

namespace mf {

class Random {
public:
    static void seed(uint64_t s);
    static uint64_t currentSeed();
    /// Whole number in [min, max); returns min when max <= min.
    static int range(int min, int max);
    /// Float in [min, max].
    static float range(float min, float max);
    /// Float in [0, 1].
    static float value();
    static Vec3 insideUnitSphere();
    static Vec2 insideUnitCircle();
    static Vec3 onUnitSphere();
    /// Raw 64-bit output (for hashing and tests).
    static uint64_t next();
};

} // namespace mf
