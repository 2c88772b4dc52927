/*
 * Merges the static meshes of a scene into shared vertex buffers and tracks which parts of them to
 * draw. build() collects renderers under each enabled root, then those flagged static, and hands
 * each group to buildGroup(), which bakes world transforms into the vertices or takes finished
 * batches from the cache. Batches refer to members by position in the group, so members_ has to
 * keep the order in which they were hashed. After a member is switched on or off, refresh() has to
 * run before the draw ranges are right again.
 */
#include "platform/render/static_batch.h"

#include <cstring>
#include <map>
#include <tuple>

#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/render/mesh_renderer.h"

namespace mf {

MF_REGISTER(StaticBatchRoot) { t.field("cellSize", &StaticBatchRoot::cellSize); }

namespace {

constexpr size_t kMaxBatchVertices = 1u << 19;

// Folds bytes in with the xor-then-multiply step of FNV-1a, so the result depends on their order
// as well as their values.
struct Hasher {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n)
    {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    // Hashes the raw bytes of the value, so T must have no padding and must hold its content
    // itself, as numbers, bools and pointers do.
    template <class T> void value(const T& v) { bytes(&v, sizeof v); }
};

// One blended submesh keeps the whole renderer out, because batched_ is a flag per renderer and
// not per submesh.
bool batchable(const MeshRenderer* r)
{
    if (!r->mesh || r->mesh->vertexCount() == 0) return false;
    if (dynamic_cast<const SkinnedMeshRenderer*>(r)) return false;
    // Blended surfaces are sorted one by one against particles and each other; they stay separate.
    for (size_t s = 0; s < r->mesh->submeshCount(); ++s)
        if (r->materialFor(s)->blended()) return false;
    return true;
}

} // namespace

void StaticBatcher::clear()
{
    for (Member& m : members_)
        if (MeshRenderer* r = m.renderer.get()) r->batched_ = false;
    members_.clear();
    batches_.clear();
    stats_ = {};
}

void StaticBatcher::build(Scene& scene)
{
    // This has to come first: it resets batched_, without which the renderers of the previous
    // build would count as taken and be left out.
    clear();
    // Counts builds and serves as the age of cache entries. One last used in load 5 survives loads
    // 6 and 7 and is erased in load 8, when 5 + 2 < 8.
    ++loads_;
    std::vector<StaticBatchRoot*> roots;
    scene.findObjectsOfType(roots);
    uint64_t salt = 0;
    // buildGroup() sets batched_ at once, so a renderer below two nested roots, or below a root
    // and flagged static, joins just the first group that reaches it.
    auto taken = [&](MeshRenderer* r) { return r->batched_; };
    for (StaticBatchRoot* root : roots) {
        if (!root->isActiveAndEnabled()) continue;
        std::vector<MeshRenderer*> found, use;
        root->gameObject().getComponentsInChildren(found);
        for (MeshRenderer* r : found)
            if (r->isActiveAndEnabled() && !taken(r) && batchable(r)) use.push_back(r);
        buildGroup(use, std::max(root->cellSize, 1.0f), ++salt);
    }
    // Renderers flagged static anywhere else form one more group.
    std::vector<MeshRenderer*> flagged, use;
    scene.findObjectsOfType(flagged);
    for (MeshRenderer* r : flagged)
        if (r->isStatic && r->isActiveAndEnabled() && !taken(r) && batchable(r)) use.push_back(r);
    buildGroup(use, 64.0f, ++salt);

    // Forget merged meshes no recent load has used.
    for (auto it = cache_.begin(); it != cache_.end();)
        it = it->second.lastUse + 2 < loads_ ? cache_.erase(it) : std::next(it);
    // New batches have no draw ranges yet; raising the flag makes refresh() compute them now
    // instead of returning early.
    changed_ = true;
    refresh();
    stats_.batches = batches_.size();
    stats_.members = members_.size();
    if (!batches_.empty())
        logDebug("static batching: ", stats_.members, " meshes in ", stats_.batches, " batches (", stats_.cacheHits,
                 " groups from the cache)");
}

void StaticBatcher::buildGroup(const std::vector<MeshRenderer*>& renderers, float cellSize, uint64_t salt)
{
    if (renderers.empty()) return;
    uint32_t firstMember = uint32_t(members_.size());
    Hasher h;
    h.value(salt);
    h.value(cellSize);
    // The hash has to cover whatever shapes the merged result. A new property that affects batches
    // must be added here, or the cache returns batches built with its old value.
    for (MeshRenderer* r : renderers) {
        const Mesh* mesh = r->mesh.get();
        const Mat4& m = r->transform().localToWorld();
        h.value(mesh);
        h.value(mesh->version());
        h.bytes(m.data(), sizeof(float) * 16);
        h.value(r->castShadows);
        h.value(r->receiveShadows);
        h.value(r->gameObject().layer());
        for (size_t s = 0; s < mesh->submeshCount(); ++s) {
            h.value(r->materialFor(s).get());
            members_.push_back({r, s});
        }
        r->batched_ = true;
    }

    auto hit = cache_.find(h.h);
    if (hit != cache_.end()) {
        hit->second.lastUse = loads_;
        // Ranges number members from the start of the group, so a cached batch fits wherever the
        // group now begins: range member 3 with firstMember 40 means members_[43].
        for (const auto& d : hit->second.batches) batches_.push_back({d, {}, firstMember, true});
        ++stats_.cacheHits;
        return;
    }
    ++stats_.cacheMisses;

    using Key = std::tuple<const Material*, bool, bool, int, int, int, int>;
    struct Group {
        MeshData data;
        std::shared_ptr<StaticBatchData> out;
    };
    std::map<Key, Group> groups;
    std::map<std::tuple<const Material*, bool, bool, int, int, int>, int> chunkOf;
    std::vector<int32_t> remap;

    for (uint32_t mi = firstMember; mi < members_.size(); ++mi) {
        MeshRenderer* r = members_[mi].renderer.get();
        size_t s = members_[mi].submesh;
        const MeshData& src = r->mesh->data();
        SubMesh sub = src.submesh(s);
        if (sub.count == 0) continue;
        const auto& mat = r->materialFor(s);
        // The centre decides the cell for the whole renderer, even if it reaches into the next
        // one. With cellSize 64, x from -32 up to 32 is cell 0, and x = 40 gives floor(0.625 +
        // 0.5) = 1.
        Vec3 c = r->worldBounds().center();
        // Cells are centred on the origin, where scenes usually put their middle.
        int cx = int(std::floor(c.x / cellSize + 0.5f)), cz = int(std::floor(c.z / cellSize + 0.5f));
        auto baseKey = std::make_tuple(mat.get(), r->castShadows, r->receiveShadows, r->gameObject().layer(), cx, cz);
        int& chunk = chunkOf[baseKey];
        Key key{mat.get(), r->castShadows, r->receiveShadows, r->gameObject().layer(), cx, cz, chunk};
        if (groups[key].data.positions.size() + src.positions.size() > kMaxBatchVertices) {
            ++chunk;
            key = Key{mat.get(), r->castShadows, r->receiveShadows, r->gameObject().layer(), cx, cz, chunk};
        }
        Group& g = groups[key];
        if (!g.out) {
            g.out = std::make_shared<StaticBatchData>();
            // Sharing ownership keeps the material alive while the batch is cached, so its
            // address, which is part of the hash, cannot pass to another material.
            g.out->material = mat;
            g.out->castShadows = r->castShadows;
            g.out->receiveShadows = r->receiveShadows;
            g.out->layer = r->gameObject().layer();
        }
        MeshData& d = g.data;
        const Mat4& m = r->transform().localToWorld();
        Mat4 inv = m.inverse();
        float det = m.m[0][0] * (m.m[1][1] * m.m[2][2] - m.m[2][1] * m.m[1][2]) -
                    m.m[1][0] * (m.m[0][1] * m.m[2][2] - m.m[2][1] * m.m[0][2]) +
                    m.m[2][0] * (m.m[0][1] * m.m[1][2] - m.m[1][1] * m.m[0][2]);
        // Maps source vertices to batch vertices, -1 meaning not copied yet. With 100 vertices in
        // the batch, indices 5, 7, 5 append two vertices and become 100, 101, 100.
        remap.assign(src.positions.size(), -1);
        uint32_t start = uint32_t(d.indices.size());
        for (uint32_t k = sub.start; k < sub.start + sub.count; ++k) {
            uint32_t v = src.indices[k];
            if (remap[v] < 0) {
                remap[v] = int32_t(d.positions.size());
                d.positions.push_back(m.transformPoint(src.positions[v]));
                // Missing normals, uvs and colours get defaults, because one index addresses all
                // four arrays and they must stay equally long.
                Vec3 n = v < src.normals.size() ? src.normals[v] : Vec3::up();
                // The inverse keeps normals perpendicular under uneven scale: doubling x halves
                // the normal's x. It also changes their length, hence the normalizing.
                d.normals.push_back(Vec3{inv.m[0][0] * n.x + inv.m[0][1] * n.y + inv.m[0][2] * n.z,
                                         inv.m[1][0] * n.x + inv.m[1][1] * n.y + inv.m[1][2] * n.z,
                                         inv.m[2][0] * n.x + inv.m[2][1] * n.y + inv.m[2][2] * n.z}
                                        .normalized());
                d.uvs.push_back(v < src.uvs.size() ? src.uvs[v] : Vec2{});
                d.colors.push_back(v < src.colors.size() ? src.colors[v] : Color::white());
            }
            d.indices.push_back(uint32_t(remap[v]));
        }
        if (det < 0) // a mirrored object turns its triangles around; keep their fronts
            for (size_t k = start; k + 2 < d.indices.size(); k += 3) std::swap(d.indices[k + 1], d.indices[k + 2]);
        g.out->ranges.push_back({mi - firstMember, start, uint32_t(d.indices.size()) - start});
    }

    CacheEntry entry;
    entry.lastUse = loads_;
    size_t n = 0;
    for (auto& [key, g] : groups) {
        // The bounds must be read before the next line moves the vertex data away.
        g.out->bounds = g.data.bounds();
        g.out->mesh = Mesh::create("static batch " + std::to_string(n++), std::move(g.data));
        entry.batches.push_back(g.out);
        batches_.push_back({g.out, {}, firstMember, true});
    }
    cache_[h.h] = std::move(entry);
}

void StaticBatcher::refresh()
{
    if (!changed_) return;
    changed_ = false;
    for (StaticBatch& b : batches_) {
        b.drawRanges.clear();
        for (const StaticBatchData::Range& r : b.data->ranges) {
            MeshRenderer* m = members_[b.memberBase + r.member].renderer.get();
            if (!m || !m->isActiveAndEnabled()) continue;
            // Ranges (0, 36), (36, 24) and (60, 30) join into one draw of 90 indices; with the
            // middle member hidden, two remain, (0, 36) and (60, 30).
            if (!b.drawRanges.empty() && b.drawRanges.back().start + b.drawRanges.back().count == r.start)
                b.drawRanges.back().count += r.count;
            else
                b.drawRanges.push_back({r.start, r.count});
        }
        b.anyShown = !b.drawRanges.empty();
    }
}

} // namespace mf
