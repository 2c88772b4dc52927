#pragma once
// The engine stage of the UI. Each frame, at the start: lays out every active canvas for the current screen
// size, turns the pointer (mouse or first touch from mf::Input, plus any touches the platform feeds by id) into
// press / drag / release / click events on the topmost control under it, works controls by their desktop keys,
// and lets the stick and the pad write their axes. After animation it advances the attention pulses (real time).
//
// Hits: the topmost raycast graphic under the pointer wins (later siblings above earlier ones, children above
// parents, higher canvas sort order above lower); its nearest control up the hierarchy receives the event. A
// raycast graphic without a control (a dialog's panel) swallows the press. Inactive objects, disabled graphics,
// graphics that are not raycast targets and parts clipped away by a mask are never hit. A press stays with the
// control it went down on: drags and the release go there, and the release is a click only over that control.
//
// The headless runner and the tests work widgets by object with `click`, `press` and `release`: the events go
// through the same path at the widget's centre, and fail with a reason when a player could not do the same.

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/ui_control.h"
#include "platform/ui/ui_draw_list.h"
#include "platform/ui/ui_painter.h"
#include "platform/ui/ui_rect.h"

namespace mf {

class Canvas;
class Graphic;

/// The outcome of a programmatic pointer action.
struct UiResult {
    bool ok = false;
    std::string reason; ///< why it failed, naming the object ("/HUD/Fire is covered by /HUD/PauseDialog/Panel")
    explicit operator bool() const { return ok; }
};

class UiSystem : public EngineSystem {
public:
    /// The pointer id the programmatic actions use (never a real touch).
    static constexpr int kScriptPointer = -1;

    void beginFrame() override;
    void frameAnimation() override;
    void sceneUnloading(Scene&) override;

    /// Places every rect of every active canvas for the current screen size.
    void layout();

    /// Touches from the platform, in window pixels (origin top left), handled at once. Id 0 is the pointer read
    /// from mf::Input while `pollInputPointer` is on; feed further touches with other ids.
    void pointerDown(int id, Vec2 windowPos);
    void pointerMove(int id, Vec2 windowPos);
    void pointerUp(int id, Vec2 windowPos);
    /// Whether pointer 0 follows mf::Input's pointer every frame (on by default).
    void setPollInputPointer(bool on) { pollInput_ = on; }

    /// A press and a release at the centre of the object's rect.
    UiResult click(GameObject* widget);
    /// A press held at the centre of the object's rect until `release`.
    UiResult press(GameObject* widget);
    /// Lifts the programmatic pointer held on the object since `press`.
    UiResult release(GameObject* widget);
    /// Why a player could not operate the object now (empty when they could).
    std::string whyNotOperable(GameObject* widget);

    /// The object of the topmost raycast graphic at a screen point (pixels, origin bottom left), or null.
    GameObject* raycast(Vec2 screenPos) const;
    /// The control that a press at the point would reach, or null.
    UiControl* controlAt(Vec2 screenPos) const;

    /// Lays out and builds this frame's draw list (see ui_draw_list.h). The renderer calls this once a frame.
    const UiDrawList& buildDrawList();
    /// The list built last.
    const UiDrawList& drawList() const { return drawList_; }

    /// Window pixels (origin top left) to screen pixels (origin bottom left).
    static Vec2 windowToScreen(Vec2 windowPos);

private:
    struct Item {
        Graphic* graphic;
        GameObject* object;
        UiBox rect; ///< screen pixels
        UiBox clip; ///< mask clip in screen pixels
        Vec2 pixelScale;
        float canvasScale;
        Color dim; ///< the disabled colours of non-interactable controls above the graphic's object
    };
    struct PointerState {
        Ref<UiControl> pressed;
        bool delivered = false; ///< the control got the press (it was interactable)
        Vec2 pressPos{}, lastPos{};
    };

    void visit(GameObject* obj, const UiBox& parentUnits, Vec2 scale, Vec2 offset, const UiBox& clip, float cs,
               Color dim);
    const Item* hit(Vec2 p) const;
    UiControl* controlFor(GameObject* obj) const;
    void down(int id, Vec2 p);
    void move(int id, Vec2 p);
    void up(int id, Vec2 p);
    void cancelLost();
    void handleKeys();
    std::string blockedReason(UiControl* c);
    UiControl* controlOf(GameObject* widget, std::string& why);
    void ensureLayout();

    struct HeldKey {
        Ref<UiControl> control;
        int key;
    };

    std::vector<Item> items_;
    std::vector<UiControl*> controls_;
    std::unordered_map<const Graphic*, const UiControl*> tints_;
    std::map<int, PointerState> pointers_;
    std::vector<HeldKey> heldKeys_;
    std::vector<std::string> warnedKeys_;
    UiDrawList drawList_;
    UiPainter painter_;
    uint64_t pass_ = 0;
    uint64_t laidOutFrame_ = ~0ull;
    bool pollInput_ = true;
};

} // namespace mf
