/*
 * Implements the rotation, matrix and angle-smoothing maths. Quaternion work that needs explicit
 * axes goes through Mat3, which is indexed row first, while Mat4 is indexed column first. The
 * functions euler and eulerAngles depend on the same multiplication order, and rotateTowards
 * builds on angleBetween and slerp. Degenerate inputs such as a zero forward direction, opposite
 * vectors or a near-singular matrix get explicit fallback results instead of a division by zero.
 */
#include "platform/core/math.h"

namespace mf {

namespace {
struct Mat3 {
    float r[3][3]; // r[row][col]
};

// Needs a unit quaternion, since nothing here divides by the length. The columns of the result are
// the rotated X, Y and Z axes.
Mat3 toMat3(const Quat& q)
{
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    return {{{1 - 2 * (yy + zz), 2 * (xy - wz), 2 * (xz + wy)},
             {2 * (xy + wz), 1 - 2 * (xx + zz), 2 * (yz - wx)},
             {2 * (xz - wy), 2 * (yz + wx), 1 - 2 * (xx + yy)}}};
}

// Each branch solves for a component that is safely away from zero, makes s four times that
// component and divides by s to get the others. A half turn about Y has diagonal (-1, 1, -1) and
// trace -1, so the third branch runs with s = 4 and y = 1.
Quat fromMat3(const Mat3& m)
{
    const auto& r = m.r;
    float trace = r[0][0] + r[1][1] + r[2][2];
    Quat q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(r[2][1] - r[1][2]) / s, (r[0][2] - r[2][0]) / s, (r[1][0] - r[0][1]) / s, 0.25f * s};
    } else if (r[0][0] > r[1][1] && r[0][0] > r[2][2]) {
        float s = std::sqrt(1.0f + r[0][0] - r[1][1] - r[2][2]) * 2;
        q = {0.25f * s, (r[0][1] + r[1][0]) / s, (r[0][2] + r[2][0]) / s, (r[2][1] - r[1][2]) / s};
    } else if (r[1][1] > r[2][2]) {
        float s = std::sqrt(1.0f + r[1][1] - r[0][0] - r[2][2]) * 2;
        q = {(r[0][1] + r[1][0]) / s, 0.25f * s, (r[1][2] + r[2][1]) / s, (r[0][2] - r[2][0]) / s};
    } else {
        float s = std::sqrt(1.0f + r[2][2] - r[0][0] - r[1][1]) * 2;
        q = {(r[0][2] + r[2][0]) / s, (r[1][2] + r[2][1]) / s, 0.25f * s, (r[1][0] - r[0][1]) / s};
    }
    return q.normalized();
}

float wrap360(float a)
{
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    // Adding 360 to a tiny negative such as -1e-6 rounds to exactly 360 in float, so this second
    // step keeps the result below 360.
    if (a >= 360.0f) a -= 360.0f;
    return a;
}
} // namespace

float angleBetween(Vec3 a, Vec3 b)
{
    float denom = std::sqrt(a.sqrLength() * b.sqrLength());
    if (denom < 1e-15f) return 0;
    // Rounding can push the cosine just past 1, where acos would return NaN.
    float c = std::clamp(dot(a, b) / denom, -1.0f, 1.0f);
    return std::acos(c) * kRad2Deg;
}

