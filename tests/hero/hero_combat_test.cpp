// Punches and kicks, the combat step, melee damage, the weapon ring, drawing and holstering, and the aim look.

#include "hero_support.h"
#include "platform/kits/character_damage.h"

using herotest::HeroWorld;
using mf::Key;

namespace {
/// Hand and holster objects for the weapons asked for (a missing one is simply not made).
struct Arsenal {
    // Objects are made in the scene under the hero's hips and the struct keeps nothing itself, so
    // they outlive the Arsenal. The tests build it before the first step, because that step
    // already picks the starting weapon from the holsters it finds.
    explicit Arsenal(HeroWorld& w, bool sword = true, bool bow = true, bool rifle = true, bool pistol = true)
    {
        auto make = [&](const char* name, bool active) {
            mf::GameObject* o = w.scene().createObject(name, w.hips);
            o->setActive(active);
            return o;
        };
        Weapons& k = w.ctrl->weapons;
        // The comma joins both assignments into one statement, so the `if` governs the hand and
        // the holster together.
        if (sword) k.sword_Hand = make("sword_Hand", false), k.sword_Holster = make("sword_Holster", true);
        if (bow) {
            k.bow_Hand = make("bow_Hand", false);
            k.bow_Holster = make("bow_Holster", true);
            k.bow_Quiver = make("bow_Quiver", true);
        }
        if (rifle) k.rifle_Hand = make("rifle_Hand", false), k.rifle_Holster = make("rifle_Holster", true);
        if (pistol) k.pistol_Hand = make("pistol_Hand", false), k.pistol_Holster = make("pistol_Holster", true);
    }
};

// An empty reference counts as not shown, so a weapon that was never made reads the same as a
// hidden one.
bool shown(const mf::Ref<mf::GameObject>& o) { return o && o->activeSelf(); }

/// Presses the equip button as the gameplay manager does: doCombat flipped, flipped back 0.1 s later.
void equip(HeroWorld& w)
{
    // Flipping twice leaves doCombat as it was found, so calls can follow one another. The 0.1 s
    // between spans about five physics steps of 0.02 s, enough for a step to see the change.
    w.ctrl->doCombat = !w.ctrl->doCombat;
    w.runFor(0.1);
    w.ctrl->doCombat = !w.ctrl->doCombat;
}
} // namespace

TEST(HeroPunch, PunchEntersCombatShowsTheEffectAndLogs)
{
    herotest::LogLines log;
    HeroWorld w;
    w.steps(3);
    // The state, both attack flags, the effect and the log line are set inside the call itself;
    // the animator parameter only follows in the next step, hence the single step before it is
    // checked.
    w.ctrl->DoPunch();
    EXPECT_EQ(w.ctrl->baseState, BaseState::Combat);
    EXPECT_TRUE(w.ctrl->doAtk1Down && w.ctrl->doAtk1);
    EXPECT_TRUE(w.punchEffect->activeSelf());
    EXPECT_EQ(log.count("coming in DoPunch"), 1u);
    w.steps(1);
    EXPECT_TRUE(w.param("Attack1"));
    w.ctrl->DoKick();
    EXPECT_EQ(log.count("coming in DoKick"), 1u);
    EXPECT_TRUE(w.ctrl->doAtk2Down && w.ctrl->doAtk2);
}

// Each punch starts its own timers and a later one does not extend the first. With punches at 0
// and 0.3 s, combat ends at 0.5 s, not 0.8 s, and the effect hides at 4.5 s, not 4.8 s. The checks
// sit 0.02 s either side of each moment.
TEST(HeroPunch, OverlappingPunchesEndWithTheFirstAndHideTheEffectAfterFourAndAHalfSeconds)
{
    HeroWorld w;
    w.steps(3);
    double t0 = w.now();
    w.ctrl->DoPunch();
    w.runFor(0.3);
    w.ctrl->DoPunch();
    w.world.runUntil(t0 + 0.48);
    EXPECT_EQ(w.ctrl->baseState, BaseState::Combat);
    w.world.runUntil(t0 + 0.52);
    EXPECT_EQ(w.ctrl->baseState, BaseState::Base);
    EXPECT_FALSE(w.ctrl->doAtk1Down || w.ctrl->doAtk1);
    // The second punch's own reset still comes (and changes nothing more).
    w.world.runUntil(t0 + 4.48);
    EXPECT_TRUE(w.punchEffect->activeSelf());
    w.world.runUntil(t0 + 4.52);
    EXPECT_FALSE(w.punchEffect->activeSelf());
}

