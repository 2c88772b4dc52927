/*
 * Builds the level selection screen from bare objects and checks which cards are open, what a
 * chosen or unlocked card writes to the stored progress and to GameConstants, and which panels
 * show afterwards. A test prepares the store first and then shows the panel, at which point the
 * cards take their state from LevelsUnlocked. The video tests mark placement 4 as ready, ask for
 * the video and end it through the fake ads; the unlock may come only with that last step.
 */
#include <gtest/gtest.h>

#include "frontend/level_card_pages.h"
#include "frontend/level_selection_script.h"
#include "frontend_fixture.h"
#include "state/my_player_prefs.h"

using fetest::FrontWorld;
using mf::GameObject;
using mf::Prefs;

namespace {

// The screen's objects, some of which are found by position: in a card, child 0 is the lock, 1 the
// video offer and 2 the open face; in dummyEnv, child 0 is the menu backdrop and 1 the robot
// stage. Changing the order of creation breaks the checks.
struct LevelScreen {
    GameObject *panel, *cards, *robotSelection, *robotEnv, *mainMenu, *liveMenu, *dummyEnv, *simple, *contractsTitle;
    LevelSelectionScript* ls;

    // The default of 18 cards makes two pages of nine: cards 0 to 8 for the campaign and 9 to 17
    // for the contracts.
    LevelScreen(FrontWorld& f, int cardCount = 18)
    {
        // Stays hidden while the components are added and their fields set, and is shown by the
        // test once the store is ready.
        panel = f.object("LevelSelection", nullptr, false);
        simple = f.object("Campaign", panel);
        contractsTitle = f.object("ContractsPage", panel, false);
        cards = f.object("Cards", panel);
        for (int k = 0; k < cardCount; ++k) {
            GameObject* c = f.object("Card" + std::to_string(k), cards);
            f.object("Lock", c);
            f.object("Video", c);
            f.object("Open", c);
        }
        auto* pages = cards->addComponent<LevelCardPages>();
        pages->simpleLevels = simple;
        pages->contractsOnly = {contractsTitle};
        robotSelection = f.object("RobotSelection", nullptr, false);
        dummyEnv = f.object("DummyEnv");
        f.object("MenuBackdrop", dummyEnv);
        robotEnv = f.object("RobotStage", dummyEnv, false);
        mainMenu = f.object("MainMenu", nullptr, false);
        liveMenu = f.object("Live_Env", nullptr, false);
        ls = panel->addComponent<LevelSelectionScript>();
        ls->levelCards = cards;
        ls->robotSelection = robotSelection;
        ls->robotSelection_env = robotEnv;
        ls->simpleLevels = simple;
        ls->Level_selection_panel = panel;
        ls->Main_Menu_panel = mainMenu;
        ls->live_menu = liveMenu;
        ls->dummyEnv = dummyEnv;
    }
    // Besides returning the state of the lock, this checks that the three faces of the card agree,
    // so a call to open tests that for the whole row of cards.
    bool locked(int k) const
    {
        GameObject* c = cards->child(size_t(k));
        EXPECT_EQ(c->child(0)->activeSelf(), c->child(1)->activeSelf()) << "lock and video offer go together";
        EXPECT_NE(c->child(0)->activeSelf(), c->child(2)->activeSelf()) << "the open face shows without the lock";
        return c->child(0)->activeSelf();
    }
    // Looks at the faces and not at the card's own active flag, so a card on the page not showing
    // is listed too. The numbers come out in rising order, ready to compare with a plain list.
    std::vector<int> open() const
    {
        std::vector<int> out;
        for (int k = 0; k < int(cards->childCount()); ++k)
            if (!locked(k)) out.push_back(k);
        return out;
    }
};

} // namespace

TEST(LevelSelection, CardsOpenUpToTheStoredProgress)
{
    // An absent key opens the same single card as a stored 0. A stored 9 opens ten cards, 0 to 9,
    // and so reaches into the second page.
    struct Case {
        int stored; // -1: absent
        std::vector<int> open;
    } cases[] = {{-1, {0}}, {0, {0}}, {2, {0, 1, 2}}, {9, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}};
    for (const Case& c : cases) {
        FrontWorld f;
        if (c.stored >= 0) Prefs::setInt(MyPlayerPrefs::LevelsUnlocked, c.stored);
        LevelScreen s(f);
        s.panel->setActive(true);
        EXPECT_EQ(s.open(), c.open) << "LevelsUnlocked " << c.stored;
    }
}

