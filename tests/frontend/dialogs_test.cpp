/*
 * Drives the consent, settings, about and rating dialogs by calling their button methods and
 * checks what these leave behind: stored keys, ad start-up calls, opened pages, clicks and scene
 * loads. Each test starts from a fresh FrontWorld, so a stored answer carries over only within one
 * world. The two helpers build their dialogs hidden and show them last, so that the components
 * come up with their objects and fields in place.
 */
#include <gtest/gtest.h>

#include "frontend/about_us_handler.h"
#include "frontend/consent_script.h"
#include "frontend/game_manager.h"
#include "frontend/rate_us_handler.h"
#include "frontend/settings.h"
#include "frontend_fixture.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "state/my_player_prefs.h"

using fetest::FrontWorld;
using mf::GameObject;
using mf::Prefs;

namespace {

// One launch of the game scene's consent object: its dialog is its first child.
ConsentScript* launchConsent(FrontWorld& f)
{
    // Hidden until both the dialog child and the component are there; showing it is the launch.
    GameObject* o = f.object("Consent", nullptr, false);
    f.object("Dialog", o, false);
    auto* c = o->addComponent<ConsentScript>();
    o->setActive(true);
    return c;
}

// A settings dialog whose sliders are bound by name: a value change goes to the method named in
// the UiBinding, on the settings component of the dialog, so moving a slider in a test runs the
// real handler. Build it after the volumes or stored answers are set, because the dialog reads
// them as it comes up.
struct SettingsDialog {
    GameObject* dialog;
    settings* s;
    mf::Slider *music, *effects;
    mf::Text* consent;
    explicit SettingsDialog(FrontWorld& f)
    {
        dialog = f.object("Settings", nullptr, false);
        s = dialog->addComponent<settings>();
        music = f.object("Music", dialog)->addComponent<mf::Slider>();
        effects = f.object("Effects", dialog)->addComponent<mf::Slider>();
        consent = f.object("ConsentLabel", dialog)->addComponent<mf::Text>();
        for (auto [slider, method] :
             {std::pair{music, "MusicSliderValueChanged"}, {effects, "SoundSliderValueChanged"}}) {
            mf::UiBinding b;
            b.target = dialog;
            b.component = "settings";
            b.method = method;
            slider->onValueChanged.push_back(b);
        }
        s->musicSlider = music;
        s->soundSlider = effects;
        s->consentLabel = consent;
        // Shown last, since the sliders and the label get their starting values through the fields
        // set just above.
        dialog->setActive(true);
    }
};

} // namespace

TEST(Consent, TheFirstLaunchAsksAndStartsNothingUntilAnswered)
{
    for (bool yes : {true, false}) {
        FrontWorld f;
        ConsentScript* c = launchConsent(f);
        EXPECT_TRUE(c->dilog->activeSelf());
        EXPECT_EQ(c->PrivacyPolicyLink, "privacy_policy_settings");
        EXPECT_FALSE(f.ads.started);
        yes ? c->Yes() : c->No();
        EXPECT_FALSE(f.clickHeard()) << "the consent buttons play no click";
        EXPECT_FALSE(c->dilog->activeSelf());
        // Both answers store 1 here, as this key records that the question was answered. The
        // choice itself is in ConsentAnswer.
        EXPECT_EQ(Prefs::getInt("ConsentAccepted"), 1);
        EXPECT_EQ(Prefs::getInt("ConsentAnswer"), yes ? 1 : 0);
        EXPECT_EQ(f.ads.calls, (std::vector<std::string>{yes ? "initialize consent=1" : "initialize consent=0"}));
        // Once started, a rewarded video for the facade's placement is loaded.
        f.ads.completeInitialization();
        EXPECT_TRUE(f.ads.called("preloadRewarded 4"));
    }
}

