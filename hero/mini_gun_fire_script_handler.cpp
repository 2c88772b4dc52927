#include "hero/mini_gun_fire_script_handler.h"

#include "hud/sound_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/kits/character_damage.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/effects.h"
#include "platform/scene/prefab.h"

namespace {
// Sparks at a hit point: a few reused effects, a new one at most every 0.06 s per gun, each shown for 1 s.
constexpr size_t kImpactPool = 12;
constexpr double kImpactInterval = 0.06;
constexpr double kImpactLife = 1.0;

/// The object the aim line must not stop at: the hero the gun sits on (the outermost object tagged "Player" above
/// it, else the outermost body above it, else the gun itself).
const mf::GameObject* ownerOf(const mf::GameObject& gun)
{
    const mf::GameObject* player = nullptr;
    const mf::GameObject* body = nullptr;
    for (const mf::GameObject* o = &gun; o; o = o->parent()) {
        if (o->compareTag("Player")) player = o;
        if (o->getComponent<mf::RigidBody>()) body = o;
    }
    return player ? player : (body ? body : &gun);
}

/// The enemy a hit collider belongs to: itself or the nearest object above it tagged "Enemy".
mf::GameObject* enemyOf(mf::GameObject* o)
{
    for (; o; o = o->parent())
        if (o->compareTag("Enemy")) return o;
    return nullptr;
}
} // namespace

void MiniGun_FireScript_Handler::fireButton_State(bool temp) { gunStartFiring = temp; }

void MiniGun_FireScript_Handler::fixedUpdate()
{
    const double now = mf::Time::time();
    for (Impact& i : impacts_)
        if (i.object && i.object->activeSelf() && now - i.madeAt >= kImpactLife) i.object->setActive(false);

    // 1. The aim line, from the start point to the gun's first child.
    bool lineHit = false;
    mf::GameObject* end = gameObject().child(0);
    if (mf::GameObject* start = startPosition.get(); start && end)
        lineHit = mf::Physics::linecast(start->transform().position(), end->transform().position(), hit,
                                        mf::LayerMask::all(), mf::QueryTriggers::Ignore, ownerOf(gameObject()));
    mf::GameObject* struck = lineHit ? hit.gameObject() : nullptr;

    if (gunStartFiring && struck) {
        if (mf::GameObject* enemy = enemyOf(struck)) {
            // 2. An enemy under fire: reported once per fixed step, so the damage rate does not follow the frame rate.
            GunBulletsFired.raise(enemy);
            impactAt(hit.point, struck->transform().rotation());
            CharacterDamage* cd = enemy->getComponent<CharacterDamage>();
            if (!cd) cd = enemy->getComponentInParent<CharacterDamage>();
            if (cd) {
                healthOfEnemy = cd->hitPoints;
                if (healthOfEnemy > 0) newTarget = enemy->child(0);
            }
        } else if (struck->compareTag("Envirenment")) {
            // 3. The walls and streets spark too.
            impactAt(hit.point, struck->transform().rotation());
        }
    }

    SoundManager* sm = SoundManager::instance.get();
    if (!gunStartFiring) {
        // 4. Idle.
        once = false;
        newTarget = nullptr;
        firing = false;
        stopping = true;
        if (soundOn_ && sm) sm->SetMiniGunFiredSound(false);
        soundOn_ = false;
        setFlash(false);
        setTracer(false);
    } else {
        // 5. Firing.
        firing = true;
        stopping = false;
        if (!once) {
            once = true;
            startRoutine("spawnEmptyBullets", spawnEmptyBullets());
        }
        setTracer(true);
        if (sm) sm->SetMiniGunFiredSound(true);
        soundOn_ = true;
    }
}

void MiniGun_FireScript_Handler::update()
{
    // Before animation: the gun turns towards the enemy it is hitting while that enemy lives.
    mf::GameObject* t = newTarget.get();
    if (!t) return;
    if (mf::GameObject* enemy = t->parent())
        if (CharacterDamage* cd = enemy->getComponent<CharacterDamage>()) healthOfEnemy = cd->hitPoints;
    if (healthOfEnemy > 0)
        if (mf::GameObject* p = ParentTransform.get()) p->transform().lookAt(t->transform().position(), mf::Vec3::up());
}

void MiniGun_FireScript_Handler::lateUpdate()
{
    if (!firing) return;
    // The barrel spins and the flash flickers, every other frame.
    if (mf::GameObject* r = miniGun_FrontSideRotator.get())
        r->transform().rotate(mf::Vec3::forward(), barrelRotationSpeed * mf::Time::deltaTime());
    setFlash((mf::Time::frameCount() & 1u) == 0);
}

