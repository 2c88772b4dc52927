#pragma once
// The robot-selection panel and shop: browse the four robots, buy a locked one with coins, earn coins by video,
// and select an owned one to start the chosen mission. The first visit walks through a buy of the free robot.

#include <vector>

#include "platform/core/behaviour.h"

namespace mf {
class Image;
class Text;
} // namespace mf

class RobotSelectionHandler : public mf::Behaviour {
public:
    int currentRobot = 0;
    int totalCoins = 0;
    mf::Ref<mf::Image> stamina, health, energy, power;
    mf::Ref<mf::Text> cost;
    std::vector<float> staminaDetails, healthDetails, energyDetails, powerDetails;
    std::vector<int> costDetails;
    mf::Ref<mf::Text> totalCoinsText;
    mf::Ref<mf::GameObject> selectButton, buyButton, rightArrow, leftArrow, backButton, yesButton, noButton, okButton,
        watchVideoButton;
    std::vector<mf::Ref<mf::GameObject>> robotSprites;
    mf::Ref<mf::GameObject> confirmationDialogue;
    mf::Ref<mf::GameObject> purchaseSuccessfulDialogue;
    mf::Ref<mf::GameObject> notEnoughCoinsDialogue;
    mf::Ref<mf::GameObject> levelSelection;
    bool isShowingTutorial = false;
    mf::Ref<mf::GameObject> selectedImage;

    /// Coins a rewarded video on this panel is worth.
    static constexpr int kVideoCoins = 100;

    // Bound to the panel's controls.
    void ArrowClicked(bool isLeft);
    void BuyClicked();
    void YesClicked();
    void NoClicked();
    void OkButtonClicked(bool isNotEnoughCoinsDialogue);
    void watchVideoToGetCoins();
    void SelectClicked();
    void BackClicked();
    void RewardedVideoComplete();

    // Internal steps (public so scripts can drive them).
    void HideAllRobots();
    void SetTotalCoins();
    void ShowDetailsofGun(int index);
    void SwitchButtons(int index);
    void ManageArrowButtons();
    void SetButtonInteractAbles(bool val);

    /// Whether robot `index` is owned (robot 0 always is).
    static bool isOwned(int index);
    /// Number of robots on the panel.
    int robotCount() const;

protected:
    void onEnable() override;
    void onDisable() override;
};
