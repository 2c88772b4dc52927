/*
 * Resolves each platform service to an installed replacement or, failing that, to an owned
 * default, all kept in one registry built on first use. The getters choose again on every call, so
 * a setter takes effect at once and null restores the default with its state kept. Replacements
 * are plain pointers that nothing here deletes.
 */
#include "platform/services/services.h"

#include <memory>

#include "platform/services/desktop_ads.h"

namespace mf {

namespace {

struct Registry {
    std::unique_ptr<DesktopAds> ads = std::make_unique<DesktopAds>();
    std::unique_ptr<NativeCompanion> companion = std::make_unique<NativeCompanion>();
    std::unique_ptr<Analytics> analytics = std::make_unique<Analytics>();
    std::unique_ptr<Browser> browser = std::make_unique<Browser>();
    std::unique_ptr<WallClock> clock = std::make_unique<WallClock>();
    AdsService* adsOverride = nullptr;
    NativeCompanion* companionOverride = nullptr;
    Analytics* analyticsOverride = nullptr;
    Browser* browserOverride = nullptr;
    WallClock* clockOverride = nullptr;
};

Registry& registry()
{
    static Registry r;
    return r;
}

} // namespace

AdsService& Services::ads()
{
    auto& r = registry();
    return r.adsOverride ? *r.adsOverride : *r.ads;
}

NativeCompanion& Services::companion()
{
    auto& r = registry();
    return r.companionOverride ? *r.companionOverride : *r.companion;
}

Analytics& Services::analytics()
{
    auto& r = registry();
    return r.analyticsOverride ? *r.analyticsOverride : *r.analytics;
}

Browser& Services::browser()
{
    auto& r = registry();
    return r.browserOverride ? *r.browserOverride : *r.browser;
}

WallClock& Services::clock()
{
    auto& r = registry();
    return r.clockOverride ? *r.clockOverride : *r.clock;
}

// The cast looks at whichever ads service is current, so a replacement that is itself a DesktopAds
// is returned too.
DesktopAds* Services::desktopAds() { return dynamic_cast<DesktopAds*>(&ads()); }

void Services::setAds(AdsService* ads) { registry().adsOverride = ads; }
void Services::setCompanion(NativeCompanion* companion) { registry().companionOverride = companion; }
void Services::setAnalytics(Analytics* analytics) { registry().analyticsOverride = analytics; }
void Services::setBrowser(Browser* browser) { registry().browserOverride = browser; }
void Services::setClock(WallClock* clock) { registry().clockOverride = clock; }

void Services::update()
{
    ads().update();
    companion().update();
    browser().reapChildren();
}

// Every default is destroyed and rebuilt, so references to defaults taken from the getters before
// this call dangle; installed replacements are only forgotten.
void Services::reset() { registry() = Registry{}; }

} // namespace mf
