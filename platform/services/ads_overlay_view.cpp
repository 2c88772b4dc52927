#include "platform/services/ads_overlay_view.h"

#include <set>

#include "platform/core/game_object.h"
#include "platform/services/desktop_ads.h"
#include "platform/services/services.h"

namespace mf {

void AdsOverlayView::sceneUnloading(Scene&)
{
    // The objects go with the scene; the next endFrame builds them again in the new one.
    root_.reset();
    objects_.clear();
}

void AdsOverlayView::buildRoot(Scene& scene)
{
    objects_.clear();
    GameObject* root = scene.createObject(kRootName);
    root_ = root;
    // Children in drawing order, so a later element (a close button, the toast) is always in front.
    for (const std::string& id : overlayElementIds()) {
        GameObject* o = scene.createObject(id, root);
        o->setActive(false);
        objects_[id] = o;
    }
}

void AdsOverlayView::endFrame()
{
    Engine* engine = Engine::current();
    if (!engine) return;
    float w = 640, h = 360;
    if (screenSize_) screenSize_(w, h);
    elements_ = layoutOverlays(Services::desktopAds(), &Services::companion(), w, h);
    if (!root_) buildRoot(engine->scene());

    std::set<std::string> shown;
    for (const OverlayElement& e : elements_) {
        GameObject* o = objectFor(e.id);
        if (!o) continue;
        shown.insert(e.id);
        applyWidgets(*o, e);
        if (!o->activeSelf()) o->setActive(true);
    }
    for (auto& [id, ref] : objects_)
        if (GameObject* o = ref.get(); o && o->activeSelf() && !shown.count(id)) o->setActive(false);
}

GameObject* AdsOverlayView::objectFor(const std::string& id) const
{
    auto it = objects_.find(id);
    return it == objects_.end() ? nullptr : it->second.get();
}

bool AdsOverlayView::press(const std::string& id)
{
    const OverlayElement* e = findOverlayElement(elements_, id);
    return e && runOverlayAction(e->action, Services::desktopAds(), &Services::companion());
}

bool AdsOverlayView::pressAt(float x, float y)
{
    const OverlayElement* e = overlayButtonAt(elements_, x, y);
    return e && runOverlayAction(e->action, Services::desktopAds(), &Services::companion());
}

void AdsOverlayView::applyWidgets(GameObject& obj, const OverlayElement& e)
{
    // To be completed when platform/ui lands: give `obj` (once) a UiRect, an Image and, for labels, a Text and,
    // for elements with an action, a Button whose click calls press(e.id); then every frame set
    //   rect      e.x, e.y, e.width, e.height (units from the top left) times pixelsPerUnit_, on a screen-space
    //             canvas drawn above the game's own UI
    //   image     e.color (Color::clear() draws nothing)
    //   text      e.text at e.textSize * pixelsPerUnit_ in e.textColor, centred
    (void)obj;
    (void)e;
}

} // namespace mf
