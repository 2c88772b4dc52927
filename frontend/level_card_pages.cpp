/*
 * Works out afresh which cards and page objects are active, on enable and at every late update, so
 * apply keeps no state and can be repeated at any time.
 */
#include "frontend/level_card_pages.h"

#include "frontend/frontend_util.h"
#include "platform/core/reflect.h"

bool LevelCardPages::showingContracts() const
{
    mf::GameObject* group = simpleLevels.get();
    // A missing group counts as the campaign page.
    return group && !group->activeSelf();
}

void LevelCardPages::apply()
{
    bool contracts = showingContracts();
    mf::GameObject& cards = gameObject();
    for (size_t k = 0; k < cards.childCount(); ++k) {
        mf::GameObject* card = cards.child(k);
        // With campaignCards at 9, cards 0 to 8 show on the campaign page and cards from 9 up on
        // the contracts page.
        card->setActive((int(k) >= campaignCards) == contracts);
        if (mf::GameObject* lock = card->child(0))
            if (mf::GameObject* face = card->child(2)) face->setActive(!lock->activeSelf());
    }
    for (auto& o : contractsOnly) frontend::setShown(o, contracts);
}

MF_REGISTER(LevelCardPages)
{
    t.field("simpleLevels", &LevelCardPages::simpleLevels);
    t.field("campaignCards", &LevelCardPages::campaignCards);
    t.field("contractsOnly", &LevelCardPages::contractsOnly);
    t.method("apply", &LevelCardPages::apply);
}
