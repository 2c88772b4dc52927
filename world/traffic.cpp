#include "world/traffic.h"

#include "levels/level_handler.h"
#include "platform/anim/clip_player.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/kits/path_mover.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "state/game_constants.h"

namespace {
/// The tag of the body the collider belongs to: the collider's own object, else the object of its body (an enemy's
/// hit volumes are children of the tagged root).
bool stopsTraffic(const mf::Collider& other)
{
    auto counts = [](const mf::GameObject& o) { return o.compareTag("Player") || o.compareTag("Enemy"); };
    if (counts(other.gameObject())) return true;
    mf::RigidBody* rb = other.attachedRigidbody();
    return rb && counts(rb->gameObject());
}

void hide(const mf::Ref<mf::GameObject>& o)
{
    if (mf::GameObject* g = o.get()) g->setActive(false);
}
} // namespace

// ---------------------------------------------------------------------------------------------------------
// TrafficController

void TrafficController::halt()
{
    // No count of who is inside: every step a body is reported inside stops the car again, so a car that the
    // first leaver restarted stops at the next step for the one still there.
    if (mf::PathMover* m = car.get()) m->pause();
    for (auto& w : wheelAnims)
        if (mf::ClipPlayer* p = w.get()) p->stop();
}

void TrafficController::onTriggerEnter(mf::Collider& other)
{
    if (stopsTraffic(other)) halt();
}

void TrafficController::onTriggerStay(mf::Collider& other)
{
    if (stopsTraffic(other)) halt();
}

void TrafficController::onTriggerExit(mf::Collider& other)
{
    if (!stopsTraffic(other)) return;
    if (mf::PathMover* m = car.get()) m->resume();
    for (auto& w : wheelAnims)
        if (mf::ClipPlayer* p = w.get()) p->play();
}

// ---------------------------------------------------------------------------------------------------------
// TrafficHandler

TrafficHandler::TrafficHandler()
{
    thinning = {
        {0, {}, 2, false},         {9, {}, 2, false},    {2, {0, 1}, -1, false}, {4, {3}, -1, false},
        {6, {2, 3, 4}, -1, false}, {16, {2}, -1, false}, {10, {}, -1, true},
    };
}

void TrafficHandler::onEnable() { LevelHandler::SetStartPosition.add(this, &TrafficHandler::OnLevelStarted); }

void TrafficHandler::onDisable() { LevelHandler::SetStartPosition.remove(this, &TrafficHandler::OnLevelStarted); }

void TrafficHandler::OnLevelStarted(mf::GameObject*) { ThinTraffic(); }

void TrafficHandler::ThinTraffic()
{
    if (thinned_) return;
    thinned_ = true;
    startRoutine("ThinTraffic", thin(GameConstants::currentLevel));
}

mf::Routine TrafficHandler::thin(int level)
{
    // Copied: the table is scene data and may be rewritten while the routine waits.
    std::vector<TrafficThinning> rules;
    for (const TrafficThinning& t : thinning)
        if (t.level == level) rules.push_back(t);
    if (rules.empty()) co_return;
    for (const TrafficThinning& r : rules)
        if (r.civilians)
            for (auto& c : civilians) hide(c);
    if (thinningDelay > 0) co_await mf::wait(thinningDelay);
    for (const TrafficThinning& r : rules) {
        for (int i : r.cars) {
            if (i < 0 || size_t(i) >= trafficCars.size()) {
                mf::logWarning("TrafficHandler: level ", level, " thins car ", i, " of ", trafficCars.size());
                continue;
            }
            hide(trafficCars[size_t(i)]);
        }
        if (r.carsFrom >= 0)
            for (size_t i = size_t(r.carsFrom); i < trafficCars.size(); ++i) hide(trafficCars[i]);
    }
}

MF_REGISTER(TrafficController)
{
    t.field("car", &TrafficController::car);
    t.field("wheelAnims", &TrafficController::wheelAnims);
}

MF_REGISTER_RECORD(TrafficThinning)
{
    t.field("level", &TrafficThinning::level);
    t.field("cars", &TrafficThinning::cars);
    t.field("carsFrom", &TrafficThinning::carsFrom);
    t.field("civilians", &TrafficThinning::civilians);
}

MF_REGISTER(TrafficHandler)
{
    t.field("trafficCars", &TrafficHandler::trafficCars);
    t.field("civilians", &TrafficHandler::civilians);
    t.field("thinning", &TrafficHandler::thinning);
    t.field("thinningDelay", &TrafficHandler::thinningDelay);
    t.method("ThinTraffic", &TrafficHandler::ThinTraffic);
}
