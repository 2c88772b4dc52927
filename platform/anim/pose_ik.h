#pragma once
// Small pose solvers for the animator's inverse-kinematics pass: a two-bone limb reaching for a point and a bone
// turning to look at one.

#include "platform/core/math.h"

namespace mf {

class Transform;

/// Turns `upper` and `lower` so that `end` moves `weight` of the way to `target` (world space), bending in the
/// plane the limb already bends in. A target out of reach stretches the limb straight towards it.
void solveTwoBoneIK(Transform& upper, Transform& lower, Transform& end, Vec3 target, float weight);

/// Turns `bone` so its +Z points `weight` of the way towards `target`, at most `maxDegrees` away from where it
/// pointed.
void turnBoneTowards(Transform& bone, Vec3 target, float weight, float maxDegrees);

} // namespace mf
