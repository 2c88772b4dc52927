/*
 * Drives the robot shop panel through its click handlers and checks what the player sees, what
 * lands in Prefs and what is asked of the ads. A test builds a FrontWorld, writes the Prefs it
 * needs, builds a Shop on that world and only then opens the panel, because the opening reads the
 * stored coins and the walkthrough flag. Coins and ownership live in Prefs, while the request to
 * start a mission travels through GameConstants statics. Tests that are not about the walkthrough
 * store its flag first; otherwise the panel opens with Select, Back and the arrows locked.
 */
#include <gtest/gtest.h>

#include "frontend/robot_selection_handler.h"
#include "frontend_fixture.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/scale_pulse.h"
#include "platform/ui/text.h"
#include "state/my_player_prefs.h"

using fetest::FrontWorld;
using mf::GameObject;
using mf::Prefs;

namespace {

// Builds the panel with the references its handler works on. The pointers belong to the scene of
// the FrontWorld passed in, so a Shop must not be used after that world is gone.
struct Shop {
    GameObject *panel, *levelSelection;
    RobotSelectionHandler* h;
    std::vector<GameObject*> robots;

    explicit Shop(FrontWorld& f)
    {
        // Created hidden so that the component can be added and its fields filled first; open() is
        // then the first activation the handler sees.
        panel = f.object("RobotSelection", nullptr, false);
        levelSelection = f.object("LevelSelection", nullptr, false);
        h = panel->addComponent<RobotSelectionHandler>();
        auto bar = [&](const char* name) {
            auto* img = f.object(name, panel)->addComponent<mf::Image>();
            return mf::Ref<mf::Image>(img);
        };
        h->stamina = bar("Stamina");
        h->health = bar("Health");
        h->energy = bar("Energy");
        h->power = bar("Power");
        h->cost = f.object("Cost", panel)->addComponent<mf::Text>();
        h->totalCoinsText = f.object("Coins", panel)->addComponent<mf::Text>();
        // Each of these lists is indexed by robot number and needs one entry per robot: robot 1
        // has stamina 0.2, health 0.6 and a price of 1500.
        h->staminaDetails = {0.1f, 0.2f, 0.3f, 0.4f};
        h->healthDetails = {0.5f, 0.6f, 0.7f, 0.8f};
        h->energyDetails = {0.2f, 0.4f, 0.6f, 0.8f};
        h->powerDetails = {0.9f, 0.8f, 0.7f, 0.6f};
        h->costDetails = {0, 1500, 3000, 5000};
        auto button = [&](const char* name, bool pulse = false) {
            GameObject* o = f.object(name, panel);
            o->addComponent<mf::Button>();
            // Only Buy, Yes and Ok get a pulse, the three buttons the walkthrough leads through.
            // pulsing() dereferences the component, so ask it about these alone.
            if (pulse) o->addComponent<mf::ScalePulse>();
            return mf::Ref<GameObject>(o);
        };
        h->selectButton = button("Select");
        h->buyButton = button("Buy", true);
        h->rightArrow = button("Right");
        h->leftArrow = button("Left");
        h->backButton = button("Back");
        h->watchVideoButton = button("Video");
        h->confirmationDialogue = f.object("Confirmation", panel, false);
        h->purchaseSuccessfulDialogue = f.object("Success", panel, false);
        h->notEnoughCoinsDialogue = f.object("Short", panel, false);
        auto inDialog = [&](GameObject* dialog, const char* name, bool pulse) {
            GameObject* o = f.object(name, dialog);
            o->addComponent<mf::Button>();
            if (pulse) o->addComponent<mf::ScalePulse>();
            return mf::Ref<GameObject>(o);
        };
        h->yesButton = inDialog(h->confirmationDialogue, "Yes", true);
        h->noButton = inDialog(h->confirmationDialogue, "No", false);
        h->okButton = inDialog(h->purchaseSuccessfulDialogue, "Ok", true);
        h->selectedImage = f.object("Owned", panel);
        // The sprite index is the robot number. robots keeps the same order, which lets
        // robotOnShow() return a number comparable with currentRobot.
        for (int i = 0; i < 4; ++i) {
            robots.push_back(f.object("Robot" + std::to_string(i), panel));
            h->robotSprites.push_back(robots.back());
        }
        h->levelSelection = levelSelection;
    }
    void open() { panel->setActive(true); }
    // Reads the object's own flag, not its parents': a button inside a hidden dialog can still
    // count as shown.
    bool shown(const mf::Ref<GameObject>& o) const { return o->activeSelf(); }
    bool usable(const mf::Ref<GameObject>& o) const { return o->getComponent<mf::Button>()->interactable; }
    bool pulsing(const mf::Ref<GameObject>& o) const { return o->getComponent<mf::ScalePulse>()->isPlaying(); }
    // Gives the index of the active robot, or -1 when none is. With robots 1 and 2 both active,
    // the check fails at i = 2 and 2 is returned.
    int robotOnShow() const
    {
        int on = -1;
        for (int i = 0; i < 4; ++i)
            if (robots[size_t(i)]->activeSelf()) {
                EXPECT_EQ(on, -1) << "one robot at a time";
                on = i;
            }
        return on;
    }
};

// Has to run before the panel opens, since that is when the flag decides whether the walkthrough
// starts.
void skipWalkthrough() { Prefs::setInt(MyPlayerPrefs::RobotSelectionFirstTime, 1); }

} // namespace

