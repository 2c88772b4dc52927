#include "levels/trios_level_handler.h"

#include <algorithm>

#include "levels/script_steps.h"
#include "platform/anim/clip_player.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/kits/path_mover.h"
#include "platform/ui/image.h"

using missionsteps::show;

namespace {
mf::ClipPlayer* clipsOf(mf::GameObject* o) { return o ? o->getComponentInChildren<mf::ClipPlayer>(true) : nullptr; }
} // namespace

void TriosLevelHandler::onEnable() { startRoutine("Opening", opening()); }

mf::Routine TriosLevelHandler::opening()
{
    show(realCriminals, false);
    show(dummyCriminals, true);
    show(cutSceneCam, true);
    co_await mf::wait(std::max(0.0f, delayTime - 2.5f));
    if (mf::GameObject* civilians = dummyCivilians.get()) {
        if (mf::ClipPlayer* p = clipsOf(civilians->child(0))) p->play("GotShot");
    }
    co_await mf::wait(1.0);
    if (mf::GameObject* criminals = dummyCriminals.get()) {
        for (size_t i = 0; i < 2; ++i) {
            mf::GameObject* c = criminals->child(i);
            if (!c) break;
            if (mf::PathMover* m = c->getComponent<mf::PathMover>()) m->start();
            if (mf::ClipPlayer* p = clipsOf(c)) p->play("run");
        }
    }
    co_await mf::wait(1.5);
    show(cutSceneCam, false);
    show(dummyCriminals, false);
    show(dummyCivilians, false);
    show(pickingPosition1, true);
    show(realCivilian, true);
    ShowLevelObjective.raise();
}

void TriosLevelHandler::ShowPickingPosition() { show(pickingPosition2, true); }

void TriosLevelHandler::ShowCriminals()
{
    startRoutine("Fade", fade());
    show(realCivilian2, true);
}

mf::Routine TriosLevelHandler::fade()
{
    mf::Image* image = blackImage.get();
    if (!image) {
        mf::logWarning("TriosLevelHandler: ", gameObject().path(),
                       " has no blackImage; the pick-up point moves at once");
        OnExitPickingPosition.raise();
        SetPickUpPosition.raise(pickingPosition2.get());
        co_return;
    }
    // A fade step of 0 would never reach black.
    const float step = fadeAmount > 0 ? fadeAmount : 0.1f;
    image->gameObject().setActive(true);
    image->setColor(temp.withAlpha(0));
    co_await mf::wait(0.5);
    do {
        image = blackImage.get();
        if (!image) co_return;
        mf::Color c = image->color;
        c.a += step;
        image->setColor(c);
        co_await mf::wait(fadeDelay);
    } while (blackImage && blackImage->color.a <= 0.9f);
    OnExitPickingPosition.raise();
    SetPickUpPosition.raise(pickingPosition2.get());
    co_await mf::wait(1.0);
    while (blackImage && blackImage->color.a >= 0.01f) {
        mf::Color c = blackImage->color;
        c.a -= step;
        blackImage->setColor(c);
        co_await mf::wait(fadeDelay);
    }
    if (mf::Image* img = blackImage.get()) img->gameObject().setActive(false);
}

MF_REGISTER(TriosLevelHandler)
{
    t.field("cutSceneCam", &TriosLevelHandler::cutSceneCam);
    t.field("dummyCriminals", &TriosLevelHandler::dummyCriminals);
    t.field("dummyCivilians", &TriosLevelHandler::dummyCivilians);
    t.field("pickingPosition1", &TriosLevelHandler::pickingPosition1);
    t.field("realCivilian", &TriosLevelHandler::realCivilian);
    t.field("realCriminals", &TriosLevelHandler::realCriminals);
    t.field("pickingPosition2", &TriosLevelHandler::pickingPosition2);
    t.field("realCivilian2", &TriosLevelHandler::realCivilian2);
    t.field("delayTime", &TriosLevelHandler::delayTime);
    t.field("fadeAmount", &TriosLevelHandler::fadeAmount);
    t.field("fadeDelay", &TriosLevelHandler::fadeDelay);
    t.field("blackImage", &TriosLevelHandler::blackImage);
    t.field("temp", &TriosLevelHandler::temp);
    t.method("ShowPickingPosition", &TriosLevelHandler::ShowPickingPosition);
    t.method("ShowCriminals", &TriosLevelHandler::ShowCriminals);
}
