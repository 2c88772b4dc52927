#pragma once
// Copies of scene objects: the whole subtree with every registered component and field. References that point
// inside the copied subtree are redirected to the copies; references to anything else are kept.

#include "platform/core/game_object.h"

namespace mf {

/// A copy of `original` at the world pose given, under `parent` (or a scene root). It gets its awake and enable
/// hooks like any object built together.
GameObject* instantiate(const GameObject& original, Vec3 position, const Quat& rotation, GameObject* parent = nullptr);
/// A copy keeping the original's local pose, as a scene root.
GameObject* instantiate(const GameObject& original);

} // namespace mf
