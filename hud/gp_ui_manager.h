/*
 * Keeps the HUD's state and moves its meters once a frame from update. isGamePaused gates the
 * timer, the stamina bar and the death branch of the health bar, so it has to be cleared before a
 * mission really runs. Meters report through class-wide events: an empty stamina bar raises
 * StopRobotFlying, low health raises ShowWarning, a death raises OnRobotDied. An empty timer goes
 * straight to ShowLevelFailDialogue, which shares the levelFailed and levelComplete flags in
 * GameConstants with ShowLevelCompleteDialogue. The private routines spread the cooldown overlay
 * and the closing effects over the following seconds.
 */
#pragma once
// The mission HUD: control groups, the buttons' class-wide events, the meters (timer, stamina, health, enemy count,
// rocket cooldown), the end-of-mission sequences and the loading overlay. Every button press becomes an event; the
// gameplay manager turns it into an action.

#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/routine.h"

namespace mf {
class GameObject;
class Button;
class Image;
class Text;
class UiRect;
} // namespace mf

class GpUiManager : public mf::Behaviour {
public:
    // Events (the callback type of each has its own name).
    using FlyPressed = void();
    using FirePressed = void(bool check);
    using EquipWeaponPressed = void();
    using RocketFirePressed = void();
    using PickUpPressed = void();
    using KickPressed = void();
    using PunchPressed = void();
    using SwitchCrocoToRobotMode = void();
    using SwitchRobotToCrocoMode = void();
    using Switch_Bike_RobotLion = void();
    using SwitchRobotLion_BikeMode = void();
    using StopFlying = void();
    using LowHealthWarning = void();
    using HealthMaintained = void();
    using RobotDied = void();
    using JoyStickManager = void();
    // These events belong to the class, not to an instance: a listener can subscribe without
    // holding a HUD.
    static inline mf::Event<> OnFlyPressed;
    static inline mf::Event<bool> OnFirePressed;
    static inline mf::Event<> OnEquipWeaponPressed;
    static inline mf::Event<> OnRocketFirePressed;
    static inline mf::Event<> OnPickUpPressed;
    static inline mf::Event<> OnKickPressed;
    static inline mf::Event<> OnPunchPressed;
    static inline mf::Event<> OnSwitchCrocoToRobotMode;
    static inline mf::Event<> OnSwitchRobotToCrocoMode;
    static inline mf::Event<> OnSwitch_Bike_RobotLion;
    static inline mf::Event<> OnSwitchRobotLion_BikeMode;
    // Raised by update in the frame the stamina bar runs dry, after isFlying has been cleared.
    static inline mf::Event<> StopRobotFlying;
    // Raised on each UpdateHealthBar call at or below 0.2 that is not a death, not just when the
    // limit is crossed, so handlers must bear repeats. CancelWarning repeats in the same way above
    // 0.2.
    static inline mf::Event<> ShowWarning;
    static inline mf::Event<> CancelWarning;
    static inline mf::Event<> OnRobotDied;
    static inline mf::Event<> DisableJoyStick;

