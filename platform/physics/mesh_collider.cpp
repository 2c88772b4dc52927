/*
 * Combines up to four sources into one collision shape: the triangles and boxes of a shared mesh
 * asset, and the triangles and boxes held by the collider itself. The setters only store data and
 * call shapeChanged; the work happens later, when buildShape gathers the parts through the shape
 * cache. Triangles are dropped for a dynamic body, while boxes are used in both cases. localBounds
 * covers the same sources without needing any physics shape.
 */
#include "platform/physics/mesh_collider.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/bullet_world.h"

namespace mf {

// Compares pointers, not contents: assigning the mesh already in use costs no rebuild.
void MeshCollider::setMesh(std::shared_ptr<CollisionMesh> mesh)
{
    if (mesh_ == mesh) return;
    mesh_ = std::move(mesh);
    shapeChanged();
}

// Clears reported_ so that new data can be complained about again. Vertices and triangles may be
// set in either order, because they are checked against each other only in buildShape.
void MeshCollider::setVertices(std::vector<Vec3> vertices)
{
    vertices_ = std::move(vertices);
    reported_ = false;
    shapeChanged();
}

void MeshCollider::setTriangles(std::vector<int> triangles)
{
    triangles_ = std::move(triangles);
    reported_ = false;
    shapeChanged();
}

void MeshCollider::setBoxes(std::vector<ColliderBox> boxes)
{
    boxes_ = std::move(boxes);
    shapeChanged();
}

// Collects parts, then returns null, a single shape or a compound. It is const but may set the
// mutable reported_, which keeps repeated rebuilds from logging the same problem again.
std::shared_ptr<btCollisionShape> MeshCollider::buildShape(ShapeCache& cache, const ShapeRequest& req) const
{
    Vec3 s{std::fabs(req.scale.x), std::fabs(req.scale.y), std::fabs(req.scale.z)};
    std::vector<ShapeCache::Part> parts;
    std::vector<ShapeCache::Shape> keep;
    // parts holds raw pointers and keep holds the owning references at the same positions, so both
    // must grow together. A null shape is skipped in both.
    auto add = [&](ShapeCache::Shape shape, const btTransform& local) {
        if (!shape) return;
        parts.push_back({shape.get(), local});
        keep.push_back(std::move(shape));
    };
    bool hasTriangles = (mesh_ && !mesh_->triangles().empty()) || !triangles_.empty();
    if (hasTriangles && req.dynamicBody) {
        if (!reported_)
            logWarning("physics: ", gameObject().path(),
                       ": MeshCollider on a moving body: its triangles are left out, only its boxes collide");
        reported_ = true;
    } else {
        if (mesh_) add(cache.triangles(mesh_->triangleMesh(), s), btTransform::getIdentity());
        if (!triangles_.empty()) {
            // Inline triangles reach the collider unchecked, unlike those of a mesh asset, so they
            // are checked before meshFor sees them. Bad ones are logged and left out; the boxes
            // still collide.
            std::string problem = checkTriangles(vertices_, triangles_);
            if (!problem.empty()) {
                if (!reported_) logError("physics: ", gameObject().path(), ": MeshCollider triangles: ", problem);
                reported_ = true;
            } else {
                add(cache.triangles(cache.meshFor(vertices_, triangles_), s), btTransform::getIdentity());
            }
        }
    }
    auto addBoxes = [&](const std::vector<ColliderBox>& list) {
        for (const ColliderBox& b : list) {
            // Size and scale are made positive because a half extent has no sign. A size of (2, 4,
            // 6) at scale (0.5, 1, 1) gives half extents (0.5, 2, 3).
            Vec3 half = scale(Vec3{std::fabs(b.size.x), std::fabs(b.size.y), std::fabs(b.size.z)}, s) * 0.5f;
            add(cache.box(half), poseBt(scale(b.center, s), b.rotation));
        }
    };
    if (mesh_) addBoxes(mesh_->boxes());
    addBoxes(boxes_);
    if (parts.empty()) return nullptr;
    // A lone part at the origin needs no wrapper. A lone box with an offset or rotation still goes
    // into a compound, since a plain shape cannot carry its own pose.
    if (parts.size() == 1 && parts[0].local == btTransform::getIdentity()) return keep[0];
    return cache.compound(parts, keep);
}

// The parameter is called s so that the function scale() stays callable. With no geometry at all
// the result is the default box.
Aabb MeshCollider::localBounds(Vec3 s) const
{
    Aabb out{};
    bool first = true;
    auto grow = [&](const Aabb& b) {
        Aabb scaled{scale(b.min, s), scale(b.max, s)};
        if (first)
            out = scaled;
        else
            out.encapsulate(scaled);
        first = false;
    };
    // An empty mesh is skipped, because its default bounds would otherwise be counted as if they
    // were geometry.
    if (mesh_ && (!mesh_->vertices().empty() || !mesh_->boxes().empty())) grow(mesh_->localBounds());
    for (Vec3 v : vertices_) grow({v, v});
    for (const ColliderBox& b : boxes_) {
        Vec3 h = b.size * 0.5f;
        for (int i = 0; i < 8; ++i) {
            Vec3 p = b.center + b.rotation * Vec3{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
            grow({p, p});
        }
    }
    return out;
}

// Properties write through the setters, not straight into the members, so that a value set by name
// also calls shapeChanged.
MF_REGISTER(MeshCollider)
{
    t.base<Collider>();
    t.property<std::shared_ptr<CollisionMesh>>(
        "mesh", [](const MeshCollider& c) { return c.mesh(); },
        [](MeshCollider& c, const std::shared_ptr<CollisionMesh>& m) { c.setMesh(m); });
    t.property<std::vector<Vec3>>(
        "vertices", [](const MeshCollider& c) { return c.vertices(); },
        [](MeshCollider& c, const std::vector<Vec3>& v) { c.setVertices(v); });
    t.property<std::vector<int>>(
        "triangles", [](const MeshCollider& c) { return c.triangles(); },
        [](MeshCollider& c, const std::vector<int>& v) { c.setTriangles(v); });
    t.property<std::vector<ColliderBox>>(
        "boxes", [](const MeshCollider& c) { return c.boxes(); },
        [](MeshCollider& c, const std::vector<ColliderBox>& v) { c.setBoxes(v); });
}

} // namespace mf
