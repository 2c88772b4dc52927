#pragma once
// A collider made from data: a collision mesh asset, and/or triangles and boxes written in the scene. Meant for
// the static city (and for kinematic platforms); on a moving body only its boxes count, since triangle meshes have
// no inside for the solver to push out of.

#include <memory>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/physics/collision_mesh.h"

namespace mf {

class MeshCollider : public Collider {
public:
    const std::shared_ptr<CollisionMesh>& mesh() const { return mesh_; }
    void setMesh(std::shared_ptr<CollisionMesh> mesh);
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }
    void setVertices(std::vector<Vec3> vertices);
    /// Inline triangles: three indices into `vertices` each.
    void setTriangles(std::vector<int> triangles);
    const std::vector<ColliderBox>& boxes() const { return boxes_; }
    void setBoxes(std::vector<ColliderBox> boxes);

private:
    std::shared_ptr<btCollisionShape> buildShape(ShapeCache& cache, const ShapeRequest& request) const override;
    Aabb localBounds(Vec3 scale) const override;

    std::shared_ptr<CollisionMesh> mesh_;
    std::vector<Vec3> vertices_;
    std::vector<int> triangles_;
    std::vector<ColliderBox> boxes_;
    mutable bool reported_ = false;
};

} // namespace mf
