#include "levels/accident_handler.h"

#include <algorithm>

#include "levels/script_steps.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/kits/path_mover.h"

using missionsteps::show;
using missionsteps::sounds;

void AccidentHandler::onEnable() { startRoutine("Accident", accident()); }

mf::Routine AccidentHandler::accident()
{
    if (SoundManager* sm = sounds()) sm->SetCarEngineSound(true);
    co_await mf::wait(timeDelay);
    if (mf::GameObject* car = slowCar.get()) {
        if (mf::PathMover* m = car->getComponent<mf::PathMover>())
            m->start();
        else
            mf::logWarning("AccidentHandler: the slow car ", car->path(), " has no PathMover");
    }
    co_await mf::wait(std::max(0.0f, timeOfHit - 0.5f));
    if (SoundManager* sm = sounds()) {
        sm->SetCarEngineSound(false);
        sm->PlayCarCrashSound();
    }
    co_await mf::wait(0.5);
    show(hitParticle, true);
    co_await mf::wait(1.0);
    show(cutSceneCam, false);
    show(damagedCar, true);
    show(fastCar, false);
    show(slowCar, false);
    show(dyingPerson, true);
    show(hitParticle, false);
    show(dummySpot, true);
    ShowLevelObjective.raise();
}

MF_REGISTER(AccidentHandler)
{
    t.field("fastCar", &AccidentHandler::fastCar);
    t.field("slowCar", &AccidentHandler::slowCar);
    t.field("hitParticle", &AccidentHandler::hitParticle);
    t.field("dyingPerson", &AccidentHandler::dyingPerson);
    t.field("damagedCar", &AccidentHandler::damagedCar);
    t.field("cutSceneCam", &AccidentHandler::cutSceneCam);
    t.field("dummySpot", &AccidentHandler::dummySpot);
    t.field("timeDelay", &AccidentHandler::timeDelay);
    t.field("timeOfHit", &AccidentHandler::timeOfHit);
}
