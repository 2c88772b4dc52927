// UI costs on a mission-HUD-sized screen: the layout pass, building the draw list, hit tests and a scripted click.
// The HUD has about 150 widgets on three canvases: buttons with key caps, meters with fills, counters, the stick,
// the pad and a hidden dialog.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/touch_stick.h"
#include "platform/ui/ui_system.h"

using namespace mf;

namespace {

// Builds a game screen out of nested rectangles and times the UI system on it, one operation per
// benchmark. The constructor puts the touch pad, the HUD and a dialog on three canvases with
// rising sort order, using rect() for placement and label() and button() on top of it. It ends by
// building a draw list once, so first-time work is done before a loop starts. Each benchmark makes
// its own Hud, and nothing edits the widgets between iterations.
struct Hud {
    Engine engine;
    UiSystem* ui;
    GameObject* fire = nullptr;

    // Base of the other helpers. Both anchors get the same value, so a widget is placed by one
    // point in its parent, an offset from it and a size, and does not stretch.
    GameObject* rect(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size)
    {
        GameObject* o = engine.scene().createObject(name, parent);
        auto* r = o->addComponent<UiRect>();
        r->anchorMin = r->anchorMax = anchor;
        r->anchoredPosition = pos;
        r->sizeDelta = size;
        return o;
    }
    // The box is 200 by 60 whatever the text or font size, centred in the parent.
    GameObject* label(GameObject* parent, const std::string& s, float size)
    {
        GameObject* o = rect(parent, "Label", {0.5f, 0.5f}, {0, 0}, {200, 60});
        auto* t = o->addComponent<Text>();
        t->text = s;
        t->fontSize = size;
        t->alignment = TextAlignment::MiddleCenter;
        return o;
    }
    // Makes three nested objects: the button, a key cap in its top right corner and the letter on
    // the cap. The key is used both as the button's binding and as the visible letter. The outer
    // object is returned, so a caller can click it.
    GameObject* button(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, const std::string& key)
    {
        GameObject* o = rect(parent, name, anchor, pos, {150, 150});
        o->addComponent<Image>()->color = {0.2f, 0.3f, 0.4f, 0.8f};
        o->addComponent<Button>()->key = key;
        GameObject* cap = rect(o, "KeyCap", {1, 1}, {-20, -20}, {40, 40});
        cap->addComponent<Image>()->color = Color::black();
        label(cap, key, 24);
        return o;
    }

    Hud()
    {
        Log::setStderrEnabled(false);
        // Screen is static state, so it is reset before the UI system is added in case an earlier
        // benchmark changed it.
        Screen::reset();
        ui = &engine.addSystem<UiSystem>();
        GameObject* pad = engine.scene().createObject("PadCanvas");
        pad->addComponent<Canvas>();
        GameObject* padArea = rect(pad, "Pad", {0.75f, 0.5f}, {0, 0}, {960, 1080});
        padArea->addComponent<Image>()->color = Color::clear();
        padArea->addComponent<TouchPad>();

        GameObject* hud = engine.scene().createObject("Hud");
        hud->addComponent<Canvas>()->sortOrder = 1;
        GameObject* stickArea = rect(hud, "Stick", {0, 0}, {300, 300}, {600, 600});
        stickArea->addComponent<Image>()->color = Color::clear();
        GameObject* base = rect(stickArea, "Base", {0.5f, 0.5f}, {0, 0}, {240, 240});
        base->addComponent<Image>();
        GameObject* knob = rect(base, "Knob", {0.5f, 0.5f}, {0, 0}, {100, 100});
        knob->addComponent<Image>();
        // The stick needs the knob's rectangle, so base and knob have to exist before this line.
        stickArea->addComponent<TouchStick>()->knob = knob->getComponent<UiRect>();
        // One letter for each of the 18 buttons below, so the loop bound must not exceed the
        // length. F is left out because Fire uses it.
        const char* keys = "QERTYUIOPGHJKLZXCV";
        // Three rows of six, counted from the bottom right corner. Button 7 is in column 1, row 1,
        // at (-320, 320); the pitch of 170 leaves 20 between buttons 150 wide.
        for (int i = 0; i < 18; ++i)
            button(hud, "Action" + std::to_string(i), {1, 0},
                   {-150.0f - float(i % 6) * 170, 150.0f + float(i / 6) * 170}, std::string(1, keys[i]));
        fire = button(hud, "Fire", {1, 0}, {-140, 500}, "F");
        for (int i = 0; i < 3; ++i) {
            GameObject* bar = rect(hud, "Bar" + std::to_string(i), {0, 1}, {400, -60.0f - float(i) * 50}, {500, 36});
            bar->addComponent<Image>()->color = {0, 0, 0, 0.5f};
            GameObject* fill = rect(bar, "Fill", {0.5f, 0.5f}, {0, 0}, {500, 36});
            auto* img = fill->addComponent<Image>();
            img->fillMethod = FillMethod::Horizontal;
            // The three meters show 0.3, 0.5 and 0.7, so each is partly filled.
            img->setFillAmount(0.3f + 0.2f * float(i));
        }
        label(rect(hud, "Counter", {1, 1}, {-200, -60}, {300, 80}), "3/10", 48);
        label(rect(hud, "Timer", {0.5f, 1}, {0, -60}, {300, 80}), "01:45", 48);

        GameObject* dialogs = engine.scene().createObject("Dialogs");
        dialogs->addComponent<Canvas>()->sortOrder = 10;
        GameObject* pause = rect(dialogs, "Pause", {0.5f, 0.5f}, {0, 0}, {900, 560});
        pause->addComponent<Image>();
        label(pause, "Paused", 76);
        for (int i = 0; i < 3; ++i)
            button(pause, "Choice" + std::to_string(i), {0.5f, 0}, {-300.0f + float(i) * 300, 80}, "1");
        // Switched off only after its children are built, so the tree holds a complete but
        // inactive dialog.
        pause->setActive(false);
        ui->buildDrawList(); // glyphs rasterised once, as after the first frame
    }
};

void BM_UiLayout(benchmark::State& state)
{
    Hud hud;
    // Nothing moves between passes, so this is the cost of laying out an unchanged screen.
    for (auto _ : state) hud.ui->layout();
}
BENCHMARK(BM_UiLayout);

void BM_UiBuildDrawList(benchmark::State& state)
{
    Hud hud;
    size_t vertices = 0;
    // Taking the size inside the loop uses each result; the batch count is read from the last list
    // afterwards.
    for (auto _ : state) vertices = hud.ui->buildDrawList().vertices.size();
    state.counters["vertices"] = double(vertices);
    state.counters["batches"] = double(hud.ui->drawList().batches.size());
}
BENCHMARK(BM_UiBuildDrawList);

void BM_UiHitTest(benchmark::State& state)
{
    Hud hud;
    // Laid out once beforehand, so the loop measures only the search for a control.
    hud.ui->layout();
    int i = 0;
    for (auto _ : state) {
        Vec2 p{float((i * 7919) % 1920), float((i * 104729) % 1080)};
        // Keeps the compiler from dropping a lookup whose result is not used.
        benchmark::DoNotOptimize(hud.ui->controlAt(p));
        ++i;
    }
}
BENCHMARK(BM_UiHitTest);

void BM_UiScriptClick(benchmark::State& state)
{
    Hud hud;
    // No handler is attached to Fire in the Hud, so the time is that of the scripted click itself
    // and not of game code behind it.
    for (auto _ : state) benchmark::DoNotOptimize(hud.ui->click(hud.fire).ok);
}
BENCHMARK(BM_UiScriptClick);

} // namespace

BENCHMARK_MAIN();
