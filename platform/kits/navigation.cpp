/*
 * Turns a scene's static colliders into a Detour navigation mesh and answers nearest-point, path
 * and random-point queries on it. NavMeshSurface::navMesh() drives the work: NavGeometry gathers
 * world-space triangles and hashes them, and that fingerprint, with the settings and limit mixed
 * in, decides whether a mesh from the memory cache, the baked asset or the data folder still fits.
 * When none does, NavMesh::build() runs Recast tile by tile, and the result goes into the cache
 * and, where there is a data folder, into a file. Queries first snap their points to a nearby
 * polygon and fail when there is none.
 */
#include "platform/kits/navigation.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/core/assets.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/physics/collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/services/data_folder.h"

namespace mf {

// ---------------------------------------------------------------------------------------------------------
// Geometry

void NavGeometry::addVertex(Vec3 v)
{
    // Vertices are flat x, y, z triples, the layout Recast reads, so a vertex's number is its
    // offset divided by 3. The bounds grow with them and later become the extent of the tile grid.
    verts_.push_back(v.x);
    verts_.push_back(v.y);
    verts_.push_back(v.z);
    min_ = {std::min(min_.x, v.x), std::min(min_.y, v.y), std::min(min_.z, v.z)};
    max_ = {std::max(max_.x, v.x), std::max(max_.y, v.y), std::max(max_.z, v.z)};
}

void NavGeometry::addBox(const Mat4& toWorld, Vec3 center, Vec3 size)
{
    int base = int(verts_.size() / 3);
    Vec3 h = size * 0.5f;
    // The bits of i pick the corner's side: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5
    // (binary 101) is +x, -y, +z. The face table counts on this numbering.
    for (int i = 0; i < 8; ++i) {
        Vec3 c{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
        addVertex(toWorld.transformPoint(center + c));
    }
    // Two triangles per face; winding does not matter (walkability is read from the normal's slope alone).
    static const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (auto& f : faces) {
        // The quad is split along the diagonal from its first to its third corner: {0, 1, 3, 2}
        // becomes 0, 1, 3 and 0, 3, 2.
        int q[3] = {f[0], f[1], f[2]};
        int r[3] = {f[0], f[2], f[3]};
        for (int k : q) tris_.push_back(base + k);
        for (int k : r) tris_.push_back(base + k);
    }
}

void NavGeometry::addTriangles(const Mat4& toWorld, const std::vector<Vec3>& vertices,
                               const std::vector<int>& triangles)
{
    // Taken before the vertices are added, so the mesh's own indices can be shifted behind what is
    // already there: with 8 vertices present, triangle 0, 1, 2 is stored as 8, 9, 10.
    int base = int(verts_.size() / 3);
    for (Vec3 v : vertices) addVertex(toWorld.transformPoint(v));
    int n = int(vertices.size());
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue; // checked on load; stay safe anyway
        tris_.push_back(base + a);
        tris_.push_back(base + b);
        tris_.push_back(base + c);
    }
}

// Adds the solid, enabled colliders at and below root in world space. Boxes and meshes go in
// exactly; other shapes go in as their world bounds. The colliders' order decides the vertex
// order, and so the fingerprint too.
void NavGeometry::addStaticColliders(const GameObject& root)
{
    std::vector<Collider*> colliders;
    root.getComponentsInChildren(colliders);
    for (Collider* c : colliders) {
        if (!c->enabled() || c->isTrigger()) continue;
        if (c->gameObject().getComponentInParent<RigidBody>()) continue; // moves: not part of the static world
        const Mat4& m = c->transform().localToWorld();
        if (auto* box = dynamic_cast<BoxCollider*>(c)) {
            addBox(m, box->center(), box->size());
        } else if (auto* mesh = dynamic_cast<MeshCollider*>(c)) {
            if (const auto& asset = mesh->mesh()) {
                addTriangles(m, asset->vertices(), asset->triangles());
                // The box's own pose is applied first, then the collider's. The matrix already
                // carries the centre, so addBox() gets a zero centre; passing b.center again would
                // shift the box twice.
                for (const ColliderBox& b : asset->boxes())
                    addBox(m * Mat4::trs(b.center, b.rotation, {1, 1, 1}), {}, b.size);
            }
            // Geometry held by the collider itself is added as well as the asset's, not instead of
            // it.
            addTriangles(m, mesh->vertices(), mesh->triangles());
            for (const ColliderBox& b : mesh->boxes())
                addBox(m * Mat4::trs(b.center, b.rotation, {1, 1, 1}), {}, b.size);
        } else {
            // Balls and capsules (posts, trees) block as their boxes.
            Aabb b = c->bounds();
            // The bounds are already in world space, hence the identity matrix.
            addBox(Mat4::identity(), b.center(), b.size());
        }
    }
}

// Hashes the raw bytes of the vertices, then of the triangles, one byte at a time with xor and
// multiply. A moved vertex or a changed order of colliders gives another value, which makes stored
// meshes count as stale.
uint64_t NavGeometry::fingerprint() const
{
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    mix(verts_.data(), verts_.size() * sizeof(float));
    mix(tris_.data(), tris_.size() * sizeof(int));
    return h;
}

// ---------------------------------------------------------------------------------------------------------
// Building

namespace {

/// Recast's context with its logging sent to ours (errors only: the build's progress lines are noise).
class NavBuildContext : public rcContext {
public:
    NavBuildContext() : rcContext(true) { enableTimer(false); }

protected:
    void doLog(const rcLogCategory category, const char* msg, const int) override
    {
        if (category == RC_LOG_ERROR) logWarning("Navigation: Recast: ", msg);
    }
};

// Holds Recast's intermediate results for one tile. buildTile() returns from many places, and the
// destructor frees whatever had been allocated by then; the rcFree functions accept null for the
// steps not reached.
struct TileBuild {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    ~TileBuild()
    {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

// Rounds up to a power of two by copying the top bit into the bits below it: 100 becomes 99, then
// 127, then 128. The decrement first keeps exact powers as they are (64 gives 64).
unsigned nextPow2(unsigned v)
{
    v--;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return v + 1;
}

// Rounds down for other values, so it is exact here because build() passes it a power of two: 128
// gives 7.
unsigned ilog2(unsigned v)
{
    unsigned r = 0;
    while (v > 1) v >>= 1, ++r;
    return r;
}

/// Builds one tile's data from the triangles `tris` (triangle numbers) that overlap it. True with null data when
/// the tile holds nothing walkable; false when Recast fails.
bool buildTile(NavBuildContext& ctx, const rcConfig& base, int tx, int ty, const NavGeometry& g,
               const std::vector<int>& tris, const std::vector<unsigned char>& areas, unsigned char*& data, int& size)
{
    data = nullptr;
    size = 0;
    rcConfig cfg = base;
    const float tileWorld = float(cfg.tileSize) * cfg.cs;
    const float border = float(cfg.borderSize) * cfg.cs;
    // The tile's box is widened by the border on its four sides, so erosion and region building
    // see the neighbours' geometry and the edges of adjoining tiles match. Height is left as the
    // whole world's range.
    cfg.bmin[0] = base.bmin[0] + float(tx) * tileWorld - border;
    cfg.bmin[2] = base.bmin[2] + float(ty) * tileWorld - border;
    cfg.bmax[0] = base.bmin[0] + float(tx + 1) * tileWorld + border;
    cfg.bmax[2] = base.bmin[2] + float(ty + 1) * tileWorld + border;

    std::vector<int> idx;
    std::vector<unsigned char> tileAreas;
    idx.reserve(tris.size() * 3);
    tileAreas.reserve(tris.size());
    const std::vector<int>& all = g.triangles();
    // Only the index triples are copied. They still number vertices in the whole geometry, which
    // is why the rasteriser below gets the full vertex array.
    for (int t : tris) {
        idx.insert(idx.end(), all.begin() + t * 3, all.begin() + t * 3 + 3);
        tileAreas.push_back(areas[size_t(t)]);
    }

    TileBuild b;
    b.solid = rcAllocHeightfield();
    if (!b.solid || !rcCreateHeightfield(&ctx, *b.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return false;
    if (!rcRasterizeTriangles(&ctx, g.vertices().data(), int(g.vertices().size() / 3), idx.data(), tileAreas.data(),
                              int(tileAreas.size()), *b.solid, cfg.walkableClimb))
        return false;
    // The order matters: this first filter makes low obstacles such as kerbs walkable when they
    // are within climbing height of the walkable span below. The two after it only take
    // walkability away, at ledges and under low ceilings, so they have the last word.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *b.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *b.solid);

    b.chf = rcAllocCompactHeightfield();
    if (!b.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid, *b.chf))
        return false;
    // The compact field holds what the later steps need, so the larger one goes early. Clearing
    // the pointer keeps the destructor from freeing it a second time.
    rcFreeHeightField(b.solid);
    b.solid = nullptr;
    // An empty tile is a success with null data; build() skips it rather than giving up on the
    // whole mesh.
    if (b.chf->spanCount == 0) return true;
    // Pulls the walkable area back from walls and edges by the agent's radius. Queries can then
    // treat the agent as a point without its body entering a wall.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *b.chf)) return false;
    if (!rcBuildLayerRegions(&ctx, *b.chf, cfg.borderSize, cfg.minRegionArea)) return false;

    b.cset = rcAllocContourSet();
    if (!b.cset || !rcBuildContours(&ctx, *b.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *b.cset)) return false;
    if (b.cset->nconts == 0) return true;
    b.pmesh = rcAllocPolyMesh();
    if (!b.pmesh || !rcBuildPolyMesh(&ctx, *b.cset, cfg.maxVertsPerPoly, *b.pmesh)) return false;
    b.dmesh = rcAllocPolyMeshDetail();
    if (!b.dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *b.pmesh, *b.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *b.dmesh))
        return false;
    if (b.pmesh->npolys == 0) return true;
    // Detour refuses to pack a tile with this many vertices, since its vertex numbers have 16
    // bits. Returning true here loses this one tile; false would end the whole build.
    if (b.pmesh->nverts >= 0xffff) {
        logWarning("Navigation: tile ", tx, ",", ty, " has too many vertices; it is left out");
        return true;
    }
    // Flag 1 is what the query filter includes, in build() and in deserialize() alike. A polygon
    // left at 0 is in the mesh but queries do not see it.
    for (int i = 0; i < b.pmesh->npolys; ++i) b.pmesh->flags[i] = b.pmesh->areas[i] == RC_WALKABLE_AREA ? 1 : 0;

    dtNavMeshCreateParams p;
    std::memset(&p, 0, sizeof(p));
    p.verts = b.pmesh->verts;
    p.vertCount = b.pmesh->nverts;
    p.polys = b.pmesh->polys;
    p.polyAreas = b.pmesh->areas;
    p.polyFlags = b.pmesh->flags;
    p.polyCount = b.pmesh->npolys;
    p.nvp = b.pmesh->nvp;
    p.detailMeshes = b.dmesh->meshes;
    p.detailVerts = b.dmesh->verts;
    p.detailVertsCount = b.dmesh->nverts;
    p.detailTris = b.dmesh->tris;
    p.detailTriCount = b.dmesh->ntris;
    // Detour wants metres, so the cell counts are turned back: 8 cells of 0.25 give 2.0, the
    // rounded height and not the one in the settings.
    p.walkableHeight = float(cfg.walkableHeight) * cfg.ch;
    p.walkableRadius = float(cfg.walkableRadius) * cfg.cs;
    p.walkableClimb = float(cfg.walkableClimb) * cfg.ch;
    p.tileX = tx;
    p.tileY = ty;
    p.tileLayer = 0;
    rcVcopy(p.bmin, b.pmesh->bmin);
    rcVcopy(p.bmax, b.pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    // On success the buffer comes from Detour's allocator and belongs to the caller, until
    // addTile() takes it over.
    if (!dtCreateNavMeshData(&p, &data, &size)) {
        data = nullptr;
        size = 0;
        return false;
    }
    return true;
}

} // namespace

NavMesh::~NavMesh()
{
    // The query holds a pointer to the mesh, so it goes first.
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

// Builds a mesh from g, optionally cut to a limit box that counts only when both corners are
// given. Steps: check the settings, size the tile grid, sort the triangles into tiles, run
// buildTile() on each non-empty tile and add its data, then set up the query and its filter.
// Returns null with a reason in err when a step fails or nothing walkable comes out.
std::shared_ptr<NavMesh> NavMesh::build(const NavGeometry& g, const NavMeshBuildSettings& s, std::string& err,
                                        const Vec3* limitMin, const Vec3* limitMax)
{
    auto started = std::chrono::steady_clock::now();
    if (g.empty()) {
        err = "no static geometry to walk on";
        return nullptr;
    }
    // The comparisons are written as negations so that a NaN setting is refused too.
    if (!(s.cellSize > 0.01f) || !(s.cellHeight > 0.01f) || s.tileSize < 8 || !(s.agentHeight > 0) ||
        !(s.agentRadius >= 0)) {
        err = "navigation settings out of range (cell sizes above 0.01, tile size at least 8, agent height above 0)";
        return nullptr;
    }

    Vec3 lo = g.boundsMin(), hi = g.boundsMax();
    if (limitMin && limitMax) {
        lo = {std::max(lo.x, limitMin->x), std::max(lo.y, limitMin->y), std::max(lo.z, limitMin->z)};
        hi = {std::min(hi.x, limitMax->x), std::min(hi.y, limitMax->y), std::min(hi.z, limitMax->z)};
        if (lo.x >= hi.x || lo.y >= hi.y || lo.z >= hi.z) {
            err = "the walkable limit does not overlap the geometry";
            return nullptr;
        }
    }

    rcConfig cfg;
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Rounding leans towards caution: height and radius go up, climb goes down. With cells 0.25
    // high, an agent of 1.8 needs 8 cells (2.0) of headroom, and a climb of 0.4 becomes 1 cell
    // (0.25).
    cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = int(s.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = s.edgeMaxError;
    cfg.minRegionArea = s.regionMinSize * s.regionMinSize;
    cfg.mergeRegionArea = s.regionMergeSize * s.regionMergeSize;
    cfg.maxVertsPerPoly = 6;
    cfg.tileSize = s.tileSize;
    // Must cover the erosion radius, or the cut made by erosion at the tile's rim would reach into
    // the tile itself; the 3 extra cells are margin. A radius of 2 cells gives a border of 5 and,
    // with 64-cell tiles, a field 74 cells wide.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    // Recast's detail pass needs some sampling (no sampling at all crashes this version of it).
    cfg.detailSampleDist = cfg.cs * std::max(1.0f, s.detailSampleDistance);
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    cfg.bmin[0] = lo.x, cfg.bmin[1] = lo.y, cfg.bmin[2] = lo.z;
    // The extra metre gives the volume some height even when the geometry is a single flat plane.
    cfg.bmax[0] = hi.x, cfg.bmax[1] = hi.y + 1.0f, cfg.bmax[2] = hi.z;

    int gw = 0, gh = 0;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &gw, &gh);
    // Rounds up so that a partly filled last tile is kept: 130 cells in tiles of 64 make 3 tiles.
    const int tw = (gw + cfg.tileSize - 1) / cfg.tileSize;
    const int th = (gh + cfg.tileSize - 1) / cfg.tileSize;
    unsigned tileBits = ilog2(nextPow2(unsigned(tw * th)));
    if (tileBits > 14) {
        err = "the walkable area is too large for the cell and tile size (" + std::to_string(tw * th) + " tiles)";
        return nullptr;
    }
    // Detour's 32-bit polygon reference is shared by a tile number, a polygon number and a salt of
    // at least 10 bits, which leaves 22 for the first two. 100 tiles take 7 bits, leaving 15, or
    // 32768 polygons per tile; the limit of 14 tile bits above still leaves 8, or 256 polygons.
    unsigned polyBits = 22 - tileBits;

    dtNavMeshParams params;
    // The same origin and tile width as buildTile() uses, so a tile's data lies where its x and y
    // numbers say.
    rcVcopy(params.orig, cfg.bmin);
    params.tileWidth = float(cfg.tileSize) * cfg.cs;
    params.tileHeight = float(cfg.tileSize) * cfg.cs;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << polyBits;

    std::shared_ptr<NavMesh> nm(new NavMesh());
    nm->mesh_ = dtAllocNavMesh();
    nm->query_ = dtAllocNavMeshQuery();
    if (!nm->mesh_ || !nm->query_ || dtStatusFailed(nm->mesh_->init(&params))) {
        err = "Detour could not make the mesh";
        return nullptr;
    }

    // Walkable by slope alone, whichever way a triangle winds: a closed solid's top face decides its spans.
    const auto& v = g.vertices();
    const auto& t = g.triangles();
    const size_t nt = t.size() / 3;
    // The height component of a unit normal is the cosine of the slope. With a limit of 45 degrees
    // the threshold is about 0.707; a 30 degree ramp has 0.866 and is walkable.
    const float walkableY = std::cos(s.agentMaxSlope * kDeg2Rad);
    std::vector<unsigned char> areas(nt, RC_NULL_AREA);
    // Triangles into the tiles they overlap.
    std::vector<std::vector<int>> buckets(size_t(tw) * size_t(th));
    const float tileWorld = params.tileWidth;
    const float border = float(cfg.borderSize) * cfg.cs;
    for (size_t i = 0; i < nt; ++i) {
        const float* a = &v[size_t(t[i * 3]) * 3];
        const float* b = &v[size_t(t[i * 3 + 1]) * 3];
        const float* c = &v[size_t(t[i * 3 + 2]) * 3];
        Vec3 e0{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        Vec3 e1{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        Vec3 n = cross(e0, e1);
        float len = n.length();
        if (len < 1e-12f) continue; // degenerate
        if (std::fabs(n.y / len) >= walkableY) areas[i] = RC_WALKABLE_AREA;
        // Widened by the border, because a tile also rasterises what lies in its border strip.
        // With tiles 19.2 wide and a border of 1.5, a triangle from x 18 to 19 covers 16.5 to 20.5
        // and goes into tiles 0 and 1.
        float minX = std::min({a[0], b[0], c[0]}) - border, maxX = std::max({a[0], b[0], c[0]}) + border;
        float minZ = std::min({a[2], b[2], c[2]}) - border, maxZ = std::max({a[2], b[2], c[2]}) + border;
        // Clamping to the grid also drops triangles wholly outside a limit: past the last tile x0
        // ends up above x1, before the first tile x1 is negative, and the loop does not run.
        int x0 = std::max(0, int(std::floor((minX - cfg.bmin[0]) / tileWorld)));
        int x1 = std::min(tw - 1, int(std::floor((maxX - cfg.bmin[0]) / tileWorld)));
        int z0 = std::max(0, int(std::floor((minZ - cfg.bmin[2]) / tileWorld)));
        int z1 = std::min(th - 1, int(std::floor((maxZ - cfg.bmin[2]) / tileWorld)));
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) buckets[size_t(z) * size_t(tw) + size_t(x)].push_back(int(i));
    }

    NavBuildContext ctx;
    for (int ty = 0; ty < th; ++ty)
        for (int tx = 0; tx < tw; ++tx) {
            const auto& bucket = buckets[size_t(ty) * size_t(tw) + size_t(tx)];
            if (bucket.empty()) continue;
            unsigned char* data = nullptr;
            int size = 0;
            if (!buildTile(ctx, cfg, tx, ty, g, bucket, areas, data, size)) {
                err = "Recast failed on tile " + std::to_string(tx) + "," + std::to_string(ty);
                return nullptr;
            }
            if (!data) continue;
            // With this flag the mesh owns the data and frees it, but only once addTile() has
            // succeeded. After a failure it is still ours to free, and the tile is left out.
            if (dtStatusFailed(nm->mesh_->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
                dtFree(data);
                continue;
            }
            ++nm->tiles_;
        }
    if (nm->tiles_ == 0) {
        err = "nothing walkable in the geometry";
        return nullptr;
    }
    // The second number bounds the nodes a path search may use. A search that runs out ends with a
    // partial path, which findPath() copes with.
    if (dtStatusFailed(nm->query_->init(nm->mesh_, 2048))) {
        err = "Detour could not make the query";
        return nullptr;
    }
    // The public getTile() of Detour is the const one, hence the const pointer. Unused slots have
    // no header and are not counted.
    const dtNavMesh* cm = nm->mesh_;
    for (int i = 0; i < cm->getMaxTiles(); ++i)
        if (const dtMeshTile* tile = cm->getTile(i); tile && tile->header) nm->polys_ += tile->header->polyCount;
    nm->filter_ = std::make_unique<dtQueryFilter>();
    nm->filter_->setIncludeFlags(1);
    nm->filter_->setExcludeFlags(0);
    nm->sourceTriangles_ = nt;
    nm->min_ = lo;
    nm->max_ = hi;
    nm->buildSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return nm;
}

// ---------------------------------------------------------------------------------------------------------
// Queries

bool NavMesh::nearestPoint(Vec3 p, Vec3& out, Vec3 searchExtents) const
{
    dtPolyRef ref = 0;
    float pt[3];
    // Detour reports success with a zero reference when no polygon lies within the search box, so
    // both are checked.
    if (dtStatusFailed(query_->findNearestPoly(&p.x, &searchExtents.x, filter_.get(), &ref, pt)) || !ref) return false;
    out = {pt[0], pt[1], pt[2]};
    return true;
}

// Snaps both ends to polygons within 2 m sideways and 4 m up or down, finds the chain of polygons
// between them, then pulls it tight into corners. True means there is at least one corner to walk
// to, not that the last one is the requested end.
bool NavMesh::findPath(Vec3 start, Vec3 end, std::vector<Vec3>& corners) const
{
    corners.clear();
    constexpr int kMaxPolys = 256;
    constexpr int kMaxCorners = 32;
    const float ext[3] = {2, 4, 2};
    dtPolyRef s = 0, e = 0;
    float sp[3], ep[3];
    if (dtStatusFailed(query_->findNearestPoly(&start.x, ext, filter_.get(), &s, sp)) || !s) return false;
    if (dtStatusFailed(query_->findNearestPoly(&end.x, ext, filter_.get(), &e, ep)) || !e) return false;
    dtPolyRef path[kMaxPolys];
    int n = 0;
    if (dtStatusFailed(query_->findPath(s, e, sp, ep, filter_.get(), path, &n, kMaxPolys)) || n == 0) return false;
    float target[3] = {ep[0], ep[1], ep[2]};
    // The chain stops short when the end cannot be reached, or when it needs more than kMaxPolys
    // polygons or too many search nodes. The path then leads to the point of its last polygon
    // nearest to the end.
    if (path[n - 1] != e) query_->closestPointOnPoly(path[n - 1], ep, target, nullptr);
    float pts[kMaxCorners * 3];
    unsigned char flags[kMaxCorners];
    dtPolyRef refs[kMaxCorners];
    int count = 0;
    // A path with more corners than the buffer holds comes back as its first 32, which makes 31
    // once the start is left out.
    if (dtStatusFailed(query_->findStraightPath(sp, target, path, n, pts, flags, refs, &count, kMaxCorners)))
        return false;
    // The first corner is the start itself.
    for (int i = 1; i < count; ++i) corners.push_back({pts[i * 3], pts[i * 3 + 1], pts[i * 3 + 2]});
    // Start and end in the same place leave nothing after the start, so the target itself becomes
    // the one corner.
    if (corners.empty()) corners.push_back({target[0], target[1], target[2]});
    return true;
}

bool NavMesh::randomPointAround(Vec3 center, float radius, Vec3& out, float (*random01)()) const
{
    const float ext[3] = {2, 4, 2};
    dtPolyRef s = 0;
    float sp[3];
    if (dtStatusFailed(query_->findNearestPoly(&center.x, ext, filter_.get(), &s, sp)) || !s) return false;
    // A walk on the surface from the centre towards a random point of the disc: where it ends is reachable and
    // within the radius (walls stop it; Detour's own random point may lie anywhere on a big street polygon).
    float angle = random01() * 2 * kPi;
    // The square root spreads points evenly over the disc's area. A draw of 0.25 gives half the
    // radius, so a quarter of the points fall in the inner half, which is a quarter of the area.
    float dist = std::sqrt(random01()) * radius;
    float goal[3] = {sp[0] + std::sin(angle) * dist, sp[1], sp[2] + std::cos(angle) * dist};
    constexpr int kMaxVisited = 32;
    dtPolyRef visited[kMaxVisited];
    int nVisited = 0;
    float result[3];
    if (dtStatusFailed(query_->moveAlongSurface(s, sp, goal, filter_.get(), result, visited, &nVisited, kMaxVisited)) ||
        nVisited == 0)
        return false;
    // The walk along the surface does not correct its height, so it is read from the polygon where
    // the walk ended. If that fails, h keeps the walk's own value.
    float h = result[1];
    query_->getPolyHeight(visited[nVisited - 1], result, &h);
    out = {result[0], h, result[2]};
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Keeping a mesh: "MFNV", version, fingerprint, the mesh's parameters and bounds, then every tile's Detour data.

namespace {
constexpr char kMagic[4] = {'M', 'F', 'N', 'V'};
constexpr uint32_t kVersion = 1;

// Copies the raw bytes of v, so T must be plain data and the file follows this machine's layout
// and byte order. Changing a type written here calls for a new kVersion.
template <class T> void put(std::string& out, const T& v) { out.append(reinterpret_cast<const char*>(&v), sizeof(T)); }
// On a short input it returns false and leaves both the position and v untouched.
template <class T> bool take(const std::string& in, size_t& at, T& v)
{
    if (at + sizeof(T) > in.size()) return false;
    std::memcpy(&v, in.data() + at, sizeof(T));
    at += sizeof(T);
    return true;
}
} // namespace

std::string NavMesh::serialize(uint64_t fingerprint) const
{
    std::string out(kMagic, 4);
    put(out, kVersion);
    put(out, fingerprint);
    put(out, *mesh_->getParams());
    put(out, min_);
    put(out, max_);
    put(out, uint64_t(sourceTriangles_));
    const dtNavMesh* m = mesh_;
    // No tile count is written; deserialize() reads size and data pairs until the input ends.
    // Tiles must therefore stay the last thing in the file.
    for (int i = 0; i < m->getMaxTiles(); ++i) {
        const dtMeshTile* t = m->getTile(i);
        if (!t || !t->header || !t->data || t->dataSize <= 0) continue;
        put(out, int32_t(t->dataSize));
        out.append(reinterpret_cast<const char*>(t->data), size_t(t->dataSize));
    }
    return out;
}

// Reads what serialize() wrote, in the same order. A mesh whose fingerprint differs from expected
// is refused before Detour allocates anything, so stale files cost little. The query and filter
// are not stored and are set up again as in build().
std::shared_ptr<NavMesh> NavMesh::deserialize(const std::string& in, uint64_t expected, std::string& err)
{
    size_t at = 4;
    uint32_t version = 0;
    uint64_t fingerprint = 0, triangles = 0;
    dtNavMeshParams params;
    Vec3 lo, hi;
    if (in.size() < 4 || std::memcmp(in.data(), kMagic, 4) != 0 || !take(in, at, version) || version != kVersion) {
        err = "not a navigation mesh file of this version";
        return nullptr;
    }
    if (!take(in, at, fingerprint) || !take(in, at, params) || !take(in, at, lo) || !take(in, at, hi) ||
        !take(in, at, triangles)) {
        err = "cut short";
        return nullptr;
    }
    if (fingerprint != expected) {
        err = "made from other geometry or settings";
        return nullptr;
    }
    std::shared_ptr<NavMesh> nm(new NavMesh());
    nm->mesh_ = dtAllocNavMesh();
    nm->query_ = dtAllocNavMeshQuery();
    if (!nm->mesh_ || !nm->query_ || dtStatusFailed(nm->mesh_->init(&params))) {
        err = "Detour could not make the mesh";
        return nullptr;
    }
    while (at < in.size()) {
        int32_t size = 0;
        if (!take(in, at, size) || size <= 0 || at + size_t(size) > in.size()) {
            err = "a tile is cut short";
            return nullptr;
        }
        // The mesh releases tile data with dtFree(), so the copy has to come from Detour's
        // allocator and not from new.
        auto* data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
        std::memcpy(data, in.data() + at, size_t(size));
        at += size_t(size);
        if (dtStatusFailed(nm->mesh_->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(data);
            err = "a tile does not fit this version of Detour";
            return nullptr;
        }
        ++nm->tiles_;
    }
    if (nm->tiles_ == 0 || dtStatusFailed(nm->query_->init(nm->mesh_, 2048))) {
        err = "no tiles";
        return nullptr;
    }
    const dtNavMesh* cm = nm->mesh_;
    for (int i = 0; i < cm->getMaxTiles(); ++i)
        if (const dtMeshTile* tile = cm->getTile(i); tile && tile->header) nm->polys_ += tile->header->polyCount;
    nm->filter_ = std::make_unique<dtQueryFilter>();
    nm->filter_->setIncludeFlags(1);
    nm->filter_->setExcludeFlags(0);
    nm->sourceTriangles_ = size_t(triangles);
    nm->min_ = lo;
    nm->max_ = hi;
    return nm;
}

// ---------------------------------------------------------------------------------------------------------
// Cache and surface

namespace {
// One entry per key. The shared pointer keeps the mesh alive after its surface is gone, so a scene
// that is loaded again can find it.
struct CacheEntry {
    uint64_t fingerprint;
    std::shared_ptr<NavMesh> mesh;
};
std::map<std::string, CacheEntry>& cache()
{
    static std::map<std::string, CacheEntry> c;
    return c;
}
int& buildCounter()
{
    static int n = 0;
    return n;
}
} // namespace

std::shared_ptr<NavMesh> NavMeshCache::find(const std::string& key, uint64_t fingerprint)
{
    auto it = cache().find(key);
    // Another fingerprint under the same key is a miss; the old entry stays until store() replaces
    // it.
    if (it == cache().end() || it->second.fingerprint != fingerprint) return nullptr;
    return it->second.mesh;
}

void NavMeshCache::store(const std::string& key, uint64_t fingerprint, std::shared_ptr<NavMesh> mesh)
{
    cache()[key] = {fingerprint, std::move(mesh)};
}

// Counts the meshes navMesh() had to build; those found in the cache or read from a file do not
// add to it.
int NavMeshCache::builds() { return buildCounter(); }

void NavMeshCache::clear() { cache().clear(); }

namespace {
/// Where the data folder keeps the mesh of `key` (empty without a data folder).
std::string keptFile(const std::string& key)
{
    if (dataFolder().empty()) return {};
    std::string safe;
    // Makes the key fit for a file name: "city:a/b" is kept as city_a_b.navmesh. The cast is
    // needed because isalnum() is undefined for negative characters.
    for (char c : key) safe += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return (std::filesystem::path(dataFolder()) / "navigation" / (safe + ".navmesh")).string();
}

bool readFile(const std::string& path, std::string& out)
{
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    std::ostringstream ss;
    ss << f.rdbuf();
    out = ss.str();
    return bool(f) || f.eof();
}

/// Written whole or not at all: a temporary file renamed into place.
void keep(const std::string& path, const std::string& bytes)
{
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::string tmp = path + ".tmp";
    {
        // The inner block closes the stream before the rename, which some platforms refuse for an
        // open file. A failed open also shows up in the check after the flush.
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f.write(bytes.data(), std::streamsize(bytes.size()));
        f.flush();
        if (!f) {
            logWarning("Navigation: cannot keep the mesh in ", path);
            std::filesystem::remove(tmp, ec);
            return;
        }
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) logWarning("Navigation: cannot keep the mesh in ", path, ": ", ec.message());
}
} // namespace

// Returns the surface's mesh, getting it on first use. The sources are tried from cheapest to
// dearest: memory cache, baked asset, kept file, fresh build. Null means that the world is not
// active yet or that no mesh could be made.
std::shared_ptr<NavMesh> NavMeshSurface::navMesh()
{
    if (mesh_ || tried_) return mesh_;
    GameObject* root = geometry ? geometry.get() : &gameObject();
    // A world that is not up yet (the district shown only for missions) is read when it is.
    if (!root->activeInHierarchy()) return nullptr;
    // Set only after the check for an inactive world, so that case is tried again on a later call.
    // From here on a failure is final until rebuild(), which spares callers a costly attempt each
    // time.
    tried_ = true;
    NavGeometry g;
    g.addStaticColliders(*root);
    std::string name = key.empty() ? gameObject().scene().name() + ":" + root->path() : key;
    // The settings and the limit shape the mesh as much as the geometry does.
    uint64_t fp = g.fingerprint();
    auto mixIn = [&fp](const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) fp = (fp ^ b[i]) * 1099511628211ull;
    };
    // Works on the struct's raw bytes, so a changed value or an added field makes stored meshes
    // stale.
    mixIn(&settings, sizeof(settings));
    // The limit box is centred relative to the root's position and ignores its rotation. A root at
    // x 100 with limitCenter 0 and a limitSize of 50 covers x 75 to 125. A size of zero or less on
    // one axis switches the limit off.
    Vec3 lim[2] = {root->transform().position() + limitCenter - limitSize * 0.5f,
                   root->transform().position() + limitCenter + limitSize * 0.5f};
    bool limited = limitSize.x > 0 && limitSize.y > 0 && limitSize.z > 0;
    if (limited) mixIn(lim, sizeof(lim));
    if ((mesh_ = NavMeshCache::find(name, fp))) return mesh_;

    std::string err;
    // A baked mesh has to match the fingerprint as well. When it does not, the reason is logged
    // and the search goes on, so geometry changed after baking costs a build but does not give
    // wrong paths.
    if (!baked.empty()) {
        std::string bytes;
        if (!readAssetFile(baked, bytes, err))
            logWarning("Navigation: no baked mesh ", baked, ": ", err);
        else if (!(mesh_ = NavMesh::deserialize(bytes, fp, err)))
            logWarning("Navigation: the baked mesh ", baked, " is not used: ", err);
    }
    std::string kept = keptFile(name);
    if (!mesh_ && !kept.empty()) {
        std::string bytes;
        if (readFile(kept, bytes)) mesh_ = NavMesh::deserialize(bytes, fp, err); // stale or broken: built anew
    }
    if (mesh_) {
        NavMeshCache::store(name, fp, mesh_);
        return mesh_;
    }

    mesh_ = NavMesh::build(g, settings, err, limited ? &lim[0] : nullptr, limited ? &lim[1] : nullptr);
    if (!mesh_) {
        logWarning("Navigation: no mesh for ", name, ": ", err, "; enemies walk straight at their targets");
        return nullptr;
    }
    ++buildCounter();
    logInfo("Navigation: built ", name, ": ", mesh_->polygonCount(), " polygons in ", mesh_->tileCount(),
            " tiles from ", g.triangleCount(), " triangles in ", int(mesh_->buildSeconds() * 1000.0), " ms");
    NavMeshCache::store(name, fp, mesh_);
    // Reached only after a fresh build, so a mesh that came from the baked asset is not copied
    // into the data folder.
    if (!kept.empty()) keep(kept, mesh_->serialize(fp));
    return mesh_;
}

void NavMeshSurface::rebuild()
{
    // Only forgets the mesh; the next navMesh() call does the work. If geometry and settings are
    // unchanged, that call finds the same mesh in the cache.
    mesh_.reset();
    tried_ = false;
}

NavMeshSurface* NavMeshSurface::current() { return current_.get(); }

void NavMeshSurface::onEnable()
{
    current_ = this;
    // Built (or found) as the scene comes up rather than in the middle of play.
    navMesh();
}

void NavMeshSurface::onDisable()
{
    // Gives up the claim only if it is still this surface's. When B was enabled after A, disabling
    // A leaves B as the current one.
    if (current_.get() == this) current_ = nullptr;
}

MF_REGISTER_RECORD(NavMeshBuildSettings)
{
    t.field("cellSize", &NavMeshBuildSettings::cellSize);
    t.field("cellHeight", &NavMeshBuildSettings::cellHeight);
    t.field("agentHeight", &NavMeshBuildSettings::agentHeight);
    t.field("agentRadius", &NavMeshBuildSettings::agentRadius);
    t.field("agentMaxClimb", &NavMeshBuildSettings::agentMaxClimb);
    t.field("agentMaxSlope", &NavMeshBuildSettings::agentMaxSlope);
    t.field("tileSize", &NavMeshBuildSettings::tileSize);
    t.field("regionMinSize", &NavMeshBuildSettings::regionMinSize);
    t.field("regionMergeSize", &NavMeshBuildSettings::regionMergeSize);
    t.field("edgeMaxLength", &NavMeshBuildSettings::edgeMaxLength);
    t.field("edgeMaxError", &NavMeshBuildSettings::edgeMaxError);
    t.field("detailSampleDistance", &NavMeshBuildSettings::detailSampleDistance);
    t.field("detailSampleMaxError", &NavMeshBuildSettings::detailSampleMaxError);
}

MF_REGISTER(NavMeshSurface)
{
    t.field("key", &NavMeshSurface::key);
    t.field("geometry", &NavMeshSurface::geometry);
    t.field("baked", &NavMeshSurface::baked);
    t.field("settings", &NavMeshSurface::settings);
    t.field("limitCenter", &NavMeshSurface::limitCenter);
    t.field("limitSize", &NavMeshSurface::limitSize);
    t.property<int>(
        "polygonCount", [](const NavMeshSurface& s) { return s.builtPolygons(); }, nullptr);
    // Changes to the fields above do not touch a mesh already obtained; this call makes the next
    // navMesh() read them again.
    t.method("rebuild", &NavMeshSurface::rebuild);
}

} // namespace mf
