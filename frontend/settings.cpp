/*
 * Connects the settings dialog's controls to the sound manager, the preferences, the browser
 * service and the stored consent answer. Opening it sets the sliders and the label from the
 * current values; after that each handler passes its change on at once, so there is no apply step
 * and the dialog keeps no copy of a setting.
 */
#include "frontend/settings.h"

#include "frontend/consent_script.h"
#include "frontend/frontend_util.h"
#include "hud/sound_manager.h"
#include "platform/core/engine.h"
#include "platform/core/reflect.h"
#include "platform/services/services.h"
#include "platform/services/store.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

void settings::awake()
{
    // Placed quietly: restoring a setting is not a change of it.
    if (SoundManager* sm = SoundManager::instance.get()) {
        if (mf::Slider* s = musicSlider.get()) s->setValueWithoutNotify(sm->musicValue);
        if (mf::Slider* s = soundSlider.get()) s->setValueWithoutNotify(sm->soundValue);
    }
    showConsent();
}

void settings::MusicSliderValueChanged()
{
    // The new value is read from the slider itself. With either the sound manager or the slider
    // missing, the change is dropped.
    SoundManager* sm = SoundManager::instance.get();
    mf::Slider* s = musicSlider.get();
    if (sm && s) sm->musicValueChanged(s->value());
}

void settings::SoundSliderValueChanged()
{
    SoundManager* sm = SoundManager::instance.get();
    mf::Slider* s = soundSlider.get();
    if (sm && s) sm->soundValueChanged(s->value());
}

void settings::RateUsClicked()
{
    frontend::playClick();
    // Records that the button was pressed, before the page opens; it does not tell whether a
    // rating was given.
    mf::Prefs::setInt("RateUs", 1);
    mf::Services::browser().open("store_page");
}

void settings::moreappsclicked()
{
    frontend::playClick();
    mf::Services::browser().open("developer_page");
}

void settings::PrivacyPolicy()
{
    frontend::playClick();
    mf::Services::browser().open("privacy_policy_settings");
}

void settings::BackButtonClicked()
{
    frontend::playClick();
    // Closing reloads the game scene; with no request set it comes up on the main menu.
    if (mf::Engine* engine = mf::Engine::current()) engine->loadScene("GamePlay");
}

void settings::ConsentToggleClicked()
{
    frontend::playClick();
    // Storage holds the only copy of the answer, so the flip reads and writes it there and the
    // label is then drawn from it again: a stored true becomes false and the label turns to Off.
    ConsentScript::storeAnswer(!ConsentScript::storedAnswer());
    showConsent();
}

// Used on opening and after each toggle. Without a label the answer still flips, only unseen.
void settings::showConsent()
{
    if (mf::Text* t = consentLabel.get())
        t->text = ConsentScript::storedAnswer() ? "Personalised ads: On" : "Personalised ads: Off";
}

MF_REGISTER(settings)
{
    t.field("musicSlider", &settings::musicSlider);
    t.field("soundSlider", &settings::soundSlider);
    t.field("consentLabel", &settings::consentLabel);
    t.method("MusicSliderValueChanged", &settings::MusicSliderValueChanged);
    t.method("SoundSliderValueChanged", &settings::SoundSliderValueChanged);
    t.method("RateUsClicked", &settings::RateUsClicked);
    t.method("moreappsclicked", &settings::moreappsclicked);
    t.method("PrivacyPolicy", &settings::PrivacyPolicy);
    t.method("BackButtonClicked", &settings::BackButtonClicked);
    t.method("ConsentToggleClicked", &settings::ConsentToggleClicked);
}
