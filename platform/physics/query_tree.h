#pragma once
// Inside the physics module only: a compact bounding-volume tree over Bullet objects for rays. Each node holds
// the boxes of its four children side by side, so one pass tests all four (the compiler turns it into vector
// instructions), and nodes sit in one array, so a ray touches a few cache lines instead of chasing Bullet's
// broadphase nodes across the heap.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class btCollisionObject;

namespace mf {

class QueryTree {
public:
    struct Leaf {
        float lo[3], hi[3];
        const btCollisionObject* object;
    };

    /// Builds the tree over `leaves` (emptied); an empty list makes an empty tree.
    void build(std::vector<Leaf>& leaves);
    bool empty() const { return nodes_.empty(); }
    size_t size() const { return objects_.size(); }

    /// A ray from `o` with inverse direction `inv`, up to `length`. Calls `visit(object)` for each object whose
    /// box the ray reaches, nearest box first; `limit` is the farthest distance still worth searching, which
    /// `visit` may lower.
    template <class Visit>
    void ray(const float o[3], const float inv[3], float length, Visit&& visit, const float& limit) const
    {
        if (nodes_.empty()) return;
        const Node* nodes = nodes_.data();
        constexpr int kStack = 256;
        int32_t stack[kStack];
        float entry[kStack];
        int top = 0;
        stack[top] = 0;
        entry[top++] = 0;
        while (top > 0) {
            --top;
            if (entry[top] > limit) continue;
            int32_t ref = stack[top];
            if (ref == kEmpty) continue;
            if (ref < 0) {
                visit(objects_[size_t(~ref)]);
                continue;
            }
            const Node& n = nodes[ref];
            float t[4];
            enter4(n, o, inv, length <= limit ? length : limit, t);
            // Push the hit children farthest first, so the nearest is searched next.
            int order[4], hits = 0;
            for (int i = 0; i < 4; ++i)
                if (t[i] >= 0) order[hits++] = i;
            for (int a = 1; a < hits; ++a)
                for (int b = a; b > 0 && t[order[b]] > t[order[b - 1]]; --b) std::swap(order[b], order[b - 1]);
            if (top + hits > kStack) { // far deeper than a balanced tree gets; searched in place instead
                for (int i = hits - 1; i >= 0; --i) walkFrom(n.child[order[i]], o, inv, length, visit, limit);
                continue;
            }
            for (int i = 0; i < hits; ++i) {
                stack[top] = n.child[order[i]];
                entry[top++] = t[order[i]];
            }
        }
    }

private:
    struct Node {
        float lox[4], loy[4], loz[4], hix[4], hiy[4], hiz[4];
        int32_t child[4]; ///< a node index, ~object index for a single object, or kEmpty
    };
    /// An unused child slot; its box is a point far away, which no ray reaches (not even one along an axis).
    static constexpr int32_t kEmpty = INT32_MIN;

    /// Entry distances of the ray into the four child boxes, or -1 for a miss.
    static void enter4(const Node& n, const float o[3], const float inv[3], float length, float t[4])
    {
#if defined(__SSE2__)
        __m128 ox = _mm_set1_ps(o[0]), oy = _mm_set1_ps(o[1]), oz = _mm_set1_ps(o[2]);
        __m128 ix = _mm_set1_ps(inv[0]), iy = _mm_set1_ps(inv[1]), iz = _mm_set1_ps(inv[2]);
        __m128 ax = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(n.lox), ox), ix);
        __m128 bx = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(n.hix), ox), ix);
        __m128 ay = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(n.loy), oy), iy);
        __m128 by = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(n.hiy), oy), iy);
        __m128 az = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(n.loz), oz), iz);
        __m128 bz = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(n.hiz), oz), iz);
        __m128 tmin = _mm_max_ps(_mm_max_ps(_mm_min_ps(ax, bx), _mm_min_ps(ay, by)),
                                 _mm_max_ps(_mm_min_ps(az, bz), _mm_setzero_ps()));
        __m128 tmax = _mm_min_ps(_mm_min_ps(_mm_max_ps(ax, bx), _mm_max_ps(ay, by)),
                                 _mm_min_ps(_mm_max_ps(az, bz), _mm_set1_ps(length)));
        __m128 hit = _mm_cmple_ps(tmin, tmax);
        __m128 miss = _mm_andnot_ps(hit, _mm_set1_ps(-1.0f));
        _mm_storeu_ps(t, _mm_or_ps(_mm_and_ps(hit, tmin), miss));
#else
        for (int i = 0; i < 4; ++i) {
            float ax = (n.lox[i] - o[0]) * inv[0], bx = (n.hix[i] - o[0]) * inv[0];
            float ay = (n.loy[i] - o[1]) * inv[1], by = (n.hiy[i] - o[1]) * inv[1];
            float az = (n.loz[i] - o[2]) * inv[2], bz = (n.hiz[i] - o[2]) * inv[2];
            float tmin = max(max(min(ax, bx), min(ay, by)), max(min(az, bz), 0.0f));
            float tmax = min(min(max(ax, bx), max(ay, by)), min(max(az, bz), length));
            t[i] = tmin <= tmax ? tmin : -1.0f;
        }
#endif
    }

    template <class Visit>
    void walkFrom(int32_t ref, const float o[3], const float inv[3], float length, Visit& visit,
                  const float& limit) const
    {
        if (ref == kEmpty) return;
        if (ref < 0) {
            visit(objects_[size_t(~ref)]);
            return;
        }
        float t[4];
        enter4(nodes_[size_t(ref)], o, inv, length <= limit ? length : limit, t);
        for (int i = 0; i < 4; ++i)
            if (t[i] >= 0 && t[i] <= limit) walkFrom(nodes_[size_t(ref)].child[i], o, inv, length, visit, limit);
    }

    static float min(float a, float b) { return a < b ? a : b; }
    static float max(float a, float b) { return a > b ? a : b; }

    int32_t buildNode(std::vector<Leaf>& leaves, int first, int count);
    int split(std::vector<Leaf>& leaves, int first, int count);

    std::vector<Node> nodes_;
    std::vector<const btCollisionObject*> objects_;
};

} // namespace mf
