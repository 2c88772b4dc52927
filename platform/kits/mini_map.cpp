#include "platform/kits/mini_map.h"

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"

void MiniMap::lateUpdate()
{
    mf::GameObject* t = target.get();
    if (!t) return;
    mf::Vec3 p = t->transform().position();
    transform().setPosition({p.x, p.y + height, p.z});
}

MF_REGISTER(MiniMap)
{
    t.field("target", &MiniMap::target);
    t.field("height", &MiniMap::height);
}
