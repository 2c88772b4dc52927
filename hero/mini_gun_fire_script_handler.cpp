#include "hero/mini_gun_fire_script_handler.h"

#include "platform/core/reflect.h"

void MiniGun_FireScript_Handler::fireButton_State(bool temp) { gunStartFiring = temp; }

MF_REGISTER(MiniGun_FireScript_Handler)
{
    t.field("gunStartFiring", &MiniGun_FireScript_Handler::gunStartFiring);
    t.field("firing", &MiniGun_FireScript_Handler::firing);
    t.field("stopping", &MiniGun_FireScript_Handler::stopping);
    t.field("once", &MiniGun_FireScript_Handler::once);
    t.field("gunOne", &MiniGun_FireScript_Handler::gunOne);
    t.field("healthOfEnemy", &MiniGun_FireScript_Handler::healthOfEnemy);
    t.method("fireButton_State", &MiniGun_FireScript_Handler::fireButton_State);
}
