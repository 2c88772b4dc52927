#pragma once
// The advertising-consent question of the first launch, and the start of the ad services with the player's answer
// (asked once; later launches start them with the stored answer). The dialog is the object's first child.

#include <string>

#include "platform/core/behaviour.h"

class ConsentScript : public mf::Behaviour {
public:
    /// Link key of the privacy page used when PrivacyPolicyLink is empty.
    std::string TempPrivacyPolicyLink = "privacy_policy_settings";
    std::string PrivacyPolicyLink;
    std::string TermConditionsLink = "terms";
    mf::Ref<mf::GameObject> dilog;

    /// The stored keys: the question was answered (either way), and the answer (1 yes, 0 no).
    static constexpr const char* kAcceptedKey = "ConsentAccepted";
    static constexpr const char* kAnswerKey = "ConsentAnswer";

    void Yes();
    void No();
    void openPrivacyPolicy();
    void openTermPolicy();
    /// Starts the ad services with the consent flag and preloads a rewarded video once they are up.
    void InitilizedSDKs(bool consent);

    /// The stored answer: true when the player agreed (also for an answer given before the answer was kept).
    static bool storedAnswer();
    /// Stores an answer (the dialog, and the settings toggle).
    static void storeAnswer(bool consent);

protected:
    void awake() override;
    /// An unanswered question waits for the main menu: it shows while the menu is up and never over a mission.
    void update() override;

private:
    bool asking_ = false;
};
