/*
 * Registers TriosLevelHandler for reflection and exposes its two methods under their own names.
 */
#include "levels/trios_level_handler.h"

#include "platform/core/reflect.h"

void TriosLevelHandler::ShowPickingPosition() {}
void TriosLevelHandler::ShowCriminals() {}

MF_REGISTER(TriosLevelHandler)
{
    t.method("ShowPickingPosition", &TriosLevelHandler::ShowPickingPosition);
    t.method("ShowCriminals", &TriosLevelHandler::ShowCriminals);
}
