/*
 * Checks which widget a point reaches and what pressing and releasing it does. The UI system is
 * driven in three ways: raycast takes screen points with the origin at the bottom left, the
 * pointer calls take window points with the origin at the top left, and click, press and release
 * take an object. Results show in the returned object or UiResult, in isPressed() and in the
 * probe's calls. Tests that aim at points run layout() after building or hiding widgets; those
 * that name an object do not.
 */
#include <gtest/gtest.h>

#include "platform/ui/ui_rect.h"
#include "ui_fixture.h"

using namespace mf;
using uitest::UiProbe;
using uitest::UiWorld;

// Which object a point hits, in a stack of overlapping widgets.
TEST(UiPointer, TopmostRaycastTargetWins)
{
    UiWorld u;
    GameObject* low = u.canvas("Low", 0);
    GameObject* high = u.canvas("High", 5);
    GameObject* later = u.canvas("Later", 0); // same order as Low, later in the scene: above Low
    // On screen A spans x 560 to 760 and B 610 to 810, so x 580 lies in A alone and x 660 in both.
    GameObject* a = u.panel(low, "A", {-300, 0}, {200, 200});
    GameObject* b = u.panel(low, "B", {-250, 0}, {200, 200});    // later sibling over A
    // Spans x 590 to 630. The probe point at 960 - 330 = 630 is its right edge, so the last check
    // also needs the edge to count as inside.
    GameObject* child = u.panel(a, "Child", {-50, 0}, {40, 40}); // a child over its parent; B covers it
    GameObject* top = u.panel(high, "Top", {300, 0}, {200, 200});
    GameObject* under = u.panel(later, "Under", {300, 0}, {200, 200}); // Later is below High whatever the order
    GameObject* glass = u.panel(low, "Glass", {0, 300}, {200, 200}, Color::clear());
    GameObject* lookThrough = u.panel(later, "NoRaycast", {0, 300}, {200, 200});
    lookThrough->getComponent<Image>()->raycastTarget = false;
    // Lies over A and B on a later canvas, so it would take the hit at x 660 if inactive objects
    // were not skipped.
    GameObject* off = u.panel(later, "Off", {-300, 0}, {50, 50});
    off->setActive(false);
    u.ui->layout();

    // The centre of the 1920x1080 screen that UiWorld resets to; at that size one layout unit is
    // one pixel.
    Vec2 c{960, 540};
    struct Case {
        Vec2 at;
        GameObject* expect;
        const char* why;
    } cases[] = {
        {c + Vec2{-380, 0}, a, "only A there"},
        {c + Vec2{-300, 0}, b, "B is the later sibling"},
        {c + Vec2{-330, 0}, b, "B covers A's child too"},
        {c + Vec2{300, 0}, top, "higher sort order beats scene order"},
        {c + Vec2{0, 300}, glass,
         "a transparent raycast target still takes the hit, a no-raycast one is looked through"},
        {c + Vec2{0, -400}, nullptr, "empty screen"},
    };
    for (auto& k : cases) EXPECT_EQ(u.ui->raycast(k.at), k.expect) << k.why;
    (void)child;
    (void)under;
    b->setActive(false);
    // Hiding B changes what is placed, so the layout is run again before the next raycast.
    u.ui->layout();
    EXPECT_EQ(u.ui->raycast(c + Vec2{-330, 0}), child) << "with B hidden the child is above its parent";
}

TEST(UiPointer, MaskClipsHitsOfChildren)
{
    UiWorld u;
    GameObject* canvas = u.canvas();
    // View has no image of its own, so Item is the only possible hit here.
    GameObject* view = u.rect(canvas, "View", {0.5f, 0.5f}, {0, 0}, {100, 100});
    view->addComponent<UiMask>();
    GameObject* item = u.panel(view, "Item", {0, 100}, {100, 200}); // pokes 100 out of the top of the view
    u.ui->layout();
    // View covers y 490 to 590 and Item 540 to 740: 580 lies in both, 640 in Item alone.
    EXPECT_EQ(u.ui->raycast({960, 580}), item);
    EXPECT_EQ(u.ui->raycast({960, 640}), nullptr) << "the part outside the mask takes no hit";
}

