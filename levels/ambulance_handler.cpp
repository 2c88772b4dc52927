/*
 * Registers the handler type alone, without any fields or methods.
 */
#include "levels/ambulance_handler.h"

#include "platform/core/reflect.h"

MF_REGISTER(AmbulanceHandler) {}