TEST(Consent, TheQuestionWaitsForTheMainMenuAndNeverCoversAMission)
{
    FrontWorld f;
    GameConstants::PlayLevel = true; // this load starts a mission
    GameObject* menu = f.object("MainMenu", nullptr, false);
    auto* gm = f.object("GameManager")->addComponent<GameManager>();
    gm->mainMenu = menu;
    ConsentScript* c = launchConsent(f);
    // With the menu hidden, two frames must leave the dialog down. Once the menu shows, one frame
    // must be enough to bring it up.
    f.world.frames(2);
    EXPECT_FALSE(c->dilog->activeSelf()) << "a mission load, or any screen but the menu";
    menu->setActive(true);
    f.world.frames(1);
    EXPECT_TRUE(c->dilog->activeSelf());
    EXPECT_FALSE(f.ads.started);
    c->No();
    // Showing the menu a second time must not bring the question back, and the single initialize
    // call at the end proves that the ads were started once.
    menu->setActive(false);
    menu->setActive(true);
    f.world.frames(1);
    EXPECT_FALSE(c->dilog->activeSelf()) << "answered once";
    EXPECT_EQ(f.ads.calls, (std::vector<std::string>{"initialize consent=0"}));
}

TEST(Consent, LaterLaunchesStartWithTheStoredAnswerWithoutAsking)
{
    struct Case {
        int accepted, answer; // -1: absent
        const char* start;
    } cases[] = {{1, 0, "initialize consent=0"},
                 {1, 1, "initialize consent=1"},
                 {1, -1, "initialize consent=1"}}; // answered before the answer was kept
    for (const Case& c : cases) {
        FrontWorld f;
        Prefs::setInt("ConsentAccepted", c.accepted);
        // For -1 the key is left out, which differs from storing 0: an absent answer starts the
        // ads with consent=1, a stored 0 with consent=0.
        if (c.answer >= 0) Prefs::setInt("ConsentAnswer", c.answer);
        ConsentScript* s = launchConsent(f);
        EXPECT_FALSE(s->dilog->activeSelf());
        EXPECT_EQ(f.ads.calls, (std::vector<std::string>{c.start})) << c.answer;
    }
}

TEST(Consent, TheDialogLinksOpenTheirPagesFromTheSettingsFile)
{
    FrontWorld f;
    ConsentScript* c = launchConsent(f);
    c->openPrivacyPolicy();
    c->openTermPolicy();
    const auto& opened = mf::Services::browser().opened();
    // Has to stop the test on failure, because the next lines index the list.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], *mf::Services::browser().address("privacy_policy_settings"));
    EXPECT_EQ(opened[1], *mf::Services::browser().address("terms"));
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    for (auto& a : opened) EXPECT_EQ(a.rfind("https://", 0), 0u) << a;
}

TEST(Settings, SlidersStartAtTheVolumesAndEveryChangeIsStoredWithoutAClick)
{
    FrontWorld f;
    // Set before the dialog is built, so that the sliders have values to take over that differ
    // from each other.
    f.sound->musicValueChanged(0.3f);
    f.sound->soundValueChanged(0.7f);
    SettingsDialog d(f);
    EXPECT_FLOAT_EQ(d.music->value(), 0.3f);
    EXPECT_FLOAT_EQ(d.effects->value(), 0.7f);
    // Checked after each step and not just the last: a drag is stored as it goes, with no closing
    // action needed.
    for (float v : {0.4f, 0.45f, 0.9f}) {
        d.music->setValue(v);
        EXPECT_FLOAT_EQ(Prefs::getFloat(MyPlayerPrefs::musicValue), v);
    }
    d.effects->setValue(0.1f);
    // The effects slider has to change the running volume as well as the stored one.
    EXPECT_FLOAT_EQ(f.sound->soundValue, 0.1f);
    EXPECT_FLOAT_EQ(Prefs::getFloat(MyPlayerPrefs::fxValue), 0.1f);
    EXPECT_FALSE(f.clickHeard());
}

TEST(Settings, RateStopsThePromptAndLinksOpenSettingsAddresses)
{
    FrontWorld f;
    SettingsDialog d(f);
    d.s->RateUsClicked();
    EXPECT_TRUE(f.clickHeard());
    EXPECT_EQ(Prefs::getInt("RateUs"), 1);
    d.s->moreappsclicked();
    d.s->PrivacyPolicy();
    auto& b = mf::Services::browser();
    // The pages in the order of the clicks: besides storing RateUs, the rating button opens the
    // store page.
    EXPECT_EQ(b.opened(), (std::vector<std::string>{*b.address("store_page"), *b.address("developer_page"),
                                                    *b.address("privacy_policy_settings")}));
}

