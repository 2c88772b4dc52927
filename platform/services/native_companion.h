#pragma once
// The native companion of the ad services: the exit dialog (quit or stay) and short toast messages. On desktop
// both are the game's own overlays; their state is kept here, apart from drawing, so tests and the headless
// runner can see them. Both run on real time, so they work while the game is paused.

#include <functional>
#include <string>

#include "platform/core/event.h"

namespace mf {

class NativeCompanion {
public:
    /// How long a toast stays on screen, in real seconds.
    static constexpr double kToastSeconds = 2.0;

    NativeCompanion();

    /// Shows the quit-or-stay dialog (nothing happens when it is already up).
    void showExitDialog();
    bool isExitDialogShown() const { return exitShown_; }
    /// The dialog's quit button: closes it and asks the running engine to quit.
    void chooseQuit();
    /// The dialog's stay button: closes it.
    void chooseStay();

    /// Shows `text` for two real seconds, replacing a toast already on screen.
    void showToast(std::string text);
    /// The toast on screen, or an empty text.
    const std::string& currentToast() const;
    /// Real seconds the current toast has left (0 without one).
    double toastSecondsLeft() const;

    /// Lets toasts expire (called every frame).
    void update();

    /// Where real time comes from (default: Time::unscaledTime()).
    void setRealClock(std::function<double()> clock) { now_ = std::move(clock); }

    /// Raised when the player chose quit in the exit dialog.
    Event<> quitChosen;

private:
    std::function<double()> now_;
    std::string toast_;
    double toastUntil_ = 0;
    bool exitShown_ = false;
};

} // namespace mf
