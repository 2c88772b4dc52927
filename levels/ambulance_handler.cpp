#include "levels/ambulance_handler.h"

#include "levels/script_steps.h"
#include "platform/core/reflect.h"
#include "platform/kits/path_mover.h"

using missionsteps::show;
using missionsteps::sounds;

void AmbulanceHandler::start() { startRoutine("Breakdown", breakdown()); }

mf::Routine AmbulanceHandler::breakdown()
{
    co_await mf::wait(5.0);
    if (SoundManager* sm = sounds()) sm->SetIgnitionFailureSound(true);
    // Two stalls, then the engine dies.
    if (mf::PathMover* m = ambulance.get()) m->pauseFor(0.2f);
    co_await mf::wait(0.4);
    if (mf::PathMover* m = ambulance.get()) m->pauseFor(0.2f);
    co_await mf::wait(0.4);
    if (mf::PathMover* m = ambulance.get()) m->stop();
    if (SoundManager* sm = sounds()) sm->SetIgnitionFailureSound(false);
    co_await mf::wait(3.0);
    show(cutSceneCam, false);
    show(patient, true);
    show(ambulanceDriver, true);
    show(pickingSpot, true);
    show(dummyAmbulance, true);
    if (mf::PathMover* m = ambulance.get()) m->gameObject().setActive(false);
    ShowLevelObjective.raise();
}

MF_REGISTER(AmbulanceHandler)
{
    t.field("patient", &AmbulanceHandler::patient);
    t.field("ambulanceDriver", &AmbulanceHandler::ambulanceDriver);
    t.field("cutSceneCam", &AmbulanceHandler::cutSceneCam);
    t.field("pickingSpot", &AmbulanceHandler::pickingSpot);
    t.field("ambulance", &AmbulanceHandler::ambulance);
    t.field("dummyAmbulance", &AmbulanceHandler::dummyAmbulance);
}
