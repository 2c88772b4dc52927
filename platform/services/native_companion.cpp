/*
 * Holds the state of an exit dialog and of one toast, without drawing either. The dialog is a flag
 * that showExitDialog() sets and either choice clears. The toast is a text with a deadline on the
 * real-time clock, which the getters compare with the current time.
 */
#include "platform/services/native_companion.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace mf {

NativeCompanion::NativeCompanion() : now_([] { return Time::unscaledTime(); }) {}

void NativeCompanion::showExitDialog()
{
    if (exitShown_) return;
    exitShown_ = true;
    logInfo("companion: exit dialog shown");
}

void NativeCompanion::chooseQuit()
{
    if (!exitShown_) return;
    // Cleared before the event is raised, so a handler already sees the dialog closed and may show
    // it again.
    exitShown_ = false;
    logInfo("companion: quit chosen");
    quitChosen.raise();
    if (Engine* e = Engine::current())
        e->requestQuit();
    else
        logWarning("companion: quit chosen with no engine running");
}

void NativeCompanion::chooseStay()
{
    if (!exitShown_) return;
    exitShown_ = false;
    logInfo("companion: stay chosen");
}

void NativeCompanion::showToast(std::string text)
{
    if (text.empty()) {
        logWarning("companion: an empty toast was not shown");
        return;
    }
    logInfo("companion: toast \"", text, "\"");
    toast_ = std::move(text);
    toastUntil_ = now_() + kToastSeconds;
}

const std::string& NativeCompanion::currentToast() const
{
    // The function returns a reference, so the empty result needs an object that outlives the
    // call.
    static const std::string none;
    return toastSecondsLeft() > 0 ? toast_ : none;
}

double NativeCompanion::toastSecondsLeft() const
{
    if (toast_.empty()) return 0;
    double left = toastUntil_ - now_();
    return left > 0 ? left : 0;
}

void NativeCompanion::update()
{
    // currentToast() already hides an expired text; this only drops the stored copy.
    if (!toast_.empty() && toastSecondsLeft() <= 0) toast_.clear();
}

} // namespace mf
