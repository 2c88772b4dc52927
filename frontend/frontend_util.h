#pragma once
// Small helpers the front-end screens share: the click sound, showing and hiding scene objects that may be
// missing from the scene, and picking a child by index. A missing reference is skipped, never a crash.

#include <string>

#include "platform/core/game_object.h"
#include "platform/core/object.h"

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
/// Makes the object's button (if any) interactable or not.
void setInteractable(mf::GameObject* obj, bool interactable);
/// Sets the object's transform scale to `s` on all three axes.
void setUniformScale(mf::GameObject* obj, float s);
/// Starts / stops the attention pulse on the object (when it has one).
void playPulse(mf::GameObject* obj);
void stopPulse(mf::GameObject* obj);

} // namespace frontend
