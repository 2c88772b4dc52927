/*
 * Sends and logs an event name after replacing its spaces in a copy: "level 1 start" goes out as
 * "level_1_start".
 */
#include "frontend/custom_analytics.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/services/analytics.h"
#include "platform/services/services.h"

void CustomAnalytics::logDesignEvent(const std::string& eventName)
{
    std::string name = eventName;
    std::replace(name.begin(), name.end(), ' ', '_');
    mf::Services::analytics().logEvent(name);
    mf::logInfo("Analytics: ", name);
}
