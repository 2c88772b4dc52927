/*
 * Turns local poses into world poses on demand. Setters store local values and call markDirty,
 * which spreads down through the children; world getters call refresh, which climbs to the nearest
 * clean ancestor and recomputes downwards into the mutable caches. World-space setters convert
 * through the parent's pose, then follow the same local route.
 */
#include "platform/core/transform.h"

#include "platform/core/game_object.h"

namespace mf {

namespace {
// Shared by all transforms, so no two recomputations get the same stamp; starting at 1 leaves 0
// for a pose never computed.
uint64_t nextStamp = 1;
}

Transform* Transform::parent() const
{
    GameObject* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

void Transform::markDirty()
{
    // A clean node always has clean ancestors, so a dirty node's whole subtree is already dirty.
    if (dirty_) return;
    dirty_ = true;
    for (GameObject* child : owner_->children()) child->transform().markDirty();
}

void Transform::refresh() const
{
    if (!dirty_) return;
    if (const Transform* p = parent()) {
        // The parent must be clean before its cached fields are read below, and cleaning it first
        // keeps the rule markDirty relies on.
        p->refresh();
        localToWorld_ = p->localToWorld_ * Mat4::trs(localPosition_, localRotation_, localScale_);
        worldPosition_ = p->localToWorld_.transformPoint(localPosition_);
        worldRotation_ = (p->worldRotation_ * localRotation_).normalized();
        worldScale_ = scale(p->worldScale_, localScale_);
    } else {
        localToWorld_ = Mat4::trs(localPosition_, localRotation_, localScale_);
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    stamp_ = nextStamp++;
    dirty_ = false;
}

Vec3 Transform::position() const
{
    refresh();
    return worldPosition_;
}

Quat Transform::rotation() const
{
    refresh();
    return worldRotation_;
}

Vec3 Transform::lossyScale() const
{
    refresh();
    return worldScale_;
}

const Mat4& Transform::localToWorld() const
{
    refresh();
    return localToWorld_;
}

uint64_t Transform::worldStamp() const
{
    refresh();
    return stamp_;
}

void Transform::setPosition(Vec3 p)
{
    // Uses the parent's full matrix, so its scale counts: under an unrotated parent at x = 10 with
    // scale 2, world x = 14 is stored as local x = 2.
    if (const Transform* par = parent())
        localPosition_ = par->localToWorld().inverse().transformPoint(p);
    else
        localPosition_ = p;
    markDirty();
}

void Transform::setRotation(const Quat& q)
{
    if (const Transform* par = parent())
        localRotation_ = (par->rotation().inverse() * q).normalized();
    else
        localRotation_ = q.normalized();
    markDirty();
}

void Transform::setPositionAndRotation(Vec3 p, const Quat& q)
{
    setPosition(p);
    setRotation(q);
}

void Transform::setLocalPosition(Vec3 p)
{
    localPosition_ = p;
    markDirty();
}

void Transform::setLocalRotation(const Quat& q)
{
    localRotation_ = q.normalized();
    markDirty();
}

void Transform::setLocalScale(Vec3 s)
{
    localScale_ = s;
    markDirty();
}

void Transform::translate(Vec3 delta, Space space)
{
    // Turned by the rotation only, so the distance moved is in world units whatever the scale.
    if (space == Space::Self) delta = rotation() * delta;
    setPosition(position() + delta);
}

void Transform::rotate(Vec3 euler, Space space)
{
    Quat q = Quat::euler(euler);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        setLocalRotation(localRotation_ * q);
    else
        setRotation(q * rotation());
}

void Transform::rotate(Vec3 axis, float degrees, Space space)
{
    Quat q = Quat::angleAxis(degrees, axis);
    if (space == Space::Self)
        setLocalRotation(localRotation_ * q);
    else
        setRotation(q * rotation());
}

void Transform::rotateAround(Vec3 point, Vec3 axis, float degrees)
{
    Quat q = Quat::angleAxis(degrees, axis);
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::lookAt(Vec3 target, Vec3 worldUp)
{
    Vec3 dir = target - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays.
    if (dir.sqrLength() < 1e-12f) return;
    setRotation(Quat::lookRotation(dir, worldUp));
}

} // namespace mf
