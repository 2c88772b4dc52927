/*
 * Lets the player browse, buy and pick a robot, then starts the mission. The arrows move
 * currentRobot, and the sprite, bars, price and buttons are redrawn from it. A purchase runs
 * through BuyClicked, YesClicked and OkButtonClicked, with coins and ownership kept in Prefs. On
 * the first visit isShowingTutorial turns that same path into a walkthrough that spends nothing.
 * SelectClicked hands the choice to the next scene load through GameConstants.
 */
#include "frontend/robot_selection_handler.h"

#include <algorithm>
#include <string>

#include "frontend/ads_utility.h"
#include "frontend/custom_analytics.h"
#include "frontend/frontend_util.h"
#include "hud/sound_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/services/store.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "state/game_constants.h"
#include "state/my_player_prefs.h"

namespace {
// Robot 0 is free and has no key, so isOwned must answer for it before asking here. Null also
// comes back for any index outside 1 to 3.
const std::string* ownedKey(int index)
{
    switch (index) {
    case 1:
        return &MyPlayerPrefs::robot1;
    case 2:
        return &MyPlayerPrefs::robot2;
    case 3:
        return &MyPlayerPrefs::robot3;
    default:
        return nullptr;
    }
}

// The detail lists are filled separately and may differ in length, so an index that a list does
// not reach yields the fallback instead of reading past its end.
template <class T> T entry(const std::vector<T>& list, int index, T fallback)
{
    return index >= 0 && size_t(index) < list.size() ? list[size_t(index)] : fallback;
}

void setFill(const mf::Ref<mf::Image>& bar, float amount)
{
    if (mf::Image* img = bar.get()) img->setFillAmount(amount);
}
} // namespace

bool RobotSelectionHandler::isOwned(int index)
{
    if (index == 0) return true;
    const std::string* key = ownedKey(index);
    // Nothing but a stored 1 counts as owned; an index without a key is never owned.
    return key && mf::Prefs::getInt(*key, 0) == 1;
}

// The sprite list decides, then the price list, then a fixed 4. The result is at least 1, which
// keeps the upper bound of the clamp in ArrowClicked from falling below 0.
int RobotSelectionHandler::robotCount() const
{
    if (!robotSprites.empty()) return int(robotSprites.size());
    if (!costDetails.empty()) return int(costDetails.size());
    return 4;
}

void RobotSelectionHandler::onEnable()
{
    AdsUtility::showBigBanner(BigBannerPosition::Left);
    currentRobot = 0;
    // ShowDetailsofGun turns a sprite on but never turns another off, so the sprites are all
    // hidden before it is called.
    HideAllRobots();
    SetTotalCoins();
    ShowDetailsofGun(0);
    SwitchButtons(0);
    ManageArrowButtons();
    if (mf::Prefs::getInt(MyPlayerPrefs::RobotSelectionFirstTime, 0) == 0) {
        // Stored at the start, so leaving half way never shows the walkthrough again.
        mf::Prefs::setInt(MyPlayerPrefs::RobotSelectionFirstTime, 1);
        isShowingTutorial = true;
        SetButtonInteractAbles(false);
        // Overrides what SwitchButtons(0) set a moment ago. Robot 0 is owned, so its buy button
        // was hidden, yet the walkthrough needs the player to press it.
        frontend::setShown(selectedImage, false);
        frontend::setShown(selectButton, false);
        frontend::setShown(buyButton, true);
        frontend::playPulse(buyButton.get());
    }
    AdsUtility::RewardedVideoCompleted.add(this, &RobotSelectionHandler::RewardedVideoComplete);
    AdsUtility::showBanner();
}

void RobotSelectionHandler::onDisable()
{
    // A subscription left in place would pay coins for a video watched on the level panel, which
    // raises the same event.
    AdsUtility::RewardedVideoCompleted.remove(this, &RobotSelectionHandler::RewardedVideoComplete);
    AdsUtility::hideBigBanner();
}

