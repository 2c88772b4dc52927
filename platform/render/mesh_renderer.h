#pragma once
// Components that draw meshes. A MeshRenderer draws its mesh at its object's pose, one material per sub-mesh
// (the last material repeats when there are fewer). Switching the component off hides it; switching the object
// off hides it with its children.
//
// A SkinnedMeshRenderer draws a mesh whose vertices follow bone objects (GameObjects that the animator moves):
// each vertex blends up to four bones by the mesh's bone indices and weights. The mesh's bind poses say where
// each bone was when the mesh was made; without them, the bones' poses when the renderer first draws are taken
// as the bind pose. Without bones it draws like a MeshRenderer.

#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/render_live_list.h"

namespace mf {

class MeshRenderer : public Component {
public:
    std::shared_ptr<Mesh> mesh;
    /// Shared materials, one per sub-mesh.
    std::vector<std::shared_ptr<Material>> materials;
    bool castShadows = true;
    bool receiveShadows = true;
    /// Merged into the scene's static batches when the scene loads (the object must not move afterwards).
    bool isStatic = false;

    /// The first material (null when there is none: the renderer draws white).
    std::shared_ptr<Material> material() const { return materials.empty() ? nullptr : materials.front(); }
    /// Replaces the first material (the shared one; use Material::clone for a private look).
    void setMaterial(std::shared_ptr<Material> m);
    /// The material drawn for sub-mesh `i`.
    const std::shared_ptr<Material>& materialFor(size_t i) const;
    /// The box around the drawn mesh in world space.
    Bounds worldBounds() const;
    /// Part of a static batch built at scene load (drawn by the batch, not by itself).
    bool batched() const { return batched_; }

    /// Every live renderer (active and enabled), in no particular order.
    static const std::vector<MeshRenderer*>& live() { return RenderLiveList<MeshRenderer>::items(); }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class RenderLiveList<MeshRenderer>;
    friend class StaticBatcher;
    size_t liveSlot_ = RenderLiveList<MeshRenderer>::kNone;
    bool batched_ = false;
    mutable Bounds worldBounds_;
    mutable uint64_t boundsStamp_ = ~uint64_t(0);
    mutable const Mesh* boundsMesh_ = nullptr;
    mutable uint64_t boundsMeshVersion_ = 0;
};

class SkinnedMeshRenderer : public MeshRenderer {
public:
    /// The bone objects, by the mesh's bone numbers.
    std::vector<Ref<GameObject>> bones;
    /// Optional: the object whose pose the unskinned mesh is given in (default: this object).
    Ref<GameObject> rootBone;

    /// The posed mesh for this frame (the mesh itself when there are no bones); rebuilt once per frame.
    const std::shared_ptr<Mesh>& posedMesh(uint64_t frame);
    /// Forgets the captured bind pose; the next draw takes the bones' current poses.
    void Rebind();

private:
    std::shared_ptr<Mesh> posed_;
    std::vector<Mat4> bindPoses_;
    uint64_t posedFrame_ = ~uint64_t(0);
    const Mesh* boundMesh_ = nullptr;
};

} // namespace mf
