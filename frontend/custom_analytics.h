#pragma once
// The game's facade over the analytics service.

#include <string>

class CustomAnalytics {
public:
    /// Spaces become "_"; the event is sent without parameters and logged as "Analytics: " + name.
    static void logDesignEvent(const std::string& eventName);
};
