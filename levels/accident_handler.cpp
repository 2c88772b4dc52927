/*
 * Registers the handler with no fields or methods of its own.
 */
#include "levels/accident_handler.h"

#include "platform/core/reflect.h"

MF_REGISTER(AccidentHandler) {}
