#include "platform/kits/mini_map.h"

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"

namespace mf {

void MiniMap::lateUpdate()
{
    GameObject* t = target.get();
    if (!t) return;
    Vec3 p = t->transform().position();
    float yaw = rotateWithTarget ? t->transform().eulerAngles().y : 0.0f;
    // Looking straight down with the map's top towards the target's heading (or north).
    transform().setPositionAndRotation({p.x, p.y + height, p.z}, Quat::euler(90, yaw, 0));
}

MF_REGISTER(MiniMap)
{
    t.field("target", &MiniMap::target);
    t.field("height", &MiniMap::height);
    t.field("rotateWithTarget", &MiniMap::rotateWithTarget);
    t.method("setTarget", &MiniMap::setTarget);
}

} // namespace mf
