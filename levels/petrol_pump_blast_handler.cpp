/*
 * Registers petrolPumpBlastHandler for reflection, exposing no fields or methods of it.
 */
#include "levels/petrol_pump_blast_handler.h"

#include "platform/core/reflect.h"

MF_REGISTER(petrolPumpBlastHandler) {}
