/*
 * Turns collision geometry, given as JSON or as vectors built in code, into a checked
 * CollisionMesh with a precomputed bounding box. The paths converge: loadAsset reads and parses an
 * asset through the asset cache, fromJson turns the parsed value into typed lists, and fromData
 * does the final checks and creates the object. Failures along the way return null and leave a
 * message in err that starts with the mesh name. The triangle structure for the physics side isn't
 * built here at load time but on the first call to triangleMesh, which relies on the index checks
 * fromData has already made.
 */
#include "platform/physics/collision_mesh.h"

#include <cmath>
#include <cstring>

#include "platform/core/assets.h"
#include "platform/physics/bullet_world.h"

namespace mf {

// Registers the box fields by the same names that fromJson reads, so boxes written inline in a
// scene and boxes in an asset use one vocabulary.
MF_REGISTER_RECORD(ColliderBox)
{
    t.field("center", &ColliderBox::center);
    t.field("size", &ColliderBox::size);
    t.field("rotation", &ColliderBox::rotation);
}

namespace {

// Rejects NaN as well as both infinities; one such coordinate would spoil every bounding box grown
// from it.
bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Checks the length and all three elements before touching out, so on failure the caller's value,
// such as a box's default size, is left as it was.
bool readVec3(const Json& j, Vec3& out)
{
    if (!j.is_array() || j.size() != 3) return false;
    for (size_t i = 0; i < 3; ++i)
        if (!j[i].is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    return true;
}

// Grows a box over the eight rotated corners, because a turned box reaches further along the axes
// than its half size. The three low bits of i choose the signs: i = 5 (binary 101) gives +x, -y,
// +z. Starting from the center is harmless, since it lies inside the box anyway.
Aabb boxBounds(const ColliderBox& b)
{
    Vec3 h = b.size * 0.5f;
    Aabb out{b.center, b.center};
    for (int i = 0; i < 8; ++i) {
        Vec3 corner{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
        out.encapsulate(b.center + b.rotation * corner);
    }
    return out;
}

} // namespace

// Checks run from cheap structure to content, and the first problem found is the one reported.
// Empty lists pass. Vertices that no triangle uses must be finite too, since they still count
// towards the bounds.
std::string checkTriangles(const std::vector<Vec3>& vertices, const std::vector<int>& triangles)
{
    if (triangles.size() % 3 != 0)
        return "triangle list has " + std::to_string(triangles.size()) + " indices, not a multiple of 3";
    // The negative test has to come first: cast to size_t, -1 would become a huge number. Index
    // position 7 is reported as triangle 2, since 7 / 3 rounds down.
    for (size_t i = 0; i < triangles.size(); ++i)
        if (triangles[i] < 0 || size_t(triangles[i]) >= vertices.size())
            return "triangle " + std::to_string(i / 3) + " uses vertex " + std::to_string(triangles[i]) + " of " +
                   std::to_string(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i)
        if (!finite(vertices[i])) return "vertex " + std::to_string(i) + " is not a finite point";
    return {};
}

// Takes the lists by value and moves them into the mesh, so callers that hand over temporaries
// avoid a copy. Nothing is created until the checks pass, and name is moved only after its last
// use in an error message.
std::shared_ptr<CollisionMesh> CollisionMesh::fromData(std::string name, std::vector<Vec3> vertices,
                                                       std::vector<int> triangles, std::vector<ColliderBox> boxes,
                                                       std::string& err)
{
    if (std::string problem = checkTriangles(vertices, triangles); !problem.empty()) {
        err = name + ": " + problem;
        return nullptr;
    }
    for (size_t i = 0; i < boxes.size(); ++i)
        if (!finite(boxes[i].center) || !finite(boxes[i].size)) {
            err = name + ": box " + std::to_string(i) + " is not finite";
            return nullptr;
        }
    auto m = std::make_shared<CollisionMesh>();
    m->name_ = std::move(name);
    m->vertices_ = std::move(vertices);
    m->triangles_ = std::move(triangles);
    m->boxes_ = std::move(boxes);
    // The first item replaces the bounds instead of extending them. Otherwise a mesh whose only
    // vertex is (10, 0, 0) would get a box stretching from wherever the default bounds lie. With
    // no vertices and no boxes, bounds_ keeps its default.
    bool first = true;
    auto grow = [&](const Aabb& b) {
        if (first)
            m->bounds_ = b;
        else
            m->bounds_.encapsulate(b);
        first = false;
    };
    for (Vec3 v : m->vertices_) grow({v, v});
    for (const ColliderBox& b : m->boxes_) grow(boxBounds(b));
    return m;
}

// Each key is optional and a missing one leaves its list empty. The returns of the form "err =
// ..., nullptr" use the comma operator: the message is assigned first, then null is returned. Only
// the JSON form is checked here; index ranges and finiteness are left to fromData.
std::shared_ptr<CollisionMesh> CollisionMesh::fromJson(std::string name, const Json& j, std::string& err)
{
    if (!j.is_object()) {
        err = name + ": expected an object with \"vertices\", \"triangles\" and/or \"boxes\"";
        return nullptr;
    }
    std::vector<Vec3> vertices;
    std::vector<int> triangles;
    std::vector<ColliderBox> boxes;
    if (auto it = j.find("vertices"); it != j.end()) {
        if (!it->is_array()) return err = name + ": vertices: expected a list", nullptr;
        // Either [[x, y, z], ...] or a flat [x, y, z, x, y, z, ...].
        bool nested = !it->empty() && (*it)[0].is_array();
        // The first element decides the form for the whole list, so a list mixing both forms is
        // refused. An empty list takes the flat branch and yields no vertices. Flat input of 6
        // numbers gives 2 vertices.
        if (nested) {
            for (size_t i = 0; i < it->size(); ++i) {
                Vec3 v;
                if (!readVec3((*it)[i], v))
                    return err = name + ": vertices[" + std::to_string(i) + "]: expected [x, y, z]", nullptr;
                vertices.push_back(v);
            }
        } else {
            if (it->size() % 3 != 0) return err = name + ": vertices: flat list length is not a multiple of 3", nullptr;
            for (size_t i = 0; i < it->size(); i += 3) {
                if (!(*it)[i].is_number() || !(*it)[i + 1].is_number() || !(*it)[i + 2].is_number())
                    return err = name + ": vertices: expected numbers", nullptr;
                vertices.push_back({(*it)[i].get<float>(), (*it)[i + 1].get<float>(), (*it)[i + 2].get<float>()});
            }
        }
    }
    if (auto it = j.find("triangles"); it != j.end()) {
        if (!it->is_array()) return err = name + ": triangles: expected a list of vertex indices", nullptr;
        for (size_t i = 0; i < it->size(); ++i) {
            // A number written as 1.0 is stored as a float by the JSON library and is refused
            // here, even though its value is whole.
            if (!(*it)[i].is_number_integer())
                return err = name + ": triangles[" + std::to_string(i) + "]: expected a vertex index", nullptr;
            triangles.push_back((*it)[i].get<int>());
        }
    }
    if (auto it = j.find("boxes"); it != j.end()) {
        if (!it->is_array()) return err = name + ": boxes: expected a list", nullptr;
        for (size_t i = 0; i < it->size(); ++i) {
            const Json& b = (*it)[i];
            std::string where = name + ": boxes[" + std::to_string(i) + "]";
            if (!b.is_object()) return err = where + ": expected {\"center\", \"size\", \"rotation\"}", nullptr;
            ColliderBox box;
            // The && chain makes a missing key fine and a malformed one an error: readVec3 runs
            // only when the key exists. A box with no size keeps 1 by 1 by 1.
            if (auto c = b.find("center"); c != b.end() && !readVec3(*c, box.center))
                return err = where + ".center: expected [x, y, z]", nullptr;
            if (auto s = b.find("size"); s != b.end() && !readVec3(*s, box.size))
                return err = where + ".size: expected [x, y, z]", nullptr;
            if (auto r = b.find("rotation"); r != b.end()) {
                std::string e;
                if (!Codec<Quat>::parse(*r, box.rotation, e)) return err = where + ".rotation: " + e, nullptr;
            }
            boxes.push_back(box);
        }
    }
    return fromData(std::move(name), std::move(vertices), std::move(triangles), std::move(boxes), err);
}

std::shared_ptr<CollisionMesh> CollisionMesh::loadAsset(const std::string& name, std::string& err)
{
    // The loader runs when the cache needs the asset made; its messages go into the err passed to
    // it.
    return AssetCache<CollisionMesh>::get(name, err, [](const std::string& n, std::string& e) {
        std::string text;
        if (!readAssetFile(n, text, e)) return std::shared_ptr<CollisionMesh>();
        // With exceptions turned off, bad JSON comes back as a discarded value, which has to be
        // tested before fromJson looks at it.
        Json j = Json::parse(text, nullptr, false);
        if (j.is_discarded()) {
            e = n + ": not valid JSON";
            return std::shared_ptr<CollisionMesh>();
        }
        return fromJson(n, j, e);
    });
}

// Builds lazily behind a const method, which is why built_ is mutable. Without triangles it
// returns a reference to a null pointer. The data never changes after fromData, so the built
// result never has to be thrown away.
const std::shared_ptr<TriangleMesh>& CollisionMesh::triangleMesh() const
{
    if (!built_ && !triangles_.empty()) {
        auto m = std::make_shared<TriangleMesh>();
        m->vertices.resize(vertices_.size() * 3);
        // Copies the points as raw floats, which depends on Vec3 being exactly three packed
        // floats: 4 vertices become 12 floats. Adding a member or padding to Vec3 would break
        // this.
        std::memcpy(m->vertices.data(), vertices_.data(), m->vertices.size() * sizeof(float));
        m->indices = triangles_;
        // Building is finished before the pointer is stored in built_, so a non-null built_ is one
        // whose build() has run.
        m->build();
        built_ = std::move(m);
    }
    return built_;
}

} // namespace mf
