/*
 * Logs the menu's start event on the first enable; sent_ blocks any later one.
 */
#include "frontend/main_menu_live.h"

#include "frontend/custom_analytics.h"
#include "platform/core/reflect.h"

void MainMenuLive::onEnable()
{
    if (sent_) return;
    sent_ = true;
    CustomAnalytics::logDesignEvent("MainMenu_Scene_Start");
}

MF_REGISTER(MainMenuLive) {}
