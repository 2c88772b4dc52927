/*
 * Answers the renderer's questions about one mesh component: which material a sub-mesh uses, where
 * its box lies in the world, and how a skinned mesh's vertices stand this frame. Box and posed
 * vertices are cached against stamps, so the shadow pass and several cameras can ask again without
 * repeating the work. Enabling and disabling move the component in and out of the live list that
 * the renderer walks.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/render/static_batch.h"

namespace mf {

MF_REGISTER(MeshRenderer)
{
    t.field("mesh", &MeshRenderer::mesh);
    t.field("materials", &MeshRenderer::materials);
    t.property<std::shared_ptr<Material>>(
        "material", [](const MeshRenderer& r) { return r.material(); },
        [](MeshRenderer& r, const std::shared_ptr<Material>& m) { r.setMaterial(m); });
    t.field("castShadows", &MeshRenderer::castShadows);
    t.field("receiveShadows", &MeshRenderer::receiveShadows);
    t.field("isStatic", &MeshRenderer::isStatic);
}

MF_REGISTER(SkinnedMeshRenderer)
{
    t.base<MeshRenderer>();
    t.field("bones", &SkinnedMeshRenderer::bones);
    t.field("rootBone", &SkinnedMeshRenderer::rootBone);
    t.method("Rebind", &SkinnedMeshRenderer::Rebind);
}

void MeshRenderer::setMaterial(std::shared_ptr<Material> m)
{
    if (materials.empty())
        materials.push_back(std::move(m));
    else
        materials.front() = std::move(m);
}

const std::shared_ptr<Material>& MeshRenderer::materialFor(size_t i) const
{
    // The empty case has to leave first: size() - 1 on an empty vector would wrap to a huge
    // unsigned index. With two materials, sub-mesh 5 reads min(5, 1) = 1.
    if (materials.empty()) return Material::defaultMaterial();
    const auto& m = materials[std::min(i, materials.size() - 1)];
    return m ? m : Material::defaultMaterial();
}

Bounds MeshRenderer::worldBounds() const
{
    const Mesh* m = mesh.get();
    if (!m) return {};
    const Transform& t = gameObject().transform();
    uint64_t stamp = t.worldStamp();
    // Three things can make the cached box stale: the object moved, another mesh was assigned, or
    // the same mesh got new contents.
    if (stamp != boundsStamp_ || m != boundsMesh_ || m->version() != boundsMeshVersion_) {
        worldBounds_ = m->bounds().transformed(t.localToWorld());
        boundsStamp_ = stamp;
        boundsMesh_ = m;
        boundsMeshVersion_ = m->version();
    }
    return worldBounds_;
}

void MeshRenderer::onEnable()
{
    RenderLiveList<MeshRenderer>::add(this, liveSlot_);
    // The renderer's own loops skip batched members, so showing or hiding one has to go through
    // the batcher.
    if (batched_) StaticBatcher::memberChanged();
}

void MeshRenderer::onDisable()
{
    RenderLiveList<MeshRenderer>::remove(this, liveSlot_);
    if (batched_) StaticBatcher::memberChanged();
}

void SkinnedMeshRenderer::Rebind()
{
    // An empty list no longer matches the bone count, which makes posedMesh capture again. If this
    // frame's pose is already built, the change shows from the next frame.
    bindPoses_.clear();
    boundMesh_ = nullptr;
}

const std::shared_ptr<Mesh>& SkinnedMeshRenderer::posedMesh(uint64_t frame)
{
    if (!mesh || bones.empty() || !mesh->hasBones()) return mesh;
    if (posedFrame_ == frame && posed_) return posed_;
    posedFrame_ = frame;
    const MeshData& src = mesh->data();
    const Transform& self = rootBone ? rootBone->transform() : gameObject().transform();
    Mat4 world = self.localToWorld();

    if (boundMesh_ != mesh.get() || bindPoses_.size() != bones.size()) {
        boundMesh_ = mesh.get();
        bindPoses_.assign(bones.size(), Mat4{});
        for (size_t i = 0; i < bones.size(); ++i) {
            // For a bone without a stored bind pose, inverse(bone) * world makes the skin matrix
            // equal to world at the moment of capture, so the mesh starts undeformed.
            if (i < src.bindPoses.size())
                bindPoses_[i] = src.bindPoses[i];
            else if (GameObject* b = bones[i].get())
                bindPoses_[i] = b->transform().localToWorld().inverse() * world;
        }
    }
    // Skin matrices carry mesh space to world space through each bone's current pose.
    std::vector<Mat4> skin(bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        GameObject* b = bones[i].get();
        skin[i] = (b ? b->transform().localToWorld() : world) * bindPoses_[i];
    }
    MeshData out;
    out.positions.resize(src.positions.size());
    out.normals.resize(src.positions.size());
    out.uvs = src.uvs;
    out.colors = src.colors;
    out.indices = src.indices;
    out.submeshes = src.submeshes;
    for (size_t v = 0; v < src.positions.size(); ++v) {
        const auto& ids = src.boneIndices[v];
        Vec4 w = v < src.boneWeights.size() ? src.boneWeights[v] : Vec4{1, 0, 0, 0};
        float ws[4] = {w.x, w.y, w.z, w.w};
        float sum = ws[0] + ws[1] + ws[2] + ws[3];
        // Weights are divided by their sum, so 2, 2, 0, 0 counts as one half each. A vertex with
        // no weight follows its first bone fully.
        if (sum <= 1e-6f) ws[0] = sum = 1;
        Vec3 p{}, n{};
        Vec3 sp = src.positions[v];
        Vec3 sn = v < src.normals.size() ? src.normals[v] : Vec3::up();
        for (int k = 0; k < 4; ++k) {
            if (ws[k] <= 0) continue;
            const Mat4& m = ids[size_t(k)] < skin.size() ? skin[ids[size_t(k)]] : world;
            p += m.transformPoint(sp) * (ws[k] / sum);
            n += m.transformVector(sn) * (ws[k] / sum);
        }
        out.positions[v] = p;
        out.normals[v] = n.normalized();
    }
    // The results are in world space, so callers draw them with an identity matrix. Refilling one
    // Mesh keeps its pointer stable between frames.
    if (!posed_)
        posed_ = Mesh::create(mesh->assetName() + " (posed)", std::move(out));
    else
        posed_->setData(std::move(out));
    return posed_;
}

} // namespace mf
