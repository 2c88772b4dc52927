/*
 * Builds Bullet collision shapes and hands out one shared instance for equal parameters. A shape
 * request first brings its parameters into range, writes them into words_, hashes them, and then
 * calls find and, on a miss, insert. Both of those read words_, so no other request may come
 * between filling it and using it. Triangle meshes have a table of their own and are compared by
 * content, while scaled meshes and compounds are keyed by the addresses of what they use. Entries
 * that nothing but the cache holds are dropped by trimUnused or, after a period without use, by
 * nextLoad.
 */
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <algorithm>
#include <cstring>

#include "platform/physics/bullet_world.h"

namespace mf {

namespace {

// The kind is the first word of each key, so shapes of different kinds never compare equal.
enum ShapeKind : uint32_t { kBox = 1, kSphere, kCapsule, kScaledMesh, kCompound };

// The default margin eats into small boxes; thin walls keep most of their thickness.
constexpr float kBoxMargin = 0.04f;
// Lower limit for box half extents and for radii, so that a flattened collider still has some
// thickness.
constexpr float kMinExtent = 1e-4f;

// Keys compare exact bits, so sizes that differ only in the last digit make two shapes.
uint32_t bitsOf(float f)
{
    if (f == 0) f = 0; // -0 and +0 are the same size
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

void pushPointer(std::vector<uint32_t>& w, const void* p)
{
    // Always two words, so keys have the same layout for any pointer size. Widening before the
    // shift matters where pointers have 32 bits, since shifting such a value by 32 is undefined.
    auto v = reinterpret_cast<uintptr_t>(p);
    w.push_back(uint32_t(v));
    w.push_back(uint32_t(uint64_t(v) >> 32));
}

// The hash only narrows the search; find compares the full words. The length goes into the start
// value.
uint64_t hashWords(const uint32_t* w, size_t n)
{
    uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    for (size_t i = 0; i < n; ++i) {
        h ^= w[i];
        h *= 0x100000001B3ull;
        h ^= h >> 31;
    }
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return h;
}

// Over raw bytes, four at a time (loaded with memcpy: the data are floats and ints).
uint64_t hashBytes(const void* data, size_t bytes, uint64_t h)
{
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i + 4 <= bytes; i += 4) {
        uint32_t w;
        std::memcpy(&w, p + i, 4);
        h ^= w;
        h *= 0x100000001B3ull;
        h ^= h >> 31;
    }
    return h;
}

uint64_t hashMesh(const std::vector<Vec3>& vertices, const std::vector<int>& triangles)
{
    // The counts sit in different halves of the start value, so swapping them gives another start.
    uint64_t h = 0x9E3779B97F4A7C15ull ^ (uint64_t(vertices.size()) << 32) ^ triangles.size();
    h = hashBytes(vertices.data(), vertices.size() * sizeof(Vec3), h);
    h = hashBytes(triangles.data(), triangles.size() * sizeof(int), h);
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    return h ^ (h >> 33);
}

} // namespace

void TriangleMesh::build()
{
    // shape stays null for a mesh without triangles, and ShapeCache::triangles answers null for
    // it.
    if (indices.empty()) return;
    // Bullet keeps pointers into both vectors instead of copying them, so neither may be resized
    // once this has run. Twelve indices give 4 triangles.
    array =
        std::make_unique<btTriangleIndexVertexArray>(int(indices.size() / 3), indices.data(), int(3 * sizeof(int)),
                                                     int(vertices.size() / 3), vertices.data(), int(3 * sizeof(float)));
    // The flags ask for compressed tree bounds and for the tree to be built right away.
    shape = std::make_unique<btBvhTriangleMeshShape>(array.get(), true, true);
    builtTriangles += indices.size() / 3;
}

ShapeCache::Shape ShapeCache::find(uint64_t hash)
{
    // Different keys can share a hash, so each candidate's words are compared before it is reused.
    auto [lo, hi] = entries_.equal_range(hash);
    for (auto it = lo; it != hi; ++it)
        if (it->second.words == words_) {
            // The stamp protects the entry from nextLoad even when no one else holds the shape at
            // that time.
            it->second.lastUse = load_;
            ++reused_;
            return it->second.shape;
        }
    return nullptr;
}

ShapeCache::Shape ShapeCache::insert(uint64_t hash, Shape shape)
{
    Entry e;
    // Copied, because the next request overwrites words_.
    e.words = words_;
    e.shape = shape;
    e.lastUse = load_;
    entries_.emplace(hash, std::move(e));
    ++built_;
    // This may trim at once. The new shape survives because the local pointer is a second owner
    // beside the entry.
    afterInsert();
    return shape;
}

void ShapeCache::afterInsert()
{
    // Shapes made for ever-changing parameters (a scale animated by code) must not pile up within one scene.
    if (size() <= trimAt_) return;
    trimUnused();
    // Measured after trimming, so a scene that really uses many shapes does not trim on each
    // insert: 5000 left moves the limit to 10000, 100 left gives 4096.
    trimAt_ = std::max<size_t>(4096, size() * 2);
}

ShapeCache::Shape ShapeCache::box(Vec3 h)
{
    // Mirrored scales can make extents negative; only the size matters for a box.
    h = {std::max(std::fabs(h.x), kMinExtent), std::max(std::fabs(h.y), kMinExtent),
         std::max(std::fabs(h.z), kMinExtent)};
    words_.assign({kBox, bitsOf(h.x), bitsOf(h.y), bitsOf(h.z)});
    uint64_t key = hashWords(words_.data(), words_.size());
    if (Shape s = find(key)) return s;
    auto* b = new btBoxShape(toBt(h));
    // At most a fifth of the thinnest half extent: 0.5 keeps the full 0.04, while 0.05 gets 0.01.
    b->setMargin(std::min(kBoxMargin, 0.2f * std::min({h.x, h.y, h.z})));
    return insert(key, Shape(b));
}

ShapeCache::Shape ShapeCache::sphere(float r)
{
    r = std::max(std::fabs(r), kMinExtent);
    words_.assign({kSphere, bitsOf(r)});
    uint64_t key = hashWords(words_.data(), words_.size());
    if (Shape s = find(key)) return s;
    return insert(key, Shape(new btSphereShape(r)));
}

ShapeCache::Shape ShapeCache::capsule(float r, float cylinder, int axis)
{
    r = std::max(std::fabs(r), kMinExtent);
    cylinder = std::max(cylinder, 0.0f);
    axis = std::clamp(axis, 0, 2);
    words_.assign({kCapsule, bitsOf(r), bitsOf(cylinder), uint32_t(axis)});
    uint64_t key = hashWords(words_.data(), words_.size());
    if (Shape s = find(key)) return s;
    // cylinder is the straight part without the caps: radius 0.5 and cylinder 1 make a capsule 2
    // long.
    btCollisionShape* c = axis == 0   ? static_cast<btCollisionShape*>(new btCapsuleShapeX(r, cylinder))
                          : axis == 1 ? static_cast<btCollisionShape*>(new btCapsuleShape(r, cylinder))
                                      : static_cast<btCollisionShape*>(new btCapsuleShapeZ(r, cylinder));
    return insert(key, Shape(c));
}

ShapeCache::Shape ShapeCache::triangles(const std::shared_ptr<TriangleMesh>& mesh, Vec3 scale)
{
    if (!mesh || !mesh->shape) return nullptr;
    scale = {std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    // Within a millionth of 1 the mesh's own shape serves, which saves a wrapper and a cache
    // entry.
    if (std::fabs(scale.x - 1) < 1e-6f && std::fabs(scale.y - 1) < 1e-6f && std::fabs(scale.z - 1) < 1e-6f) {
        ++reused_;
        return Shape(mesh, mesh->shape.get()); // the mesh's own tree, kept alive with the mesh
    }
    words_.clear();
    words_.push_back(kScaledMesh);
    // The address can stand for the content because the cached view holds the mesh: while the
    // entry exists, no other mesh can appear at that address.
    pushPointer(words_, mesh.get());
    for (float f : {scale.x, scale.y, scale.z}) words_.push_back(bitsOf(f));
    uint64_t key = hashWords(words_.data(), words_.size());
    if (Shape s = find(key)) return s;
    auto* scaled = new btScaledBvhTriangleMeshShape(mesh->shape.get(), toBt(scale));
    // The scaled view reads the shared tree: the mesh lives as long as the view.
    return insert(key, Shape(scaled, [keep = mesh](btCollisionShape* s) { delete s; }));
}

std::shared_ptr<TriangleMesh> ShapeCache::meshFor(const std::vector<Vec3>& vertices, const std::vector<int>& triangles)
{
    if (triangles.empty()) return nullptr;
    uint64_t key = hashMesh(vertices, triangles);
    auto [lo, hi] = meshes_.equal_range(key);
    for (auto it = lo; it != hi; ++it) {
        const TriangleMesh& m = *it->second.mesh;
        // Sizes come first so that memcmp compares buffers of equal length. Each Vec3 counts as
        // three packed floats, so 4 vertices match 12 stored values.
        if (m.indices.size() != triangles.size() || m.vertices.size() != vertices.size() * 3) continue;
        if (std::memcmp(m.indices.data(), triangles.data(), triangles.size() * sizeof(int)) != 0) continue;
        if (std::memcmp(m.vertices.data(), vertices.data(), m.vertices.size() * sizeof(float)) != 0) continue;
        it->second.lastUse = load_;
        ++reused_;
        return it->second.mesh;
    }
    auto mesh = std::make_shared<TriangleMesh>();
    mesh->vertices.resize(vertices.size() * 3);
    std::memcpy(mesh->vertices.data(), vertices.data(), mesh->vertices.size() * sizeof(float));
    mesh->indices = triangles;
    // Must follow the filling of both vectors, since build hands their storage to Bullet.
    mesh->build();
    meshes_.emplace(key, MeshEntry{mesh, load_});
    ++built_;
    afterInsert();
    return mesh;
}

ShapeCache::Shape ShapeCache::compound(const std::vector<Part>& parts, const std::vector<Shape>& keep)
{
    words_.clear();
    words_.push_back(kCompound);
    // Order counts: the same parts listed differently make another key. Each part adds nine words:
    // two for the address, three for the position and four for the rotation.
    for (const Part& p : parts) {
        pushPointer(words_, p.shape);
        const btVector3& o = p.local.getOrigin();
        btQuaternion q = p.local.getRotation();
        for (float f :
             {float(o.x()), float(o.y()), float(o.z()), float(q.x()), float(q.y()), float(q.z()), float(q.w())})
            words_.push_back(bitsOf(f));
    }
    uint64_t key = hashWords(words_.data(), words_.size());
    if (Shape s = find(key)) return s;
    auto* c = new btCompoundShape(true, int(parts.size()));
    for (const Part& p : parts) c->addChildShape(p.local, const_cast<btCollisionShape*>(p.shape));
    // Bullet's compound only points at its children, so the deleter carries a copy of keep that
    // lasts as long as the compound.
    return insert(key, Shape(c, [keep](btCollisionShape* s) { delete s; }));
}

void ShapeCache::trimUnused()
{
    // A compound holds its parts: drop compounds first, then what they held.
    for (bool again = true; again;) {
        again = false;
        for (auto it = entries_.begin(); it != entries_.end();)
            if (it->second.shape.use_count() == 1) {
                it = entries_.erase(it);
                again = true;
            } else {
                ++it;
            }
    }
    // Meshes come last, because scaled views erased above were still holding theirs.
    for (auto it = meshes_.begin(); it != meshes_.end();)
        it = it->second.mesh.use_count() == 1 ? meshes_.erase(it) : std::next(it);
}

void ShapeCache::nextLoad()
{
    for (bool again = true; again;) {
        again = false;
        for (auto it = entries_.begin(); it != entries_.end();)
            if (it->second.shape.use_count() == 1 && it->second.lastUse + 1 < load_) {
                it = entries_.erase(it);
                again = true;
            } else {
                ++it;
            }
    }
    for (auto it = meshes_.begin(); it != meshes_.end();)
        it = it->second.mesh.use_count() == 1 && it->second.lastUse + 1 < load_ ? meshes_.erase(it) : std::next(it);
    // Advanced after the sweeps, which compare against the load that is ending.
    ++load_;
}

} // namespace mf
