/*
 * Registers PersonHitHandler for reflection, exposing no fields or methods of it.
 */
#include "levels/person_hit_handler.h"

#include "platform/core/reflect.h"

MF_REGISTER(PersonHitHandler) {}