// Press, release and click semantics for real pointers (window coordinates, origin top left).
TEST(UiPointer, ClickNeedsPressAndReleaseOnTheSameButton)
{
    UiWorld u;
    UiProbe* probe = u.probe();
    GameObject* canvas = u.canvas();
    Button* ok = u.button(canvas, "Ok", {-200, 0}, {200, 100}, probe, "TakeString", "ok");
    Button* no = u.button(canvas, "No", {200, 0}, {200, 100}, probe, "TakeString", "no");
    u.ui->layout();
    Vec2 okAt = UiWorld::toWindow(UiWorld::centreOf(&ok->gameObject()));
    Vec2 noAt = UiWorld::toWindow(UiWorld::centreOf(&no->gameObject()));

    u.ui->pointerDown(0, okAt);
    EXPECT_TRUE(ok->isPressed());
    // Ok reaches 100 to each side and 50 up and down from its centre, so an offset of {60, 30}
    // stays inside.
    u.ui->pointerMove(0, okAt + Vec2{60, 30}); // wanders, still over the button
    u.ui->pointerUp(0, okAt + Vec2{60, 30});
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"TakeString(ok)"}));
    EXPECT_FALSE(ok->isPressed());

    probe->calls.clear();
    u.ui->pointerDown(0, okAt);
    u.ui->pointerUp(0, noAt); // released over another button: nothing
    u.ui->pointerDown(1, noAt);
    u.ui->pointerUp(1, {5, 5}); // released off the button: nothing
    // One check covers both drags, since neither may add a call.
    EXPECT_TRUE(probe->calls.empty());

    // Two fingers on two buttons, released in the other order: each clicks its own.
    u.ui->pointerDown(3, okAt);
    // Each pointer id keeps its own press. Calls follow the order of release, so No comes first
    // although Ok was pressed first.
    u.ui->pointerDown(4, noAt);
    u.ui->pointerUp(4, noAt);
    u.ui->pointerUp(3, okAt);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"TakeString(no)", "TakeString(ok)"}));
}

TEST(UiPointer, NonInteractableButtonBlocksButDoesNothing)
{
    UiWorld u;
    UiProbe* probe = u.probe();
    GameObject* canvas = u.canvas();
    Button* below = u.button(canvas, "Below", {0, 0}, {400, 400}, probe, "TakeString", "below");
    // A later sibling at the same centre, so Dim lies on top and a hit there must not fall through
    // to Below.
    Button* dim = u.button(canvas, "Dim", {0, 0}, {100, 100}, probe, "TakeString", "dim");
    dim->interactable = false;
    u.ui->layout();
    Vec2 at = UiWorld::toWindow(UiWorld::centreOf(&dim->gameObject()));
    u.ui->pointerDown(0, at);
    u.ui->pointerUp(0, at);
    EXPECT_TRUE(probe->calls.empty()) << "neither the dimmed button nor the one below it";
    // Only the flag changes, with no new layout, and the same point now clicks. This shows that
    // the flag stopped the first press, not a wrong position.
    dim->interactable = true;
    u.ui->pointerDown(0, at);
    u.ui->pointerUp(0, at);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"TakeString(dim)"}));
    (void)below;
}

