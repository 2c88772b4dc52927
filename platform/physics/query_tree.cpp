#include "platform/physics/query_tree.h"

#include <algorithm>

namespace mf {

namespace {
constexpr int kLeafSize = 2;
}

void QueryTree::build(std::vector<Leaf>& leaves)
{
    leaves_.swap(leaves);
    leaves.clear();
    nodes_.clear();
    if (leaves_.empty()) return;
    nodes_.reserve(leaves_.size() * 2);
    nodes_.push_back({});
    struct Job {
        int node, first, count;
    };
    std::vector<Job> jobs{{0, 0, int(leaves_.size())}};
    while (!jobs.empty()) {
        Job j = jobs.back();
        jobs.pop_back();
        Node n;
        for (int a = 0; a < 3; ++a) n.lo[a] = leaves_[size_t(j.first)].lo[a], n.hi[a] = leaves_[size_t(j.first)].hi[a];
        for (int i = j.first + 1; i < j.first + j.count; ++i)
            for (int a = 0; a < 3; ++a) {
                n.lo[a] = std::min(n.lo[a], leaves_[size_t(i)].lo[a]);
                n.hi[a] = std::max(n.hi[a], leaves_[size_t(i)].hi[a]);
            }
        if (j.count <= kLeafSize) {
            n.first = j.first;
            n.count = j.count;
            nodes_[size_t(j.node)] = n;
            continue;
        }
        int half = split(j.first, j.count);
        n.first = int(nodes_.size());
        n.count = 0;
        nodes_[size_t(j.node)] = n;
        nodes_.push_back({});
        nodes_.push_back({});
        jobs.push_back({n.first, j.first, half});
        jobs.push_back({n.first + 1, j.first + half, j.count - half});
    }
}

int QueryTree::split(int first, int count)
{
    // Halves by count along the axis where the box centres spread most. Very large boxes (the ground) go to
    // their own side, so they do not swell the boxes of the buildings' subtrees.
    auto begin = leaves_.begin() + first, end = begin + count;
    float clo[3], chi[3];
    for (int a = 0; a < 3; ++a) clo[a] = 1e30f, chi[a] = -1e30f;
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
    std::nth_element(begin, begin + half, end, [axis](const Leaf& x, const Leaf& y) {
        return x.lo[axis] + x.hi[axis] < y.lo[axis] + y.hi[axis];
    });
    return half;
}

} // namespace mf
