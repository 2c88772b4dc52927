#include "hero/launcher_mechanics_handler.h"

#include "platform/core/reflect.h"

void LauncherMechanics_Handler::rocketLauncher_Clicked() {}

MF_REGISTER(LauncherMechanics_Handler)
{
    t.method("rocketLauncher_Clicked", &LauncherMechanics_Handler::rocketLauncher_Clicked);
}
