/*
 * Fills the objective dialog with its text and, on OK, restores time and passes control back.
 * OkButtonClicked raises ShowControls with the dialog's own object, then activates the common
 * control groups itself.
 */
#include "hud/objective_dialogue_handler.h"

#include "hud/sound_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/core/time.h"
#include "platform/ui/text.h"

void ObjectiveDialogueHandler::onEnable()
{
    // Only the first showing in a scene load chimes; objectives reopened by mission scripts come in silently.
    if (soundPlayed_) return;
    soundPlayed_ = true;
    if (SoundManager* sm = SoundManager::instance.get()) sm->PlayDialogueBoxSound();
}

void ObjectiveDialogueHandler::SetObjectiveText(const std::string& text)
{
    // Kept even when there is no text field to show it.
    objectiveText = text;
    if (mf::Text* t = objectiveTextField.get()) t->setText(text);
}

void ObjectiveDialogueHandler::OkButtonClicked()
{
    if (SoundManager* sm = SoundManager::instance.get()) sm->PlayButtonClickSound();
    mf::Time::setTimeScale(1);
    // This method does not hide the dialog; handlers get its object as the argument.
    ShowControls.raise(&gameObject());
    // Runs after the handlers, so these groups end up active even if a handler hid them.
    for (auto& c : commoncontrols)
        if (c) c->setActive(true);
}

MF_REGISTER(ObjectiveDialogueHandler)
{
    t.field("objectiveText", &ObjectiveDialogueHandler::objectiveText);
    t.field("objectiveTextField", &ObjectiveDialogueHandler::objectiveTextField);
    t.field("commoncontrols", &ObjectiveDialogueHandler::commoncontrols);
    t.field("citymap", &ObjectiveDialogueHandler::citymap);
    t.method("SetObjectiveText", &ObjectiveDialogueHandler::SetObjectiveText);
    t.method("OkButtonClicked", &ObjectiveDialogueHandler::OkButtonClicked);
}
