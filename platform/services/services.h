#pragma once
// Where game code finds the platform services: Services::ads(), companion(), analytics(), browser(), clock().
// Each starts as its desktop implementation in its quiet form (analytics in memory until opened, the browser
// recording instead of launching); the app opens and switches them at start-up, and tests install fakes with the
// setters (null puts the default back). Main thread only.
//
// ServicesSystem is the engine system that advances them once per frame, at the start of the frame on real time.

#include "platform/core/engine.h"
#include "platform/services/ads_service.h"
#include "platform/services/analytics.h"
#include "platform/services/browser.h"
#include "platform/services/native_companion.h"
#include "platform/services/wall_clock.h"

namespace mf {

class DesktopAds;

class Services {
public:
    static AdsService& ads();
    static NativeCompanion& companion();
    static Analytics& analytics();
    static Browser& browser();
    static WallClock& clock();

    /// The default desktop ad services, or null when another ads service is installed.
    static DesktopAds* desktopAds();

    /// Installs a replacement (not owned; it must outlive its use). Null puts the default back.
    static void setAds(AdsService* ads);
    static void setCompanion(NativeCompanion* companion);
    static void setAnalytics(Analytics* analytics);
    static void setBrowser(Browser* browser);
    static void setClock(WallClock* clock);

    /// Timers, notifications and launcher clean-up of every service (ServicesSystem calls it every frame).
    static void update();
    /// Fresh default services and no replacements (a new run in tests).
    static void reset();
};

/// Runs Services::update() at the start of every frame.
class ServicesSystem : public EngineSystem {
public:
    void beginFrame() override { Services::update(); }
};

} // namespace mf
