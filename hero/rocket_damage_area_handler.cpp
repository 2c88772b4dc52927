#include "hero/rocket_damage_area_handler.h"

#include <vector>

#include "hud/sound_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/kits/character_damage.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/mesh_renderer.h"

namespace {
/// The missile a collider belongs to: its object, or its body's object, tagged "Rocket".
mf::GameObject* rocketOf(mf::Collider& c)
{
    if (c.gameObject().compareTag("Rocket")) return &c.gameObject();
    if (mf::RigidBody* rb = c.attachedRigidbody(); rb && rb->gameObject().compareTag("Rocket"))
        return &rb->gameObject();
    return nullptr;
}
} // namespace

void RocketDamage_AreaHandler::onTriggerEnter(mf::Collider& other)
{
    mf::GameObject* missile = rocketOf(other);
    if (!missile) return;
    if (isEnemy)
        if (CharacterDamage* cd = gameObject().getComponentInParent<CharacterDamage>())
            cd->ApplyDamage(200, {}, {}, &gameObject(), true, false, nullptr, 0);
    // The missile goes: hidden now, removed a second later (a delayed removal outlives this zone's enemy).
    std::vector<mf::MeshRenderer*> meshes;
    missile->getComponentsInChildren(meshes, true);
    for (mf::MeshRenderer* m : meshes) m->setEnabled(false);
    if (SoundManager* sm = SoundManager::instance.get()) sm->PlayBlastSound();
    if (!missile->isPendingDestroy()) missile->scene().destroy(missile, 1.0f);
}

MF_REGISTER(RocketDamage_AreaHandler) { t.field("isEnemy", &RocketDamage_AreaHandler::isEnemy); }
