#include "platform/services/ads_overlay_view.h"

#include <set>

#include "platform/core/game_object.h"
#include "platform/services/desktop_ads.h"
#include "platform/services/services.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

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
    // A canvas of its own in screen pixels, above every canvas of the game.
    auto* canvas = root->addComponent<Canvas>();
    canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
    canvas->sortOrder = 10000;
    auto* rootRect = root->addComponent<UiRect>();
    rootRect->anchorMin = {0, 0};
    rootRect->anchorMax = {1, 1};
    rootRect->sizeDelta = {0, 0};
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
    // Built once per object: a rect placed from the top left, the fill, a centred label, and for actions a
    // button whose click presses the element.
    auto* rect = obj.getComponent<UiRect>();
    if (!rect) {
        rect = obj.addComponent<UiRect>();
        rect->anchorMin = rect->anchorMax = rect->pivot = {0, 1};
        obj.addComponent<Image>();
        GameObject* label = obj.scene().createObject("Label", &obj);
        auto* lr = label->addComponent<UiRect>();
        lr->anchorMin = {0, 0};
        lr->anchorMax = {1, 1};
        lr->sizeDelta = {0, 0};
        auto* text = label->addComponent<Text>();
        text->alignment = TextAlignment::MiddleCenter;
        if (e.action != OverlayAction::None) {
            auto* button = obj.addComponent<Button>();
            std::string id = e.id;
            button->addListener([this, id] { press(id); });
        }
    }
    rect->anchoredPosition = {e.x * pixelsPerUnit_, -e.y * pixelsPerUnit_};
    rect->sizeDelta = {e.width * pixelsPerUnit_, e.height * pixelsPerUnit_};
    auto* image = obj.getComponent<Image>();
    image->color = e.color;
    image->raycastTarget = e.action != OverlayAction::None || e.color.a > 0;
    if (GameObject* label = obj.findChild("Label")) {
        auto* text = label->getComponent<Text>();
        text->text = e.text;
        text->fontSize = e.textSize * pixelsPerUnit_;
        text->color = e.textColor;
        label->setActive(!e.text.empty());
    }
}

} // namespace mf