Quat Quat::angleAxis(float degrees, Vec3 axis)
{
    Vec3 n = axis.normalized();
    float half = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::euler(float pitch, float yaw, float roll)
{
    // The rightmost factor acts on a vector first. Changing this order would break the matrix
    // elements that eulerAngles reads.
    return angleAxis(yaw, Vec3::up()) * angleAxis(pitch, Vec3::right()) * angleAxis(roll, Vec3::forward());
}

Vec3 Quat::eulerAngles() const
{
    Mat3 m = toMat3(normalized());
    const auto& r = m.r;
    // With the order used by euler, row 1, column 2 of the matrix is -sin(pitch).
    float sp = std::clamp(-r[1][2], -1.0f, 1.0f);
    float pitch = std::asin(sp);
    float yaw, roll;
    // Within about 0.8 degrees of straight up or down, yaw and roll turn about nearly the same
    // axis and can't be separated. Roll is set to 0 and yaw takes the combined turn: pitch 90, yaw
    // 30, roll 10 comes back as 90, 20, 0.
    if (std::fabs(sp) > 0.9999f) {
        roll = 0;
        yaw = std::atan2(-r[2][0], r[0][0]);
    } else {
        yaw = std::atan2(r[0][2], r[2][2]);
        roll = std::atan2(r[1][0], r[1][1]);
    }
    return {wrap360(pitch * kRad2Deg), wrap360(yaw * kRad2Deg), wrap360(roll * kRad2Deg)};
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up)
{
    Vec3 f = forward.normalized();
    // A forward too short to normalise becomes zero, and the result is then the identity.
    if (f.sqrLength() < kEpsilon) return {};
    Vec3 r = cross(up, f);
    if (r.sqrLength() < 1e-10f) {
        // Forward is parallel to up: pick any right axis perpendicular to forward.
        r = cross(std::fabs(f.y) < 0.9f ? Vec3::up() : Vec3::forward(), f);
    }
    r = r.normalized();
    // Up is rebuilt from the other two axes, so the caller's up need not be perpendicular to
    // forward.
    Vec3 u = cross(f, r);
    Mat3 m{{{r.x, u.x, f.x}, {r.y, u.y, f.y}, {r.z, u.z, f.z}}};
    return fromMat3(m);
}

Quat Quat::fromToRotation(Vec3 from, Vec3 to)
{
    Vec3 a = from.normalized(), b = to.normalized();
    float d = dot(a, b);
    if (d > 0.999999f) return {};
    // Opposite directions have a cross product near zero and no unique axis, so any perpendicular
    // one serves for the half turn. World up replaces world right when the direction lies along X.
    if (d < -0.999999f) {
        Vec3 axis = cross(Vec3::right(), a);
        if (axis.sqrLength() < 1e-6f) axis = cross(Vec3::up(), a);
        return angleAxis(180.0f, axis);
    }
    Vec3 c = cross(a, b);
    // The cross product has length sin(angle) and 1 + d is 1 + cos(angle), which are in the ratio
    // of the half-angle sine and cosine; normalising gives the rotation without trigonometry. For
    // X to Y this is {0, 0, 1, 1} before scaling, a 90 degree turn about Z.
    return Quat{c.x, c.y, c.z, 1.0f + d}.normalized();
}

float angleBetween(const Quat& a, const Quat& b)
{
    // A quaternion and its negation are the same rotation, so the sign of the dot product is
    // dropped. The dot is the cosine of half the angle, hence the doubling below.
    float d = std::min(std::fabs(dot(a.normalized(), b.normalized())), 1.0f);
    // Differences below roughly 0.16 degrees read as 0, which also makes rotateTowards snap to its
    // target there.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quat slerp(const Quat& a, const Quat& bIn, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    Quat b = bIn;
    float c = dot(a, b);
    // Negating one end leaves its rotation unchanged but makes the blend take the shorter way
    // round.
    if (c < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        c = -c;
    }
    // For nearly equal rotations sin(theta) approaches zero and the division below would lose
    // precision, so a normalised linear blend is used.
    if (c > 0.9995f) {
        return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
            .normalized();
    }
    float theta = std::acos(c);
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees)
{
    float angle = angleBetween(from, to);
    if (angle < 1e-4f) return to;
    // The step becomes a fraction of the remaining angle: 30 degrees out of 90 gives t = 1/3. A
    // larger step is capped at 1 and lands on the target.
    return slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Mat4 Mat4::translation(Vec3 t)
{
    Mat4 r;
    r.m[3][0] = t.x;
    r.m[3][1] = t.y;
    r.m[3][2] = t.z;
    return r;
}

Mat4 Mat4::scaling(Vec3 s)
{
    Mat4 r;
    r.m[0][0] = s.x;
    r.m[1][1] = s.y;
    r.m[2][2] = s.z;
    return r;
}

Mat4 Mat4::rotation(const Quat& q)
{
    Mat3 m3 = toMat3(q);
    Mat4 r;
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row) r.m[c][row] = m3.r[row][c];
    return r;
}

// Gives the same result as translation * rotation * scaling by multiplying each rotated axis
// column by its own scale, so points are scaled first and moved last.
Mat4 Mat4::trs(Vec3 t, const Quat& q, Vec3 s)
{
    Mat3 m3 = toMat3(q);
    Mat4 r;
    float sc[3] = {s.x, s.y, s.z};
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row) r.m[c][row] = m3.r[row][c] * sc[c];
    r.m[3][0] = t.x;
    r.m[3][1] = t.y;
    r.m[3][2] = t.z;
    return r;
}

