/*
 * Registers RoofTopFireHandler for reflection, exposing no fields or methods of it.
 */
#include "levels/roof_top_fire_handler.h"

#include "platform/core/reflect.h"

MF_REGISTER(RoofTopFireHandler) {}
