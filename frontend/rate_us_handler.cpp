/*
 * Every button closes the dialog; rating and declining for good also store RateUs as 1, which
 * stops the main menu from asking again.
 */
#include "frontend/rate_us_handler.h"

#include "frontend/frontend_util.h"
#include "platform/core/reflect.h"
#include "platform/services/services.h"
#include "platform/services/store.h"

void RateUsHandler::RateUsClicked()
{
    frontend::playClick();
    mf::Prefs::setInt("RateUs", 1);
    mf::Services::browser().open("store_page");
    gameObject().setActive(false);
}

// Stores nothing, so the main menu can ask again on a later appearance.
void RateUsHandler::NotNowClicked()
{
    frontend::playClick();
    gameObject().setActive(false);
}

void RateUsHandler::NeverClicked()
{
    mf::Prefs::setInt("RateUs", 1);
    frontend::playClick();
    gameObject().setActive(false);
}

MF_REGISTER(RateUsHandler)
{
    t.method("RateUsClicked", &RateUsHandler::RateUsClicked);
    t.method("NotNowClicked", &RateUsHandler::NotNowClicked);
    t.method("NeverClicked", &RateUsHandler::NeverClicked);
}
