#include "levels/person_hit_handler.h"

#include "levels/script_steps.h"
#include "platform/anim/animator.h"
#include "platform/anim/clip_player.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/kits/path_mover.h"

using missionsteps::show;
using missionsteps::sounds;

void PersonHitHandler::awake() { show(trafficCar, false); }

void PersonHitHandler::start()
{
    if (mf::GameObject* w = walkingPerson.get()) {
        walker_ = w->getComponent<mf::PathMover>();
        walkerAnim_ = w->getComponentInChildren<mf::Animator>(true);
        if (!walker_) mf::logWarning("PersonHitHandler: the walker ", w->path(), " has no PathMover");
    }
    startRoutine("PersonHit", personHit());
}

mf::Routine PersonHitHandler::personHit()
{
    co_await mf::wait(walkingDelay);
    if (mf::PathMover* m = walker_.get()) m->start();
    co_await mf::wait(hitDelay);
    if (mf::PathMover* m = walker_.get()) m->stop();
    if (SoundManager* sm = sounds()) sm->PlayOuchSound();
    if (mf::Animator* a = walkerAnim_.get()) a->setBool("Stumble", true);
    for (auto& w : wheelAnims)
        if (mf::ClipPlayer* p = w.get()) p->stop();
    co_await mf::wait(6.0);
    show(cutSceneCam, false);
    show(pickingSpot, true);
    show(realInjuredPerson, true);
    show(walkingPerson, false);
    ShowLevelObjective.raise();
    show(trafficCar, true);
}

MF_REGISTER(PersonHitHandler)
{
    t.field("walkingPerson", &PersonHitHandler::walkingPerson);
    t.field("pickingSpot", &PersonHitHandler::pickingSpot);
    t.field("cutSceneCam", &PersonHitHandler::cutSceneCam);
    t.field("wheelAnims", &PersonHitHandler::wheelAnims);
    t.field("hitDelay", &PersonHitHandler::hitDelay);
    t.field("walkingDelay", &PersonHitHandler::walkingDelay);
    t.field("realInjuredPerson", &PersonHitHandler::realInjuredPerson);
    t.field("trafficCar", &PersonHitHandler::trafficCar);
}
