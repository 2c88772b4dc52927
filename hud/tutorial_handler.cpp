#include "hud/tutorial_handler.h"

#include "gameplay/game_play_manager.h"
#include "hud/sound_manager.h"
#include "levels/mission_zones.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/touch_stick.h"

namespace {
void show(const mf::Ref<mf::GameObject>& o, bool visible)
{
    if (mf::GameObject* g = o.get()) g->setActive(visible);
}
} // namespace

void TutorialHandler::awake()
{
    if (SoundManager* sm = SoundManager::instance.get()) sm->SetGp(true);
    startRoutine("StartTutorial", StartTutorial());
}

void TutorialHandler::setText(int index)
{
    mf::Text* field = tutorialTextField.get();
    if (!field) return;
    if (index < 0 || size_t(index) >= tutorialTexts.size()) {
        mf::logWarning("TutorialHandler: no tutorial text ", index, " (", tutorialTexts.size(), " given)");
        return;
    }
    field->setText(tutorialTexts[size_t(index)]);
}

void TutorialHandler::ResetPosition()
{
    mf::GameObject* hero = myPlayer.get();
    if (!hero)
        if (GamePlayManager* gpm = GamePlayManager::instance.get()) hero = gpm->myPlayer.get();
    mf::GameObject* at = StartPosition.get();
    if (!hero || !at) {
        mf::logWarning("TutorialHandler: cannot put the hero at the start (", hero ? "no StartPosition" : "no hero",
                       ")");
        return;
    }
    hero->transform().setPositionAndRotation(at->transform().position(), at->transform().rotation());
}

void TutorialHandler::releaseStick()
{
    mf::TouchStick* stick = nullptr;
    if (mf::GameObject* o = joyStickButton.get()) stick = o->getComponentInChildren<mf::TouchStick>(true);
    if (!stick) stick = gameObject().scene().findObjectOfType<mf::TouchStick>();
    if (!stick || !stick->enabled()) return;
    // Switching the stick off and on lets it go as if the finger had been lifted: its axes return to rest.
    stick->setEnabled(false);
    stick->setEnabled(true);
}

void TutorialHandler::JoyStickTutorial(bool check) { show(tutorialHeading, check); }

mf::Routine TutorialHandler::fadeToBlackAndBack()
{
    // A step of 0 would never reach black.
    const float step = fadeAmount > 0 ? fadeAmount : 0.1f;
    temp.a = 0;
    if (mf::Image* image = blackImage.get()) {
        image->gameObject().setActive(true);
        image->setColor(temp);
    }
    co_await mf::wait(0.5);
    while (temp.a <= 0.9f) {
        if (mf::Image* img = blackImage.get()) {
            temp = img->color.withAlpha(img->color.a + step);
            img->setColor(temp);
        } else {
            temp.a += step;
        }
        co_await mf::wait(fadeDelay);
    }
    co_await mf::wait(0.5);
    ResetPosition();
    co_await mf::wait(0.5);
    while (temp.a >= 0.01f) {
        if (mf::Image* img = blackImage.get()) {
            temp = img->color.withAlpha(img->color.a - step);
            img->setColor(temp);
        } else {
            temp.a -= step;
        }
        co_await mf::wait(fadeDelay);
    }
}

mf::Routine TutorialHandler::StartTutorial()
{
    co_await fadeToBlackAndBack();
    if (mf::Image* img = blackImage.get()) img->gameObject().setActive(false);
    JoyStickTutorial(true);
}

void TutorialHandler::JoyStickTutorialEnd()
{
    show(playerPoint, false);
    show(tutorialHeading, false);
    releaseStick();
    DisableJoyStick.raise();
    startRoutine("FadeInOut", FadeInOut());
}

mf::Routine TutorialHandler::FadeInOut()
{
    co_await fadeToBlackAndBack();
    if (mf::Image* img = blackImage.get()) img->gameObject().setActive(false);
    startRoutine("TouchPadTutorial", TouchPadTutorial());
}

mf::Routine TutorialHandler::TouchPadTutorial()
{
    show(tutorialHeading, true);
    setText(1);
    for (auto& d : touchDetails) show(d, true);
    co_await mf::wait(6.0);
    for (auto& d : touchDetails) show(d, false);
    setText(2);
    show(FlyButton, true);
}

void TutorialHandler::FlyButtonClicked()
{
    show(FlyButton, false);
    if (!isFlying) {
        isFlying = true;
        setText(3);
        if (!touchDetails.empty()) show(touchDetails[0], true);
        show(pointerToFly, true);
        startRoutine("PointerToFlyHandler", PointerToFlyHandler());
    } else {
        show(tutorialHeading, false);
        startRoutine("CompleteLevel", CompleteLevel());
    }
}

mf::Routine TutorialHandler::PointerToFlyHandler()
{
    co_await mf::wait(6.0);
    setText(4);
    show(pointerToFly, false);
    show(joyStickButton, true);
    co_await mf::wait(6.0);
    setText(5);
    show(mapData, true);
    show(secondPosition, true);
}

mf::Routine TutorialHandler::CompleteLevel()
{
    co_await mf::wait(4.0);
    LevelCompleteHandler.raise();
    co_await mf::wait(1.0);
    gameObject().setActive(false);
}

void TutorialHandler::FinalPointReached()
{
    show(mapData, false);
    show(secondPosition, false);
    show(tutorialHeading, false);
    releaseStick();
    DisableJoyStick.raise();
    show(tutorialHeading, true);
    setText(6);
    show(FlyButton, true);
}

void TutorialWalkPoint::onTriggerEnter(mf::Collider& other)
{
    if (once || !isPlayerBody(other)) return;
    once = true;
    TutorialHandler* handler = tutorialHandler.get();
    if (!handler) {
        mf::logWarning("TutorialWalkPoint: ", gameObject().path(), " has no tutorialHandler");
        return;
    }
    if (isLevelComplete)
        handler->FinalPointReached();
    else
        handler->JoyStickTutorialEnd();
}

MF_REGISTER(TutorialHandler)
{
    using T = TutorialHandler;
    t.field("tutorialTexts", &T::tutorialTexts);
    t.field("joyStickButton", &T::joyStickButton);
    t.field("FlyButton", &T::FlyButton);
    t.field("touchDetails", &T::touchDetails);
    t.field("tutorialTextField", &T::tutorialTextField);
    t.field("tutorialHeading", &T::tutorialHeading);
    t.field("StartPosition", &T::StartPosition);
    t.field("blackImage", &T::blackImage);
    t.field("temp", &T::temp);
    t.field("fadeDelay", &T::fadeDelay);
    t.field("fadeAmount", &T::fadeAmount);
    t.field("myPlayer", &T::myPlayer);
    t.field("pointerToFly", &T::pointerToFly);
    t.field("playerPoint", &T::playerPoint);
    t.field("mapData", &T::mapData);
    t.field("secondPosition", &T::secondPosition);
    t.field("isFlying", &T::isFlying);
    t.method("JoyStickTutorialEnd", &T::JoyStickTutorialEnd);
    t.method("FinalPointReached", &T::FinalPointReached);
    t.method("FlyButtonClicked", &T::FlyButtonClicked);
}

MF_REGISTER(TutorialWalkPoint)
{
    t.field("once", &TutorialWalkPoint::once);
    t.field("tutorialHandler", &TutorialWalkPoint::tutorialHandler);
    t.field("isLevelComplete", &TutorialWalkPoint::isLevelComplete);
}
