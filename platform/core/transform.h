#pragma once
// The pose of a scene object: local position, rotation and scale relative to the parent; the world pose is
// derived on demand and cached until the object or one of its ancestors moves.

#include <cstdint>

#include "platform/core/math.h"

namespace mf {

class GameObject;

enum class Space { Self, World };

class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}

    GameObject& gameObject() const { return *owner_; }
    Transform* parent() const;

    Vec3 position() const;
    void setPosition(Vec3 p);
    Quat rotation() const;
    void setRotation(const Quat& q);
    void setPositionAndRotation(Vec3 p, const Quat& q);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 e) { setRotation(Quat::euler(e)); }
    /// Product of the scales down the hierarchy (exact without rotated non-uniform parents).
    Vec3 lossyScale() const;

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p);
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(const Quat& q);
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vec3 e) { setLocalRotation(Quat::euler(e)); }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s);

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    void setForward(Vec3 f) { setRotation(Quat::lookRotation(f)); }

    void translate(Vec3 delta, Space space = Space::Self);
    /// Rotates by Euler angles (degrees): about the object's own axes, or the world axes.
    void rotate(Vec3 euler, Space space = Space::Self);
    void rotate(Vec3 axis, float degrees, Space space = Space::Self);
    void rotateAround(Vec3 point, Vec3 axis, float degrees);
    void lookAt(Vec3 target, Vec3 worldUp = Vec3::up());

    Vec3 transformPoint(Vec3 p) const { return localToWorld().transformPoint(p); }
    Vec3 inverseTransformPoint(Vec3 p) const { return localToWorld().inverse().transformPoint(p); }
    Vec3 transformDirection(Vec3 d) const { return rotation() * d; }
    Vec3 inverseTransformDirection(Vec3 d) const { return rotation().inverse() * d; }
    Vec3 transformVector(Vec3 v) const { return localToWorld().transformVector(v); }

    const Mat4& localToWorld() const;
    /// Changes whenever the world pose is recomputed after a move; lets systems skip unmoved objects.
    uint64_t worldStamp() const;

private:
    friend class GameObject;
    void markDirty();
    void refresh() const;

    GameObject* owner_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    mutable Vec3 worldPosition_{};
    mutable Quat worldRotation_{};
    mutable Vec3 worldScale_{1, 1, 1};
    mutable Mat4 localToWorld_{};
    mutable uint64_t stamp_ = 0;
    mutable bool dirty_ = true;
};

} // namespace mf