TEST(HeroPunch, KickShowsNoEffect)
{
    HeroWorld w;
    w.steps(3);
    w.ctrl->DoKick();
    EXPECT_EQ(w.ctrl->baseState, BaseState::Combat);
    EXPECT_FALSE(w.punchEffect->activeSelf());
    // A kick uses the second attack pair, so after the step only Attack2 may be up.
    w.steps(1);
    EXPECT_TRUE(w.param("Attack2"));
    EXPECT_FALSE(w.param("Attack1"));
}

TEST(HeroPunch, AttackClearsTheMovementModes)
{
    HeroWorld w;
    w.steps(3);
    w.setParam("Walking", true);
    w.setParam("Sprinting", true);
    w.ctrl->DoPunch();
    // The modes are cleared by the step that handles the attack, not by DoPunch, so one step has
    // to run first.
    w.steps(1);
    EXPECT_FALSE(w.param("Walking") || w.param("Sprinting") || w.param("Sneaking"));
}

TEST(HeroPunch, ChainsLetGoInTheBaseStep)
{
    struct Case {
        const char* state;
        float time;
        bool stillHeld; ///< doAtk1 / doAtk2 still set
        const char* param;
        bool released;
    };
    // The first move of a chain lets go only when it is late enough (not yet at 0.6, already at
    // 0.8) and the attack is no longer held. The last move, Punch2 or Kick2, lets go at once, even
    // at time 0 with the attack held.
    const Case cases[] = {
        {"PunchCombo.Punch1", 0.6f, false, "Attack1", false}, {"PunchCombo.Punch1", 0.8f, false, "Attack1", true},
        {"PunchCombo.Punch1", 0.8f, true, "Attack1", false},  {"PunchCombo.Punch2", 0.0f, true, "Attack1", true},
        {"KickCombo.Kick1", 0.8f, false, "Attack2", true},    {"KickCombo.Kick1", 0.8f, true, "Attack2", false},
        {"KickCombo.Kick2", 0.0f, true, "Attack2", true},
    };
    for (const Case& c : cases) {
        HeroWorld w;
        w.steps(3);
        w.anim->speed = 0; // hold the normalised time where the case puts it
        w.play(c.state, c.time);
        // The state is started directly rather than through an attack, so the parameter has to be
        // raised by hand for the step to have something to release.
        w.setParam(c.param, true);
        w.ctrl->doAtk1 = w.ctrl->doAtk2 = c.stillHeld;
        w.steps(1);
        EXPECT_EQ(!w.param(c.param), c.released) << c.state << " " << c.time << " " << c.stillHeld;
    }
}

TEST(HeroPunch, SwordChainsAndShootingLetGoInTheCombatStep)
{
    struct Case {
        const char* state;
        float time;
        bool stillHeld;
        const char* param;
        bool released;
    };
    // Same rule as for the fists, but slash1 lets go somewhere between 0.3 and 0.5. Moves before
    // the last in each chain keep the parameter while the attack is held; slash2.5 and slash5 drop
    // it regardless. Shoot.Fire ignores the time and looks only at whether the attack is held.
    const Case cases[] = {
        {"SwordCombo_L.slash1", 0.3f, false, "Attack1", false}, {"SwordCombo_L.slash1", 0.5f, false, "Attack1", true},
        {"SwordCombo_L.slash2", 0.5f, true, "Attack1", false},  {"SwordCombo_L.slash2.5", 0.0f, true, "Attack1", true},
        {"SwordCombo_R.slash3", 0.5f, false, "Attack2", true},  {"SwordCombo_R.slash4", 0.5f, true, "Attack2", false},
        {"SwordCombo_R.slash5", 0.0f, true, "Attack2", true},   {"Shoot.Fire", 0.0f, false, "Attack1", true},
        {"Shoot.Fire", 0.0f, true, "Attack1", false},
    };
    for (const Case& c : cases) {
        HeroWorld w;
        w.steps(3);
        // Set directly instead of through DoPunch, whose half-second timer would return the hero
        // to Base and clear the attack flags the case relies on.
        w.ctrl->baseState = BaseState::Combat;
        w.anim->speed = 0;
        w.play(c.state, c.time);
        w.setParam(c.param, true);
        w.ctrl->doAtk1 = w.ctrl->doAtk2 = c.stillHeld;
        w.steps(1);
        EXPECT_EQ(!w.param(c.param), c.released) << c.state << " " << c.time << " " << c.stillHeld;
    }
}

