#include "levels/roof_top_fire_handler.h"

#include "levels/script_steps.h"
#include "platform/core/reflect.h"

using missionsteps::show;

void RoofTopFireHandler::start() { startRoutine("RoofTopFire", fire()); }

mf::Routine RoofTopFireHandler::fire()
{
    co_await mf::wait(delay);
    show(cutSceneCam, false);
    show(dummyAmbulance, false);
    show(dummyFireCar, false);
    show(characters, true);
    show(realAmbulance, true);
    show(realFireCar, true);
    show(pickingPoint, true);
    ShowLevelObjective.raise();
}

MF_REGISTER(RoofTopFireHandler)
{
    t.field("pickingPoint", &RoofTopFireHandler::pickingPoint);
    t.field("cutSceneCam", &RoofTopFireHandler::cutSceneCam);
    t.field("dummyAmbulance", &RoofTopFireHandler::dummyAmbulance);
    t.field("dummyFireCar", &RoofTopFireHandler::dummyFireCar);
    t.field("realAmbulance", &RoofTopFireHandler::realAmbulance);
    t.field("realFireCar", &RoofTopFireHandler::realFireCar);
    t.field("characters", &RoofTopFireHandler::characters);
    t.field("delay", &RoofTopFireHandler::delay);
}