void RobotSelectionHandler::HideAllRobots()
{
    for (auto& r : robotSprites) frontend::setShown(r, false);
}

// totalCoins is a copy for display. Call this after any change to the stored coins, or the text
// goes stale.
void RobotSelectionHandler::SetTotalCoins()
{
    totalCoins = mf::Prefs::getInt(MyPlayerPrefs::coins, 0);
    if (mf::Text* t = totalCoinsText.get()) t->text = std::to_string(totalCoins);
}

void RobotSelectionHandler::ShowDetailsofGun(int index)
{
    if (index >= 0 && size_t(index) < robotSprites.size()) frontend::setShown(robotSprites[size_t(index)], true);
    setFill(stamina, entry(staminaDetails, index, 0.0f));
    setFill(health, entry(healthDetails, index, 0.0f));
    setFill(energy, entry(energyDetails, index, 0.0f));
    setFill(power, entry(powerDetails, index, 0.0f));
    if (mf::Text* t = cost.get()) t->text = std::to_string(entry(costDetails, index, 0));
}

void RobotSelectionHandler::SwitchButtons(int index)
{
    // Select and buy are opposites: an owned robot can be selected, any other can be bought.
    bool owned = isOwned(index);
    frontend::setShown(selectButton, owned);
    frontend::setShown(selectedImage, owned);
    frontend::setShown(buyButton, !owned);
}

void RobotSelectionHandler::ManageArrowButtons()
{
    // Both arrows start hidden and are brought back as needed. With four robots, index 0 gets the
    // right arrow, 1 and 2 get both, and 3 gets the left. A single robot gets neither.
    frontend::setShown(rightArrow, false);
    frontend::setShown(leftArrow, false);
    int last = robotCount() - 1;
    if (currentRobot >= 0 && currentRobot < last) frontend::setShown(rightArrow, true);
    if (currentRobot >= 1 && currentRobot <= last) frontend::setShown(leftArrow, true);
}

void RobotSelectionHandler::SetButtonInteractAbles(bool val)
{
    // The buy, yes and ok buttons stay usable: the walkthrough leads through them.
    for (auto* b : {&selectButton, &backButton, &rightArrow, &leftArrow, &noButton, &watchVideoButton})
        frontend::setInteractable(b->get(), val);
}

void RobotSelectionHandler::ArrowClicked(bool isLeft)
{
    frontend::playClick();
    currentRobot += isLeft ? -1 : 1;
    // The arrows hide at either end; a call from elsewhere still never leaves the range.
    currentRobot = std::clamp(currentRobot, 0, robotCount() - 1);
    HideAllRobots();
    ShowDetailsofGun(currentRobot);
    SwitchButtons(currentRobot);
    ManageArrowButtons();
}

void RobotSelectionHandler::BuyClicked()
{
    frontend::playClick();
    frontend::setShown(confirmationDialogue, true);
    if (isShowingTutorial) {
        frontend::stopPulse(buyButton.get());
        // The pulse is stopped first, as it would go on changing the scale. The fixed 0.8 then
        // gives the button the same size wherever in the pulse it was stopped.
        frontend::setUniformScale(buyButton.get(), 0.8f);
        frontend::playPulse(yesButton.get());
    }
}

