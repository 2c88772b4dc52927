// The fire button's routine (barrels open, 0.7 s, then the trigger), its release, the HUD's direct fire event and
// the equip pulse.

#include <gtest/gtest.h>

#include "actions_world.h"

using actiontest::ActionsWorld;

// The press and the release are 0.5 s apart, short of the 0.7 s mark, so the waiting routine has
// to be stopped by the release.
TEST(FireButton, AReleaseWithinTheBarrelOpeningFiresNothing)
{
    ActionsWorld w;
    ASSERT_EQ(w.gpm->miniGunFireHandler.get(), w.guns[0]);
    w.gpm->OnFireDown();
    EXPECT_TRUE(w.barrelsPlay("gun_open", 5));
    bool everDown = false;
    for (int i = 0; i < 25; ++i) { // 0.5 s
        w.world.frames(1);
        // The flag latches, so a trigger pulled for a single frame still fails the test at the
        // end.
        everDown |= !w.triggerUp();
    }
    w.gpm->OnFireUp();
    EXPECT_TRUE(w.barrelsPlay("gun_close", 5));
    // By now 2.0 s have passed since the press, well beyond the 0.7 s mark. The 50 frames after
    // this watch one more second.
    w.runFor(1.5);
    for (int i = 0; i < 50; ++i) {
        w.world.frames(1);
        everDown |= !w.triggerUp();
    }
    EXPECT_FALSE(everDown);
}

TEST(FireButton, HoldingFiresFromTheSevenTenthsMarkUntilRelease)
{
    ActionsWorld w;
    double t = w.now();
    w.gpm->OnFireDown();
    // The checks at 0.66 s and 0.74 s stand two frames of 0.02 s to either side of the 0.7 s mark,
    // which leaves room for frame rounding.
    w.runUntil(t + 0.66);
    EXPECT_TRUE(w.triggerUp());
    w.runUntil(t + 0.74);
    EXPECT_TRUE(w.triggerDown());
    w.runUntil(t + 2.0);
    EXPECT_TRUE(w.triggerDown());
    w.gpm->OnFireUp();
    EXPECT_TRUE(w.triggerUp());
    EXPECT_TRUE(w.barrelsPlay("gun_close", 5));
    w.runFor(1);
    EXPECT_TRUE(w.triggerUp());
}

// The first press at 0 s is due to fire at 0.7 s and the second, at 0.3 s, at 1.0 s. The release
// at 0.5 s ends only the later one, so a trigger down at 0.74 s can come only from the first.
TEST(FireButton, ASecondPressReplacesTheHandleSoTheFirstRoutineStillFires)
{
    ActionsWorld w;
    double t = w.now();
    w.gpm->OnFireDown();
    w.runUntil(t + 0.3);
    w.gpm->OnFireDown();
    w.runUntil(t + 0.5);
    w.gpm->OnFireUp(); // stops only the second routine
    EXPECT_TRUE(w.triggerUp());
    w.runUntil(t + 0.74);
    EXPECT_TRUE(w.triggerDown()) << "the first routine fires at its 0.7 s mark";
    w.runUntil(t + 1.5);
    EXPECT_TRUE(w.triggerDown());
}

TEST(FireButton, TheHudFireEventGoesStraightToTheGuns)
{
    ActionsWorld w;
    // No frame runs between the event and the check, so the guns must react inside the raise
    // itself.
    GpUiManager::OnFirePressed.raise(true);
    EXPECT_TRUE(w.triggerDown());
    EXPECT_FALSE(w.barrels[0]->isPlaying()) << "no barrel animation";
    GpUiManager::OnFirePressed.raise(false);
    EXPECT_TRUE(w.triggerUp());
}

TEST(EquipButton, PulsesTheCombatRequestForATenthOfASecond)
{
    ActionsWorld w;
    HeroCtrl* hero = w.gpm->playerController.get();
    ASSERT_NE(hero, nullptr);
    ASSERT_FALSE(hero->doCombat);
    double t = w.now();
    w.gpm->OnEquipWeaponPressed();
    EXPECT_TRUE(hero->doCombat);
    EXPECT_TRUE(w.gpm->isRoutineRunning("equipWeaponHandler"));
    // The checks at 0.08 s and 0.12 s bracket the 0.1 s pulse by one frame on each side.
    w.runUntil(t + 0.08);
    EXPECT_TRUE(hero->doCombat);
    w.runUntil(t + 0.12);
    EXPECT_FALSE(hero->doCombat);
    EXPECT_FALSE(w.gpm->isRoutineRunning("equipWeaponHandler"));

    // Two presses within 0.1 s leave the flag as it was once both pulses end.
    t = w.now();
    w.gpm->OnEquipWeaponPressed();
    w.runUntil(t + 0.04);
    w.gpm->OnEquipWeaponPressed();
    // The second press finds the flag set and leaves it clear, so a press flips the flag rather
    // than setting it. The check at 0.3 s comes after both pulses, due to end at 0.1 s and 0.14 s.
    EXPECT_FALSE(hero->doCombat);
    w.runUntil(t + 0.3);
    EXPECT_FALSE(hero->doCombat);
}
