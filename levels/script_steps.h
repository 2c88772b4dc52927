#pragma once
// Small steps the opening scripts share: showing and hiding scene references that may be unset, and the sound
// manager of the scene (absent in some tests and in menus-only scenes).

#include <vector>

#include "hud/sound_manager.h"
#include "platform/core/game_object.h"

namespace missionsteps {

inline void show(const mf::Ref<mf::GameObject>& o, bool visible)
{
    if (mf::GameObject* g = o.get()) g->setActive(visible);
}

inline void showAll(const std::vector<mf::Ref<mf::GameObject>>& list, bool visible)
{
    for (auto& o : list) show(o, visible);
}

inline SoundManager* sounds() { return SoundManager::instance.get(); }

} // namespace missionsteps