mf::Routine MiniGun_FireScript_Handler::spawnEmptyBullets()
{
    // One shell per 0.1 s of firing.
    for (;;) {
        co_await mf::wait(0.1);
        if (!firing) co_return;
        mf::GameObject* at = gunOne ? emptyShellSpawn_location.get() : emptyShellSpawn_locationForGun2.get();
        if (emptyshells && at)
            emptyshells->instantiate(gameObject().scene(), at->transform().position(), at->transform().rotation());
    }
}

void MiniGun_FireScript_Handler::impactAt(mf::Vec3 point, const mf::Quat& rotation)
{
    if (!fireParticle) return;
    const double now = mf::Time::time();
    if (now < nextImpactTime_) return;
    nextImpactTime_ = now + kImpactInterval;
    mf::GameObject* fx = nullptr;
    if (impacts_.size() < kImpactPool) {
        fx = fireParticle->instantiate(gameObject().scene(), point, rotation);
        if (!fx) return;
        impacts_.push_back({fx, now});
        return;
    }
    Impact& slot = impacts_[nextImpact_];
    nextImpact_ = (nextImpact_ + 1) % impacts_.size();
    fx = slot.object.get();
    if (!fx) {
        fx = fireParticle->instantiate(gameObject().scene(), point, rotation);
        if (!fx) return;
        slot.object = fx;
    } else {
        // Shown again, a one-shot effect plays again.
        fx->setActive(false);
        fx->transform().setPositionAndRotation(point, rotation);
        fx->setActive(true);
    }
    slot.madeAt = now;
}

void MiniGun_FireScript_Handler::setTracer(bool on)
{
    mf::GameObject* t = bulletTracer.get();
    if (!t) return;
    if (mf::ParticleSystem* ps = t->getComponent<mf::ParticleSystem>()) {
        ps->emissionEnabled = on;
        if (on && !ps->isPlaying()) ps->Play();
    }
}

void MiniGun_FireScript_Handler::setFlash(bool on)
{
    if (mf::GameObject* r = miniGun_FrontSideRotator.get())
        if (mf::GameObject* f = r->child(0); f && f->activeSelf() != on) f->setActive(on);
}

void MiniGun_FireScript_Handler::onDisable()
{
    // Put away mid-burst: quiet, dark, and ready to start a new burst when it comes back.
    if (soundOn_)
        if (SoundManager* sm = SoundManager::instance.get()) sm->SetMiniGunFiredSound(false);
    soundOn_ = false;
    once = false;
    firing = false;
    setFlash(false);
    setTracer(false);
}

void MiniGun_FireScript_Handler::onDestroy()
{
    for (Impact& i : impacts_)
        if (mf::GameObject* o = i.object.get()) o->scene().destroy(o);
    impacts_.clear();
}

MF_REGISTER(MiniGun_FireScript_Handler)
{
    t.field("miniGun_FrontSideRotator", &MiniGun_FireScript_Handler::miniGun_FrontSideRotator);
    t.field("emptyShellSpawn_location", &MiniGun_FireScript_Handler::emptyShellSpawn_location);
    t.field("emptyShellSpawn_locationForGun2", &MiniGun_FireScript_Handler::emptyShellSpawn_locationForGun2);
    t.field("emptyshells", &MiniGun_FireScript_Handler::emptyshells);
    t.field("bulletTracer", &MiniGun_FireScript_Handler::bulletTracer);
    t.field("fireParticle", &MiniGun_FireScript_Handler::fireParticle);
    t.field("gunStartFiring", &MiniGun_FireScript_Handler::gunStartFiring);
    t.field("firing", &MiniGun_FireScript_Handler::firing);
    t.field("stopping", &MiniGun_FireScript_Handler::stopping);
    t.field("once", &MiniGun_FireScript_Handler::once);
    t.field("startPosition", &MiniGun_FireScript_Handler::startPosition);
    t.field("gunOne", &MiniGun_FireScript_Handler::gunOne);
    t.field("newTarget", &MiniGun_FireScript_Handler::newTarget);
    t.field("ParentTransform", &MiniGun_FireScript_Handler::ParentTransform);
    t.field("healthOfEnemy", &MiniGun_FireScript_Handler::healthOfEnemy);
    t.field("barrelRotationSpeed", &MiniGun_FireScript_Handler::barrelRotationSpeed);
    t.method("fireButton_State", &MiniGun_FireScript_Handler::fireButton_State);
}
