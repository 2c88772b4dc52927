/*
 * Drives two scene aids. The hint panel moves through steps 0 to 5, changing hand and text at
 * each, and records completion in the store so that awake switches the panel off from then on. The
 * trigger answers the player's vehicle by making a car kinematic and starting a button's
 * animation.
 */
#include "hud/tutorial_hints.h"

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/services/store.h"
#include "platform/ui/scale_pulse.h"
#include "platform/ui/text.h"

void Tutorial::awake()
{
    if (mf::Prefs::getInt("TutorialDone", 0) != 0) {
        gameObject().setActive(false);
        return;
    }
    if (!Tutorial_Texts.empty())
        if (mf::Text* t = Textfield.get()) t->setText(Tutorial_Texts[0]);
    showStep(0, true);
}

void Tutorial::showStep(int step, bool visible)
{
    // Steps without a hand are skipped, so a short list still pages. The negative test has to
    // precede the cast to size_t.
    if (step < 0 || size_t(step) >= pointing_hand.size()) return;
    if (mf::GameObject* hand = pointing_hand[size_t(step)].get()) hand->setActive(visible);
}

void Tutorial::Next()
{
    // The step is tested before it grows: at 4 a press shows step 5, and at 5 the next press
    // stores completion and closes.
    if (manthoka > 4) {
        mf::Prefs::setInt("TutorialDone", 1);
        gameObject().setActive(false);
        return;
    }
    showStep(manthoka, false);
    ++manthoka;
    if (size_t(manthoka) < Tutorial_Texts.size()) {
        if (mf::Text* t = Textfield.get()) t->setText(Tutorial_Texts[size_t(manthoka)]);
    } else {
        mf::logWarning("Tutorial: no hint text ", manthoka, " (", Tutorial_Texts.size(), " given)");
    }
    showStep(manthoka, true);
}

void Tutorial_Show_Enabler::onTriggerEnter(mf::Collider& other)
{
    // The tag is read from the topmost object, so a collider deep inside the vehicle still counts.
    const mf::GameObject* top = other.gameObject().root();
    if (!top->compareTag("PlayerCar")) return;
    if (mf::GameObject* c = car.get()) {
        if (mf::RigidBody* rb = c->getComponent<mf::RigidBody>())
            rb->setKinematic(true);
        else
            mf::logWarning("Tutorial_Show_Enabler: the car ", c->path(), " has no physics body");
    }
    if (mf::GameObject* button = transformButton.get()) {
        // ScalePulse is tried only when the button has no Animator.
        if (mf::Animator* a = button->getComponent<mf::Animator>())
            a->setEnabled(true);
        else if (mf::ScalePulse* pulse = button->getComponent<mf::ScalePulse>())
            pulse->play();
    }
}

MF_REGISTER(Tutorial)
{
    t.field("pointing_hand", &Tutorial::pointing_hand);
    t.field("Tutorial_Texts", &Tutorial::Tutorial_Texts);
    t.field("Textfield", &Tutorial::Textfield);
    t.field("manthoka", &Tutorial::manthoka);
    t.method("Next", &Tutorial::Next);
}

MF_REGISTER(Tutorial_Show_Enabler)
{
    t.field("transformButton", &Tutorial_Show_Enabler::transformButton);
    t.field("car", &Tutorial_Show_Enabler::car);
}
