// HeroCtrl in combat: punches and kicks, the combat step, melee damage, the weapon ring, drawing and holstering,
// and the aim look of layer 2.

#include <algorithm>

#include "hero/hero_anim.h"
#include "hero/hero_ctrl.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/kits/character_damage.h"
#include "platform/physics/collider.h"

using namespace hero_anim;

namespace {
// Compares the whole path, such as "PunchCombo.Punch1", so a state of the same short name in
// another group does not match.
bool isFullName(const mf::AnimatorStateInfo& s, const std::string& name) { return s.valid && s.fullName == name; }

void show(const mf::Ref<mf::GameObject>& o, bool on)
{
    if (mf::GameObject* g = o.get()) g->setActive(on);
}

/// What drawing or holstering a weapon does: its parameter, the wait before the swap, and what it shows and hides.
struct WeaponRow {
    // Null marks an empty row, which callers must test before dereferencing. Otherwise it points
    // at a constant in hero_anim that lives as long as the program, so it stays valid across a
    // routine's waits.
    const std::string* param = nullptr;
    float drawWait = 0, holsterWait = 0;
    mf::GameObject* hand = nullptr;
    mf::GameObject* holster = nullptr;
};

WeaponRow rowOf(const Weapons& w, WeaponState s)
{
    switch (s) {
    case WeaponState::Sword:
        return {&Sword, 0.3f, 0.3f, w.sword_Hand.get(), w.sword_Holster.get()};
    case WeaponState::Bow:
        return {&Bow, 0.3f, 0.6f, w.bow_Hand.get(), w.bow_Holster.get()};
    case WeaponState::Rifle:
        return {&Rifle, 0.3f, 0.9f, w.rifle_Hand.get(), w.rifle_Holster.get()};
    case WeaponState::Pistol:
        return {&Pistol, 0.2f, 0.6f, w.pistol_Hand.get(), w.pistol_Holster.get()};
    case WeaponState::None:
        break;
    }
    // None and values outside the enumeration end here, as an empty row.
    return {};
}

// Takes an int because NextWeapon counts past the last weapon. A null result means no such weapon;
// an empty reference behind the pointer means the weapon has no holster object.
const mf::Ref<mf::GameObject>* holsterOf(const Weapons& w, int state)
{
    switch (state) {
    case int(WeaponState::Sword):
        return &w.sword_Holster;
    case int(WeaponState::Bow):
        return &w.bow_Holster;
    case int(WeaponState::Rifle):
        return &w.rifle_Holster;
    case int(WeaponState::Pistol):
        return &w.pistol_Holster;
    default:
        return nullptr;
    }
}

// A state that matches no weapon, such as the -1 NextWeapon passes, hides everything. The hand
// models go off in each case, since the ring only changes what is carried.
void showOnlyHolster(const Weapons& w, int state)
{
    show(w.sword_Holster, state == int(WeaponState::Sword));
    show(w.bow_Holster, state == int(WeaponState::Bow));
    show(w.bow_Quiver, state == int(WeaponState::Bow));
    show(w.rifle_Holster, state == int(WeaponState::Rifle));
    show(w.pistol_Holster, state == int(WeaponState::Pistol));
    show(w.sword_Hand, false);
    show(w.bow_Hand, false);
    show(w.rifle_Hand, false);
    show(w.pistol_Hand, false);
}
} // namespace

// ---------------------------------------------------------------------------------------------------------
// Punches and kicks

void HeroCtrl::DoPunch()
{
    // Must come before the assignment below: leaveClimb goes through backToBase, which sets the
    // state to Base.
    if (baseState == BaseState::Climb) leaveClimb(false); // a climber lets go to fight
    baseState = BaseState::Combat;
    mf::logInfo("coming in DoPunch");
    doAtk1Down = true;
    doAtk1 = true;
    // Found by child index, the same one StopCombat uses to switch it off, so reordering the
    // hero's children changes which object is toggled.
    if (mf::GameObject* effect = gameObject().child(2)) effect->setActive(true);
    startRoutine(StopCombat());
}

void HeroCtrl::DoKick()
{
    if (baseState == BaseState::Climb) leaveClimb(false);
    baseState = BaseState::Combat;
    doAtk2Down = true;
    // The flags stay up until StopCombat lowers them; the attack methods and meleeDamage read them
    // meanwhile.
    doAtk2 = true;
    startRoutine(StopCombat());
    mf::logInfo("coming in DoKick");
}

