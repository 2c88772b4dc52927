#pragma once
// The objective dialog: shows the level's task and hands control to the player when dismissed.

#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/event.h"

namespace mf {
class GameObject;
class Text;
} // namespace mf

class ObjectiveDialogueHandler : public mf::Behaviour {
public:
    using ShowGamePlayControls = void(mf::GameObject* dialogueReference);
    /// The dialog was dismissed: the gameplay manager hands control back through the HUD.
    static inline mf::Event<mf::GameObject*> ShowControls;

    /// The last objective set.
    std::string objectiveText;
    mf::Ref<mf::Text> objectiveTextField;
    /// Control groups shown when the dialog is dismissed.
    std::vector<mf::Ref<mf::GameObject>> commoncontrols;
    mf::Ref<mf::GameObject> citymap;

    void SetObjectiveText(const std::string& text);
    /// Bound to the dialog's OK button.
    void OkButtonClicked();

protected:
    void onEnable() override;

private:
    bool soundPlayed_ = false;
};
