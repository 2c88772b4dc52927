/*
 * Checks how a scene load chooses between menu, level selection and mission, and how the main menu
 * behaves once shown. The request flags in GameConstants are set before a GameScene is built,
 * because its GameManager acts on them as the scene comes up and then clears them. The menu tests
 * work without a GameManager: they activate a hidden MainMenuHandler and run a frame. Flags, the
 * manager instance and the rating count outlast a scene in statics and Prefs, so each table case
 * starts with its own FrontWorld.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "frontend/game_manager.h"
#include "frontend/main_menu_handler.h"
#include "frontend/main_menu_live.h"
#include "frontend_fixture.h"
#include "platform/services/store.h"

using fetest::FrontWorld;
using mf::GameObject;
using mf::Prefs;

namespace {

// The objects GameManager switches, all hidden as the scene file has them.
struct GameScene {
    GameObject *manager, *mainMenu, *levelSelection, *levelHandler, *gpManager, *hud, *environment, *liveEnv, *npc,
        *cam, *robotControls, *bikeControls;
    GameManager* gm;

    explicit GameScene(FrontWorld& f)
    {
        // The manager is added before its references are set, yet it has already acted on them
        // when this constructor returns: tests check Live_Env without running a frame. Building
        // inside the callback is what lets the references be filled first.
        f.world.build([&](mf::Scene&) {
            manager = f.object("GameManager");
            mainMenu = f.object("MainMenu", nullptr, false);
            levelSelection = f.object("LevelSelection", nullptr, false);
            levelHandler = f.object("LevelHandler", nullptr, false);
            f.object("Level0", levelHandler);
            gpManager = f.object("GamePlayManager", nullptr, false);
            hud = f.object("HUD", nullptr, false);
            environment = f.object("Environment", nullptr, false);
            liveEnv = f.object("Live_Env", nullptr, false);
            npc = f.object("NPCManager", nullptr, false);
            cam = f.object("Main Camera", nullptr, false);
            robotControls = f.object("RobotControls", nullptr, false);
            // Starts shown while RobotControls starts hidden, so the later switch of control sets
            // is visible on both.
            bikeControls = f.object("BikeControls", nullptr, true);
            gm = manager->addComponent<GameManager>();
            gm->mainMenu = mainMenu;
            gm->ssDetails = {levelSelection};
            gm->levelHandler = levelHandler;
            gm->gpManager = gpManager;
            gm->gpUiManager = hud;
            gm->Environment = environment;
            gm->Live_Env = liveEnv;
            gm->npcManager = npc;
            gm->mainCam = cam;
            gm->robotControls = robotControls;
            gm->BikeControls = bikeControls;
            return f.scene().roots();
        });
    }
};

// Returns the menu still hidden, so that a test can fill further references before activating it.
// The rating dialog comes back through rateUs.
MainMenuHandler* menuWithRateUs(FrontWorld& f, GameObject*& rateUs)
{
    GameObject* menu = f.object("MainMenu", nullptr, false);
    rateUs = f.object("RateUs", nullptr, false);
    auto* h = menu->addComponent<MainMenuHandler>();
    h->rateUsDialogue = rateUs;
    return h;
}

} // namespace

TEST(SceneFlow, TheRequestFlagsChooseWhatALoadShows)
{
    // The rows fix the priority: TakeToSs beats both other flags, takeToMm beats PlayLevel, and a
    // mission starts only when PlayLevel stands alone. With no flag at all the menu shows.
    struct Case {
        bool takeToSs, playLevel, takeToMm;
        const char* shows;
    } cases[] = {
        {false, false, false, "menu"}, {true, true, false, "selection"}, {true, false, true, "selection"},
        {false, true, true, "menu"},   {false, true, false, "mission"},
    };
    for (const Case& c : cases) {
        FrontWorld f;
        GameConstants::TakeToSs = c.takeToSs;
        GameConstants::PlayLevel = c.playLevel;
        GameConstants::takeToMm = c.takeToMm;
        GameScene s(f);
        f.world.frames(1);
        std::string what = std::string(c.shows) + " for TakeToSs " + std::to_string(c.takeToSs) + ", PlayLevel " +
                           std::to_string(c.playLevel) + ", takeToMm " + std::to_string(c.takeToMm);
        EXPECT_EQ(s.mainMenu->activeSelf(), std::string(c.shows) == "menu") << what;
        EXPECT_EQ(s.levelSelection->activeSelf(), std::string(c.shows) == "selection") << what;
        bool mission = std::string(c.shows) == "mission";
        for (GameObject* o : {s.levelHandler, s.gpManager, s.hud, s.npc, s.cam})
            EXPECT_EQ(o->activeSelf(), mission) << what;
        EXPECT_TRUE(s.environment->activeSelf());
        // Every request is one-shot: the step that honoured it cleared it.
        EXPECT_FALSE(GameConstants::PlayLevel) << what;
        // Flags that lost are cleared too. In the second row the selection shows, yet PlayLevel
        // must be gone, or the next load would jump into a mission.
        EXPECT_FALSE(GameConstants::TakeToSs) << what;
        EXPECT_FALSE(GameConstants::takeToMm) << what;
        EXPECT_EQ(GameManager::instance.get(), s.gm);
    }
}

TEST(SceneFlow, TheMenuBackdropStaysHiddenWhileAMissionIsChosen)
{
    for (bool live : {false, true}) {
        FrontWorld f;
        GameConstants::Env_live = live;
        GameScene s(f);
        // No frame is run: the backdrop is decided while the scene is being built.
        EXPECT_EQ(s.liveEnv->activeSelf(), !live);
    }
}

TEST(SceneFlow, AMissionSwitchesNoControlSetForFiveSeconds)
{
    FrontWorld f;
    GameConstants::PlayLevel = true;
    GameScene s(f);
    // Stops just short of five seconds, when both sets are still as the scene had them; the next
    // 0.2 seconds cross the mark.
    f.world.runFor(4.9);
    EXPECT_FALSE(s.robotControls->activeSelf());
    EXPECT_TRUE(s.bikeControls->activeSelf());
    f.world.runFor(0.2);
    // Without a bike record the robot's controls come up.
    EXPECT_TRUE(s.robotControls->activeSelf());
    EXPECT_FALSE(s.bikeControls->activeSelf());
}

TEST(SceneFlow, AReloadOfAnEarlierSceneLeavesNoInstanceBehind)
{
    FrontWorld f;
    {
        GameScene first(f);
        EXPECT_EQ(GameManager::instance.get(), first.gm);
        f.scene().destroy(first.manager);
        // Gives the destruction a frame to complete. The instance is static and outlives the
        // scene, so it must read null before the next manager takes its place.
        f.world.frames(1);
    }
    EXPECT_EQ(GameManager::instance.get(), nullptr);
    GameScene second(f);
    EXPECT_EQ(GameManager::instance.get(), second.gm);
}

TEST(SceneFlow, RateUsAsksOnEveryThirdMenuUntilRatedOrDeclined)
{
    // The dialog asks when RateUs is 0 and the stored count is 3 or 6, but not at 2 or 7. The
    // count goes up by one whether it asks or not, and an absent key counts as 1, hence 2
    // afterwards. RateUs at 1 silences the dialog while counting goes on, as 6 becoming 7 shows.
    struct Case {
        int rateUs;
        int rateIt; // -1: absent
        bool asks;
        int after;
    } cases[] = {{0, -1, false, 2}, {0, 2, false, 3}, {0, 3, true, 4}, {0, 6, true, 7},
                 {1, 6, false, 7},  {1, 3, false, 4}, {0, 7, false, 8}};
    for (const Case& c : cases) {
        FrontWorld f;
        Prefs::setInt("RateUs", c.rateUs);
        if (c.rateIt >= 0) Prefs::setInt("RateIt", c.rateIt);
        GameObject* rateUs;
        MainMenuHandler* h = menuWithRateUs(f, rateUs);
        h->gameObject().setActive(true);
        f.world.frames(1);
        EXPECT_EQ(rateUs->activeSelf(), c.asks) << "RateUs " << c.rateUs << ", RateIt " << c.rateIt;
        EXPECT_EQ(Prefs::getInt("RateIt"), c.after);
        // Coming back to the menu within the same load does not count again.
        h->gameObject().setActive(false);
        // A second activation without a new load; counting it would also bring the dialog up
        // early.
        h->gameObject().setActive(true);
        f.world.frames(1);
        EXPECT_EQ(Prefs::getInt("RateIt"), c.after);
    }
}

TEST(SceneFlow, TheMenuStartsItsMusicAndBannerOnce)
{
    FrontWorld f;
    GameObject* mm = f.object("mm", &f.sound->gameObject());
    auto* music = mm->addComponent<mf::AudioSource>();
    // One second of sound (22050 samples at 22050 per second), long enough to be still playing
    // when checked a frame later.
    music->setClip(mf::AudioClip::fromSamples("mm", std::vector<int16_t>(22050, 500), 1, 22050));
    f.sound->mm = music;
    GameObject* rateUs;
    MainMenuHandler* h = menuWithRateUs(f, rateUs);
    h->gameObject().setActive(true);
    f.world.frames(1);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(f.adCalls("banner 0"), 1u);
    h->gameObject().setActive(false);
    // Showing the menu again must not request a second banner, so the count stays at 1.
    h->gameObject().setActive(true);
    f.world.frames(1);
    EXPECT_EQ(f.adCalls("banner 0"), 1u);
}

TEST(SceneFlow, HoldingTheBackKeyAsksToQuitOnceASecond)
{
    FrontWorld f;
    GameObject* rateUs;
    MainMenuHandler* h = menuWithRateUs(f, rateUs);
    h->gameObject().setActive(true);
    f.world.frames(1);
    mf::Input::injectKey(mf::Key::Escape, true);
    // Held for 3.5 seconds, the key asks at about 0, 1, 2 and 3 seconds, which makes four; a fifth
    // would need it held to 4.
    f.world.runFor(3.5);
    mf::Input::injectKey(mf::Key::Escape, false);
    // Outlasts the one-second pause that follows the last request, so once must be down again when
    // it is checked.
    f.world.runFor(1.5);
    EXPECT_EQ(f.adCalls("interstitial 0"), 4u) << "at 0, about 1, 2 and 3 seconds";
    EXPECT_TRUE(mf::Services::companion().isExitDialogShown());
    EXPECT_FALSE(h->once);

    // Hidden, the menu does not hear the key.
    h->gameObject().setActive(false);
    // A fresh press for a full second would add at least one request if the hidden menu still
    // listened.
    mf::Input::injectKey(mf::Key::Escape, true);
    f.world.runFor(1.0);
    EXPECT_EQ(f.adCalls("interstitial 0"), 4u);
}

TEST(SceneFlow, MenuButtonsClickFirstThenOpenTheirPanels)
{
    FrontWorld f;
    GameObject* rateUs;
    MainMenuHandler* h = menuWithRateUs(f, rateUs);
    GameObject* settings = f.object("Settings", nullptr, false);
    GameObject* about = f.object("AboutUs", nullptr, false);
    GameObject* levels = f.object("LevelSelection", nullptr, false);
    GameObject* backdrops = f.object("DummyEnv");
    // The handler is given only the parent, but the check is on this child's own flag: Play
    // switches off the backdrop itself.
    GameObject* menuBackdrop = f.object("MenuBackdrop", backdrops);
    h->settingsDialogue = settings;
    h->aboutUsDialogue = about;
    h->levelSelection = levels;
    h->dummyEnvironment = backdrops;
    h->gameObject().setActive(true);

    h->SettingsClicked();
    EXPECT_TRUE(f.clickHeard());
    EXPECT_TRUE(settings->activeSelf());
    // Clears the click just heard, so the next check can only be met by the next button.
    f.silence();
    h->AboutUsClicked();
    EXPECT_TRUE(f.clickHeard());
    EXPECT_TRUE(about->activeSelf());
    f.silence();
    // Comes last because Play also hides the menu itself.
    h->PlayButtonClicked();
    EXPECT_TRUE(f.clickHeard());
    EXPECT_TRUE(levels->activeSelf());
    EXPECT_FALSE(menuBackdrop->activeSelf());
    EXPECT_FALSE(h->gameObject().activeSelf());
}

TEST(SceneFlow, TheLiveMenuReportsOncePerLoad)
{
    FrontWorld f;
    GameObject* live = f.object("Live_Env", nullptr, false);
    live->addComponent<MainMenuLive>();
    live->setActive(true);
    live->setActive(false);
    // The second activation within one load must add nothing: the event is counted over everything
    // reported so far and must appear once.
    live->setActive(true);
    auto names = mf::Services::analytics().eventNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "MainMenu_Scene_Start"), 1);
}
