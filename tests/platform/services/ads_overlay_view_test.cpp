/*
 * Follows the ad and exit dialog overlays from the service state to the scene objects that draw
 * them, and back from a press to the service. A frame is run after a state change before the
 * objects are checked, because the view catches up during frames. The ad state lives outside the
 * scene, so the view can rebuild its objects after a reload.
 */
#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/services/ads_overlay_view.h"
#include "platform/services/desktop_ads.h"
#include "platform/services/services.h"
#include "support/fake_services.h"
#include "support/harness.h"

using namespace mf;

namespace {

/// Builds every scene empty, so a reload can be run without scene files.
class EmptyScenes : public SceneSource {
public:
    bool build(Scene&, const std::string&, std::vector<GameObject*>&, std::string&) override { return true; }
};

// A missing object counts as hidden, so the helper also works before an overlay is built and after
// it is gone.
bool shown(AdsOverlayView& view, const char* id)
{
    GameObject* o = view.objectFor(id);
    return o && o->activeInHierarchy();
}

} // namespace

TEST(AdsOverlayView, ObjectsFollowTheOverlaysAndSurviveASceneReload)
{
    mftest::ScopedServices services;
    mftest::World w(1.0 / 60.0);
    EmptyScenes scenes;
    w.engine().setSceneSource(&scenes);
    w.engine().addSystem<ServicesSystem>();
    auto& view = w.engine().addSystem<AdsOverlayView>();
    view.setScreenSize([](float& width, float& height) { width = 640, height = 360; });

    DesktopAds* ads = Services::desktopAds();
    ads->initialize(true);
    w.frames(1);
    ads->showInterstitial(5);
    w.frames(1);
    EXPECT_TRUE(shown(view, "ads.interstitial.backdrop"));
    EXPECT_FALSE(shown(view, "ads.interstitial.close"));
    EXPECT_FALSE(view.press("ads.interstitial.close"));

    // Slightly more than the two seconds after which an interstitial can be closed.
    w.runFor(2.05);
    ASSERT_TRUE(shown(view, "ads.interstitial.close"));
    ASSERT_TRUE(w.engine().loadSceneNow("GamePlay"));
    w.frames(1);
    ASSERT_NE(w.scene().find(AdsOverlayView::kRootName), nullptr) << "rebuilt in the new scene";
    EXPECT_TRUE(shown(view, "ads.interstitial.close")) << "the ad outlives the reload";

    const OverlayElement* close = findOverlayElement(view.elements(), "ads.interstitial.close");
    ASSERT_NE(close, nullptr);
    // Two units in from the element's position lands inside the button instead of on its edge.
    EXPECT_TRUE(view.pressAt(close->x + 2, close->y + 2));
    w.frames(1);
    EXPECT_FALSE(shown(view, "ads.interstitial.backdrop"));
    EXPECT_EQ(ads->overlay(), DesktopAds::Overlay::None);

    Services::companion().showExitDialog();
    w.frames(1);
    EXPECT_TRUE(view.press("companion.exit.quit"));
    EXPECT_TRUE(w.engine().quitRequested());
}