TEST(RobotSelection, BrowsingShowsEachRobotWithItsStatsPriceAndButtons)
{
    FrontWorld f;
    skipWalkthrough();
    Prefs::setInt(MyPlayerPrefs::coins, 250);
    Shop s(f);
    s.open();
    EXPECT_TRUE(f.ads.called("largeBanner 96 270 640 540"));
    EXPECT_EQ(s.h->totalCoinsText->text, "250");
    // Row i describes robot i for a player who has bought nothing: only robot 0 offers Select and
    // the owned mark, the others offer Buy. The arrow that would lead off either end is hidden.
    struct Expect {
        bool select, left, right;
        float stamina;
        const char* cost;
    } rows[] = {{true, false, true, 0.1f, "0"},
                {false, true, true, 0.2f, "1500"},
                {false, true, true, 0.3f, "3000"},
                {false, true, false, 0.4f, "5000"}};
    for (int i = 0; i < 4; ++i) {
        // Row 0 is checked as the panel opened; after that, false steps one robot to the right and
        // true one to the left.
        if (i > 0) s.h->ArrowClicked(false);
        const Expect& e = rows[i];
        EXPECT_EQ(s.robotOnShow(), i);
        EXPECT_EQ(s.shown(s.h->selectButton), e.select) << i;
        EXPECT_EQ(s.shown(s.h->selectedImage), e.select) << i;
        EXPECT_EQ(s.shown(s.h->buyButton), !e.select) << i;
        EXPECT_EQ(s.shown(s.h->leftArrow), e.left) << i;
        EXPECT_EQ(s.shown(s.h->rightArrow), e.right) << i;
        EXPECT_FLOAT_EQ(s.h->stamina->fillAmount(), e.stamina);
        EXPECT_EQ(s.h->cost->text, e.cost);
    }
    // Past the last robot from a script: still the last one.
    s.h->ArrowClicked(false);
    // The right arrow is hidden here, but the handler must hold the index by itself: 4 would run
    // past the four-entry lists.
    EXPECT_EQ(s.h->currentRobot, 3);
    // Landing on 2 shows that the extra click was not counted; an index of 4 would have come back
    // to 3.
    s.h->ArrowClicked(true);
    EXPECT_EQ(s.robotOnShow(), 2);

    // Every opening starts again at robot 0.
    s.panel->setActive(false);
    EXPECT_TRUE(f.ads.called("hideLargeBanner"));
    s.open();
    EXPECT_EQ(s.h->currentRobot, 0);
    EXPECT_EQ(s.robotOnShow(), 0);
}