// The runner's actions fail, with a reason naming the culprit, whenever a player could not do the same.
TEST(UiPointer, ScriptActionsFailWithReasons)
{
    UiWorld u;
    UiProbe* probe = u.probe();
    GameObject* canvas = u.canvas();
    // Fills the screen but has no image, so it covers nothing; it mainly adds a level to the paths
    // in the reasons.
    GameObject* hud = u.rect(canvas, "Hud", {0.5f, 0.5f}, {0, 0}, {1920, 1080});
    Button* play = u.button(hud, "Play", {0, 0}, {200, 100}, probe, "Ping");
    Button* covered = u.button(hud, "Covered", {400, 0}, {200, 100}, probe, "Ping");
    // Comes after Hud, so it lies over Hud's children. It spans x 1110 to 1610, which hides
    // Covered (1260 to 1460) and leaves Play (860 to 1060) free.
    GameObject* dialog = u.panel(canvas, "Dialog", {400, 0}, {500, 300});
    Button* dim = u.button(hud, "Dim", {-400, 0}, {200, 100}, probe, "Ping");
    dim->interactable = false;
    Button* ghost = u.button(hud, "Ghost", {0, 300}, {200, 100}, probe, "Ping");
    ghost->gameObject().getComponent<Image>()->raycastTarget = false;
    // Its centre is at x 3960, far past the right edge at 1920.
    Button* offscreen = u.button(hud, "Offscreen", {3000, 0}, {200, 100}, probe, "Ping");
    GameObject* label = u.rect(hud, "Label", {0, 0}, {100, 100}, {50, 50});
    GameObject* hiddenGroup = u.rect(hud, "Group", {0.5f, 0.5f}, {0, 0}, {100, 100});
    Button* inHidden = u.button(hiddenGroup, "Inside", {0, 0}, {100, 100}, probe, "Ping");
    // The button itself stays active; the expected reason has to name the inactive parent as well.
    hiddenGroup->setActive(false);

    struct Case {
        GameObject* widget;
        std::string reasonPart;
    } cases[] = {
        {&inHidden->gameObject(), "/Canvas/Hud/Group/Inside is hidden (/Canvas/Hud/Group is inactive)"},
        {&covered->gameObject(), "is covered by /Canvas/Dialog"},
        {&dim->gameObject(), "/Canvas/Hud/Dim is not interactable"},
        {&ghost->gameObject(), "takes no pointer hits"},
        {&offscreen->gameObject(), "no visible area on screen"},
        {label, "is not a control"},
        {nullptr, "no such object"},
    };
    for (auto& k : cases) {
        // click and press must refuse for the same reason, so both run on every case through a
        // member pointer.
        for (auto action : {&UiSystem::click, &UiSystem::press}) {
            UiResult r = (u.ui->*action)(k.widget);
            EXPECT_FALSE(r.ok) << k.reasonPart;
            EXPECT_NE(r.reason.find(k.reasonPart), std::string::npos) << r.reason;
        }
    }
    EXPECT_TRUE(probe->calls.empty());

    // Play was never pressed, so there is nothing to release.
    UiResult notPressed = u.ui->release(&play->gameObject());
    EXPECT_FALSE(notPressed.ok);
    EXPECT_NE(notPressed.reason.find("not pressed"), std::string::npos) << notPressed.reason;

    // The same kind of button succeeds when nothing is in its way, so the refusals above come from
    // each widget's own setup.
    EXPECT_TRUE(u.ui->click(&play->gameObject()).ok);
    EXPECT_EQ(probe->calls.size(), 1u);
    dialog->setActive(false);
    // No layout() call comes between hiding the dialog and this click, so click itself has to work
    // with the changed scene.
    EXPECT_TRUE(u.ui->click(&covered->gameObject())) << "no longer covered";
    EXPECT_EQ(probe->calls.size(), 2u);
}

TEST(UiPointer, ScriptPressAndReleaseHoldInBetween)
{
    UiWorld u;
    UiProbe* probe = u.probe();
    GameObject* canvas = u.canvas();
    Button* play = u.button(canvas, "Play", {0, 0}, {200, 100}, probe, "Ping");
    Button* other = u.button(canvas, "Other", {300, 0}, {200, 100}, probe, "Ping");
    ASSERT_TRUE(u.ui->press(&play->gameObject()));
    EXPECT_TRUE(play->isPressed());
    EXPECT_TRUE(probe->calls.empty()) << "a button acts on release";
    // A script press holds one control at a time; the refusal names the one still held.
    UiResult second = u.ui->press(&other->gameObject());
    EXPECT_FALSE(second.ok);
    EXPECT_NE(second.reason.find("still holds /Canvas/Play"), std::string::npos) << second.reason;
    // Releasing the wrong button fails and leaves Play held.
    EXPECT_FALSE(u.ui->release(&other->gameObject()));
    play->interactable = false;
    // The flag is checked at release too, so a button dimmed while held does not fire.
    UiResult dimmed = u.ui->release(&play->gameObject());
    EXPECT_FALSE(dimmed.ok);
    EXPECT_NE(dimmed.reason.find("not interactable"), std::string::npos);
    play->interactable = true;
    // Succeeds without a new press, so the refused releases kept the hold on Play.
    ASSERT_TRUE(u.ui->release(&play->gameObject()));
    EXPECT_EQ(probe->calls.size(), 1u);
    EXPECT_FALSE(play->isPressed());
}