    // Fields, in declaration order.
    bool isShootingLevel = false;
    bool isRescueLevel = false;
    bool isDualLevel = false;
    bool inPickingPosition = false;
    mf::Ref<mf::Button> rocketLauncherButton;
    std::vector<mf::Ref<mf::GameObject>> commonControls;
    std::vector<mf::Ref<mf::GameObject>> shootingControls;
    // The first entry is hidden on its own when the hero dies or the mission ends; the list may be
    // empty.
    std::vector<mf::Ref<mf::GameObject>> rescueControls;
    mf::Ref<mf::GameObject> Bike_LionControls;
    mf::Ref<mf::GameObject> Robolion_simpleControls;
    mf::Ref<mf::GameObject> Lion_buttons;
    mf::Ref<mf::GameObject> Robot_buttons;
    mf::Ref<mf::GameObject> map;
    // UpdateHealthBar writes its argument here unchanged, so callers pass a fraction from 0 to 1,
    // not hit points.
    mf::Ref<mf::Image> healthBarFiller;
    mf::Ref<mf::Image> timerFiller;
    mf::Ref<mf::Image> staminaFiller;
    mf::Ref<mf::Text> criminalCount;
    mf::Ref<mf::GameObject> objectiveDialogue;
    mf::Ref<mf::GameObject> levelCompleteDialogue;
    mf::Ref<mf::GameObject> pauseDialogue;
    mf::Ref<mf::GameObject> levelFailDialogue;
    mf::Ref<mf::GameObject> realLoading;
    mf::Ref<mf::GameObject> dummyLoading;
    mf::Ref<mf::GameObject> tutorialEndDialogue;
    mf::Ref<mf::GameObject> watchVideoToUnlock;
    mf::Ref<mf::UiRect> joyStickPosition;
    mf::Ref<mf::UiRect> joystickBase;
    // Starts true, so the timer and stamina stand still until it is cleared.
    bool isGamePaused = true;
    bool isFlying = false;
    mf::Ref<mf::GameObject> coinField;
    mf::Ref<mf::GameObject> coinField2;
    mf::Ref<mf::Text> coinText;
    mf::Ref<mf::Text> coinText2;
    // Share of the whole bar lost per second: at 0.02 a full timer lasts 1 / 0.02 = 50 seconds.
    float timeDecreaseAmount = 0.02f;
    // Also per second: 0.05 refills an empty bar in about 20 seconds, while the 0.1 below drains a
    // full one in 10.
    float staminaIncreaseAmount = 0.05f;
    float staminaDecreaseAmount = 0.1f;
    bool once = false;
    mf::Ref<mf::GameObject> GlowImage;
    // Indexed by GameConstants::reasonOfFailure: entry 0 is the timeout, entry 1 the lost health.
    // Reordering the list changes which stamp a failure shows.
    std::vector<mf::Ref<mf::GameObject>> reasonsOfLevelFail;
    // Counts from zero; the analytics names add 1.
    int levelNumber = 0;
    mf::Ref<mf::GameObject> BikeCanavs;
    mf::Ref<mf::GameObject> robotCanvas;

    // Button operations.
    void flyButtonPressed();
    void fireButtonPressed(bool check);
    void equipWeaponButtonPressed();
    void rocketFireButtonPressed();
    void pickUpButtonPressed();
    void KickButtonPressed();
    void PunchButtonPressed();
    void SwitchCrocoToRobotModePressed();
    void SwitchRobotToCrocoModePressed();
    void SwitchBikeToRobotLionPressed();
    void SwitchRobotLionToBikePressed();
    void ShowPauseDialogue();

    // Operations other parts call.
    void SetLevelType(int type);
    void SetGamePaused(bool check);
    void SetFlying(bool check);
    void ManagePickUp();
    void HasPickedUp();
    void BikeControlsActive();
    void BikeControlsHide();
    void RobotControlsActive();
    void RobotControlsHide();
    void setRocketLauncherButton(bool check);
    void UpdateHealthBar(float healthLeft);
    void UpdateEnemyBar(const std::string& enemiesKilledSoFar);
    void ShowLoading();
    void ShowObjectiveDialogue(const std::string& objectiveText);
    void ShowControls(mf::GameObject* dialogueReference);
    void HideControls();
    void ShowLevelCompleteDialogue();
    void ShowLevelFailDialogue();

protected:
    void onEnable() override;
    void update() override;

private:
    void HealthLost();
    // Looked up afresh on each use; null when the button, its first child or that child's Image is
    // missing.
    mf::Image* rocketOverlay() const;
    mf::Routine fillNow();
    // One step of the cooldown fill. Each step starts the next under the same routine name, which
    // is how cancelFilling finds the chain.
    mf::Routine startFilling(float val);
    void cancelFilling();
    mf::Routine ShowCoins(bool val);
    mf::Routine CallAd();
    mf::Routine LevelfailDialogeActive();
    mf::Routine ShowReason();
};