TEST(RobotSelection, BuyingTakesThePriceOnlyWhenTheBalanceCoversIt)
{
    // Robot 2 costs 3000: an exact balance is enough, one coin less is not, and 9000 leaves 6000.
    struct Case {
        int balance;
        bool bought;
    } cases[] = {{3000, true}, {2999, false}, {9000, true}};
    for (const Case& c : cases) {
        // The second case expects robot 2 unowned although the first has bought it, so every case
        // needs a world that starts with clean Prefs.
        FrontWorld f;
        skipWalkthrough();
        Prefs::setInt(MyPlayerPrefs::coins, c.balance);
        Shop s(f);
        s.open();
        s.h->ArrowClicked(false);
        s.h->ArrowClicked(false);
        // Buy only asks for confirmation, even with 2999 coins; the balance is weighed when Yes is
        // clicked.
        s.h->BuyClicked();
        EXPECT_TRUE(s.shown(s.h->confirmationDialogue));
        s.h->YesClicked();
        EXPECT_FALSE(s.shown(s.h->confirmationDialogue));
        EXPECT_EQ(Prefs::getInt(MyPlayerPrefs::robot2), c.bought ? 1 : 0) << c.balance;
        EXPECT_EQ(Prefs::getInt(MyPlayerPrefs::coins), c.bought ? c.balance - 3000 : c.balance) << c.balance;
        EXPECT_EQ(s.shown(s.h->purchaseSuccessfulDialogue), c.bought);
        EXPECT_EQ(s.shown(s.h->notEnoughCoinsDialogue), !c.bought);
        EXPECT_EQ(s.shown(s.h->selectButton), c.bought);
        EXPECT_EQ(s.h->totalCoinsText->text, std::to_string(Prefs::getInt(MyPlayerPrefs::coins)));
        // One handler closes both result dialogs. The argument is true for the not-enough-coins
        // dialog and false after a purchase.
        s.h->OkButtonClicked(!c.bought);
        EXPECT_FALSE(s.shown(s.h->purchaseSuccessfulDialogue) || s.shown(s.h->notEnoughCoinsDialogue));
        EXPECT_FALSE(Prefs::getInt(MyPlayerPrefs::robot1) || Prefs::getInt(MyPlayerPrefs::robot3));

        // An owned robot is never charged again.
        if (c.bought) {
            int left = Prefs::getInt(MyPlayerPrefs::coins);
            // Called directly with no dialog open, so the handler itself must refuse. The 9000
            // case is the telling one: its remaining 6000 would cover a second charge and drop to
            // 3000.
            s.h->YesClicked();
            EXPECT_EQ(Prefs::getInt(MyPlayerPrefs::coins), left);
        }
    }
}

TEST(RobotSelection, TheFirstVisitWalksThroughAFreeBuyOfRobotZero)
{
    FrontWorld f;
    // Too little for any robot with a price, so the purchase below can only succeed because robot
    // 0 costs 0.
    Prefs::setInt(MyPlayerPrefs::coins, 40);
    Shop s(f);
    s.open();
    EXPECT_TRUE(s.h->isShowingTutorial);
    EXPECT_EQ(Prefs::getInt(MyPlayerPrefs::RobotSelectionFirstTime), 1) << "stored when it starts";
    // The walkthrough locks buttons through interactable and leaves only the path Buy, Yes, Ok
    // open, so the player cannot wander off halfway.
    for (auto* b : {&s.h->selectButton, &s.h->backButton, &s.h->rightArrow, &s.h->leftArrow, &s.h->noButton,
                    &s.h->watchVideoButton})
        EXPECT_FALSE(s.usable(*b)) << (*b)->name();
    for (auto* b : {&s.h->buyButton, &s.h->yesButton, &s.h->okButton}) EXPECT_TRUE(s.usable(*b)) << (*b)->name();
    // Robot 0 normally shows Select; during the walkthrough it shows Buy instead, to have
    // something to practise on.
    EXPECT_FALSE(s.shown(s.h->selectButton));
    EXPECT_TRUE(s.shown(s.h->buyButton));
    EXPECT_TRUE(s.pulsing(s.h->buyButton));

    s.h->BuyClicked();
    // The pulse moves on with each click, from Buy to Yes to Ok. A stopped one must leave its
    // button at scale 0.8, not at whatever size the swing had reached.
    EXPECT_FALSE(s.pulsing(s.h->buyButton));
    EXPECT_FLOAT_EQ(s.h->buyButton->transform().localScale().x, 0.8f);
    EXPECT_TRUE(s.pulsing(s.h->yesButton));
    s.h->YesClicked();
    EXPECT_TRUE(s.shown(s.h->purchaseSuccessfulDialogue));
    EXPECT_TRUE(s.pulsing(s.h->okButton));
    EXPECT_FLOAT_EQ(s.h->yesButton->transform().localScale().z, 0.8f);
    s.h->OkButtonClicked(false);
    EXPECT_FALSE(s.h->isShowingTutorial);
    EXPECT_FALSE(s.pulsing(s.h->okButton));
    for (auto* b : {&s.h->selectButton, &s.h->backButton, &s.h->rightArrow, &s.h->watchVideoButton})
        EXPECT_TRUE(s.usable(*b));
    EXPECT_TRUE(s.shown(s.h->selectButton));
    EXPECT_EQ(Prefs::getInt(MyPlayerPrefs::coins), 40) << "nothing spent";
    // hasKey is stricter than reading the value: even a stored 0 would fail.
    EXPECT_FALSE(Prefs::hasKey(MyPlayerPrefs::robot1) || Prefs::hasKey(MyPlayerPrefs::robot2) ||
                 Prefs::hasKey(MyPlayerPrefs::robot3));

    // Leaving and coming back: no walkthrough again.
    s.panel->setActive(false);
    s.open();
    EXPECT_FALSE(s.h->isShowingTutorial);
}

