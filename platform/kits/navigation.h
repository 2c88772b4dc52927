#pragma once
// Walkable space for the enemies: a navigation mesh made with Recast from the static colliders of the city and
// queried with Detour (paths, nearest points, random points around a spot).
//
// A mesh is made once per run and cached by the static geometry: a NavMeshSurface names a key (the district prefab,
// "prefabs/city/district.json") and the world's root, and every later load of the scene with the same key and the
// same geometry gets the mesh already made. Making it reads every solid, enabled collider below the root that has
// no rigid body (buildings, streets, props; triggers and moving things do not count), then takes, in this order,
// a baked file named by the surface (an asset) whose fingerprint matches, the copy kept in the data folder by an
// earlier run, or a new build (which is then kept in the data folder). The full district builds in about a second.
//
//     NavMeshSurface* s = NavMeshSurface::current();
//     std::vector<Vec3> corners;
//     if (s && s->navMesh() && s->navMesh()->findPath(from, to, corners)) ...

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace mf {

class GameObject;

/// How the walkable space is found: voxel sizes and the agent that walks it (metres and degrees).
struct NavMeshBuildSettings {
    using IsRecord = void;
    float cellSize = 0.6f;
    float cellHeight = 0.2f;
    float agentHeight = 1.8f;
    float agentRadius = 0.4f;
    /// Highest step the agent climbs.
    float agentMaxClimb = 0.6f;
    float agentMaxSlope = 45;
    /// Cells per tile side; the mesh is built tile by tile so big districts stay small in memory.
    int tileSize = 96;
    /// Islands smaller than this (in cells, squared side) are dropped; smaller regions merge when they can.
    int regionMinSize = 8;
    int regionMergeSize = 20;
    float edgeMaxLength = 12;
    float edgeMaxError = 1.3f;
    /// Height samples of the detail mesh, in cells (at least 1).
    float detailSampleDistance = 6;
    float detailSampleMaxError = 1;
    bool operator==(const NavMeshBuildSettings&) const = default;
};

/// Triangles to build a mesh from, in world space.
class NavGeometry {
public:
    /// A box of `size` around `center` in the local space of `toWorld`.
    void addBox(const Mat4& toWorld, Vec3 center, Vec3 size);
    /// Triangles in the local space of `toWorld` (three indices each).
    void addTriangles(const Mat4& toWorld, const std::vector<Vec3>& vertices, const std::vector<int>& triangles);
    /// Every solid static collider below `root` (active ones; triggers and colliders of bodies are left out).
    void addStaticColliders(const GameObject& root);

    const std::vector<float>& vertices() const { return verts_; }
    const std::vector<int>& triangles() const { return tris_; }
    size_t triangleCount() const { return tris_.size() / 3; }
    Vec3 boundsMin() const { return min_; }
    Vec3 boundsMax() const { return max_; }
    bool empty() const { return tris_.empty(); }
    /// A hash of every vertex and triangle: equal geometry gives an equal value.
    uint64_t fingerprint() const;

private:
    void addVertex(Vec3 v);
    std::vector<float> verts_;
    std::vector<int> tris_;
    Vec3 min_{1e30f, 1e30f, 1e30f};
    Vec3 max_{-1e30f, -1e30f, -1e30f};
};

/// A built navigation mesh with its query object. Main thread only.
class NavMesh {
public:
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    /// Builds the mesh of `geometry`, optionally limited to the box [limitMin, limitMax]; null with a message when
    /// nothing walkable is found or Recast fails.
    static std::shared_ptr<NavMesh> build(const NavGeometry& geometry, const NavMeshBuildSettings& settings,
                                          std::string& err, const Vec3* limitMin = nullptr,
                                          const Vec3* limitMax = nullptr);

    /// The corners of the shortest walkable path from `start` to `end` (both taken to the nearest walkable
    /// point), the end corner last. False when either point is off the mesh or nothing connects them; a
    /// partial path (to the walkable point nearest to `end`) counts as a path.
    bool findPath(Vec3 start, Vec3 end, std::vector<Vec3>& corners) const;
    /// The walkable point nearest to `p` within `searchExtents` (half sizes of a box around it).
    bool nearestPoint(Vec3 p, Vec3& out, Vec3 searchExtents = {2, 4, 2}) const;
    /// A random walkable point connected to `center` within about `radius` of it; `random01` gives values in [0,1).
    bool randomPointAround(Vec3 center, float radius, Vec3& out, float (*random01)()) const;

    /// The mesh as bytes, stamped with the fingerprint of the geometry and settings it was built from.
    std::string serialize(uint64_t fingerprint) const;
    /// A mesh from serialize()'s bytes; null with a message when they are broken or were made from other geometry
    /// (a fingerprint other than `expected`).
    static std::shared_ptr<NavMesh> deserialize(const std::string& bytes, uint64_t expected, std::string& err);

    int tileCount() const { return tiles_; }
    int polygonCount() const { return polys_; }
    size_t sourceTriangles() const { return sourceTriangles_; }
    /// Seconds the build took.
    double buildSeconds() const { return buildSeconds_; }
    Vec3 boundsMin() const { return min_; }
    Vec3 boundsMax() const { return max_; }

private:
    NavMesh() = default;
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    std::unique_ptr<dtQueryFilter> filter_;
    int tiles_ = 0;
    int polys_ = 0;
    size_t sourceTriangles_ = 0;
    double buildSeconds_ = 0;
    Vec3 min_{}, max_{};
};

/// Meshes built this run, by key and geometry: a scene reload finds its mesh here instead of building again.
class NavMeshCache {
public:
    static std::shared_ptr<NavMesh> find(const std::string& key, uint64_t fingerprint);
    static void store(const std::string& key, uint64_t fingerprint, std::shared_ptr<NavMesh> mesh);
    /// Number of meshes built (not found in a file) since start (tests and the benchmark read it).
    static int builds();
    static void clear();
};

/// Names the static world the enemies walk on (the district: its own object, or `geometry`) and holds its
/// navigation mesh.
class NavMeshSurface : public Component {
public:
    /// Names the geometry for the cache; the district prefab's name. Empty: the object's path in its scene.
    std::string key;
    /// The root of the static world to walk on; null: this object. Read once it is active.
    Ref<GameObject> geometry;
    NavMeshBuildSettings settings;
    /// A baked mesh (an asset, "navigation/district.navmesh": a copy of the data folder's file); used while it
    /// matches the geometry, else ignored with a log line.
    std::string baked;
    /// Optional limit of the walkable area (a box around the world root's position); a zero size means everything.
    Vec3 limitCenter{};
    Vec3 limitSize{};

    /// The mesh of this surface, built (or found in the cache) on first use; null when nothing is walkable.
    std::shared_ptr<NavMesh> navMesh();
    /// Drops this surface's mesh so the next use reads the geometry again (tools, tests).
    void rebuild();
    /// Polygons of the mesh built so far (0 without one); for scripts and the scene dump.
    int builtPolygons() const { return mesh_ ? mesh_->polygonCount() : 0; }

    /// The surface enemies use: the one enabled last, or null.
    static NavMeshSurface* current();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    std::shared_ptr<NavMesh> mesh_;
    bool tried_ = false;
    static inline Ref<NavMeshSurface> current_;
};

} // namespace mf
