#pragma once
// The pause dialog's buttons: resume, restart, home. The dialog itself is opened by GpUiManager::ShowPauseDialogue.

#include "platform/core/behaviour.h"
#include "platform/core/event.h"

namespace mf {
class GameObject;
}

class PauseHandler : public mf::Behaviour {
public:
    using RestartButtonPressed = void();
    using ShowControls = void(mf::GameObject* dialogueReference);
    /// Restart or home: the gameplay manager shows the loading overlay and reloads the game scene.
    static inline mf::Event<> OnRestartPressed;
    /// Resume: the HUD's meters and the gameplay music run again.
    static inline mf::Event<mf::GameObject*> ShowGameControls;

    /// Shown again when play resumes.
    mf::Ref<mf::GameObject> jetmap;

    void ResumeClicked();
    void RestartClicked();
    void HomeClicked();
};