TEST(RobotSelection, EachWatchedVideoWhileOpenAddsAHundredCoins)
{
    FrontWorld f;
    skipWalkthrough();
    Shop s(f);
    s.open();
    for (int i = 0; i < 2; ++i) {
        f.ads.ready[4] = true;
        // The click only requests the video; the coins come when it is reported as finished. Two
        // rounds from an empty balance give 200.
        s.h->watchVideoToGetCoins();
        f.ads.finishRewarded();
    }
    EXPECT_EQ(Prefs::getInt(MyPlayerPrefs::coins), 200);
    EXPECT_EQ(s.h->totalCoinsText->text, "200");
    EXPECT_EQ(f.log.count("Adding Coins"), 2);
    EXPECT_EQ(mf::Services::analytics().eventNames().back(), "User_Clicked_Rewarded_video_for_Adding_coins");

    f.ads.ready[4] = true;
    s.h->watchVideoToGetCoins();
    f.ads.closeRewardedEarly();
    s.panel->setActive(false);
    f.ads.ready[4] = true;
    // Started without the handler while its panel is closed. A handler still listening for rewards
    // would turn the 200 into 300.
    AdsUtility::showRewardedVideo();
    f.ads.finishRewarded();
    EXPECT_EQ(Prefs::getInt(MyPlayerPrefs::coins), 200) << "early close and a closed panel add nothing";
}

TEST(RobotSelection, SelectStartsTheMissionWithTheRobotOnShow)
{
    FrontWorld f;
    skipWalkthrough();
    Prefs::setInt(MyPlayerPrefs::robot1, 1);
    mftest::CodeScenes scenes;
    int loads = 0;
    // Stands in for the mission scene with no objects; the test only needs to know how often it
    // was asked for.
    scenes.add("GamePlay", [&](mf::Scene&) {
        ++loads;
        return std::vector<GameObject*>{};
    });
    f.world.engine().setSceneSource(&scenes);
    Shop s(f);
    s.open();

    s.h->ArrowClicked(false);
    s.h->ArrowClicked(false); // robot 2, not owned
    s.h->SelectClicked();
    // The load happens on a frame, not inside the click, so without this step a count of 0 would
    // prove nothing.
    f.world.frames(1);
    EXPECT_EQ(loads, 0);
    EXPECT_FALSE(GameConstants::PlayLevel);

    s.h->ArrowClicked(true); // robot 1, owned
    s.h->SelectClicked();
    EXPECT_EQ(GameConstants::currentRobot, 1);
    EXPECT_TRUE(GameConstants::PlayLevel);
    // With this flag set, the GameManager of the next load keeps Live_Env hidden.
    EXPECT_TRUE(GameConstants::Env_live);
    EXPECT_TRUE(f.ads.called("interstitial 5"));
    f.world.frames(1);
    EXPECT_EQ(loads, 1);
}

TEST(RobotSelection, BackReturnsToLevelSelectionAndDropsTheRequest)
{
    FrontWorld f;
    skipWalkthrough();
    Shop s(f);
    s.open();
    // Raised after the opening, so that it must be BackClicked that drops them.
    GameConstants::PlayLevel = true;
    GameConstants::isWatchVideoLevel = true;
    s.h->BackClicked();
    EXPECT_TRUE(f.clickHeard());
    EXPECT_FALSE(GameConstants::PlayLevel);
    EXPECT_FALSE(GameConstants::isWatchVideoLevel);
    EXPECT_TRUE(s.levelSelection->activeSelf());
    EXPECT_FALSE(s.panel->activeSelf());
}
