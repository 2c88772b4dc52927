/*
 * Makes the tutorial's three callbacks reachable by name through reflection; their bodies are
 * empty, so calling one changes nothing.
 */
#include "hud/tutorial_handler.h"

#include "platform/core/reflect.h"

void TutorialHandler::JoyStickTutorialEnd() {}
void TutorialHandler::FinalPointReached() {}
void TutorialHandler::FlyButtonClicked() {}

MF_REGISTER(TutorialHandler)
{
    t.method("JoyStickTutorialEnd", &TutorialHandler::JoyStickTutorialEnd);
    t.method("FinalPointReached", &TutorialHandler::FinalPointReached);
    t.method("FlyButtonClicked", &TutorialHandler::FlyButtonClicked);
}