// Afterwards the state is Base while the fly graph is still loaded and gravity is still off, so
// baseState alone does not tell whether the hero is on the ground.
TEST(HeroPunch, PunchWhileFlyingReturnsToBaseWithoutLanding)
{
    HeroWorld w;
    w.steps(3);
    w.ctrl->StartFlying();
    w.runFor(0.3);
    ASSERT_EQ(w.ctrl->baseState, BaseState::Fly);
    w.ctrl->DoPunch();
    EXPECT_EQ(w.ctrl->baseState, BaseState::Combat);
    EXPECT_FALSE(w.ctrl->PlayerState());
    w.runFor(0.52);
    EXPECT_EQ(w.ctrl->baseState, BaseState::Base);
    EXPECT_EQ(w.anim->graph(), w.graphs.fly);
    EXPECT_FALSE(w.body->useGravity());
}

// ---------------------------------------------------------------------------------------------------------

TEST(HeroMelee, EnemyInContactIsHurtEveryStepOfTheAttack)
{
    HeroWorld w;
    mf::GameObject* enemy = w.box("Thug", {0, 1, 0.6f}, {0.6f, 2, 0.6f}, 0, true);
    enemy->setTag("Enemy");
    auto* damage = enemy->addComponent<CharacterDamage>();
    // The attack can take up to 26 * 99 = 2574 points, far more than the default 100, so the total
    // is raised to keep the loss measurable to the end.
    damage->hitPoints = 1e6f;
    // Placed behind the hero at the same distance as the enemy in front, with the same size and
    // receiver but without the tag.
    mf::GameObject* bystander = w.box("Bystander", {0, 1, -0.6f}, {0.6f, 2, 0.6f}, 0, true);
    auto* spared = bystander->addComponent<CharacterDamage>();
    w.steps(5);
    EXPECT_FLOAT_EQ(damage->hitPoints, 1e6f); // in contact, but no attack
    float before = damage->hitPoints;
    w.ctrl->DoPunch();
    w.runFor(0.6);
    float lost = before - damage->hitPoints;
    // Every physics step of the half second: 25 (or 26) steps of 50 to 99 each.
    EXPECT_GE(lost, 25 * 50.0f);
    EXPECT_LE(lost, 26 * 99.0f);
    // The attack ended at 0.5 s, so contact alone must not add to the loss any more.
    w.runFor(0.5);
    EXPECT_FLOAT_EQ(before - damage->hitPoints, lost);
    EXPECT_FLOAT_EQ(spared->hitPoints, 100); // not tagged "Enemy"
}

// The tag is read from the object that was hit, while the damage goes to a receiver further up:
// the limb has the tag but no receiver, and its parent has the receiver but no tag.
TEST(HeroMelee, ReceiverOnAParentOfTheHitCollider)
{
    HeroWorld w;
    mf::GameObject* enemy = w.scene().createObject("Enemy");
    auto* damage = enemy->addComponent<CharacterDamage>();
    mf::GameObject* limb = w.box("Arm", {0, 1, 0.6f}, {0.6f, 2, 0.6f}, 0, true);
    limb->setParent(enemy);
    limb->setTag("Enemy");
    w.steps(3);
    w.ctrl->DoKick();
    w.steps(2);
    EXPECT_LT(damage->hitPoints, 100);
}

