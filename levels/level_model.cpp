/*
 * Keeps the list of a level's enemies and switches them off and on as a group. awake fills the
 * list by tag; CriminalRangeConvert freezes the bodies and silences the AI, and
 * CriminalRangeRevert wakes them again, aimed at the form now in play. The two work as a pair
 * linked by frozen_, which holds the bodies Convert itself made kinematic. References that have
 * become null are skipped throughout.
 */
#include "levels/level_model.h"

#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/kits/enemy_ai.h"
#include "platform/kits/enemy_attack.h"
#include "platform/physics/rigid_body.h"

namespace {
// Prefers a body on the enemy's own object and searches its children only when there is none; the
// result may be null.
mf::RigidBody* bodyOf(mf::GameObject& enemy)
{
    if (auto* rb = enemy.getComponent<mf::RigidBody>()) return rb;
    return enemy.getComponentInChildren<mf::RigidBody>(true);
}
} // namespace

void LevelModel::awake()
{
    // The content starts now: the level's enemies are active with this record.
    criminals.clear();
    std::vector<mf::GameObject*> found;
    gameObject().scene().findAllWithTag("Enemy", found);
    for (mf::GameObject* e : found) criminals.emplace_back(e);
}

void LevelModel::CriminalRangeConvert()
{
    for (auto& ref : criminals) {
        mf::GameObject* e = ref.get();
        if (!e) continue;
        // Bodies that are already kinematic are not recorded, so Revert leaves them kinematic. It
        // also means a second Convert in a row adds no duplicates.
        if (mf::RigidBody* rb = bodyOf(*e); rb && !rb->isKinematic()) {
            rb->setKinematic(true);
            frozen_.emplace_back(rb);
        }
        if (auto* ai = e->getComponent<EnemyAI>()) {
            ai->setEnabled(false);
            ai->shootRange = ai->attackRange = ai->listenRange = 0;
        }
    }
}

void LevelModel::CriminalRangeRevert()
{
    // The robot is chosen only while it is active in the scene; otherwise the choice falls to
    // CrocRef, which may be null.
    mf::GameObject* chosen = RobotRef && RobotRef->activeInHierarchy() ? RobotRef.get() : CrocRef.get();
    for (auto& ref : criminals) {
        mf::GameObject* e = ref.get();
        if (!e) continue;
        auto* ai = e->getComponent<EnemyAI>();
        if (!ai) continue;
        ai->setEnabled(true);
        // The ranges come from the record, 25, 40 and 50 by default, not from what each enemy had
        // before Convert set them to 0.
        ai->shootRange = float(_s);
        ai->attackRange = float(_a);
        ai->listenRange = float(_l);
        ai->target = nullptr;
        ai->playerObj = chosen;
        ai->target = chosen;
        if (auto* attack = e->getComponent<EnemyAttack>()) attack->playerObj = chosen;
        ai->spawned = false;
        ai->setEnabled(true);
    }
    // The AI resumes now, so the bodies frozen for the change move again (left frozen they would never fall or
    // be pushed again).
    for (auto& rb : frozen_)
        if (rb) rb->setKinematic(false);
    // Emptied so that a later Revert cannot release bodies from an earlier freeze.
    frozen_.clear();
    startRoutine(kinematicCheck());
}

mf::Routine LevelModel::kinematicCheck() { co_await mf::wait(3.0); }

mf::Routine LevelModel::Delayed_off()
{
    co_await mf::wait(1.0);
    // The enemy's parent is switched, not the enemy, so siblings under that parent go with it.
    // Enemies without a parent are left alone.
    for (auto& e : criminals)
        if (e && e->parent()) e->parent()->setActive(false);
}

mf::Routine LevelModel::Delayed_On()
{
    co_await mf::wait(1.0);
    for (auto& e : criminals)
        if (e && e->parent()) e->parent()->setActive(true);
}

MF_REGISTER(LevelModel)
{
    t.field("isShootingLevel", &LevelModel::isShootingLevel);
    t.field("isRescueLevel", &LevelModel::isRescueLevel);
    t.field("objectiveText", &LevelModel::objectiveText);
    t.field("startPosition", &LevelModel::startPosition);
    t.field("pickingPosition", &LevelModel::pickingPosition);
    t.field("criminalCount", &LevelModel::criminalCount);
    t.field("isDualLevel", &LevelModel::isDualLevel);
    t.field("criminals", &LevelModel::criminals);
    t.field("character", &LevelModel::character);
    t.field("_s", &LevelModel::_s);
    t.field("_a", &LevelModel::_a);
    t.field("_l", &LevelModel::_l);
    t.field("RobotRef", &LevelModel::RobotRef);
    t.field("CrocRef", &LevelModel::CrocRef);
    t.method("CriminalRangeConvert", &LevelModel::CriminalRangeConvert);
    t.method("CriminalRangeRevert", &LevelModel::CriminalRangeRevert);
    t.method("Delayed_off", &LevelModel::Delayed_off);
    t.method("Delayed_On", &LevelModel::Delayed_On);
}
