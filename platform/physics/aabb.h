#pragma once
// An axis-aligned box in world space (collider bounds, query volumes).

#include <algorithm>

#include "platform/core/math.h"

namespace mf {

struct Aabb {
    Vec3 min{}, max{};

    static Aabb fromCenterSize(Vec3 center, Vec3 size) { return {center - size * 0.5f, center + size * 0.5f}; }

    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
    /// Half the size.
    Vec3 extents() const { return (max - min) * 0.5f; }
    bool contains(Vec3 p) const
    {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
    }
    bool intersects(const Aabb& o) const
    {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y && min.z <= o.max.z &&
               max.z >= o.min.z;
    }
    /// Grows the box to take in `p`.
    void encapsulate(Vec3 p)
    {
        min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
    }
    void encapsulate(const Aabb& o)
    {
        encapsulate(o.min);
        encapsulate(o.max);
    }
};

} // namespace mf
