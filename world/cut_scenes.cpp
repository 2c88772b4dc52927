/*
 * Plays four timed sequences as coroutines. Each start() launches its class's timetable, which
 * sleeps, swaps objects through a shared helper and, in three of the four, finally switches off
 * its own root. The waits add up, so lengthening one moves every later step.
 */
#include "world/cut_scenes.h"

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"

namespace {
// An empty reference is skipped, so an unassigned object does not stop the rest of the sequence.
void show(const mf::Ref<mf::GameObject>& o, bool visible)
{
    if (mf::GameObject* g = o.get()) g->setActive(visible);
}
} // namespace

void CutScene1::start() { startRoutine(timetable()); }

mf::Routine CutScene1::timetable()
{
    co_await mf::wait(delay);
    gameObject().setActive(false);
}

void CutScene5Script::start() { startRoutine(timetable()); }

mf::Routine CutScene5Script::timetable()
{
    co_await mf::wait(3.0);
    show(car_animated, true);
    show(car_dummy, false);
    // Counts from the previous swap: the flying car appears at 3.0 + 1.5 = 4.5 s.
    co_await mf::wait(1.5);
    show(car_flying, true);
    show(car_animated, false);
    co_await mf::wait(3.0);
    // Has to come last, since a wait placed after it would not be resumed once the root is off.
    gameObject().setActive(false);
}

void CutSceneHandler::start() { startRoutine(timetable()); }

mf::Routine CutSceneHandler::timetable()
{
    co_await mf::wait(5.0);
    show(robotransform, true);
    show(jet, false);
}

void cutscene6Script::start() { startRoutine(timetable()); }

mf::Routine cutscene6Script::timetable()
{
    co_await mf::wait(4.0);
    show(robo_animated, true);
    show(car_dummy, false);
    co_await mf::wait(3.0);
    gameObject().setActive(false);
}

MF_REGISTER(CutScene1) { t.field("delay", &CutScene1::delay); }

MF_REGISTER(CutScene5Script)
{
    t.field("car_dummy", &CutScene5Script::car_dummy);
    t.field("car_animated", &CutScene5Script::car_animated);
    t.field("car_flying", &CutScene5Script::car_flying);
}

MF_REGISTER(CutSceneHandler)
{
    t.field("jet", &CutSceneHandler::jet);
    t.field("robotransform", &CutSceneHandler::robotransform);
}

MF_REGISTER(cutscene6Script)
{
    t.field("car_dummy", &cutscene6Script::car_dummy);
    t.field("robo_animated", &cutscene6Script::robo_animated);
}
