#pragma once
// Short scripted sequences in the city: prepared objects swapped in and out on a fixed timetable that starts when
// the sequence's root first comes up and runs once per object lifetime (a root switched off mid-way stops there and
// does not start again when switched on). Within a step the new object is shown first, then the old one hidden.
//
//   CutScene1        hides its root after `delay` seconds
//   CutScene5Script  a parked car lifts off and flies away; root off at 7.5 s
//   cutscene6Script  a parked car unfolds into a robot; root off at 7 s
//   CutSceneHandler  a jet turns into a robot at 5 s; the root stays on

#include "platform/core/behaviour.h"

namespace mf {
class GameObject;
}

class CutScene1 : public mf::Behaviour {
public:
    float delay = 0;

protected:
    void start() override;

private:
    mf::Routine timetable();
};

class CutScene5Script : public mf::Behaviour {
public:
    mf::Ref<mf::GameObject> car_dummy;
    mf::Ref<mf::GameObject> car_animated;
    mf::Ref<mf::GameObject> car_flying;

protected:
    void start() override;

private:
    mf::Routine timetable();
};

class CutSceneHandler : public mf::Behaviour {
public:
    mf::Ref<mf::GameObject> jet;
    mf::Ref<mf::GameObject> robotransform;

protected:
    void start() override;

private:
    mf::Routine timetable();
};

class cutscene6Script : public mf::Behaviour {
public:
    mf::Ref<mf::GameObject> car_dummy;
    mf::Ref<mf::GameObject> robo_animated;

protected:
    void start() override;

private:
    mf::Routine timetable();
};
