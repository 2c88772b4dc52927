/*
 * Flattens the canvases into one list of graphics in paint order, and answers hits, input and
 * drawing from that list. Hits walk it backwards and drawing walks it forwards, so what is painted
 * last is hit first. beginFrame lays out, cancels presses on hidden controls, feeds pointer 0 and
 * the keys, then updates the controls. The list holds raw pointers, rebuilt by each layout and
 * dropped when a scene unloads, whereas presses span frames and are kept as Refs that may turn
 * null. Script actions share the down, move and up steps with real touches.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/scale_pulse.h"
#include "platform/ui/screen.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_font.h"

namespace mf {

namespace {

// Sibling indices from the scene root down: canvases with equal sort orders draw in this order.
std::vector<int> hierarchyKey(const GameObject& o)
{
    std::vector<int> key;
    for (const GameObject* p = &o; p; p = p->parent()) key.push_back(p->siblingIndex());
    // The walk collects indices from the object up to its root; reversed, they compare root first
    // in layout, so {0, 2} sorts before {1}.
    std::reverse(key.begin(), key.end());
    return key;
}

// A negative scale turns a box inside out, and such a box counts as empty and contains no point.
// Swapping the corners restores min at or below max.
UiBox ordered(UiBox b)
{
    if (b.min.x > b.max.x) std::swap(b.min.x, b.max.x);
    if (b.min.y > b.max.y) std::swap(b.min.y, b.max.y);
    return b;
}

std::string fmtPoint(Vec2 p) { return "(" + std::to_string(int(p.x)) + ", " + std::to_string(int(p.y)) + ")"; }

// The id carried by key events, distinct from kScriptPointer's -1. handleKeys does not enter it in
// pointers_; key holds live in heldKeys_.
constexpr int kKeyPointer = -2;

} // namespace

// Flips y: on a 720 high screen a window y of 100 becomes 620.
Vec2 UiSystem::windowToScreen(Vec2 w) { return {w.x, float(Screen::height()) - w.y}; }

// ---------------------------------------------------------------------------------------------------------
// Layout

void UiSystem::layout()
{
    // Stamped on the rects this pass reaches, so blockedReason can tell a rect left out of the
    // current layout without old stamps being reset.
    ++pass_;
    items_.clear();
    controls_.clear();
    tints_.clear();
    const int W = Screen::width(), H = Screen::height();

    struct Root {
        Canvas* canvas;
        std::vector<int> key;
    };
    std::vector<Root> roots;
    for (Canvas* c : Canvas::live()) {
        // A canvas below an active one is reached by visit as an ordinary child; as a root too it
        // would be drawn twice. Its own sort order and scale play no part then.
        bool nested = false;
        for (GameObject* p = c->gameObject().parent(); p && !nested; p = p->parent())
            if (Canvas* pc = p->getComponent<Canvas>(); pc && pc->isActiveAndEnabled()) nested = true;
        if (!nested) roots.push_back({c, hierarchyKey(c->gameObject())});
    }
    std::stable_sort(roots.begin(), roots.end(), [](const Root& a, const Root& b) {
        if (a.canvas->sortOrder != b.canvas->sortOrder) return a.canvas->sortOrder < b.canvas->sortOrder;
        return a.key < b.key;
    });

    const UiBox screen{{0, 0}, {float(W), float(H)}};
    for (const Root& r : roots) {
        float cs = r.canvas->scaleFor(W, H);
        GameObject* obj = &r.canvas->gameObject();
        // Children of a root are placed in reference pixels: a 1920 wide screen at scale 1.5 gives
        // a parent 1280 wide, and visit multiplies by 1.5 to get back to the screen.
        UiBox units{{0, 0}, {float(W) / cs, float(H) / cs}};
        if (UiRect* rect = obj->getComponent<UiRect>()) {
            rect->screen_ = rect->visible_ = screen;
            rect->pixelScale_ = {cs, cs};
            rect->layoutPass_ = pass_;
        }
        // The canvas object itself only contributes its graphics and controls; its children are placed in it.
        std::vector<Graphic*> gs;
        obj->getComponents(gs);
        for (Graphic* g : gs)
            if (g->isActiveAndEnabled()) items_.push_back({g, obj, screen, screen, {cs, cs}, cs, Color::white()});
        for (GameObject* ch : obj->children()) visit(ch, units, {cs, cs}, {0, 0}, screen, cs, Color::white());
    }
}

// Walks depth first and adds an object's graphics before its children's, which produces the paint
// order. Boxes in units stay in unscaled reference pixels; scale and offset map them to the screen
// as p * scale + offset. Clip and dim accumulate from the ancestors.
void UiSystem::visit(GameObject* obj, const UiBox& parentUnits, Vec2 scale, Vec2 offset, const UiBox& clip, float cs,
                     Color dim)
{
    if (!obj->activeInHierarchy()) return;
    UiRect* rect = obj->getComponent<UiRect>();
    // An object without a UiRect hands its parent's box on, so it can group children without
    // shifting them.
    UiBox units = rect ? rect->placeIn(parentUnits) : parentUnits;
    Vec3 ls = obj->transform().localScale();
    if (ls.x != 1.0f || ls.y != 1.0f) {
        // Scale about the pivot: p' = q + (p - q) * k, folded into the running scale and offset.
        Vec2 pv = rect ? rect->pivot : Vec2{0.5f, 0.5f};
        Vec2 q{units.min.x + units.width() * pv.x, units.min.y + units.height() * pv.y};
        // The offset is updated first because it needs the scale from before this object. With
        // scale 2, offset 0, a pivot at 100 and a local scale of 0.5, the offset becomes 100 and
        // the scale 1, so the pivot stays at 200 on screen.
        offset = {offset.x + scale.x * q.x * (1.0f - ls.x), offset.y + scale.y * q.y * (1.0f - ls.y)};
        scale = {scale.x * ls.x, scale.y * ls.y};
    }
    UiBox box = ordered({{units.min.x * scale.x + offset.x, units.min.y * scale.y + offset.y},
                         {units.max.x * scale.x + offset.x, units.max.y * scale.y + offset.y}});
    if (rect) {
        rect->screen_ = box;
        rect->visible_ = box.intersect(clip);
        rect->pixelScale_ = scale;
        rect->layoutPass_ = pass_;
    }
    // One pass over the components: every widget kind is found by one cast each, with no lookups per kind.
    UiBox childClip = clip;
    const Graphic* ownGraphic = nullptr;
    // Marks where this object's own controls start in the shared list, so the loop after this one
    // handles just those, before children add theirs.
    size_t firstControl = controls_.size();
    for (const auto& comp : obj->components()) {
        Component* c = comp.get();
        if (!c->isActiveAndEnabled()) continue;
        if (auto* g = dynamic_cast<Graphic*>(c)) {
            // Uses the inherited clip and dim: a mask or a non-interactable control on this same
            // object acts on the children, through childClip and childDim.
            items_.push_back({g, obj, box, clip, scale, cs, dim});
            if (!ownGraphic) ownGraphic = g;
        } else if (auto* ctl = dynamic_cast<UiControl*>(c)) {
            controls_.push_back(ctl);
            // Runs before the children are visited, so changes it makes to rects below are picked
            // up in this same pass.
            if (auto* s = dynamic_cast<Slider*>(ctl)) s->updateVisuals();
        } else if (dynamic_cast<UiMask*>(c)) {
            childClip = clip.intersect(box);
        }
    }
    // A control that is not interactable dims everything below it too (its label, key cap and icons), not just
    // its own graphic, so the whole button reads as unavailable.
    Color childDim = dim;
    for (size_t i = firstControl; i < controls_.size(); ++i) {
        const UiControl* c = controls_[i];
        // Without a transition a control neither dims its children nor tints a target, even when
        // it is not interactable.
        if (c->transition == UiTransition::None) continue;
        if (!c->interactable) childDim = childDim * c->disabledColor;
        const Graphic* target = c->targetGraphic.get();
        // With no explicit target, the object's first enabled graphic takes the tint. If two
        // controls share a target, the one visited later wins.
        if (!target) target = ownGraphic;
        if (target) tints_[target] = c;
    }
    for (GameObject* ch : obj->children()) visit(ch, units, scale, offset, childClip, cs, childDim);
}

void UiSystem::ensureLayout()
{
    // Several touches in one frame share one layout, so rects keep their places after an earlier
    // handler changed something, until layout runs again.
    if (laidOutFrame_ == Time::frameCount()) return;
    layout();
    laidOutFrame_ = Time::frameCount();
}

// ---------------------------------------------------------------------------------------------------------
// Hits

const UiSystem::Item* UiSystem::hit(Vec2 p) const
{
    // Reverse paint order finds the topmost graphic first. Activity is asked again here because a
    // handler may have hidden a graphic since the layout.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        const Item& i = *it;
        if (!i.graphic->raycastTarget || !i.graphic->isActiveAndEnabled()) continue;
        // Edges count as inside. A rect fully outside its clip gives an inverted box, which
        // contains no point.
        if (i.rect.intersect(i.clip).contains(p)) return &i;
    }
    return nullptr;
}

// Climbs to the nearest enabled control, interactable or not. The climb ends after the first
// object with a Canvas, so a hit in a nested canvas does not reach controls outside it.
UiControl* UiSystem::controlFor(GameObject* obj) const
{
    std::vector<UiControl*> cs;
    for (GameObject* o = obj; o; o = o->parent()) {
        cs.clear();
        o->getComponents(cs);
        for (UiControl* c : cs)
            if (c->isActiveAndEnabled()) return c;
        if (o->getComponent<Canvas>()) break;
    }
    return nullptr;
}

GameObject* UiSystem::raycast(Vec2 p) const
{
    const Item* h = hit(p);
    return h ? h->object : nullptr;
}

UiControl* UiSystem::controlAt(Vec2 p) const
{
    const Item* h = hit(p);
    return h ? controlFor(h->object) : nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Pointer events

void UiSystem::down(int id, Vec2 p)
{
    // A second press under an id still held first ends the old one, so that control gets its
    // release and its press count is lowered.
    if (auto it = pointers_.find(id); it != pointers_.end() && it->second.pressed) up(id, it->second.lastPos);
    const Item* h = hit(p);
    UiControl* c = h ? controlFor(h->object) : nullptr;
    PointerState s;
    s.pressPos = s.lastPos = p;
    if (c) {
        s.pressed = c;
        // A non-interactable control still captures the press and counts it, but gets no events
        // from it, even if it becomes interactable during the hold.
        s.delivered = c->interactable;
        ++c->pressCount_;
    }
    // Stored before the handler runs, so a handler that calls back into this class finds the press
    // recorded. A press that hit no control is stored too, and its moves go nowhere.
    pointers_[id] = s;
    if (c && s.delivered) c->pointerDown({id, p, {}, p});
}

void UiSystem::move(int id, Vec2 p)
{
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    PointerState& s = it->second;
    Vec2 delta = p - s.lastPos;
    // Updated at once, so a drag carries the step since the last move: going from 100 to 104 to
    // 110 sends 4, then 6.
    s.lastPos = p;
    if (delta == Vec2{}) return;
    UiControl* c = s.pressed.get();
    if (c && s.delivered && c->isActiveAndEnabled()) c->pointerDrag({id, p, delta, s.pressPos});
}

void UiSystem::up(int id, Vec2 p)
{
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    // Copied and erased before handlers run, so a handler that starts a new press under the same
    // id does not have it wiped afterwards.
    PointerState s = it->second;
    pointers_.erase(it);
    UiControl* c = s.pressed.get();
    if (!c) return;
    c->pressCount_ = std::max(0, c->pressCount_ - 1);
    PointerEvent e{id, p, p - s.lastPos, s.pressPos};
    if (!s.delivered) return;
    // A control hidden since the press gets a cancel in place of the release, and no click.
    if (!c->isActiveAndEnabled()) {
        c->pointerCancel(e);
        return;
    }
    c->pointerUp(e);
    // The release handler may have hidden things; the click goes to what is under the pointer now.
    if (controlAt(p) == c && c->isActiveAndEnabled() && c->interactable) c->pointerClick(e);
}

void UiSystem::cancelLost()
{
    for (auto& [id, s] : pointers_) {
        UiControl* c = s.pressed.get();
        if (!c || c->isActiveAndEnabled()) continue;
        // Hidden while held: the press ends here, so a held trigger (the fire button) does not stay on.
        bool delivered = s.delivered;
        // Cleared before the handler runs, so the later up finds no control and sends no second
        // event. The map entry itself stays until that up.
        s.pressed.reset();
        s.delivered = false;
        if (delivered) c->pointerCancel({id, s.lastPos, {}, s.pressPos});
    }
}

void UiSystem::pointerDown(int id, Vec2 w)
{
    ensureLayout();
    down(id, windowToScreen(w));
}

void UiSystem::pointerMove(int id, Vec2 w)
{
    ensureLayout();
    move(id, windowToScreen(w));
}

void UiSystem::pointerUp(int id, Vec2 w)
{
    ensureLayout();
    Vec2 p = windowToScreen(w);
    // The last stretch is sent as a drag, which leaves the release event with a zero delta.
    move(id, p);
    up(id, p);
}

// ---------------------------------------------------------------------------------------------------------
// Keys

void UiSystem::handleKeys()
{
    // Releases first, also for controls hidden since their key went down.
    for (size_t i = 0; i < heldKeys_.size();) {
        // A copy, because the erase below removes the entry while its control and key are still
        // needed.
        HeldKey hk = heldKeys_[i];
        UiControl* c = hk.control.get();
        bool lost = !c || !c->isActiveAndEnabled();
        // An up event ends the hold even if the key is down again in the same frame, and a key
        // that is no longer down ends it even if the up event was missed.
        if (!lost && !Input::getKeyUp(static_cast<Key>(hk.key)) && Input::getKey(static_cast<Key>(hk.key))) {
            ++i;
            continue;
        }
        heldKeys_.erase(heldKeys_.begin() + long(i));
        if (!c) continue;
        c->pressCount_ = std::max(0, c->pressCount_ - 1);
        UiRect* r = c->gameObject().getComponent<UiRect>();
        // Key events have no pointer position, so they report the centre of the control's rect, or
        // the origin without a rect.
        Vec2 at = r ? r->screenCenter() : Vec2{};
        PointerEvent e{kKeyPointer, at, {}, at};
        if (lost)
            c->pointerCancel(e);
        else
            c->pointerUp(e);
    }
    // Collected as Refs first, because a handler may destroy a control or trigger a layout that
    // rebuilds controls_.
    std::vector<Ref<UiControl>> withKeys;
    for (UiControl* c : controls_)
        if (!c->key.empty()) withKeys.push_back(c);
    for (auto& ref : withKeys) {
        UiControl* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        auto k = Input::keyFromName(c->key);
        if (!k) {
            // An unknown name is logged once, whichever controls use it; the list is kept when a
            // scene unloads.
            if (std::find(warnedKeys_.begin(), warnedKeys_.end(), c->key) == warnedKeys_.end()) {
                warnedKeys_.push_back(c->key);
                logWarning("UI ", c->gameObject().path(), ": unknown key \"", c->key, "\"");
            }
            continue;
        }
        if (!Input::getKeyDown(*k)) continue;
        bool already =
            std::any_of(heldKeys_.begin(), heldKeys_.end(), [&](const HeldKey& h) { return h.control == ref; });
        // A control takes one key hold at a time. blockedReason applies the same test as script
        // presses, so a control covered by a dialog ignores its key.
        if (already || !blockedReason(c).empty()) continue;
        UiRect* r = c->gameObject().getComponent<UiRect>();
        Vec2 at = r ? r->screenCenter() : Vec2{};
        PointerEvent e{kKeyPointer, at, {}, at};
        // Keeps the resolved key, so changing the control's key name during the hold does not
        // affect the release.
        heldKeys_.push_back({ref, int(*k)});
        ++c->pressCount_;
        // A key acts when it goes down, so the control answers in the same frame; the release ends a hold.
        c->pointerDown(e);
        if (c->isActiveAndEnabled()) c->pointerClick(e);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Frame

void UiSystem::beginFrame()
{
    // Called directly rather than through ensureLayout, so a layout made earlier this frame for a
    // touch is refreshed.
    layout();
    laidOutFrame_ = Time::frameCount();
    // Comes before the new input, so a hidden control loses its press even when the pointer does
    // not move or lift.
    cancelLost();
    if (pollInput_) {
        Vec2 p = windowToScreen(Input::pointerPosition());
        if (Input::pointerDown())
            down(0, p);
        else if (Input::pointerHeld())
            move(0, p);
        // Not part of the else chain above: a tap that goes down and up within one frame still
        // gets both events.
        if (Input::pointerUp()) {
            move(0, p);
            up(0, p);
        }
    }
    handleKeys();
    // Refs again, since one control's update may destroy another later in the list.
    std::vector<Ref<UiControl>> live(controls_.begin(), controls_.end());
    float dt = Time::unscaledDeltaTime();
    for (auto& ref : live)
        if (UiControl* c = ref.get(); c && c->isActiveAndEnabled()) c->frameUpdate(dt);
}

void UiSystem::frameAnimation() { ScalePulse::tickAll(Time::unscaledDeltaTime()); }

void UiSystem::sceneUnloading(Scene&)
{
    items_.clear();
    controls_.clear();
    tints_.clear();
    pointers_.clear();
    heldKeys_.clear();
    // Matches no real frame count, so a touch arriving later in this frame lays out again instead
    // of using the emptied lists.
    laidOutFrame_ = ~0ull;
}

// ---------------------------------------------------------------------------------------------------------
// Programmatic actions

UiControl* UiSystem::controlOf(GameObject* widget, std::string& why)
{
    if (!widget) {
        why = "no such object";
        return nullptr;
    }
    // Unlike controlFor, this accepts inactive and disabled controls, so that blockedReason can
    // name the cause, and it does not stop at a canvas.
    std::vector<UiControl*> cs;
    for (GameObject* o = widget; o; o = o->parent()) {
        cs.clear();
        o->getComponents(cs);
        if (!cs.empty()) return cs.front();
    }
    why = widget->path() +
          " is not a control (no Button, Slider, PointerBindings, TouchStick or TouchPad on it or above it)";
    return nullptr;
}

// Returns an empty string when the control can be operated, otherwise the first obstacle found. It
// reads pass_ and items_, so a current layout must come first.
std::string UiSystem::blockedReason(UiControl* c)
{
    GameObject& o = c->gameObject();
    std::string name = o.path();
    if (!o.activeInHierarchy()) {
        const GameObject* off = &o;
        for (const GameObject* p = &o; p; p = p->parent())
            if (!p->activeSelf()) {
                off = p;
                break;
            }
        return name + " is hidden (" + off->path() + " is inactive)";
    }
    if (!c->enabled()) return name + ": its " + c->typeName() + " is disabled";
    if (!c->interactable) return name + " is not interactable";
    UiRect* r = o.getComponent<UiRect>();
    // press and release use the UiRect without a null check and rely on this test.
    if (!r || r->layoutPass() != pass_) return name + " is not on an active canvas";
    UiBox v = r->visibleRect().intersect({{0, 0}, {float(Screen::width()), float(Screen::height())}});
    if (v.empty()) return name + " has no visible area on screen (zero size, clipped or off screen)";
    // The centre of the visible part, not of the whole rect: a button from x -40 to 60 is tried at
    // 30.
    Vec2 at = v.center();
    const Item* h = hit(at);
    UiControl* hc = h ? controlFor(h->object) : nullptr;
    if (hc == c) return {};
    // Separates a control that has nothing to hit from one that something else covers.
    bool ownHit = false;
    for (const Item& i : items_)
        if (i.graphic->raycastTarget && (i.object == &o || i.object->isDescendantOf(&o))) ownHit = true;
    if (!ownHit) return name + " takes no pointer hits (no raycast graphic on it or below it)";
    if (!h) return name + " gets no hit at its centre " + fmtPoint(at);
    return name + " is covered by " + h->object->path() + " at " + fmtPoint(at);
}

std::string UiSystem::whyNotOperable(GameObject* widget)
{
    layout();
    std::string why;
    UiControl* c = controlOf(widget, why);
    return c ? blockedReason(c) : why;
}

UiResult UiSystem::click(GameObject* widget)
{
    UiResult r = press(widget);
    if (!r) return r;
    // Lays out and checks again, so a press handler that hides or covers the widget makes the
    // click fail here.
    return release(widget);
}

UiResult UiSystem::press(GameObject* widget)
{
    layout();
    laidOutFrame_ = Time::frameCount();
    UiResult res;
    UiControl* c = controlOf(widget, res.reason);
    if (!c) return res;
    res.reason = blockedReason(c);
    if (!res.reason.empty()) return res;
    // Without this test, down would quietly release the widget held earlier and press the new one.
    if (auto it = pointers_.find(kScriptPointer); it != pointers_.end() && it->second.pressed) {
        res.reason = "the script pointer still holds " + it->second.pressed->gameObject().path() + "; release it first";
        return res;
    }
    // The visible rect is already clipped to the screen, so this is the very point blockedReason
    // has just tested.
    Vec2 at = c->gameObject().getComponent<UiRect>()->visibleRect().center();
    down(kScriptPointer, at);
    res.ok = true;
    return res;
}

UiResult UiSystem::release(GameObject* widget)
{
    layout();
    laidOutFrame_ = Time::frameCount();
    UiResult res;
    UiControl* c = controlOf(widget, res.reason);
    if (!c) return res;
    auto it = pointers_.find(kScriptPointer);
    if (it == pointers_.end() || it->second.pressed.get() != c) {
        res.reason = c->gameObject().path() + " is not pressed (press it first)";
        return res;
    }
    // When blocked, the press stays in pointers_, so a later release can still end it.
    res.reason = blockedReason(c);
    if (!res.reason.empty()) return res;
    Vec2 at = c->gameObject().getComponent<UiRect>()->visibleRect().center();
    // The widget may have moved since the press; the pointer follows to the new centre, which the
    // control sees as a drag.
    move(kScriptPointer, at);
    up(kScriptPointer, at);
    res.ok = true;
    return res;
}

// ---------------------------------------------------------------------------------------------------------
// Drawing

const UiDrawList& UiSystem::buildDrawList()
{
    UiFonts& fonts = UiFonts::instance();
    // New glyphs can grow or clear the atlas halfway; the list is then built again with the final atlas.
    for (int attempt = 0; attempt < 3; ++attempt) {
        layout();
        laidOutFrame_ = Time::frameCount();
        // Compared again after painting: a change means texture coordinates written earlier in the
        // list may refer to the old atlas. After three attempts the last list is returned as it
        // is.
        uint64_t gen = fonts.generation();
        drawList_.clear();
        drawList_.width = Screen::width();
        drawList_.height = Screen::height();
        painter_.begin(drawList_, &fonts.atlas(), fonts.whiteUv());
        for (const Item& i : items_) {
            if (!i.graphic->isActiveAndEnabled()) continue;
            UiPaintContext ctx;
            ctx.rect = i.rect;
            ctx.pixelScale = i.pixelScale;
            ctx.canvasScale = i.canvasScale;
            ctx.tint = i.dim;
            if (auto t = tints_.find(i.graphic); t != tints_.end()) {
                const UiControl* c = t->second;
                // A dimmed control's target below it already carries the control's dimming in `dim`.
                bool dimmedAbove = !c->interactable && i.object->isDescendantOf(&c->gameObject());
                // Applying both would darken a target below the control twice, 0.5 becoming 0.25.
                // A target on the control's own object has not been dimmed by it yet and needs
                // this tint.
                if (!dimmedAbove) ctx.tint = ctx.tint * c->tint();
            }
            painter_.setClip(i.clip);
            i.graphic->paint(painter_, ctx);
        }
        if (fonts.generation() == gen) break;
    }
    return drawList_;
}

} // namespace mf