TEST(LevelSelection, AWatchedVideoOpensEveryCardUpToItsOwn)
{
    FrontWorld f;
    Prefs::setInt(MyPlayerPrefs::LevelsUnlocked, 2);
    LevelScreen s(f);
    s.panel->setActive(true);
    f.ads.ready[4] = true;
    s.ls->watchVideoToPlay(5);
    EXPECT_FALSE(f.clickHeard()) << "the offer plays no click";
    auto names = mf::Services::analytics().eventNames();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), "User_Clicked_RewardedVideo_for_unlocklevel");
    EXPECT_EQ(s.open(), (std::vector<int>{0, 1, 2})) << "nothing opens before the video ends";
    f.ads.finishRewarded();
    // The stored number stands for every level up to it, so going from 2 to 5 opens cards 3 and 4
    // along with card 5.
    EXPECT_EQ(Prefs::getInt(MyPlayerPrefs::LevelsUnlocked), 5);
    // The test does not reopen the panel, so the cards must have been refreshed by the completion
    // itself.
    EXPECT_EQ(s.open(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(GameConstants::currentLevel, 5);
    EXPECT_TRUE(GameConstants::isWatchVideoLevel);
}

TEST(LevelSelection, AVideoCompletedWhileThePanelIsHiddenOpensNothing)
{
    FrontWorld f;
    LevelScreen s(f);
    s.panel->setActive(true);
    f.ads.ready[4] = true;
    s.ls->watchVideoToPlay(4);
    // The panel goes away between the request and the end of the video, so the completion must
    // change neither the stored progress nor the chosen level.
    s.panel->setActive(false);
    f.ads.finishRewarded();
    EXPECT_EQ(Prefs::getInt(MyPlayerPrefs::LevelsUnlocked, 0), 0);
    EXPECT_EQ(GameConstants::currentLevel, 0);
}

TEST(LevelSelection, NoUnlockEverLowersStoredProgress)
{
    FrontWorld f;
    Prefs::setInt(MyPlayerPrefs::LevelsUnlocked, 7);
    LevelScreen s(f);
    s.panel->setActive(true);
    // Unlocks without a video. 3 is below the stored 7, so progress stays, while the chosen level,
    // the video flag and the robot screen still follow.
    s.ls->test(3);
    EXPECT_EQ(Prefs::getInt(MyPlayerPrefs::LevelsUnlocked), 7);
    EXPECT_EQ(GameConstants::currentLevel, 3);
    EXPECT_TRUE(GameConstants::isWatchVideoLevel);
    EXPECT_TRUE(s.robotSelection->activeSelf());
    EXPECT_TRUE(s.robotEnv->activeSelf());
    EXPECT_TRUE(s.panel->activeSelf()) << "the direct unlock leaves the panel up";

    f.ads.ready[4] = true;
    s.ls->watchVideoToPlay(2);
    f.ads.finishRewarded();
    EXPECT_EQ(Prefs::getInt(MyPlayerPrefs::LevelsUnlocked), 7);
    // 12 lies above both the stored 7 and the last campaign level, 8, and is stored as it is.
    s.ls->test(12);
    EXPECT_EQ(Prefs::getInt(MyPlayerPrefs::LevelsUnlocked), 12);
}

TEST(LevelSelection, ChoosingACardRecordsItAndOpensRobotSelection)
{
    // The event name ends in the card number followed by a 1, so card 12 gives 121.
    struct Case {
        int card;
        const char* event;
    } cases[] = {{0, "Level_Card_Clicked01"}, {3, "Level_Card_Clicked31"}, {12, "Level_Card_Clicked121"}};
    for (const Case& c : cases) {
        FrontWorld f;
        LevelScreen s(f);
        s.panel->setActive(true);
        // The live menu and the video flag are both put in the opposite state first. Otherwise the
        // checks that they end up off would pass even if the click did nothing to them.
        s.liveMenu->setActive(true);
        GameConstants::isWatchVideoLevel = true;
        s.ls->LevelCardClicked(c.card);
        EXPECT_TRUE(f.clickHeard());
        EXPECT_EQ(mf::Services::analytics().eventNames().back(), c.event);
        EXPECT_TRUE(f.ads.called("interstitial 5"));
        EXPECT_EQ(GameConstants::currentLevel, c.card);
        EXPECT_EQ(s.ls->levelNo, c.card);
        EXPECT_FALSE(GameConstants::isWatchVideoLevel);
        EXPECT_TRUE(s.robotSelection->activeSelf());
        EXPECT_FALSE(s.panel->activeSelf());
        // The scenery changes along with the panel: the robot stage comes on and the menu backdrop
        // goes off.
        EXPECT_TRUE(s.dummyEnv->child(1)->activeSelf());
        EXPECT_FALSE(s.dummyEnv->child(0)->activeSelf());
        EXPECT_FALSE(s.liveMenu->activeSelf());
    }
}

TEST(LevelSelection, BackReturnsToTheMenuWithoutTouchingAFlag)
{
    FrontWorld f;
    LevelScreen s(f);
    s.panel->setActive(true);
    // Differs from the default 0, so a back button that reset the level would be noticed.
    GameConstants::currentLevel = 4;
    s.ls->backButtonPressed();
    EXPECT_TRUE(f.clickHeard());
    EXPECT_FALSE(s.panel->activeSelf());
    EXPECT_TRUE(s.mainMenu->activeSelf());
    EXPECT_TRUE(s.liveMenu->activeSelf());
    EXPECT_EQ(GameConstants::currentLevel, 4);
    // The menu comes up in this same scene, so no request to the next load may be left behind; a
    // later load would act on it.
    EXPECT_FALSE(GameConstants::PlayLevel || GameConstants::TakeToSs || GameConstants::takeToMm);
}

TEST(LevelSelection, TheContractsButtonSwapsTheCardPages)
{
    FrontWorld f;
    LevelScreen s(f);
    s.panel->setActive(true);
    // Lists the cards whose own active flag is set, because the page swap switches the cards one
    // by one and not their holder.
    auto shown = [&] {
        std::vector<int> out;
        for (int k = 0; k < 18; ++k)
            if (s.cards->child(size_t(k))->activeSelf()) out.push_back(k);
        return out;
    };
    EXPECT_EQ(shown(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_FALSE(s.contractsTitle->activeSelf());
    s.ls->ContractsButtonDown();
    EXPECT_FALSE(f.clickHeard()) << "the press itself does nothing";
    s.ls->ContractsButtonUp();
    EXPECT_TRUE(f.clickHeard());
    // The campaign object makes way for the contracts title, so the two page headings never show
    // together.
    EXPECT_FALSE(s.simple->activeSelf());
    EXPECT_EQ(shown(), (std::vector<int>{9, 10, 11, 12, 13, 14, 15, 16, 17})) << "at once, not a frame later";
    EXPECT_TRUE(s.contractsTitle->activeSelf());
    // The way back must also take effect at once, as no frame runs before the check.
    s.ls->BackToSimpleLevelsPressed();
    EXPECT_EQ(shown(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}