// Ends an attack in two stages: flags and combat state after 0.5 s, the effect object 4 s later,
// so 4.5 s after the start.
mf::Routine HeroCtrl::StopCombat()
{
    co_await mf::wait(0.5);
    doAtk1Down = doAtk1 = false;
    doAtk2Down = doAtk2 = false;
    baseState = BaseState::Base;
    co_await mf::wait(4.0);
    if (mf::GameObject* effect = gameObject().child(2)) effect->setActive(false);
}

// ---------------------------------------------------------------------------------------------------------
// The combat step

void HeroCtrl::combatStep()
{
    mf::Animator* an = a.get();
    // 1. Holster on request.
    if (doCombat && canDrawHolster) {
        WeaponRow row = rowOf(weapons, weaponState);
        // Leaves the whole step, not just the holstering, so locomotion and resets are skipped
        // this frame too.
        if (!row.param) return; // nothing selected
        // Holstering shows the holster model and hides the hand model, the reverse of drawWeapon.
        // The animator parameter drops at once, while the models swap after holsterWait, 0.9 s for
        // the rifle.
        startRoutine(DrawHolster(row.holsterWait, row.holster, row.hand));
        an->setBool(*row.param, false);
        baseState = BaseState::Base;
    }
    // 2.
    startDoubleTapWatcher();
    // 3.
    refreshState();
    // 4.
    if (grounded) {
        groundedLocomotion(true);
    } else {
        airborneLocomotion();
    }
    // 5.
    if (!an->isInTransition(0)) combatResets();
}

void HeroCtrl::baseAttacks()
{
    mf::Animator* an = a.get();
    // An attack whose first state is already playing is not requested again. If neither branch
    // applies, the movement flags keep their values; a requested attack clears them so that it is
    // not mixed with walking. Attack 1 is tested first and wins when both are down.
    if (doAtk1Down && !isFullName(st, Punch1)) {
        an->setBool(Attack1, true);
    } else if (doAtk2Down && !isFullName(st, Kick1)) {
        an->setBool(Attack2, true);
    } else {
        return;
    }
    an->setBool(Walking, false);
    an->setBool(Sprinting, false);
    an->setBool(Sneaking, false);
}

void HeroCtrl::combatAttacks()
{
    mf::Animator* an = a.get();
    // Unlike baseAttacks there is no state test, so the parameter is raised on each call while the
    // flag is up; combatResets takes it down.
    if (doAtk1Down) {
        an->setBool(Attack1, true);
    } else if (doAtk2Down) {
        an->setBool(Attack2, true);
    } else {
        return;
    }
    an->setBool(Walking, false);
    an->setBool(Sprinting, false);
    an->setBool(Sneaking, false);
}

void HeroCtrl::combatResets()
{
    mf::Animator* an = a.get();
    if (st.isTag(tagJump) || st.isTag(tagLedgeJump)) an->setBool(Jump, false);
    if (st.isTag(tagShoot) && !doAtk1) an->setBool(Attack1, false);
    // A released attack clears the request only past 40 percent of the slash: at 0.3 it stays, at
    // 0.5 it drops. While doAtk1 is held it survives slash1 and slash2, but slash2.5 ends the
    // chain regardless.
    bool leftChainDone = ((isFullName(st, Slash1) || isFullName(st, Slash2)) && st.normalizedTime > 0.4f && !doAtk1) ||
                         isFullName(st, Slash2_5);
    if (leftChainDone) an->setBool(Attack1, false);
    // The same rule for the second attack, with slash5 as the forced end.
    bool rightChainDone = ((isFullName(st, Slash3) || isFullName(st, Slash4)) && st.normalizedTime > 0.4f && !doAtk2) ||
                          isFullName(st, Slash5);
    if (rightChainDone) an->setBool(Attack2, false);
    commonResets();
}

void HeroCtrl::meleeDamage(mf::Collider& other)
{
    // Contact counts only while an attack flag is up, so brushing against an enemy at other times
    // does nothing.
    if (!doAtk1Down && !doAtk2Down) return;
    mf::GameObject& o = other.gameObject();
    if (!o.compareTag("Enemy")) return;
    // The receiver normally sits on the collider's object; an enemy whose collider is on a child bone has it above.
    CharacterDamage* receiver = o.getComponentInParent<CharacterDamage>();
    if (!receiver) return;
    float damage = float(mf::Random::range(50, 100));
    receiver->ApplyDamage(damage, mf::Vec3{}, mf::Vec3{}, &gameObject(), true, false, nullptr, 0);
}

