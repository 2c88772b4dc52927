#pragma once
// A body the physics world moves: gravity, forces, drag and contacts (dynamic), or one that code moves and that
// pushes dynamic bodies out of its way (kinematic). Its shape is every solid collider on its object and below it
// (down to the next body). Poses go both ways: code that moves the transform moves the body; after each physics
// step the world writes a dynamic body's pose back to the transform.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

class btCompoundShape;
class btRigidBody;
class btCollisionShape;

namespace mf {

class BulletWorld;
class Collider;
class PhysicsWorld;

/// How addForce and addTorque read their amount.
enum class ForceMode : int32_t {
    Force = 0,          ///< newtons, over the coming step (mass matters)
    Impulse = 1,        ///< newton-seconds, at once (mass matters)
    VelocityChange = 2, ///< metres per second, at once (mass ignored)
    Acceleration = 3,   ///< metres per second squared, over the coming step (mass ignored)
};

/// Axes a body may not move along or turn about (world axes); bits, combined with `|`.
enum class BodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1,
    FreezePositionY = 2,
    FreezePositionZ = 4,
    FreezeRotationX = 8,
    FreezeRotationY = 16,
    FreezeRotationZ = 32,
    FreezePosition = 7,
    FreezeRotation = 56,
    FreezeAll = 63,
};
constexpr BodyConstraints operator|(BodyConstraints a, BodyConstraints b)
{
    return BodyConstraints(uint32_t(a) | uint32_t(b));
}
constexpr BodyConstraints operator&(BodyConstraints a, BodyConstraints b)
{
    return BodyConstraints(uint32_t(a) & uint32_t(b));
}
constexpr BodyConstraints operator~(BodyConstraints a) { return BodyConstraints(~uint32_t(a) & 63u); }
constexpr bool any(BodyConstraints c) { return uint32_t(c) != 0; }

class RigidBody : public Component {
public:
    ~RigidBody() override;

    /// Kilograms (at least 1e-4).
    float mass() const { return mass_; }
    void setMass(float mass);
    /// Metres per second, world space.
    Vec3 velocity() const;
    void setVelocity(Vec3 velocity);
    /// Radians per second about each world axis.
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 velocity);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);
    /// Linear drag: every step the velocity is divided by (1 + drag * step).
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    /// A kinematic body ignores forces and gravity; code moves it (transform, movePosition) and it pushes others.
    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool kinematic);
    BodyConstraints constraints() const { return constraints_; }
    void setConstraints(BodyConstraints constraints);
    /// All three rotation axes frozen (an upright character), or none.
    bool freezeRotation() const
    {
        return (constraints_ & BodyConstraints::FreezeRotation) == BodyConstraints::FreezeRotation;
    }
    void setFreezeRotation(bool freeze);
    /// Speed (m/s, and rad/s for turning) under which a resting body may fall asleep.
    float sleepThreshold() const { return sleepThreshold_; }
    void setSleepThreshold(float speed);

    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    /// A force at a world point: also turns the body about its origin.
    void addForceAtPosition(Vec3 force, Vec3 position, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    /// Moves the body to `position` in the next physics step: a kinematic body sweeps there (pushing what is in
    /// the way); a dynamic one is placed there (root motion), keeping its velocity.
    void movePosition(Vec3 position);
    void moveRotation(const Quat& rotation);

    /// The body's pose in the physics world (the transform's after each step).
    Vec3 position() const;
    Quat rotation() const;
    /// Velocity of the body's material at a world point.
    Vec3 pointVelocity(Vec3 worldPoint) const;

    bool isSleeping() const;
    void sleep();
    void wakeUp();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class BulletWorld;
    friend class PhysicsWorld;
    friend class Collider;

    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    float sleepThreshold_ = 0.1f;
    bool useGravity_ = true;
    bool kinematic_ = false;
    BodyConstraints constraints_ = BodyConstraints::None;
    Vec3 velocity_{}, angularVelocity_{}; ///< kept while the body is not in the world

    // Forces waiting for the next step.
    Vec3 accel_{}, deltaV_{}, torque_{}, angularImpulse_{}, angularAccel_{}, deltaW_{};
    bool hasMovePosition_ = false, hasMoveRotation_ = false;
    Vec3 movePosition_{};
    Quat moveRotation_{};

    // Physics-world bookkeeping.
    PhysicsWorld* world_ = nullptr;
    btRigidBody* body_ = nullptr;
    btCompoundShape* compound_ = nullptr;
    std::shared_ptr<btCollisionShape> placeholder_;
    std::vector<Collider*> solids_; ///< compound child index → collider
    std::vector<uint8_t> childOwn_; ///< child is on the body's own object (its local pose is just its center)
    std::vector<uint64_t> childStamps_;
    std::vector<std::shared_ptr<btCollisionShape>> childShapes_; ///< held while the compound points at them
    Vec3 stepVelocity_{}; ///< velocity going into the last step, for contact reports
    uint64_t stamp_ = 0;
    int layer_ = 0;
    int depth_ = 0;
    bool pending_ = false;
    bool rebuild_ = false;
    bool inWorld_ = false;
    bool awake_ = false; ///< awake going into the last step
};

} // namespace mf
