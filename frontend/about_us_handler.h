#pragma once
// The about-us dialog: the developer's pages, more apps, privacy policy, back.

#include "platform/core/behaviour.h"

class AboutUsHandler : public mf::Behaviour {
public:
    void Fb();
    void Yt();
    void Gplus();
    void Tw();
    void MoreAppsButton();
    void PrivacyPolicy();
    void BackButtonClicked();
};