TEST(Settings, TheConsentAnswerCanBeChangedAndHoldsAtTheNextLaunch)
{
    FrontWorld f;
    Prefs::setInt("ConsentAccepted", 1);
    Prefs::setInt("ConsentAnswer", 1);
    SettingsDialog d(f);
    EXPECT_EQ(d.consent->text, "Personalised ads: On");
    d.s->ConsentToggleClicked();
    EXPECT_TRUE(f.clickHeard());
    EXPECT_EQ(d.consent->text, "Personalised ads: Off");
    EXPECT_EQ(Prefs::getInt("ConsentAnswer"), 0);
    // A new consent object in the same world stands for the next launch. ConsentAccepted is still
    // 1, so it starts the ads at once with the changed answer. The list holds this one call, so
    // the toggle itself started nothing.
    launchConsent(f);
    EXPECT_EQ(f.ads.calls, (std::vector<std::string>{"initialize consent=0"}));
}

TEST(Settings, ClosingSettingsOrAboutUsReloadsTheGameScene)
{
    FrontWorld f;
    mftest::CodeScenes scenes;
    int loads = 0;
    scenes.add("GamePlay", [&](mf::Scene&) {
        ++loads;
        return std::vector<GameObject*>{};
    });
    // Each load of GamePlay now runs the lambda, which counts it and hands back an empty scene.
    f.world.engine().setSceneSource(&scenes);
    {
        // The block ends with the reload, so d, whose pointers refer to objects of the scene
        // before it, cannot be used afterwards.
        SettingsDialog d(f);
        d.s->BackButtonClicked();
        f.world.frames(1);
    }
    EXPECT_EQ(loads, 1);
    GameObject* about = f.object("AboutUs");
    about->addComponent<AboutUsHandler>()->BackButtonClicked();
    // The count is read after a frame has run, which leaves room for a load that does not happen
    // inside the click.
    f.world.frames(1);
    EXPECT_EQ(loads, 2);
}

TEST(AboutUs, EveryButtonClicksAndOpensItsOwnLink)
{
    FrontWorld f;
    auto* a = f.object("AboutUs")->addComponent<AboutUsHandler>();
    struct Case {
        void (AboutUsHandler::*op)();
        const char* key;
    } cases[] = {{&AboutUsHandler::Fb, "facebook"},
                 {&AboutUsHandler::Yt, "youtube"},
                 {&AboutUsHandler::Gplus, "googleplus"},
                 {&AboutUsHandler::Tw, "twitter"},
                 {&AboutUsHandler::MoreAppsButton, "more_apps"},
                 {&AboutUsHandler::PrivacyPolicy, "privacy_policy_about"}};
    auto& b = mf::Services::browser();
    for (const Case& c : cases) {
        // No frame runs between the buttons, so the previous click would still be playing and
        // clickHeard would hold even for a silent button.
        f.silence();
        (a->*c.op)();
        EXPECT_TRUE(f.clickHeard()) << c.key;
        EXPECT_EQ(b.opened().back(), *b.address(c.key));
    }
    // The about and settings dialogs each have their own privacy page, so mixing up the two keys
    // would open the wrong one.
    EXPECT_NE(*b.address("privacy_policy_about"), *b.address("privacy_policy_settings"));
}

TEST(RateUs, RateAndNeverEndThePromptNotNowDoesNot)
{
    // Here rateUs is the stored value after the click, with an absent key read as 0, and opened is
    // the number of pages opened. NotNowClicked hides the dialog like the others but leaves the
    // key alone, so the prompt is not ended.
    struct Case {
        void (RateUsHandler::*op)();
        int rateUs;
        size_t opened;
    } cases[] = {{&RateUsHandler::RateUsClicked, 1, 1},
                 {&RateUsHandler::NeverClicked, 1, 0},
                 {&RateUsHandler::NotNowClicked, 0, 0}};
    for (const Case& c : cases) {
        FrontWorld f;
        GameObject* dialog = f.object("RateUs");
        auto* r = dialog->addComponent<RateUsHandler>();
        (r->*c.op)();
        EXPECT_TRUE(f.clickHeard());
        EXPECT_FALSE(dialog->activeSelf());
        EXPECT_EQ(Prefs::getInt("RateUs", 0), c.rateUs);
        EXPECT_EQ(mf::Services::browser().opened().size(), c.opened);
    }
}
