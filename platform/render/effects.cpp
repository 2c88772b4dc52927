/*
 * Simulates particle systems and trails on the CPU, once per frame from EffectsSystem::endFrame,
 * which walks the live lists that enabling and disabling maintain. A particle system first emits,
 * from bursts and from a steady rate, then ages and moves its particles and drops the expired
 * ones. playing_ and emitting_ are separate: after Stop or at the end of a single cycle emission
 * ceases, but the system plays on until its last particle is gone. Trails instead store
 * timestamped points and discard those older than their time.
 */
#include "platform/render/effects.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/core/time.h"

namespace mf {

MF_REGISTER_RECORD(ColorKey)
{
    t.field("time", &ColorKey::time);
    t.field("color", &ColorKey::color);
}

MF_REGISTER_RECORD(ParticleBurst)
{
    t.field("time", &ParticleBurst::time);
    t.field("count", &ParticleBurst::count);
}

MF_REGISTER(ParticleSystem)
{
    t.field("duration", &ParticleSystem::duration);
    t.field("looping", &ParticleSystem::looping);
    t.field("playOnAwake", &ParticleSystem::playOnAwake);
    t.field("startLifetime", &ParticleSystem::startLifetime);
    t.field("startSpeed", &ParticleSystem::startSpeed);
    t.field("startSize", &ParticleSystem::startSize);
    t.field("startRotation", &ParticleSystem::startRotation);
    t.field("startColor", &ParticleSystem::startColor);
    t.field("colorOverLifetime", &ParticleSystem::colorOverLifetime);
    t.field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime);
    t.field("gravityModifier", &ParticleSystem::gravityModifier);
    t.field("drag", &ParticleSystem::drag);
    t.field("emissionRate", &ParticleSystem::emissionRate);
    t.field("bursts", &ParticleSystem::bursts);
    t.field("emissionEnabled", &ParticleSystem::emissionEnabled);
    t.field("shape", &ParticleSystem::shape);
    t.field("coneAngle", &ParticleSystem::coneAngle);
    t.field("radius", &ParticleSystem::radius);
    t.field("simulationSpace", &ParticleSystem::simulationSpace);
    t.field("maxParticles", &ParticleSystem::maxParticles);
    t.field("material", &ParticleSystem::material);
    // Read-only: no setter is passed, since the state follows from Play, Stop and the simulation.
    t.property<bool>(
        "isPlaying", [](const ParticleSystem& p) { return p.isPlaying(); }, nullptr);
    t.property<int>(
        "particleCount", [](const ParticleSystem& p) { return p.particleCount(); }, nullptr);
    t.method("Play", &ParticleSystem::Play);
    t.method("Stop", &ParticleSystem::Stop);
    t.method("Clear", &ParticleSystem::Clear);
    t.method("Emit", &ParticleSystem::Emit);
}

MF_REGISTER(TrailRenderer)
{
    t.field("time", &TrailRenderer::time);
    t.field("startWidth", &TrailRenderer::startWidth);
    t.field("endWidth", &TrailRenderer::endWidth);
    t.field("colorGradient", &TrailRenderer::colorGradient);
    t.field("startColor", &TrailRenderer::startColor);
    t.field("endColor", &TrailRenderer::endColor);
    t.field("minVertexDistance", &TrailRenderer::minVertexDistance);
    t.field("emitting", &TrailRenderer::emitting);
    t.field("material", &TrailRenderer::material);
    t.property<int>(
        "positionCount", [](const TrailRenderer& r) { return r.positionCount(); }, nullptr);
    t.method("Clear", &TrailRenderer::Clear);
}

// Keys must be in rising time order, as the first key at or after t ends the search. Outside their
// range the nearest end's colour holds, and no keys at all give white. With keys at 0 and 0.5, t =
// 0.25 blends them equally.
Color evaluateGradient(const std::vector<ColorKey>& keys, float t)
{
    if (keys.empty()) return Color::white();
    if (t <= keys.front().time) return keys.front().color;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            float span = keys[i].time - keys[i - 1].time;
            // Keys that nearly coincide take the later colour instead of dividing by almost
            // nothing.
            float f = span > 1e-6f ? (t - keys[i - 1].time) / span : 1.0f;
            return lerp(keys[i - 1].color, keys[i].color, f);
        }
    }
    return keys.back().color;
}

float evaluateCurve(const std::vector<float>& values, float t)
{
    if (values.empty()) return 1;
    if (values.size() == 1) return values[0];
    // Values are spread evenly over 0 to 1. For {0, 1, 0} and t = 0.75, x is 1.5, so the result
    // lies halfway between the second and third value: 0.5.
    float x = std::clamp(t, 0.0f, 1.0f) * float(values.size() - 1);
    // At t = 1 the index would be the last value, which has no successor; capping it gives f = 1
    // and the same result.
    size_t i = std::min(size_t(x), values.size() - 2);
    float f = x - float(i);
    return values[i] + (values[i + 1] - values[i]) * f;
}

