#pragma once
// The buttons of the level-complete and level-failed dialogs: next level, restart, home, and a rewarded video that
// opens the next level. They set the flags that decide what the reloaded game scene shows.

#include "platform/core/behaviour.h"
#include "platform/core/event.h"

namespace mf {
class GameObject;
}

class LevelEndHandler : public mf::Behaviour {
public:
    using NextButtonPressed = void();
    using RestartButtonPressed = void();
    /// Next (from level 1 on): the gameplay manager shows the loading overlay and reloads into the selection screen.
    static inline mf::Event<> OnNextPressed;
    /// Restart or home: loading overlay and reload.
    static inline mf::Event<> OnRestartPressed;

    mf::Ref<mf::GameObject> robotSelection;
    mf::Ref<mf::GameObject> LevelSelection;

    void NextClicked();
    void RestartClicked();
    void HomeClicked();
    void WatchVideoClicked();
    /// The rewarded video started by WatchVideoClicked was watched to the end.
    void VideoCompleted();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void rewardedVideoCompleted();
    void rewardedVideoWatched(int placement);
    void rewardedVideoClosedEarly(int placement);
    /// A video this dialog asked for is on screen.
    bool awaitingVideo_ = false;
};
