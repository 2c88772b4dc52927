/*
 * Makes the raid's two later steps callable by name; both bodies are empty.
 */
#include "levels/hiest_handler.h"

#include "platform/core/reflect.h"

void HiestHandler::PoliceStationHandling() {}
void HiestHandler::ShowPickingPosition() {}

MF_REGISTER(HiestHandler)
{
    t.method("PoliceStationHandling", &HiestHandler::PoliceStationHandling);
    t.method("ShowPickingPosition", &HiestHandler::ShowPickingPosition);
}
