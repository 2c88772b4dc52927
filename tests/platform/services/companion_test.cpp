/*
 * Checks the toast and the exit dialog of the native companion. A toast stores its text and runs
 * out by real time, which the first test sets by hand and the second gets from a World with its
 * game clock slowed. The dialog accepts a choice only while it is up; quitting notifies listeners
 * and passes the request to the engine.
 */
#include <gtest/gtest.h>

#include "platform/core/time.h"
#include "platform/services/native_companion.h"
#include "platform/services/services.h"
#include "service_test_util.h"
#include "support/fake_services.h"
#include "support/harness.h"

using namespace mf;

TEST(NativeCompanion, ToastStaysTwoRealSecondsAndANewOneRestartsTheTime)
{
    svctest::ManualClock clock;
    NativeCompanion c;
    c.setRealClock(clock.fn());
    EXPECT_EQ(c.currentToast(), "");
    clock.now = 10;
    c.showToast("No Video is Availble, Please Try Later.");
    clock.now = 11.99;
    c.update();
    EXPECT_EQ(c.currentToast(), "No Video is Availble, Please Try Later.");
    // Shown at 11.99, this toast runs until 13.99, so it is still up at 13.5, while the first
    // would have ended at 12.
    c.showToast("second");
    clock.now = 13.5; // past the first toast's end, inside the second's
    c.update();
    EXPECT_EQ(c.currentToast(), "second");
    clock.now = 14.0;
    EXPECT_EQ(c.currentToast(), "") << "gone at two seconds even before the next update";
    c.update();
    EXPECT_EQ(c.toastSecondsLeft(), 0);

    svctest::LogCatcher log;
    c.showToast("");
    EXPECT_EQ(c.currentToast(), "");
    EXPECT_TRUE(log.has("empty toast"));
}

TEST(NativeCompanion, ToastRunsOnRealTimeWhileTheGameIsPaused)
{
    mftest::ScopedServices services;
    mftest::World w(1.0 / 30.0);
    w.engine().addSystem<ServicesSystem>();
    // At this scale 1.9 seconds of frames add about 0.00002 to game time, so a toast timed by the
    // game clock would still be up at the end.
    Time::setTimeScale(1e-5f);
    Services::companion().showToast("paused toast");
    w.runFor(1.9);
    EXPECT_EQ(Services::companion().currentToast(), "paused toast");
    w.runFor(0.2);
    EXPECT_EQ(Services::companion().currentToast(), "");
}

TEST(NativeCompanion, ExitDialogStayClosesAndQuitAsksTheEngineToQuit)
{
    mftest::World w;
    NativeCompanion c;
    int quits = 0;
    c.quitChosen.addListener(nullptr, [&] { ++quits; });

    c.chooseQuit(); // no dialog: nothing happens
    EXPECT_FALSE(w.engine().quitRequested());

    c.showExitDialog();
    c.showExitDialog(); // already up
    EXPECT_TRUE(c.isExitDialogShown());
    // One choice closes the dialog although it was requested twice, so repeated requests do not
    // stack.
    c.chooseStay();
    EXPECT_FALSE(c.isExitDialogShown());
    EXPECT_FALSE(w.engine().quitRequested());
    EXPECT_EQ(quits, 0);

    c.showExitDialog();
    c.chooseQuit();
    EXPECT_FALSE(c.isExitDialogShown());
    EXPECT_TRUE(w.engine().quitRequested());
    EXPECT_EQ(quits, 1);
}