// ------------------------------------------------------------------------------------------------------------
// ParticleSystem

float ParticleSystem::random01()
{
    // A private generator: effects must not shift the game's own random sequence (headless and windowed runs
    // of the same input stay identical).
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The low 24 bits give a value from 0 to 1, both ends included.
    return float(rng_ & 0xFFFFFF) / float(0xFFFFFF);
}

void ParticleSystem::onEnable()
{
    RenderLiveList<ParticleSystem>::add(this, liveSlot_);
    // Mixes in the object's index so that systems do not all play the same sequence. Once changed,
    // the state carries on through later enables.
    if (rng_ == 0x9e3779b9u) rng_ ^= handle().index * 2654435761u + 1u;
    prevPosition_ = transform().position();
    if (playOnAwake) {
        Clear();
        // Play does nothing on a system that is already running, so this makes sure the clock and
        // the burst state start over.
        playing_ = false;
        Play();
    }
}

void ParticleSystem::onDisable()
{
    RenderLiveList<ParticleSystem>::remove(this, liveSlot_);
    particles_.clear();
    playing_ = emitting_ = false;
}

void ParticleSystem::Play()
{
    // After Stop, while old particles still fade, emitting_ is false: Play then restarts the clock
    // and keeps those particles.
    if (playing_ && emitting_) return;
    time_ = 0;
    emitCarry_ = 0;
    firstStep_ = true;
    playing_ = emitting_ = true;
    prevPosition_ = transform().position();
}

void ParticleSystem::Stop() { emitting_ = false; }

void ParticleSystem::Clear()
{
    particles_.clear();
    // While emission goes on, clearing only removes the present particles; otherwise nothing is
    // left to play.
    if (!emitting_) playing_ = false;
}

void ParticleSystem::Emit(int count)
{
    const Mat4& world = transform().localToWorld();
    // Works without Play, since simulate moves particles whether or not the system plays. An along
    // of 1 puts them at the emitter's present place.
    for (int i = 0; i < count; ++i) emitOne(world, 1.0f);
}

void ParticleSystem::emitOne(const Mat4& world, float along)
{
    // Emissions over the limit are lost, not postponed. A negative limit counts as 0.
    if (int(particles_.size()) >= std::max(maxParticles, 0)) return;
    auto range = [this](Vec2 r) { return r.x + (r.y - r.x) * random01(); };
    Vec3 dir, pos;
    if (shape == ParticleShape::Sphere) {
        // A uniform z with a uniform angle covers all directions evenly, without crowding at the
        // poles.
        float z = random01() * 2 - 1, a = random01() * 2 * kPi, s = std::sqrt(std::max(0.0f, 1 - z * z));
        dir = {s * std::cos(a), s * std::sin(a), z};
        // The cube root fills the ball evenly by volume: a draw of 0.125 lands at half the radius.
        pos = dir * (radius * std::cbrt(random01()));
    } else {
        // The angle is measured from the +Z axis to the cone's side. Drawing the cosine evenly
        // spreads directions evenly over the cap: at 60 degrees it lies between 0.5 and 1.
        float cosMax = std::cos(std::clamp(coneAngle, 0.0f, 180.0f) * kDeg2Rad);
        float c = 1 - random01() * (1 - cosMax), s = std::sqrt(std::max(0.0f, 1 - c * c));
        float a = random01() * 2 * kPi;
        dir = {s * std::cos(a), s * std::sin(a), c};
        // The square root fills the disc evenly by area: a draw of 0.25 lands at half the radius.
        float r = radius * std::sqrt(random01()), b = random01() * 2 * kPi;
        pos = {r * std::cos(b), r * std::sin(b), 0};
    }
    Particle p;
    p.lifetime = std::max(range(startLifetime), 1e-3f);
    p.size = range(startSize);
    p.rotation = range(startRotation) * kDeg2Rad;
    float speed = range(startSpeed);
    if (simulationSpace == SimulationSpace::World) {
        // Spread the frame's emissions along the way the emitter moved, so fast emitters leave a line.
        Vec3 here = world.transformPoint(pos);
        Vec3 offset = transform().position() - prevPosition_;
        // An along of 0 is where the emitter was last step. If it moved 2 m, an along of 0.25
        // places the particle 1.5 m back.
        p.position = here - offset * (1 - along);
        // Only the rotation is applied, so the emitter's scale does not change the speed.
        p.velocity = (transform().rotation() * dir) * speed;
    } else {
        // Local particles stay in the emitter's space and thus follow it when it moves.
        p.position = pos;
        p.velocity = dir * speed;
    }
    particles_.push_back(p);
}

