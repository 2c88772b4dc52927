#pragma once
// The two pages of the level-selection grid: while the campaign group (`simpleLevels`) is shown, the first
// `campaignCards` cards under this object are; once the contracts button hides that group, the remaining cards
// (the contracts) and the objects that belong to the contracts page take their place. The level-selection
// script only hides and shows the group; this keeps the cards in step with it. A card's child 2, when it has
// one, is its open face (the play hint): shown exactly while the card's lock (child 0) is hidden.

#include <vector>

#include "platform/core/behaviour.h"

class LevelCardPages : public mf::Behaviour {
public:
    mf::Ref<mf::GameObject> simpleLevels;
    int campaignCards = 9;
    /// Shown only on the contracts page (its title, the way back to the campaign).
    std::vector<mf::Ref<mf::GameObject>> contractsOnly;

    /// Whether the contracts page is up.
    bool showingContracts() const;
    void apply();

protected:
    void onEnable() override { apply(); }
    void lateUpdate() override { apply(); }
};
