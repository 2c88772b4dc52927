#include "hero/hero_camera.h"

#include "platform/core/reflect.h"

MF_REGISTER(HeroCamera)
{
    t.field("minAngleY", &HeroCamera::minAngleY);
    t.field("maxAngleY", &HeroCamera::maxAngleY);
    t.field("camState", &HeroCamera::camState);
}
