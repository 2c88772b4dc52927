#pragma once
// What the service overlays put on screen, as plain rectangles and texts: the banner placeholders, the
// interstitial and rewarded overlays, the exit dialog and the toast. Drawing code (AdsOverlayView) only maps these
// onto widgets, so the layout and the button wiring are tested headless.
//
// Units are density-independent (pixels / (dpi / 160)); the origin is the screen's top left, y grows downwards.

#include <string>
#include <vector>

#include "platform/core/math.h"

namespace mf {

class DesktopAds;
class NativeCompanion;

/// What pressing an element does.
enum class OverlayAction { None, CloseAd, Quit, Stay };

struct OverlayElement {
    std::string id; ///< stable name ("ads.interstitial.close")
    float x = 0, y = 0, width = 0, height = 0;
    Color color;        ///< fill colour (clear: text only)
    std::string text;   ///< label, centred in the rectangle (empty: none)
    float textSize = 0; ///< label height
    Color textColor = Color::white();
    OverlayAction action = OverlayAction::None;
};

/// Everything the services show now, back to front (either service may be null).
std::vector<OverlayElement> layoutOverlays(const DesktopAds* ads, const NativeCompanion* companion, float screenWidth,
                                           float screenHeight);

/// Carries out a pressed element's action on the services; false when it does nothing now.
bool runOverlayAction(OverlayAction action, DesktopAds* ads, NativeCompanion* companion);

/// Every element id the layout can produce, in drawing order (back to front).
const std::vector<std::string>& overlayElementIds();

/// The button under the point (x, y), or null when there is none or a filled element in front of it takes the
/// press: pointer dispatch for the overlays.
const OverlayElement* overlayButtonAt(const std::vector<OverlayElement>& elements, float x, float y);

/// Whether a full-screen overlay (interstitial, rewarded video, exit dialog) is up, so input must not reach the
/// game underneath.
bool overlayIsModal(const std::vector<OverlayElement>& elements);

/// The element with this id in `elements`, or null.
const OverlayElement* findOverlayElement(const std::vector<OverlayElement>& elements, const std::string& id);

} // namespace mf
