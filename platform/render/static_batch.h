#pragma once
// Static batching: the meshes of objects under a StaticBatchRoot (and renderers flagged isStatic) are merged at
// scene load into a few large vertex buffers per material and map cell, so a city block costs a handful of draws
// instead of one per lamp post. The merged meshes are cached by their content, so reloading the same scene reuses
// them. Batched objects must not move; hiding one (component or object switched off) still hides it.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace mf {

class Scene;
class MeshRenderer;

/// Marks the root of a static part of the scene (buildings, streets, props that never move).
class StaticBatchRoot : public Component {
public:
    /// Size of the square cells (metres, on X and Z) that split the batches so culling still works.
    float cellSize = 64;
};

/// One merged mesh drawn with one material; cached across loads.
struct StaticBatchData {
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    bool castShadows = true;
    bool receiveShadows = true;
    int layer = 0;
    Bounds bounds;
    /// Per member: which entry of the ordered member list and its index range in the mesh.
    struct Range {
        uint32_t member;
        uint32_t start;
        uint32_t count;
    };
    std::vector<Range> ranges;
};

/// A batch in the loaded scene: the cached data plus which members are shown.
struct StaticBatch {
    std::shared_ptr<const StaticBatchData> data;
    /// The index ranges to draw now (neighbouring shown members merged).
    std::vector<SubMesh> drawRanges;
    /// Where this batch's members start in the batcher's member list.
    uint32_t memberBase = 0;
    bool anyShown = true;
};

class StaticBatcher {
public:
    struct Stats {
        size_t batches = 0;
        size_t members = 0;
        size_t cacheHits = 0;
        size_t cacheMisses = 0;
    };

    /// Builds the batches of `scene` (dropping earlier ones).
    void build(Scene& scene);
    /// Drops the scene's batches (the cache stays).
    void clear();
    /// Refreshes the shown ranges when a member was switched on or off since the last call.
    void refresh();
    const std::vector<StaticBatch>& batches() const { return batches_; }
    const Stats& stats() const { return stats_; }
    /// Empties the cache of merged meshes.
    void clearCache() { cache_.clear(); }

    /// A batched renderer was switched on or off.
    static void memberChanged() { changed_ = true; }

private:
    struct Member {
        Ref<MeshRenderer> renderer;
        size_t submesh;
    };
    struct CacheEntry {
        std::vector<std::shared_ptr<const StaticBatchData>> batches;
        uint64_t lastUse = 0;
    };
    void buildGroup(const std::vector<MeshRenderer*>& renderers, float cellSize, uint64_t salt);

    std::vector<StaticBatch> batches_;
    std::vector<Member> members_;
    std::unordered_map<uint64_t, CacheEntry> cache_;
    uint64_t loads_ = 0;
    Stats stats_;
    static inline bool changed_ = false;
};

} // namespace mf
