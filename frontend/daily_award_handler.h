#pragma once
// The award panel: its claim button, and the stamp and scroll sounds of its little show.

#include "platform/core/behaviour.h"

namespace mf {
class Text;
}

class DailyAwardHandler : public mf::Behaviour {
public:
    /// The badge that is stamped onto the panel (optional).
    mf::Ref<mf::GameObject> badge;
    /// The counter that rolls up to the award (optional).
    mf::Ref<mf::Text> amountText;

    void ClaimAwardClicked();
    void playStampSound();
    void playScrollSound();

protected:
    void onEnable() override;

private:
    mf::Routine presentAward();
};
