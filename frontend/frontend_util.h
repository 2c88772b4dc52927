#pragma once
// Small helpers the front-end screens share: the click sound, showing and hiding scene objects that may be
// missing from the scene, and picking a child by index. A missing reference is skipped, never a crash.

#include <string>

#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

namespace mf {
class Component;
}

namespace frontend {

/// The sound manager's button click, when there is a sound manager.
void playClick();
/// Shows or hides the object when it exists.
void setShown(mf::GameObject* obj, bool shown);
inline void setShown(const mf::Ref<mf::GameObject>& obj, bool shown) { setShown(obj.get(), shown); }
/// Child `index` of `obj`, or null.
mf::GameObject* childOf(mf::GameObject* obj, size_t index);
/// The first component on `obj` whose registered type is `typeName` (or derives from it), or null. Lets a screen
/// reach a component of another part of the game by its registered name.
mf::Component* componentByTypeName(mf::GameObject* obj, const std::string& typeName);
/// A weak reference of type T to a component known (by its registered type) to be a T. The types of other parts
/// of the game are reached by name, so this part builds and links whether or not their code is in the program.
template <class T> mf::Ref<T> refTo(mf::Component* c)
{
    // Single, non-virtual inheritance from Component: the addresses agree, and no cast to T is needed (a checked
    // cast would need T's code to be linked in).
    return mf::Ref<T>(reinterpret_cast<T*>(c));
}
/// The component a reference of any type names, or null.
mf::Component* componentOf(mf::Handle h);
/// Field `name` of a component, read through its registered type (null JSON when there is no such field).
mf::Json readField(mf::Component* c, const std::string& name);
/// The object a reference field `name` of a component points at, or null.
mf::GameObject* readObjectField(mf::Component* c, const std::string& name);
/// Makes the object's button (if any) interactable or not.
void setInteractable(mf::GameObject* obj, bool interactable);
/// Sets the object's transform scale to `s` on all three axes.
void setUniformScale(mf::GameObject* obj, float s);
/// Starts / stops the attention pulse on the object (when it has one).
void playPulse(mf::GameObject* obj);
void stopPulse(mf::GameObject* obj);

} // namespace frontend
