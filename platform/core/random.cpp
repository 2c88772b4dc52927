/*
 * Serves random values from one generator kept in a function-local static. The number and vector
 * helpers draw through next(), which advances that shared state, so a repeatable run needs the
 * same seed and the same order of calls. The sphere and circle helpers redraw until a point fits,
 * so they use up a varying number of draws.
 */
#include "platform/core/random.h"

namespace mf {

namespace {
// xoshiro256** seeded through splitmix64: fast, small state, good enough for gameplay.
struct Generator {
    uint64_t s[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull, 0x2545F4914F6CDD1Dull};
    uint64_t seedValue = 0;
};

Generator& gen()
{
    static Generator g;
    return g;
}

uint64_t splitmix(uint64_t& x)
{
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
} // namespace

void Random::seed(uint64_t s)
{
    auto& g = gen();
    g.seedValue = s;
    uint64_t x = s;
    for (auto& w : g.s) w = splitmix(x);
}

uint64_t Random::currentSeed() { return gen().seedValue; }

uint64_t Random::next()
{
    auto& s = gen().s;
    uint64_t result = rotl(s[1] * 5, 7) * 9;
    uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 45);
    return result;
}

int Random::range(int min, int max)
{
    if (max <= min) return min;
    // The width is taken in 64 bits because max - min can overflow an int. For range(3, 7) the
    // span is 4, next() % 4 gives 0 to 3, and the result is 3 to 6.
    uint64_t span = uint64_t(int64_t(max) - int64_t(min));
    return int(int64_t(min) + int64_t(next() % span));
}

float Random::value()
{
    // 24 random bits over 2^24 - 1 so both ends are reachable.
    return float(next() >> 40) / float((1u << 24) - 1);
}

float Random::range(float min, float max) { return min + (max - min) * value(); }

Vec3 Random::insideUnitSphere()
{
    for (;;) {
        Vec3 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (p.sqrLength() <= 1.0f) return p;
    }
}

Vec2 Random::insideUnitCircle()
{
    for (;;) {
        Vec2 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (p.x * p.x + p.y * p.y <= 1.0f) return p;
    }
}

Vec3 Random::onUnitSphere()
{
    for (;;) {
        Vec3 p = insideUnitSphere();
        // Points very near the centre are redrawn, since normalizing a vector of almost zero
        // length has no dependable direction.
        if (p.sqrLength() > 1e-4f) return p.normalized();
    }
}

} // namespace mf
