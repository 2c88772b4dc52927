#include "levels/petrol_pump_blast_handler.h"

#include "levels/script_steps.h"
#include "platform/core/reflect.h"

using missionsteps::show;
using missionsteps::sounds;

void petrolPumpBlastHandler::start() { startRoutine("Blast", blast()); }

mf::Routine petrolPumpBlastHandler::blast()
{
    show(explosionParticles, true);
    if (SoundManager* sm = sounds()) sm->PlayBlastSound();
    show(damagedCar, true);
    show(repairedCar, false);
    co_await mf::wait(5.0);
    show(pickingSpot, true);
    show(cutSceneCam, false);
    ShowLevelObjective.raise();
}

MF_REGISTER(petrolPumpBlastHandler)
{
    t.field("explosionParticles", &petrolPumpBlastHandler::explosionParticles);
    t.field("repairedCar", &petrolPumpBlastHandler::repairedCar);
    t.field("damagedCar", &petrolPumpBlastHandler::damagedCar);
    t.field("pickingSpot", &petrolPumpBlastHandler::pickingSpot);
    t.field("cutSceneCam", &petrolPumpBlastHandler::cutSceneCam);
}
