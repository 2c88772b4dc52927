/*
 * Dresses a model on show by swapping material slots: each slot holding the shared skin material
 * is pointed at a private copy with the skin's texture. This runs whenever the object is enabled
 * and again on each ApplySkin call. Without a texture for the skin, slots dressed earlier go back
 * to the shared material.
 */
#include "frontend/robot_showcase_skin.h"

#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "state/game_constants.h"

void RobotShowcaseSkin::onEnable() { ApplySkin(); }

void RobotShowcaseSkin::ApplySkin()
{
    if (!sharedMaterial) {
        if (!warned_) mf::logWarning("RobotShowcaseSkin on ", gameObject().path(), ": no shared material to replace");
        warned_ = true;
        return;
    }
    // A negative skin is resolved at the moment of the call, so a later change of
    // GameConstants::currentRobot shows only after another ApplySkin.
    int s = skin < 0 ? GameConstants::currentRobot : skin;
    std::shared_ptr<mf::Material> wear = sharedMaterial;
    if (s >= 0 && size_t(s) < skinTextures.size() && skinTextures[size_t(s)]) {
        // One copy per robot on show, made from the shared material as it is now (its settings; the texture is
        // the skin's own), so the look follows the shared material's file.
        if (!copy_) copy_ = sharedMaterial->clone(sharedMaterial->assetName() + "#" + gameObject().path());
        copy_->setMainTexture(skinTextures[size_t(s)]);
        wear = copy_;
        worn_ = s;
    } else {
        if (!warned_) mf::logWarning("RobotShowcaseSkin on ", gameObject().path(), ": no texture for skin ", s);
        warned_ = true;
        worn_ = -1;
    }
    std::vector<mf::MeshRenderer*> parts;
    gameObject().getComponentsInChildren(parts, true);
    // Slots are matched by material pointer, so parts with a material of their own stay as they
    // are. Matching copy_ as well lets a repeated call find the slots dressed before.
    for (mf::MeshRenderer* r : parts)
        for (auto& m : r->materials)
            if (m && (m == sharedMaterial || m == copy_)) m = wear;
}

MF_REGISTER(RobotShowcaseSkin)
{
    t.field("skin", &RobotShowcaseSkin::skin);
    t.field("sharedMaterial", &RobotShowcaseSkin::sharedMaterial);
    t.field("skinTextures", &RobotShowcaseSkin::skinTextures);
    t.method("ApplySkin", &RobotShowcaseSkin::ApplySkin);
}