// Element [2][3] copies view depth into clip w for the later divide. With near 1 and far 3 the
// depth terms are 2 and -3, so z = 1 gives -1 / 1 = -1 and z = 3 gives 3 / 3 = 1. The aspect must
// be non-zero and near must differ from far.
Mat4 Mat4::perspective(float fovYDegrees, float aspect, float zNear, float zFar)
{
    float f = 1.0f / std::tan(fovYDegrees * kDeg2Rad * 0.5f);
    Mat4 r;
    r.m[0][0] = f / aspect;
    r.m[1][1] = f;
    r.m[2][2] = (zFar + zNear) / (zFar - zNear);
    r.m[2][3] = 1.0f;
    r.m[3][2] = -2.0f * zFar * zNear / (zFar - zNear);
    r.m[3][3] = 0.0f;
    return r;
}

// Maps each range linearly onto -1 to 1: left 0 and right 10 give scale 0.2 and offset -1, so x =
// 10 lands on 1. Each pair of bounds must differ.
Mat4 Mat4::orthographic(float left, float right, float bottom, float top, float zNear, float zFar)
{
    Mat4 r;
    r.m[0][0] = 2.0f / (right - left);
    r.m[1][1] = 2.0f / (top - bottom);
    r.m[2][2] = 2.0f / (zFar - zNear);
    r.m[3][0] = -(right + left) / (right - left);
    r.m[3][1] = -(top + bottom) / (top - bottom);
    r.m[3][2] = -(zFar + zNear) / (zFar - zNear);
    return r;
}

Mat4 Mat4::view(Vec3 eye, const Quat& rot)
{
    // The conjugate equals the inverse only for a unit rotation. The eye is subtracted first, then
    // the rotation is undone.
    Mat4 inv = rotation(rot.conjugate());
    return inv * translation(-eye);
}

// The product applies o first, then this matrix.
Mat4 Mat4::operator*(const Mat4& o) const
{
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += m[k][row] * o.m[c][k];
            r.m[c][row] = s;
        }
    return r;
}

// The fourth row is not read and no divide by w takes place, so this suits affine matrices rather
// than projections.
Vec3 Mat4::transformPoint(Vec3 p) const
{
    return {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0],
            m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
            m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]};
}

Vec3 Mat4::transformVector(Vec3 v) const
{
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

Mat4 Mat4::inverse() const
{
    // General 4x4 inverse by cofactors.
    const float* a = data();
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
              a[8] * a[2] * a[5];
    // Expands the determinant using cofactors already computed above.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 r;
    // A near-singular matrix yields the identity. The limit is absolute, so a uniform scale of
    // 1e-7, with determinant 1e-21, also falls under it.
    if (std::fabs(det) < 1e-20f) return r;
    float invDet = 1.0f / det;
    float* out = &r.m[0][0];
    for (int i = 0; i < 16; ++i) out[i] = inv[i] * invDet;
    return r;
}

namespace mathf {
float deltaAngle(float current, float target)
{
    // The remainder lies between -360 and 360, so one correction is enough: from 350 to 10 gives
    // -340, then 20.
    float d = std::fmod(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

// The result is not wrapped: halfway from 350 to 10 is 360, not 0.
float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }

float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime)
{
    // Keeps the division below finite when the smoothing time is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // A polynomial approximation of exp(-x), which stays stable for large time steps.
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // Never overshoot the target.
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        velocity = 0;
    }
    return out;
}
} // namespace mathf

} // namespace mf
