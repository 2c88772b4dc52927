/*
 * Helpers that act on a scene object or component and do nothing, or return null, when it is
 * missing. Components of other parts are reached in two steps: componentByTypeName finds one by
 * its registered name, then readField or readObjectField looks the field up in that component's
 * registered type and reads it through the field's accessor.
 */
#include "frontend/frontend_util.h"

#include "hud/sound_manager.h"
#include "platform/core/reflect.h"
#include "platform/ui/button.h"
#include "platform/ui/scale_pulse.h"

namespace frontend {

void playClick()
{
    if (SoundManager* sm = SoundManager::instance.get()) sm->PlayButtonClickSound();
}

void setShown(mf::GameObject* obj, bool shown)
{
    if (obj) obj->setActive(shown);
}

mf::GameObject* childOf(mf::GameObject* obj, size_t index) { return obj ? obj->child(index) : nullptr; }

mf::Component* componentByTypeName(mf::GameObject* obj, const std::string& typeName)
{
    if (!obj) return nullptr;
    // An unregistered name gives null, the same result as an object that lacks the component, so a
    // caller cannot tell the two apart.
    const mf::TypeInfo* wanted = mf::TypeRegistry::find(typeName);
    if (!wanted) return nullptr;
    if (!wanted->isInstance) return nullptr;
    // Components are tried in the object's own order, so of two matches the earlier one is
    // returned.
    for (auto& c : obj->components())
        if (wanted->isInstance(c.get())) return c.get();
    return nullptr;
}

mf::Component* componentOf(mf::Handle h) { return dynamic_cast<mf::Component*>(mf::HandleTable::resolve(h)); }

mf::Json readField(mf::Component* c, const std::string& name)
{
    if (!c) return nullptr;
    const mf::TypeInfo* t = mf::TypeRegistry::find(*c);
    const mf::FieldInfo* f = t ? t->findField(name) : nullptr;
    return f ? f->access->get(c) : mf::Json(nullptr);
}

mf::GameObject* readObjectField(mf::Component* c, const std::string& name)
{
    if (!c) return nullptr;
    const mf::TypeInfo* t = mf::TypeRegistry::find(*c);
    const mf::FieldInfo* f = t ? t->findField(name) : nullptr;
    // A field that refers to something other than a game object fails the cast and reads as null
    // too.
    return f ? dynamic_cast<mf::GameObject*>(f->access->deref(c, 0)) : nullptr;
}

void setInteractable(mf::GameObject* obj, bool interactable)
{
    if (!obj) return;
    if (auto* b = obj->getComponent<mf::Button>()) b->interactable = interactable;
}

void setUniformScale(mf::GameObject* obj, float s)
{
    if (obj) obj->transform().setLocalScale({s, s, s});
}

void playPulse(mf::GameObject* obj)
{
    if (!obj) return;
    if (auto* p = obj->getComponent<mf::ScalePulse>()) p->play();
}

void stopPulse(mf::GameObject* obj)
{
    if (!obj) return;
    if (auto* p = obj->getComponent<mf::ScalePulse>()) p->stop();
}

} // namespace frontend