void RobotSelectionHandler::YesClicked()
{
    frontend::playClick();
    frontend::setShown(confirmationDialogue, false);
    if (isShowingTutorial) {
        // The walkthrough's buy of the free robot: nothing is read, checked, spent or stored.
        SetTotalCoins();
        // The back and arrow buttons are disabled during the walkthrough, so currentRobot is
        // normally still 0. Being owned, it now gets its select button in place of buy.
        SwitchButtons(currentRobot);
        frontend::setShown(purchaseSuccessfulDialogue, true);
        frontend::stopPulse(yesButton.get());
        frontend::setUniformScale(yesButton.get(), 0.8f);
        frontend::playPulse(okButton.get());
        return;
    }
    if (isOwned(currentRobot)) {
        // Never charged twice for the same robot.
        SwitchButtons(currentRobot);
        return;
    }
    // The balance is read from the store, not from totalCoins, so the check and the deduction use
    // the current amount.
    int balance = mf::Prefs::getInt(MyPlayerPrefs::coins, 0);
    int price = entry(costDetails, currentRobot, 0);
    // A balance equal to the price is enough: 300 coins buy a robot costing 300 and leave 0.
    if (balance < price) {
        frontend::setShown(notEnoughCoinsDialogue, true);
        return;
    }
    if (const std::string* key = ownedKey(currentRobot)) mf::Prefs::setInt(*key, 1);
    mf::Prefs::setInt(MyPlayerPrefs::coins, balance - price);
    SetTotalCoins();
    SwitchButtons(currentRobot);
    frontend::setShown(purchaseSuccessfulDialogue, true);
}

void RobotSelectionHandler::NoClicked()
{
    frontend::playClick();
    frontend::setShown(confirmationDialogue, false);
}

void RobotSelectionHandler::OkButtonClicked(bool isNotEnoughCoinsDialogue)
{
    frontend::playClick();
    // Both result dialogs share this handler, and the flag tells which one to close.
    frontend::setShown(isNotEnoughCoinsDialogue ? notEnoughCoinsDialogue : purchaseSuccessfulDialogue, false);
    if (isShowingTutorial) {
        // Undoes what onEnable locked for the walkthrough. Once the flag is cleared, later
        // purchases take the paying path in YesClicked.
        SetButtonInteractAbles(true);
        isShowingTutorial = false;
        frontend::stopPulse(okButton.get());
        frontend::setUniformScale(okButton.get(), 0.8f);
        // Redraws the panel in the same order as onEnable, so the buttons again reflect real
        // ownership.
        HideAllRobots();
        SetTotalCoins();
        ShowDetailsofGun(currentRobot);
        SwitchButtons(currentRobot);
        ManageArrowButtons();
    }
}

void RobotSelectionHandler::watchVideoToGetCoins()
{
    frontend::playClick();
    // No coins are added here; they arrive through RewardedVideoComplete when the completion event
    // is raised.
    AdsUtility::showRewardedVideo();
    CustomAnalytics::logDesignEvent("User_Clicked_Rewarded_video_for_Adding_coins");
}

void RobotSelectionHandler::RewardedVideoComplete()
{
    mf::logInfo("Adding Coins");
    // Adds to the stored amount, not to the displayed copy, so coins changed elsewhere since the
    // last refresh are kept.
    mf::Prefs::setInt(MyPlayerPrefs::coins, mf::Prefs::getInt(MyPlayerPrefs::coins, 0) + kVideoCoins);
    SetTotalCoins();
}

void RobotSelectionHandler::SelectClicked()
{
    frontend::playClick();
    // The select button is hidden for a robot that is not owned, but the method is also registered
    // by name, so ownership is checked again before the choice is passed on.
    if (!isOwned(currentRobot)) {
        mf::logWarning("RobotSelectionHandler: robot ", currentRobot, " is not owned and cannot be selected");
        return;
    }
    if (SoundManager* sm = SoundManager::instance.get()) sm->SetSelectionScreenMusic(false);
    GameConstants::currentRobot = currentRobot;
    // These must be set before loadScene. PlayLevel makes GameManager::awake choose the mission
    // instead of the main menu, unless a request for another screen outranks it. Env_live makes
    // its onEnable keep Live_Env hidden.
    GameConstants::PlayLevel = true;
    GameConstants::Env_live = true;
    AdsUtility::showAd(5);
    if (mf::Engine* engine = mf::Engine::current()) engine->loadScene("GamePlay");
}