// ---------------------------------------------------------------------------------------------------------

TEST(HeroWeapons, StartSelectsTheFirstWeaponWithAHolster)
{
    HeroWorld w;
    Arsenal arms(w, false, true, true, true);
    w.steps(1);
    EXPECT_EQ(w.ctrl->weaponState, WeaponState::Bow);
    const Weapons& k = w.ctrl->weapons;
    EXPECT_TRUE(shown(k.bow_Holster) && shown(k.bow_Quiver));
    EXPECT_FALSE(shown(k.rifle_Holster) || shown(k.pistol_Holster));
    EXPECT_FALSE(w.ctrl->canNextWeapon);
    // The first selection runs through the same cycle as the Q key and so takes its lock of about
    // 0.3 s: still closed after 0.28 s, open after 0.36 s.
    w.runFor(0.26);
    EXPECT_FALSE(w.ctrl->canNextWeapon);
    w.runFor(0.08);
    EXPECT_TRUE(w.ctrl->canNextWeapon);
}

TEST(HeroWeapons, RingSkipsAbsentHolstersAndPassesThroughNone)
{
    HeroWorld w;
    Arsenal arms(w, true, false, true, false);
    w.steps(1);
    std::vector<WeaponState> seen{w.ctrl->weaponState};
    for (int i = 0; i < 5; ++i) {
        // Just longer than the cycle's lock; a shorter wait would make the tap do nothing and
        // repeat the previous entry in the list.
        w.runFor(0.32);
        w.tap(Key::Q);
        seen.push_back(w.ctrl->weaponState);
    }
    EXPECT_EQ(seen, (std::vector<WeaponState>{WeaponState::Sword, WeaponState::Rifle, WeaponState::None,
                                              WeaponState::Sword, WeaponState::Rifle, WeaponState::None}));
    // The fifth tap ended on None, so neither holster may be left showing.
    const Weapons& k = w.ctrl->weapons;
    EXPECT_FALSE(shown(k.sword_Holster) || shown(k.rifle_Holster));
}

TEST(HeroWeapons, WithoutHolstersTheRingStaysAtNone)
{
    HeroWorld w;
    w.steps(1);
    EXPECT_EQ(w.ctrl->weaponState, WeaponState::None);
    w.runFor(0.4);
    w.tap(Key::Q);
    EXPECT_EQ(w.ctrl->weaponState, WeaponState::None);
}

TEST(HeroWeapons, CycleWaitsItsLockAndDoesNothingInCombat)
{
    HeroWorld w;
    Arsenal arms(w);
    w.steps(1);
    w.runFor(0.1);
    w.tap(Key::Q); // still locked from the start's cycle
    EXPECT_EQ(w.ctrl->weaponState, WeaponState::Sword);
    w.runFor(0.3);
    w.ctrl->baseState = BaseState::Combat;
    w.tap(Key::Q);
    EXPECT_EQ(w.ctrl->weaponState, WeaponState::Sword);
    // The key did not even start the cycle, since a started one would have taken the lock.
    EXPECT_TRUE(w.ctrl->canNextWeapon);
    // Started from outside while in combat it ends at once.
    w.ctrl->startRoutine(w.ctrl->NextWeapon());
    EXPECT_EQ(w.ctrl->weaponState, WeaponState::Sword);
}

