#include "hero/homing_missile_launcher.h"

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"

void HomingMissile_Launcher::DestroyGameobject() { gameObject().scene().destroy(&gameObject()); }

MF_REGISTER(HomingMissile_Launcher)
{
    t.field("velocity", &HomingMissile_Launcher::velocity);
    t.field("followTarget", &HomingMissile_Launcher::followTarget);
    t.field("enemyFound", &HomingMissile_Launcher::enemyFound);
    t.method("DestroyGameobject", &HomingMissile_Launcher::DestroyGameobject);
}