void RobotSelectionHandler::BackClicked()
{
    frontend::playClick();
    GameConstants::isWatchVideoLevel = false;
    // Withdraws any mission request, so a later reload of the scene does not start a mission the
    // player backed out of.
    GameConstants::PlayLevel = false;
    frontend::setShown(levelSelection, true);
    gameObject().setActive(false);
}

MF_REGISTER(RobotSelectionHandler)
{
    t.field("currentRobot", &RobotSelectionHandler::currentRobot);
    t.field("totalCoins", &RobotSelectionHandler::totalCoins);
    t.field("stamina", &RobotSelectionHandler::stamina);
    t.field("health", &RobotSelectionHandler::health);
    t.field("energy", &RobotSelectionHandler::energy);
    t.field("power", &RobotSelectionHandler::power);
    t.field("cost", &RobotSelectionHandler::cost);
    t.field("staminaDetails", &RobotSelectionHandler::staminaDetails);
    t.field("healthDetails", &RobotSelectionHandler::healthDetails);
    t.field("energyDetails", &RobotSelectionHandler::energyDetails);
    t.field("powerDetails", &RobotSelectionHandler::powerDetails);
    t.field("costDetails", &RobotSelectionHandler::costDetails);
    t.field("totalCoinsText", &RobotSelectionHandler::totalCoinsText);
    t.field("selectButton", &RobotSelectionHandler::selectButton);
    t.field("buyButton", &RobotSelectionHandler::buyButton);
    t.field("rightArrow", &RobotSelectionHandler::rightArrow);
    t.field("leftArrow", &RobotSelectionHandler::leftArrow);
    t.field("backButton", &RobotSelectionHandler::backButton);
    t.field("yesButton", &RobotSelectionHandler::yesButton);
    t.field("noButton", &RobotSelectionHandler::noButton);
    t.field("okButton", &RobotSelectionHandler::okButton);
    t.field("watchVideoButton", &RobotSelectionHandler::watchVideoButton);
    t.field("robotSprites", &RobotSelectionHandler::robotSprites);
    t.field("confirmationDialogue", &RobotSelectionHandler::confirmationDialogue);
    t.field("purchaseSuccessfulDialogue", &RobotSelectionHandler::purchaseSuccessfulDialogue);
    t.field("notEnoughCoinsDialogue", &RobotSelectionHandler::notEnoughCoinsDialogue);
    t.field("levelSelection", &RobotSelectionHandler::levelSelection);
    t.field("isShowingTutorial", &RobotSelectionHandler::isShowingTutorial);
    t.field("selectedImage", &RobotSelectionHandler::selectedImage);
    t.method("ArrowClicked", &RobotSelectionHandler::ArrowClicked);
    t.method("BuyClicked", &RobotSelectionHandler::BuyClicked);
    t.method("YesClicked", &RobotSelectionHandler::YesClicked);
    t.method("NoClicked", &RobotSelectionHandler::NoClicked);
    t.method("OkButtonClicked", &RobotSelectionHandler::OkButtonClicked);
    t.method("watchVideoToGetCoins", &RobotSelectionHandler::watchVideoToGetCoins);
    t.method("SelectClicked", &RobotSelectionHandler::SelectClicked);
    t.method("BackClicked", &RobotSelectionHandler::BackClicked);
    t.method("RewardedVideoComplete", &RobotSelectionHandler::RewardedVideoComplete);
    t.method("HideAllRobots", &RobotSelectionHandler::HideAllRobots);
    t.method("SetTotalCoins", &RobotSelectionHandler::SetTotalCoins);
    t.method("ShowDetailsofGun", &RobotSelectionHandler::ShowDetailsofGun);
    t.method("SwitchButtons", &RobotSelectionHandler::SwitchButtons);
    t.method("ManageArrowButtons", &RobotSelectionHandler::ManageArrowButtons);
    t.method("SetButtonInteractAbles", &RobotSelectionHandler::SetButtonInteractAbles);
}