TEST(HeroWeapons, DrawAndHolsterTimingAndTheTwoSecondLock)
{
    struct Case {
        WeaponState weapon;
        const char* param;
        float draw, holster;
    };
    for (Case c : {Case{WeaponState::Sword, "Sword", 0.3f, 0.3f}, Case{WeaponState::Bow, "Bow", 0.3f, 0.6f},
                   Case{WeaponState::Rifle, "Rifle", 0.3f, 0.9f}, Case{WeaponState::Pistol, "Pistol", 0.2f, 0.6f}}) {
        HeroWorld w;
        Arsenal arms(w);
        w.steps(1);
        // Ends only because all four holsters exist; the ring skips a weapon without one and would
        // never reach it.
        while (w.ctrl->weaponState != c.weapon) {
            w.runFor(0.32);
            w.tap(Key::Q);
        }
        const Weapons& k = w.ctrl->weapons;
        const mf::Ref<mf::GameObject>* hands[] = {&k.sword_Hand, &k.bow_Hand, &k.rifle_Hand, &k.pistol_Hand};
        const mf::Ref<mf::GameObject>* holsters[] = {&k.sword_Holster, &k.bow_Holster, &k.rifle_Holster,
                                                     &k.pistol_Holster};
        // The tables rely on WeaponState numbering Sword, Bow, Rifle and Pistol from 1 in that
        // order, with None before them: Rifle is 3 and so takes entry 2.
        const mf::Ref<mf::GameObject>& hand = *hands[int(c.weapon) - 1];
        const mf::Ref<mf::GameObject>& holster = *holsters[int(c.weapon) - 1];
        w.runFor(0.4);

        double t0 = w.now() + 0.02; // the step that sees doCombat
        equip(w);
        EXPECT_EQ(w.ctrl->baseState, BaseState::Combat) << c.param;
        EXPECT_TRUE(w.param(c.param)) << c.param;
        EXPECT_FALSE(w.ctrl->canDrawHolster);
        // The swap is bracketed by 0.03 s on each side. For the pistol, drawn after 0.2 s, the
        // hand must be empty at t0 + 0.17 and full at t0 + 0.23. equip() itself ends at t0 + 0.08,
        // so it never overruns the first check.
        w.world.runUntil(t0 + c.draw - 0.03);
        EXPECT_FALSE(shown(hand)) << c.param;
        w.world.runUntil(t0 + c.draw + 0.03);
        EXPECT_TRUE(shown(hand)) << c.param;
        EXPECT_FALSE(shown(holster)) << c.param;
        if (c.weapon == WeaponState::Bow) {
            EXPECT_FALSE(shown(k.bow_Quiver));
        }
        // Equip again inside the lock: nothing.
        equip(w);
        EXPECT_EQ(w.ctrl->baseState, BaseState::Combat) << c.param;
        // The two seconds count from the swap, not from the key press: the sword's lock ends at t0
        // + 0.3 + 2.0, so it is closed at 2.25 s and open at 2.35 s.
        w.world.runUntil(t0 + c.draw + 1.95);
        EXPECT_FALSE(w.ctrl->canDrawHolster) << c.param;
        w.world.runUntil(t0 + c.draw + 2.05);
        EXPECT_TRUE(w.ctrl->canDrawHolster) << c.param;

        double t1 = w.now() + 0.02;
        equip(w);
        // State and parameter change as soon as the step sees the button, but the object stays in
        // the hand until the holster time, up to 0.9 s later for the rifle.
        EXPECT_EQ(w.ctrl->baseState, BaseState::Base) << c.param;
        EXPECT_FALSE(w.param(c.param)) << c.param;
        w.world.runUntil(t1 + c.holster - 0.03);
        EXPECT_TRUE(shown(hand)) << c.param;
        w.world.runUntil(t1 + c.holster + 0.03);
        EXPECT_FALSE(shown(hand)) << c.param;
        EXPECT_TRUE(shown(holster)) << c.param;
        if (c.weapon == WeaponState::Bow) {
            EXPECT_TRUE(shown(k.bow_Quiver));
        }
    }
}

