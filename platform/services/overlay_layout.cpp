/*
 * Turns the state of the ads and the companion into a flat list of rectangles, texts and button
 * actions, and answers questions about that list. layoutOverlays() builds it from back to front,
 * overlayButtonAt() searches it from front to back, and runOverlayAction() carries a found
 * button's action back to the object that owns the state. Nothing is kept between calls, so the
 * list describes only the moment it was built and should be rebuilt after a change.
 */
#include "platform/services/overlay_layout.h"

#include <algorithm>

#include "platform/services/desktop_ads.h"
#include "platform/services/native_companion.h"

namespace mf {

namespace {

constexpr Color kBannerFill{0.93f, 0.76f, 0.18f, 1};
constexpr Color kBannerText{0.15f, 0.1f, 0.0f, 1};
constexpr Color kHouseFill{0.08f, 0.14f, 0.28f, 1};
constexpr Color kVideoFill{0.02f, 0.02f, 0.03f, 1};
constexpr Color kAccent{0.95f, 0.45f, 0.1f, 1};
constexpr Color kButtonFill{0.25f, 0.28f, 0.33f, 1};
// Partly transparent, but its alpha is above zero, so overlayButtonAt() still treats the shade as
// a surface that stops presses.
constexpr Color kShade{0, 0, 0, 0.6f};
constexpr Color kPanelFill{0.14f, 0.16f, 0.2f, 1};
constexpr Color kToastFill{0.1f, 0.1f, 0.1f, 0.85f};

OverlayElement box(std::string id, float x, float y, float w, float h, Color fill)
{
    OverlayElement e;
    e.id = std::move(id);
    e.x = x, e.y = y, e.width = w, e.height = h;
    e.color = fill;
    return e;
}

// The clear fill matters beyond drawing: overlayButtonAt() lets a press through an element whose
// fill has no alpha.
OverlayElement label(std::string id, float x, float y, float w, float h, std::string text, float size,
                     Color color = Color::white())
{
    OverlayElement e = box(std::move(id), x, y, w, h, Color::clear());
    e.text = std::move(text);
    e.textSize = size;
    e.textColor = color;
    return e;
}

// Appends from back to front: banners first, then the full-screen ad with its backdrop before its
// texts and button. Moving a backdrop later would make it cover the button for hit tests.
void layoutAds(const DesktopAds& ads, float w, float h, std::vector<OverlayElement>& out)
{
    if (ads.bannerShown()) {
        // The standard phone banner is 320 x 50, centred at the bottom edge.
        float bw = std::min(320.0f, w), bh = 50;
        // On a screen 400 wide the strip starts at x = 40; on one 300 wide it shrinks to 300 and
        // starts at 0.
        OverlayElement b = box("ads.banner", (w - bw) / 2, h - bh, bw, bh, kBannerFill);
        b.text = "Metroform banner " + std::to_string(ads.bannerPlacement());
        b.textSize = 16;
        b.textColor = kBannerText;
        out.push_back(std::move(b));
    }
    if (auto r = ads.largeBanner()) {
        OverlayElement b =
            box("ads.largeBanner", float(r->x), float(r->y), float(r->width), float(r->height), kBannerFill);
        b.text = "Metroform";
        // An eighth of the height, within limits: a height of 200 gives 25, while 50 would give
        // 6.25 and is raised to 12.
        b.textSize = std::clamp(float(r->height) / 8, 12.0f, 32.0f);
        b.textColor = kBannerText;
        out.push_back(std::move(b));
    }

    float closeSize = 48, margin = 16;
    switch (ads.overlay()) {
    case DesktopAds::Overlay::None:
        break;
    case DesktopAds::Overlay::Interstitial: {
        out.push_back(box("ads.interstitial.backdrop", 0, 0, w, h, kHouseFill));
        out.push_back(label("ads.interstitial.title", 0, h * 0.3f, w, 56, "METROFORM", 48, kAccent));
        out.push_back(label("ads.interstitial.body", 0, h * 0.3f + 72, w, 32, "Transform. Fight. Save the city.", 22));
        out.push_back(label("ads.interstitial.placement", 0, h - 40, w, 24,
                            "house ad, placement " + std::to_string(ads.overlayPlacement()), 14));
        // Uses the same test as pressClose(), so the button is listed only once a press on it
        // would work.
        if (ads.closeAvailable()) {
            OverlayElement c =
                box("ads.interstitial.close", w - margin - closeSize, margin, closeSize, closeSize, kButtonFill);
            c.text = "X";
            c.textSize = 28;
            c.action = OverlayAction::CloseAd;
            out.push_back(std::move(c));
        }
        break;
    }
    case DesktopAds::Overlay::Rewarded: {
        out.push_back(box("ads.rewarded.backdrop", 0, 0, w, h, kVideoFill));
        out.push_back(label("ads.rewarded.title", 0, h * 0.3f, w, 40, "Rewarded video", 32));
        out.push_back(label("ads.rewarded.countdown", 0, h * 0.3f + 56, w, 40,
                            "Reward in " + std::to_string(ads.rewardedSecondsLeft()), 28, kAccent));
        // The clamp keeps the bar inside its track when time has passed the full length but
        // update() has not yet ended the video. After 2.5 of 5 seconds on a screen 400 wide, the
        // track is 240 and the bar 120.
        float fraction = float(std::clamp(ads.overlaySeconds() / DesktopAds::kRewardedLength, 0.0, 1.0));
        float barW = w * 0.6f;
        out.push_back(box("ads.rewarded.track", (w - barW) / 2, h * 0.3f + 112, barW, 8, kButtonFill));
        out.push_back(box("ads.rewarded.progress", (w - barW) / 2, h * 0.3f + 112, barW * fraction, 8, kAccent));
        out.push_back(label("ads.rewarded.placement", 0, h - 40, w, 24,
                            "placement " + std::to_string(ads.overlayPlacement()), 14));
        // Listed from the first frame, since closeAvailable() is true for a rewarded video
        // throughout. Closing early gives no reward, which the label tells the player.
        OverlayElement c = box("ads.rewarded.close", w - margin - 160, margin, 160, closeSize, kButtonFill);
        c.text = "Close (no reward)";
        c.textSize = 16;
        c.action = OverlayAction::CloseAd;
        out.push_back(std::move(c));
        break;
    }
    }
}

void layoutCompanion(const NativeCompanion& companion, float w, float h, std::vector<OverlayElement>& out)
{
    if (companion.isExitDialogShown()) {
        out.push_back(box("companion.exit.shade", 0, 0, w, h, kShade));
        // The panel keeps 16 units free on each side of a small screen: a width of 300 gives a
        // panel of 268.
        float pw = std::min(320.0f, w - 32), ph = std::min(168.0f, h - 32);
        float px = (w - pw) / 2, py = (h - ph) / 2;
        out.push_back(box("companion.exit.panel", px, py, pw, ph, kPanelFill));
        out.push_back(label("companion.exit.question", px, py + 20, pw, 32, "Quit the game?", 24));
        // The 48 covers a margin of 16 at each side and a gap of 16 between the buttons. A panel
        // 320 wide has room for 136 each, capped at 120; one 200 wide gives 76 each.
        float bw = std::min(120.0f, (pw - 48) / 2), bh = 48, by = py + ph - bh - 20;
        OverlayElement quit = box("companion.exit.quit", px + 16, by, bw, bh, kAccent);
        quit.text = "Quit";
        quit.textSize = 20;
        quit.action = OverlayAction::Quit;
        out.push_back(std::move(quit));
        OverlayElement stay = box("companion.exit.stay", px + pw - 16 - bw, by, bw, bh, kButtonFill);
        stay.text = "Stay";
        stay.textSize = 20;
        stay.action = OverlayAction::Stay;
        out.push_back(std::move(stay));
    }
    const std::string& toast = companion.currentToast();
    // The size counts bytes, so non-ASCII text gets a wider box than its characters suggest.
    // Twenty bytes give 20 * 8.5 + 32 = 202. The inner max keeps the upper limit from falling
    // below 96 on a screen narrower than 128, because std::clamp needs ordered limits.
    if (!toast.empty()) {
        // Roughly the width of the text at 16 units, within the screen.
        float tw = std::clamp(float(toast.size()) * 8.5f + 32, 96.0f, std::max(96.0f, w - 32));
        float th = 40;
        // The bottom edge sits 112 above the screen's bottom, clear of the banner strip, which is
        // 50 high.
        OverlayElement t = box("companion.toast", (w - tw) / 2, h - 112 - th, tw, th, kToastFill);
        t.text = toast;
        t.textSize = 16;
        out.push_back(std::move(t));
    }
}

} // namespace

std::vector<OverlayElement> layoutOverlays(const DesktopAds* ads, const NativeCompanion* companion, float w, float h)
{
    std::vector<OverlayElement> out;
    // The companion comes second, so its dialog and toast lie in front of an ad. A null service
    // simply adds no elements.
    if (ads) layoutAds(*ads, w, h, out);
    if (companion) layoutCompanion(*companion, w, h, out);
    return out;
}

// Returns true only if the action took effect. The list may be older than the state, so a button
// that has since gone must do nothing: pressClose() checks that itself, while the dialog's choices
// return no result and are checked here.
bool runOverlayAction(OverlayAction action, DesktopAds* ads, NativeCompanion* companion)
{
    switch (action) {
    case OverlayAction::None:
        return false;
    case OverlayAction::CloseAd:
        return ads && ads->pressClose();
    case OverlayAction::Quit:
        if (!companion || !companion->isExitDialogShown()) return false;
        companion->chooseQuit();
        return true;
    case OverlayAction::Stay:
        if (!companion || !companion->isExitDialogShown()) return false;
        companion->chooseStay();
        return true;
    }
    return false;
}

const std::vector<std::string>& overlayElementIds()
{
    // Kept by hand in step with the ids used in the two layout functions; a new element has to be
    // added in both places.
    static const std::vector<std::string> ids = {
        "ads.banner",
        "ads.largeBanner",
        "ads.interstitial.backdrop",
        "ads.interstitial.title",
        "ads.interstitial.body",
        "ads.interstitial.placement",
        "ads.interstitial.close",
        "ads.rewarded.backdrop",
        "ads.rewarded.title",
        "ads.rewarded.countdown",
        "ads.rewarded.track",
        "ads.rewarded.progress",
        "ads.rewarded.placement",
        "ads.rewarded.close",
        "companion.exit.shade",
        "companion.exit.panel",
        "companion.exit.question",
        "companion.exit.quit",
        "companion.exit.stay",
        "companion.toast",
    };
    return ids;
}

const OverlayElement* overlayButtonAt(const std::vector<OverlayElement>& elements, float x, float y)
{
    // Walks backwards because later elements lie in front. The left and top edges belong to an
    // element, the right and bottom edges do not, so boxes that touch never both claim a point. On
    // the exit dialog, a press on the question passes through the label, meets the panel and
    // returns null. The returned pointer refers into the caller's vector and lasts only as long as
    // its elements stay in place.
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        if (!(x >= it->x && x < it->x + it->width && y >= it->y && y < it->y + it->height)) continue;
        if (it->action != OverlayAction::None) return &*it;
        // A filled surface in front (the exit dialog's shade over an interstitial) takes the press; bare labels
        // let it through.
        if (it->color.a > 0) return nullptr;
    }
    return nullptr;
}

bool overlayIsModal(const std::vector<OverlayElement>& elements)
{
    // These three surfaces cover the whole screen and are listed whenever their overlay is up, so
    // their ids stand for it. Banners and toasts do not make the overlay modal. Renaming one of
    // these ids in the layout requires the same change here.
    for (auto& e : elements)
        if (e.id == "ads.interstitial.backdrop" || e.id == "ads.rewarded.backdrop" || e.id == "companion.exit.shade")
            return true;
    return false;
}

const OverlayElement* findOverlayElement(const std::vector<OverlayElement>& elements, const std::string& id)
{
    // Returns the first match, as a pointer into the caller's vector, or null when the element is
    // not currently listed.
    for (auto& e : elements)
        if (e.id == id) return &e;
    return nullptr;
}

} // namespace mf