// ---------------------------------------------------------------------------------------------------------
// Drawing, holstering and the weapon ring

bool HeroCtrl::drawWeapon()
{
    WeaponRow row = rowOf(weapons, weaponState);
    // Returns before anything is changed, so the caller can treat false as no draw at all.
    if (!row.param) return false; // nothing selected (or a value outside the ring)
    startRoutine(DrawHolster(row.drawWait, row.hand, row.holster));
    a->setBool(*row.param, true);
    baseState = BaseState::Combat;
    return true;
}

mf::Routine HeroCtrl::DrawHolster(float sec, mf::GameObject* on, mf::GameObject* off)
{
    // The objects may be freed while this waits; hold them weakly.
    mf::Ref<mf::GameObject> onRef = on, offRef = off;
    // The quiver goes where the bow's holster goes.
    mf::GameObject* bowHolster = weapons.bow_Holster.get();
    // Decided before the wait, while the raw pointers are still those the caller passed. Testing
    // bowHolster first keeps a missing holster from matching a null on or off.
    bool quiverOn = bowHolster && on == bowHolster;
    bool quiverOff = bowHolster && off == bowHolster;
    // Blocks the holster request in combatStep until the swap and a further 2 s are over: 2.3 s in
    // total for a sword.
    canDrawHolster = false;
    co_await mf::wait(sec);
    show(onRef, true);
    show(offRef, false);
    if (quiverOn) show(weapons.bow_Quiver, true);
    if (quiverOff) show(weapons.bow_Quiver, false);
    co_await mf::wait(2.0);
    canDrawHolster = true;
}

mf::Routine HeroCtrl::JustHolster()
{
    WeaponRow row = rowOf(weapons, weaponState);
    if (!row.param) co_return;
    // Awaits the full routine, its closing 2 s included, so the parameter falls after 2.9 s for a
    // rifle, where combatStep drops it at once. The animator is fetched only afterwards, as it may
    // have gone during the wait.
    co_await DrawHolster(row.holsterWait, row.holster, row.hand);
    if (mf::Animator* an = a.get()) an->setBool(*row.param, false);
}

mf::Routine HeroCtrl::NextWeapon()
{
    // The ring turns only in the Base state, so a weapon cannot be changed during combat or a
    // climb.
    if (baseState != BaseState::Base) co_return;
    canNextWeapon = false;
    // The clamp brings a stray value into the ring before stepping on, so the result lies between
    // the first weapon and one past Pistol.
    int state = std::clamp(int(weaponState), int(WeaponState::None), int(WeaponState::Pistol)) + 1;
    // w and state advance together over weapons without a holster: from Sword with no bow holster,
    // state goes from Bow to Rifle, and the next pass shows the rifle if it has one.
    for (int w = int(WeaponState::Sword); w <= int(WeaponState::Pistol); ++w) {
        if (state != w) continue;
        if (!holsterOf(weapons, w)->get()) {
            ++state; // no holster for this one: on to the next
            continue;
        }
        showOnlyHolster(weapons, w);
        break;
    }
    // Past the last weapon the ring wraps to empty hands with everything hidden. This also happens
    // when no later weapon has a holster.
    if (state > int(WeaponState::Pistol)) {
        state = int(WeaponState::None);
        showOnlyHolster(weapons, -1);
    }
    weaponState = WeaponState(state);
    // canNextWeapon stays false for this pause, to space out the changes.
    co_await mf::wait(0.3);
    canNextWeapon = true;
}

// ---------------------------------------------------------------------------------------------------------
// Aim look (layer 2's IK pass)

void HeroCtrl::aimLook()
{
    if (baseState != BaseState::Combat || st.isTag(tagEvade_F)) return;
    mf::Animator* an = a.get();
    mf::GameObject* camera = cam.get();
    if (!an || !camera) return;
    const mf::Transform& ct = camera->transform();
    an->setLookAtWeight(1, 0.5f, 0.7f, 0, 0.5f);
    // A point 22 units ahead of the camera makes the hero look where the view points, not at the
    // camera itself.
    an->setLookAtPosition(ct.position() + ct.forward() * 22.0f);
}