TEST(HeroWeapons, EquipWithNothingSelectedEndsTheStepEarlyAndDrawsNothing)
{
    HeroWorld w;
    w.steps(3);
    // Left true for the whole test, unlike in equip(), so each later step sees the request again.
    // The X key serves as a probe: Walking would come on if the step got as far as the mode keys.
    w.ctrl->doCombat = true;
    w.hold(Key::X, true);
    w.steps(1);
    EXPECT_FALSE(w.param("Walking")); // the rest of the step never ran
    EXPECT_EQ(w.ctrl->baseState, BaseState::Base);
    EXPECT_TRUE(w.ctrl->canDrawHolster);
    w.ctrl->baseState = BaseState::Combat;
    // X is let go for a step so that holding it again is a fresh press, this time in the combat
    // step.
    w.hold(Key::X, false);
    w.steps(1);
    w.hold(Key::X, true);
    w.steps(1);
    EXPECT_FALSE(w.param("Walking"));
    EXPECT_EQ(w.ctrl->baseState, BaseState::Combat);
}

TEST(HeroWeapons, JustHolsterPutsAwayWithoutChangingTheState)
{
    HeroWorld w;
    Arsenal arms(w);
    w.steps(1);
    w.runFor(0.4);
    equip(w);
    // Outlasts the draw (0.3 s) and the two-second lock after it, so the holster routine starts
    // unlocked.
    w.runFor(2.5);
    ASSERT_TRUE(shown(w.ctrl->weapons.sword_Hand));
    w.ctrl->startRoutine(w.ctrl->JustHolster());
    w.runFor(0.34);
    EXPECT_TRUE(shown(w.ctrl->weapons.sword_Holster));
    EXPECT_FALSE(shown(w.ctrl->weapons.sword_Hand));
    // Here the order differs from the equip button, which drops the parameter at once: the sword
    // is put away at 0.3 s and the parameter only falls at about 2.3 s.
    EXPECT_TRUE(w.param("Sword")); // the parameter goes once the lock is over
    w.runFor(2.0);
    EXPECT_FALSE(w.param("Sword"));
    EXPECT_EQ(w.ctrl->baseState, BaseState::Combat);
}

TEST(HeroWeapons, AttacksInTheBaseStepNeedASelectedWeapon)
{
    for (bool armed : {false, true}) {
        HeroWorld w;
        // The temporary is gone at the end of this line, but the objects it made stay in the
        // scene.
        if (armed) Arsenal arms(w);
        w.steps(3);
        // Without a weapon the base step ignores this flag. DoPunch works unarmed because it also
        // moves the hero to Combat, where the combat step takes over.
        w.ctrl->doAtk1Down = true; // as a punch sets it, without the state change
        w.steps(1);
        EXPECT_EQ(w.param("Attack1"), armed) << armed;
    }
}

// ---------------------------------------------------------------------------------------------------------

TEST(HeroAim, LooksAlongTheCameraInCombatExceptDuringAFrontEvade)
{
    struct Case {
        BaseState state;
        const char* playing;
        bool looks;
    };
    for (Case c : {Case{BaseState::Combat, "Locomotion.Idle", true}, Case{BaseState::Base, "Locomotion.Idle", false},
                   Case{BaseState::Combat, "Evade.AimFront", false}}) {
        HeroWorld w;
        mf::GameObject* head = w.scene().createObject("Head", w.hips);
        head->transform().setLocalPosition({0, 0.8f, 0});
        w.anim->skeleton.head = head;
        w.anim->rebind();
        w.camObj->transform().setPosition({0, 2, -5});
        w.camObj->transform().setRotation(mf::Quat::euler(0, 90, 0)); // looking along +X
        w.steps(2);
        w.ctrl->baseState = c.state;
        w.play(c.playing);
        w.steps(2);
        // The hero faces +Z and the camera +X, so the head's forward gains an x part only if the
        // look was applied.
        mf::Vec3 look = head->transform().forward();
        EXPECT_EQ(look.x > 0.1f, c.looks) << int(c.state) << " " << c.playing;
    }
}

// ---------------------------------------------------------------------------------------------------------
// A punch from a state the hero cannot fight in never leaves it stuck.

