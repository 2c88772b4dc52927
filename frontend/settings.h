#pragma once
// The settings dialog: music and effects volume, rate us, more apps, privacy policy, the advertising-consent
// answer, back. The class name is lower-case.

#include "platform/core/behaviour.h"

namespace mf {
class Slider;
class Text;
} // namespace mf

class settings : public mf::Behaviour {
public:
    mf::Ref<mf::Slider> musicSlider;
    mf::Ref<mf::Slider> soundSlider;
    /// Shows the stored advertising-consent answer (optional).
    mf::Ref<mf::Text> consentLabel;

    void MusicSliderValueChanged();
    void SoundSliderValueChanged();
    void RateUsClicked();
    void moreappsclicked();
    void PrivacyPolicy();
    void BackButtonClicked();
    /// Flips the stored advertising-consent answer.
    void ConsentToggleClicked();

protected:
    void awake() override;

private:
    void showConsent();
};
