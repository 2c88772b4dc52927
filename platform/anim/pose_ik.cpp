/*
 * Adjusts bone rotations in world space after a pose is set. The limb solver places the middle
 * joint by triangle geometry, then turns the upper bone and after it the lower one; the other
 * solver makes a single limited turn. Both leave the bones alone when the weight is zero or no
 * direction can be found.
 */
#include "platform/anim/pose_ik.h"

#include "platform/core/transform.h"

namespace mf {

void solveTwoBoneIK(Transform& upper, Transform& lower, Transform& end, Vec3 target, float weight)
{
    weight = mathf::clamp01(weight);
    if (weight <= 0) return;
    Vec3 a = upper.position(), b = lower.position(), c = end.position();
    Vec3 goal = lerpUnclamped(c, target, weight);
    float upperLen = distance(a, b), lowerLen = distance(b, c);
    if (upperLen < 1e-5f || lowerLen < 1e-5f) return;

    Vec3 toGoal = goal - a;
    float reach = toGoal.length();
    Vec3 dir = reach > 1e-5f ? toGoal / reach : (c - a).normalized();
    if (dir.sqrLength() < 0.5f) return;
    // Keeps the triangle from collapsing: bones of 3 and 2 allow a reach from 1.0001 to 4.9999.
    reach = std::clamp(reach, std::fabs(upperLen - lowerLen) + 1e-4f, upperLen + lowerLen - 1e-4f);

    // Keep the knee (or elbow) on the side it already points to; a straight limb bends along the upper bone's +Z.
    Vec3 pole = projectOnPlane(b - a, dir);
    if (pole.sqrLength() < 1e-10f) pole = projectOnPlane(upper.rotation() * Vec3::forward(), dir);
    if (pole.sqrLength() < 1e-10f) pole = projectOnPlane(Vec3::up(), dir);
    pole = pole.normalized();

    // Law of cosines for the angle at the upper joint. Lengths 3 and 4 with reach 5 give cosA =
    // 0.6 and sinA = 0.8, so the knee lies 1.8 along dir and 2.4 along pole.
    float cosA =
        std::clamp((upperLen * upperLen + reach * reach - lowerLen * lowerLen) / (2 * upperLen * reach), -1.0f, 1.0f);
    float sinA = std::sqrt(std::max(0.0f, 1 - cosA * cosA));
    Vec3 knee = a + dir * (upperLen * cosA) + pole * (upperLen * sinA);

    upper.setRotation(Quat::fromToRotation(b - a, knee - a) * upper.rotation());
    // Read again because turning the upper bone has moved the joints below it.
    Vec3 b2 = lower.position(), c2 = end.position();
    Vec3 reached = a + dir * reach;
    lower.setRotation(Quat::fromToRotation(c2 - b2, reached - b2) * lower.rotation());
}

void turnBoneTowards(Transform& bone, Vec3 target, float weight, float maxDegrees)
{
    weight = mathf::clamp01(weight);
    if (weight <= 0) return;
    Vec3 dir = (target - bone.position()).normalized();
    if (dir.sqrLength() < 0.5f) return;
    Vec3 fwd = bone.rotation() * Vec3::forward();
    float angle = angleBetween(fwd, dir);
    if (angle < 1e-3f) return;
    Quat turn = Quat::fromToRotation(fwd, dir);
    // With 90 degrees to go, a limit of 45 and weight 0.5, f is 0.25 and the bone turns 22.5
    // degrees.
    float f = weight * std::min(1.0f, std::max(0.0f, maxDegrees) / angle);
    bone.setRotation(slerp(Quat::identity(), turn, f) * bone.rotation());
}

} // namespace mf