TEST(HeroPunchAnywhere, PunchWhileRagdolledStillStandsUp)
{
    HeroWorld w;
    w.steps(3);
    w.ctrl->startRagdoll = true;
    w.steps(1);
    ASSERT_EQ(w.ctrl->baseState, BaseState::PhysX);
    w.ctrl->DoPunch();
    EXPECT_EQ(w.ctrl->baseState, BaseState::Combat);
    // Covers the half-second attack and leaves a second for standing up, after which the animator,
    // the body and the capsule must all be back in their normal roles.
    w.runFor(1.5);
    EXPECT_EQ(w.ctrl->baseState, BaseState::Base);
    EXPECT_TRUE(w.anim->enabled());
    EXPECT_FALSE(w.body->isKinematic());
    EXPECT_TRUE(w.capsule->enabled());
}

TEST(HeroPunchAnywhere, PunchWhileSwimmingSwimsOnAfterTheCombat)
{
    HeroWorld w;
    // The box surrounds the hero, reaching from 1 m below the ground to 3 m above it, so the hero
    // is still in the water when the attack ends.
    w.box("WaterTrigger", {0, 1, 0}, {6, 4, 6}, 4, true);
    w.steps(3);
    ASSERT_EQ(w.ctrl->baseState, BaseState::Swim);
    w.ctrl->DoKick();
    EXPECT_EQ(w.ctrl->baseState, BaseState::Combat);
    w.runFor(0.6);
    EXPECT_EQ(w.ctrl->baseState, BaseState::Swim);
    EXPECT_EQ(w.anim->graph(), w.graphs.swim);
}

TEST(HeroPunchAnywhere, PunchWhileClimbingLetsGo)
{
    HeroWorld w;
    w.box("climbObject", {0, 3.4f, 0.3f}, {2, 0.2f, 0.6f}, 9);
    w.steps(5);
    // The stick has to be past 0.2 and seen by a step before E is pressed, or the climb check does
    // nothing.
    w.stick(0, 0.5f);
    w.steps(1);
    w.tap(mf::Key::E);
    w.stick(0, 0);
    ASSERT_EQ(w.ctrl->baseState, BaseState::Climb);
    w.ctrl->DoPunch();
    EXPECT_EQ(w.ctrl->baseState, BaseState::Combat);
    // DoPunch frees the body within the call, before any step runs; a body left kinematic would
    // hang at the bar.
    EXPECT_FALSE(w.body->isKinematic());
    w.runFor(0.6);
    EXPECT_EQ(w.ctrl->baseState, BaseState::Base);
    EXPECT_EQ(w.anim->graph(), w.graphs.baseC);
}

TEST(HeroPunchAnywhere, ReturnToBaseFromARagdollPutsTheLimbsBack)
{
    HeroWorld w;
    mf::GameObject* limb = w.scene().createObject("Leg", w.hips);
    limb->addComponent<mf::BoxCollider>()->setSize({0.2f, 0.8f, 0.2f});
    auto* limbBody = limb->addComponent<mf::RigidBody>();
    w.steps(3);
    w.ctrl->startRagdoll = true;
    w.steps(1);
    ASSERT_FALSE(limbBody->isKinematic());
    // Limb bodies are kinematic while the animation drives them and free during the ragdoll.
    // ReturnToBase must restore that immediately, without waiting for a step.
    w.ctrl->ReturnToBase();
    EXPECT_TRUE(limbBody->isKinematic());
    EXPECT_EQ(w.ctrl->baseState, BaseState::Base);
    // Gives anything still running from the ragdoll time to act; the state must not change again.
    w.runFor(2);
    EXPECT_EQ(w.ctrl->baseState, BaseState::Base);
}

TEST(HeroWeapons, AnOutOfRangeWeaponStateIsNothingSelected)
{
    HeroWorld w;
    Arsenal arms(w);
    w.steps(1);
    w.runFor(0.4);
    w.ctrl->weaponState = WeaponState(9); // a script's bad value
    equip(w);
    EXPECT_EQ(w.ctrl->baseState, BaseState::Base);
    // Neither drawing nor putting away may use the value 9 to pick a weapon. All four holsters are
    // present, so the None after the Q key comes from the bad value and not from an empty ring.
    w.ctrl->startRoutine(w.ctrl->JustHolster());
    w.tap(Key::Q);
    EXPECT_EQ(w.ctrl->weaponState, WeaponState::None);
}
