#pragma once
// Particle systems and trail renderers, and the engine stage that runs them on game time.
//
// ParticleSystem: camera-facing billboards. Particles are emitted at a rate per second and in timed bursts from a
// cone (along the object's +Z) or a sphere, live a random lifetime, fall with gravity, and change size and colour
// over their life. A system plays on activation when `playOnAwake` is set (showing a one-shot effect replays it);
// `emissionEnabled` switches the emission without touching the live particles (the minigun tracer). Particles of a
// "World" system stay where they were emitted; those of a "Local" system move with the object.
//
// TrailRenderer: a ribbon behind a moving object. `time` is the trail's length in seconds (game code changes it
// while it runs); `emitting` switches the growth of the trail.

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/render/material.h"
#include "platform/render/render_live_list.h"

namespace mf {

/// A colour at a point (0 to 1) of a life or of a trail's length.
struct ColorKey {
    using IsRecord = void;
    float time = 0;
    Color color = Color::white();
};

/// Evaluates keys sorted by time; no keys reads as white.
Color evaluateGradient(const std::vector<ColorKey>& keys, float t);
/// Evaluates evenly spaced values; no values reads as 1.
float evaluateCurve(const std::vector<float>& values, float t);

/// `count` particles emitted `time` seconds after the system starts (once per loop).
struct ParticleBurst {
    using IsRecord = void;
    float time = 0;
    int count = 10;
};

enum class ParticleShape : int32_t { Cone = 0, Sphere = 1 };
enum class SimulationSpace : int32_t { Local = 0, World = 1 };

class ParticleSystem : public Component {
public:
    /// Length of one cycle in seconds.
    float duration = 5;
    bool looping = true;
    bool playOnAwake = true;
    /// Random ranges [min, max].
    Vec2 startLifetime{1, 1};
    Vec2 startSpeed{5, 5};
    Vec2 startSize{1, 1};
    /// Billboard rotation in degrees.
    Vec2 startRotation{0, 0};
    Color startColor = Color::white();
    /// Multiplies startColor over each particle's life.
    std::vector<ColorKey> colorOverLifetime;
    /// Multiplies the size over each particle's life (evenly spaced).
    std::vector<float> sizeOverLifetime;
    /// Multiple of 9.81 m/s² pulling down.
    float gravityModifier = 0;
    /// Fraction of speed lost per second.
    float drag = 0;
    /// Particles per second while emitting.
    float emissionRate = 10;
    std::vector<ParticleBurst> bursts;
    bool emissionEnabled = true;
    ParticleShape shape = ParticleShape::Cone;
    /// Cone half-angle in degrees.
    float coneAngle = 25;
    /// Radius of the emitting disc (cone) or ball (sphere).
    float radius = 0.1f;
    SimulationSpace simulationSpace = SimulationSpace::Local;
    int maxParticles = 1000;
    /// Drawn blended; an "additive" material adds light (fire, sparks). Null: a soft white dot.
    std::shared_ptr<Material> material;

    void Play();
    /// Stops emitting; the live particles run out.
    void Stop();
    /// Removes every particle at once.
    void Clear();
    /// Emits `count` particles now.
    void Emit(int count);
    /// Started and not yet finished (a stopped system plays until its last particle is gone).
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emitting_; }
    int particleCount() const { return int(particles_.size()); }

    /// Advances the simulation by `dt` seconds of game time (the effects stage calls it every frame).
    void simulate(float dt);

    struct Particle {
        Vec3 position; ///< world space, or local space for Local systems
        Vec3 velocity;
        float age = 0;
        float lifetime = 1;
        float size = 1;
        float rotation = 0;
    };
    const std::vector<Particle>& particles() const { return particles_; }

    static const std::vector<ParticleSystem*>& live() { return RenderLiveList<ParticleSystem>::items(); }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class RenderLiveList<ParticleSystem>;
    float random01();
    void emitOne(const Mat4& world, float along);

    size_t liveSlot_ = RenderLiveList<ParticleSystem>::kNone;
    std::vector<Particle> particles_;
    float time_ = 0;
    float emitCarry_ = 0;
    size_t nextBurst_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
    bool firstStep_ = true;
    Vec3 prevPosition_{};
    uint32_t rng_ = 0x9e3779b9u;
};

class TrailRenderer : public Component {
public:
    /// Seconds a point stays in the trail (its length).
    float time = 1;
    float startWidth = 0.5f;
    float endWidth = 0;
    /// Along the trail from the object (0) to the tail (1); no keys: startColor to endColor.
    std::vector<ColorKey> colorGradient;
    Color startColor = Color::white();
    Color endColor = Color::white().withAlpha(0);
    /// A new point is added once the object moved this far.
    float minVertexDistance = 0.1f;
    bool emitting = true;
    /// Drawn blended; null: plain white.
    std::shared_ptr<Material> material;

    /// Removes every point.
    void Clear();
    int positionCount() const { return int(points_.size()); }

    /// Adds and drops points for game time `now` (the effects stage calls it every frame).
    void simulate(double now);

    struct Point {
        Vec3 position;
        double time;
    };
    const std::deque<Point>& points() const { return points_; }
    Color colorAt(float t) const;
    float widthAt(float t) const { return startWidth + (endWidth - startWidth) * std::clamp(t, 0.0f, 1.0f); }

    static const std::vector<TrailRenderer*>& live() { return RenderLiveList<TrailRenderer>::items(); }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class RenderLiveList<TrailRenderer>;
    size_t liveSlot_ = RenderLiveList<TrailRenderer>::kNone;
    std::deque<Point> points_;
};

/// Runs particle systems and trails at the end of every frame on game time. The renderer is one; a program
/// without a window (the headless runner) adds this alone so effects keep their state (isPlaying...).
class EffectsSystem : public EngineSystem {
public:
    void endFrame() override;
};

} // namespace mf
