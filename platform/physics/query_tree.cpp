/*
 * Builds the four-way box tree that rays walk. build() hands the whole leaf list to buildNode(),
 * which has split() reorder its range into up to four groups, stores a box and a reference for
 * each, and recurses into groups with more than one leaf. Groups are ranges of the one shared
 * list, and a recursive call reorders only its own range, so its siblings' ranges stay valid.
 */
#include "platform/physics/query_tree.h"

#include <algorithm>

namespace mf {

namespace {

void boxOf(const std::vector<QueryTree::Leaf>& leaves, int first, int count, float lo[3], float hi[3])
{
    // Starts inverted, so the first leaf replaces both bounds.
    for (int a = 0; a < 3; ++a) lo[a] = 1e30f, hi[a] = -1e30f;
    for (int i = first; i < first + count; ++i)
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], leaves[size_t(i)].lo[a]);
            hi[a] = std::max(hi[a], leaves[size_t(i)].hi[a]);
        }
}

} // namespace

void QueryTree::build(std::vector<Leaf>& leaves)
{
    nodes_.clear();
    objects_.clear();
    if (!leaves.empty()) {
        nodes_.reserve(leaves.size() / 2 + 1);
        objects_.reserve(leaves.size());
        buildNode(leaves, 0, int(leaves.size()));
    }
    leaves.clear();
}

int32_t QueryTree::buildNode(std::vector<Leaf>& leaves, int first, int count)
{
    // The slot is claimed before any child is built, which puts the root at index 0, where ray()
    // starts.
    int32_t index = int32_t(nodes_.size());
    nodes_.push_back({});
    // Up to four groups: halves, then halves of the halves.
    int groupFirst[4], groupCount[4], groups = 0;
    if (count <= 4) {
        for (int i = 0; i < count; ++i) groupFirst[groups] = first + i, groupCount[groups++] = 1;
    } else {
        int half = split(leaves, first, count);
        for (auto [f, c] : {std::pair{first, half}, std::pair{first + half, count - half}}) {
            // Five leaves split into 2 and 3, then into groups of 1, 1, 1 and 2. A half with a
            // single leaf cannot be split and stays one group.
            if (c >= 2) {
                int q = split(leaves, f, c);
                groupFirst[groups] = f, groupCount[groups++] = q;
                groupFirst[groups] = f + q, groupCount[groups++] = c - q;
            } else {
                groupFirst[groups] = f, groupCount[groups++] = c;
            }
        }
    }
    for (int g = 0; g < 4; ++g) {
        float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {1e30f, 1e30f, 1e30f};
        int32_t child = kEmpty;
        if (g < groups) {
            boxOf(leaves, groupFirst[g], groupCount[g], lo, hi);
            if (groupCount[g] == 1) {
                // The complement makes object references negative (object 0 is -1, object 1 is
                // -2), so they cannot be confused with node indices.
                child = ~int32_t(objects_.size());
                objects_.push_back(leaves[size_t(groupFirst[g])].object);
            } else {
                child = buildNode(leaves, groupFirst[g], groupCount[g]);
            }
        }
        Node& n = nodes_[size_t(index)]; // buildNode may have grown the array
        n.lox[g] = lo[0], n.loy[g] = lo[1], n.loz[g] = lo[2];
        n.hix[g] = hi[0], n.hiy[g] = hi[1], n.hiz[g] = hi[2];
        n.child[g] = child;
    }
    return index;
}

// Reorders the range and returns the size of its first part. For count >= 2 both parts are
// non-empty, which is what ends the recursion.
int QueryTree::split(std::vector<Leaf>& leaves, int first, int count)
{
    // Halves by count along the axis where the box centres spread most. Very large boxes (the ground) go to
    // their own side, so they do not swell the boxes of the buildings' subtrees.
    auto begin = leaves.begin() + first, end = begin + count;
    float clo[3] = {1e30f, 1e30f, 1e30f}, chi[3] = {-1e30f, -1e30f, -1e30f};
    float biggest = 0, total = 0;
    for (auto it = begin; it != end; ++it) {
        float extent = 0;
        for (int a = 0; a < 3; ++a) {
            float c = (it->lo[a] + it->hi[a]) * 0.5f;
            clo[a] = std::min(clo[a], c);
            chi[a] = std::max(chi[a], c);
            extent += it->hi[a] - it->lo[a];
        }
        biggest = std::max(biggest, extent);
        total += extent;
    }
    float mean = total / float(count);
    // Nineteen boxes of extent 3 and one of 1000 have a mean of 52.85; 1000 exceeds 8 times that,
    // and only the large box exceeds 4 times, so it is split off alone.
    if (biggest > 8 * mean) {
        auto mid = std::partition(begin, end, [&](const Leaf& l) {
            return (l.hi[0] - l.lo[0]) + (l.hi[1] - l.lo[1]) + (l.hi[2] - l.lo[2]) > 4 * mean;
        });
        int n = int(mid - begin);
        if (n > 0 && n < count) return n;
    }
    int axis = 0;
    for (int a = 1; a < 3; ++a)
        if (chi[a] - clo[a] > chi[axis] - clo[axis]) axis = a;
    int half = count / 2;
    // Partial ordering is enough, as just the two halves matter. Comparing lo + hi orders by
    // centre without the halving.
    std::nth_element(begin, begin + half, end, [axis](const Leaf& x, const Leaf& y) {
        return x.lo[axis] + x.hi[axis] < y.lo[axis] + y.hi[axis];
    });
    return half;
}

} // namespace mf
