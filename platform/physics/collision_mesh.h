#pragma once
// Static collision geometry as data: a triangle mesh and/or a list of boxes. A collision mesh is an asset
// ("physics/city_block.json"), loaded once per run and shared by every collider and every scene load that names
// it; its triangle tree is built the first time a collider uses it and kept. The file:
//
//     {"vertices": [[x, y, z], ...] or [x, y, z, x, y, z, ...],
//      "triangles": [i0, i1, i2, ...],
//      "boxes": [{"center": [x, y, z], "size": [x, y, z], "rotation": [pitch, yaw, roll]}, ...]}
//
// every key optional; vertex, box and rotation values are in the collider's local space.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/reflect.h"
#include "platform/physics/aabb.h"

namespace mf {

struct TriangleMesh;

/// One box of a box-list collider, in the collider's local space.
struct ColliderBox {
    using IsRecord = void;
    Vec3 center{};
    Vec3 size{1, 1, 1};
    Quat rotation{};
    bool operator==(const ColliderBox&) const = default;
};

class CollisionMesh {
public:
    static std::shared_ptr<CollisionMesh> loadAsset(const std::string& name, std::string& err);
    /// A mesh made in code (generated blocks, tools, tests); null with a message when the data is broken.
    static std::shared_ptr<CollisionMesh> fromData(std::string name, std::vector<Vec3> vertices,
                                                   std::vector<int> triangles, std::vector<ColliderBox> boxes,
                                                   std::string& err);
    /// Reads the JSON form; null with a message naming what is wrong.
    static std::shared_ptr<CollisionMesh> fromJson(std::string name, const Json& j, std::string& err);

    const std::string& assetName() const { return name_; }
    const std::vector<Vec3>& vertices() const { return vertices_; }
    /// Three vertex indices per triangle.
    const std::vector<int>& triangles() const { return triangles_; }
    const std::vector<ColliderBox>& boxes() const { return boxes_; }
    size_t triangleCount() const { return triangles_.size() / 3; }
    /// Box around every vertex and box, in the mesh's own space.
    Aabb localBounds() const { return bounds_; }

    /// The physics side of the triangles, built on first use; null without triangles.
    const std::shared_ptr<TriangleMesh>& triangleMesh() const;

private:
    std::string name_;
    std::vector<Vec3> vertices_;
    std::vector<int> triangles_;
    std::vector<ColliderBox> boxes_;
    Aabb bounds_;
    mutable std::shared_ptr<TriangleMesh> built_;
};

/// Checks triangle data: whole triangles, indices in range, finite vertices. Empty message when fine.
std::string checkTriangles(const std::vector<Vec3>& vertices, const std::vector<int>& triangles);

} // namespace mf
