#include "levels/hiest_handler.h"

#include "levels/script_steps.h"
#include "platform/anim/clip_player.h"
#include "platform/core/reflect.h"
#include "state/game_constants.h"

using missionsteps::show;

void HiestHandler::onEnable()
{
    ShowLevelObjective.raise();
    show(realCriminals, true);
}

void HiestHandler::PoliceStationHandling() { startRoutine("PoliceStationHandling", raidOver()); }

mf::Routine HiestHandler::raidOver()
{
    const int level = GameConstants::currentLevel;
    show(realCriminals, true);
    // Levels 12 and 13 keep the officer standing: there the officer is the one to rescue.
    if (isDualLevel && level != 12 && level != 13)
        if (mf::ClipPlayer* p = OfficerToDie.get()) p->play("GotShot");
    co_await mf::nextFrame();
    show(cutSceneCam, false);
    show(dummyCriminals, false);
    show(realCriminals, true);
    ShowLevelObjective.raise();
    if (isDualLevel) {
        if (GameConstants::currentLevel != 12) show(dummyOfficers, false);
        show(realOfficers, true);
    }
}

void HiestHandler::ShowPickingPosition() { show(pickingPosition, true); }

MF_REGISTER(HiestHandler)
{
    t.field("cutSceneCam", &HiestHandler::cutSceneCam);
    t.field("dummyCriminals", &HiestHandler::dummyCriminals);
    t.field("realCriminals", &HiestHandler::realCriminals);
    t.field("isDualLevel", &HiestHandler::isDualLevel);
    t.field("dummyOfficers", &HiestHandler::dummyOfficers);
    t.field("realOfficers", &HiestHandler::realOfficers);
    t.field("pickingPosition", &HiestHandler::pickingPosition);
    t.field("OfficerToDie", &HiestHandler::OfficerToDie);
    t.method("PoliceStationHandling", &HiestHandler::PoliceStationHandling);
    t.method("ShowPickingPosition", &HiestHandler::ShowPickingPosition);
}
