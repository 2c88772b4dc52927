#pragma once
// Inside the physics module only: a compact bounding-volume tree over Bullet objects for rays. Nodes sit in one
// array, so a ray touches a few cache lines instead of chasing Bullet's broadphase nodes across the heap.

#include <cstddef>
#include <cstdint>
#include <vector>

class btCollisionObject;

namespace mf {

class QueryTree {
public:
    struct Leaf {
        float lo[3], hi[3];
        const btCollisionObject* object;
    };

    /// Builds the tree over `leaves` (taken over); an empty list makes an empty tree.
    void build(std::vector<Leaf>& leaves);
    bool empty() const { return nodes_.empty(); }
    size_t size() const { return leaves_.size(); }

    /// A ray from `o` with inverse direction `inv`, up to `length`. Calls `visit(object)` for each leaf box the ray
    /// reaches, nearest box first; `limit()` is the current farthest distance still worth searching.
    template <class Visit, class Limit>
    void ray(const float o[3], const float inv[3], float length, Visit&& visit, Limit&& limit) const
    {
        if (nodes_.empty()) return;
        float t;
        if (!slab(nodes_[0], o, inv, length, t)) return;
        int stack[64];
        float entry[64];
        int top = 0;
        stack[top] = 0;
        entry[top++] = t;
        while (top > 0) {
            --top;
            if (entry[top] > limit()) continue;
            const Node& n = nodes_[size_t(stack[top])];
            if (n.count > 0) {
                for (int i = 0; i < n.count; ++i) {
                    const Leaf& l = leaves_[size_t(n.first + i)];
                    float lt;
                    if (slabLeaf(l, o, inv, length, lt) && lt <= limit()) visit(l.object);
                }
                continue;
            }
            float t0, t1;
            float far = limit();
            bool h0 = slab(nodes_[size_t(n.first)], o, inv, length, t0) && t0 <= far;
            bool h1 = slab(nodes_[size_t(n.first + 1)], o, inv, length, t1) && t1 <= far;
            if (top + 2 > 64) { // deeper than any balanced tree of a city gets; keep it correct anyway
                if (h0) subtree(n.first, o, inv, length, visit, limit);
                if (h1) subtree(n.first + 1, o, inv, length, visit, limit);
                continue;
            }
            // The nearer child goes on top, so it is searched first.
            if (h0 && h1 && t1 < t0) {
                stack[top] = n.first;
                entry[top++] = t0;
                stack[top] = n.first + 1;
                entry[top++] = t1;
            } else {
                if (h1) stack[top] = n.first + 1, entry[top++] = t1;
                if (h0) stack[top] = n.first, entry[top++] = t0;
            }
        }
    }

private:
    struct Node {
        float lo[3];
        int first; ///< internal: index of the first of two children; leaf: first leaf
        float hi[3];
        int count; ///< leaves under a leaf node; 0 for an internal node
    };

    template <class Visit, class Limit>
    void subtree(int index, const float o[3], const float inv[3], float length, Visit& visit, Limit& limit) const
    {
        const Node& n = nodes_[size_t(index)];
        float t;
        if (!slab(n, o, inv, length, t) || t > limit()) return;
        if (n.count > 0) {
            for (int i = 0; i < n.count; ++i) {
                const Leaf& l = leaves_[size_t(n.first + i)];
                float lt;
                if (slabLeaf(l, o, inv, length, lt) && lt <= limit()) visit(l.object);
            }
            return;
        }
        subtree(n.first, o, inv, length, visit, limit);
        subtree(n.first + 1, o, inv, length, visit, limit);
    }

    static bool box(const float lo[3], const float hi[3], const float o[3], const float inv[3], float length,
                    float& entry)
    {
        float ax = (lo[0] - o[0]) * inv[0], bx = (hi[0] - o[0]) * inv[0];
        float ay = (lo[1] - o[1]) * inv[1], by = (hi[1] - o[1]) * inv[1];
        float az = (lo[2] - o[2]) * inv[2], bz = (hi[2] - o[2]) * inv[2];
        float tmin = max(max(min(ax, bx), min(ay, by)), max(min(az, bz), 0.0f));
        float tmax = min(min(max(ax, bx), max(ay, by)), min(max(az, bz), length));
        entry = tmin;
        return tmin <= tmax;
    }
    static bool slab(const Node& n, const float o[3], const float inv[3], float length, float& entry)
    {
        return box(n.lo, n.hi, o, inv, length, entry);
    }
    static bool slabLeaf(const Leaf& l, const float o[3], const float inv[3], float length, float& entry)
    {
        return box(l.lo, l.hi, o, inv, length, entry);
    }
    static float min(float a, float b) { return a < b ? a : b; }
    static float max(float a, float b) { return a > b ? a : b; }

    int split(int first, int count);

    std::vector<Node> nodes_;
    std::vector<Leaf> leaves_;
};

} // namespace mf