void ParticleSystem::simulate(float dt)
{
    if (dt < 0) dt = 0;
    const Mat4& world = transform().localToWorld();
    if (playing_ && emitting_) {
        // A floor above zero, since the clock is wrapped with fmod below.
        float cycle = std::max(duration, 1e-3f);
        float from = time_, to = time_ + dt;
        // Bursts fire once per cycle when the cycle clock passes their time (a burst at 0 on the first step).
        auto fireBursts = [&](float a, float b, bool inclusiveStart) {
            if (!emissionEnabled) return;
            // The start is normally excluded and the end included, so a burst exactly on a step
            // boundary belongs to one step only.
            for (const ParticleBurst& bu : bursts)
                if ((bu.time > a || (inclusiveStart && bu.time >= a)) && bu.time <= b)
                    for (int i = 0; i < bu.count; ++i) emitOne(world, random01());
        };
        bool ended = false;
        float emitTime = dt;
        if (to >= cycle) {
            // The step is split at the cycle's end. With duration 2, a step from 1.9 to 2.1 fires
            // bursts up to 2 and then those from 0 to 0.1. Time 0 is included in the second part
            // because later steps exclude their start.
            fireBursts(from, cycle, firstStep_);
            if (looping) {
                to = std::fmod(to, cycle);
                fireBursts(0, to, true);
            } else {
                // The last step of a single cycle emits only for the time that was left.
                emitTime = std::max(0.0f, cycle - from);
                ended = true;
            }
        } else {
            fireBursts(from, to, firstStep_);
        }
        firstStep_ = false;
        time_ = to;
        if (emissionEnabled && emissionRate > 0) {
            // Fractions carry over, so the rate holds at any frame rate: 30 per second over 0.05 s
            // gives 1.5, so one particle now and two in the next step.
            emitCarry_ += emissionRate * emitTime;
            int n = int(emitCarry_);
            emitCarry_ -= float(n);
            // Spaced evenly along the step's path: four particles get 0.25, 0.5, 0.75 and 1.
            for (int i = 0; i < n; ++i) emitOne(world, float(i + 1) / float(n));
        }
        if (ended) emitting_ = false;
    }

    Vec3 gravity = Vec3{0, -9.81f, 0} * gravityModifier;
    // Local particles move in the emitter's space, so gravity is turned into it to keep pulling
    // down in the world.
    if (simulationSpace == SimulationSpace::Local) gravity = transform().rotation().inverse() * gravity;
    // Strong drag over a long step stops a particle instead of reversing it: drag 5 over 0.3 s
    // would give -0.5.
    float keep = std::max(0.0f, 1 - drag * dt);
    // Survivors are packed to the front in their old order. w never passes i, so no unread
    // particle is overwritten.
    size_t w = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        // Velocity is updated before position, so the particle moves with its new speed.
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
        particles_[w++] = p;
    }
    particles_.resize(w);
    // Only after emission, which needs the previous position to spread new particles.
    prevPosition_ = transform().position();
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

// ------------------------------------------------------------------------------------------------------------
// TrailRenderer

void TrailRenderer::onEnable()
{
    RenderLiveList<TrailRenderer>::add(this, liveSlot_);
    points_.clear(); // a trail shown again must not stretch back to where it was hidden
}

void TrailRenderer::onDisable() { RenderLiveList<TrailRenderer>::remove(this, liveSlot_); }

void TrailRenderer::Clear() { points_.clear(); }

Color TrailRenderer::colorAt(float t) const
{
    // A gradient with any keys takes precedence over the start and end colours.
    if (!colorGradient.empty()) return evaluateGradient(colorGradient, t);
    return lerp(startColor, endColor, t);
}

void TrailRenderer::simulate(double now)
{
    if (time <= 0) {
        points_.clear();
        return;
    }
    while (!points_.empty() && now - points_.front().time > double(time)) points_.pop_front();
    // Checked after old points are removed, so a trail that stops emitting still fades out.
    if (!emitting) return;
    Vec3 p = transform().position();
    // A new point needs some distance from the last one, even with minVertexDistance at 0, so a
    // resting object does not add a point each frame.
    if (points_.empty() || distance(points_.back().position, p) >= std::max(minVertexDistance, 1e-4f))
        points_.push_back({p, now});
}

// ------------------------------------------------------------------------------------------------------------

void EffectsSystem::endFrame()
{
    // Particles advance by the frame's duration, while trails compare the clock with their points'
    // timestamps.
    float dt = Time::deltaTime();
    double now = Time::time();
    for (ParticleSystem* p : ParticleSystem::live()) p->simulate(dt);
    for (TrailRenderer* t : TrailRenderer::live()) t->simulate(now);
}

} // namespace mf
