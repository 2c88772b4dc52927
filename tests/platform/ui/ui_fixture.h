/*
 * Gives UI tests a world with an input and a UI system, builders for canvases and widgets, and
 * recorders for bound calls and warnings. The builders stack: button() starts from panel(), which
 * starts from rect(), and all of them add objects to one scene. A button's binding names a UiProbe
 * method by string, and the probe's calls then show what a click ran. Screen positions come from
 * the UI system, so the tests run ui->layout() before they read centreOf().
 */
#pragma once
// A small world with the input and UI systems, and helpers to build screens in code.

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "support/harness.h"

namespace uitest {

/// Records every bound call it receives, as "Method(argument)".
class UiProbe : public mf::Behaviour {
public:
    std::vector<std::string> calls;
    void Ping() { calls.push_back("Ping()"); }
    void TakeInt(int v) { calls.push_back("TakeInt(" + std::to_string(v) + ")"); }
    // std::to_string prints six decimals, so 0.5 is recorded as "TakeFloat(0.500000)".
    void TakeFloat(float v) { calls.push_back("TakeFloat(" + std::to_string(v) + ")"); }
    void TakeBool(bool v) { calls.push_back(std::string("TakeBool(") + (v ? "true" : "false") + ")"); }
    void TakeString(const std::string& v) { calls.push_back("TakeString(" + v + ")"); }
    // Null gets its own text, so a call with null differs from no call.
    void TakeObject(mf::GameObject* o) { calls.push_back("TakeObject(" + (o ? o->path() : std::string("null")) + ")"); }
    void TakeImage(mf::Image* i)
    {
        calls.push_back("TakeImage(" + (i ? i->gameObject().path() : std::string("null")) + ")");
    }
    void TakeTwo(int, int) { calls.push_back("TakeTwo"); }
};

/// Collects warnings while alive.
struct WarningLog {
    std::vector<std::string> lines;
    int id;
    WarningLog()
    {
        mf::Log::setStderrEnabled(false);
        // The sink captures this, so a WarningLog must stay where it was built until its
        // destructor removes the sink.
        id = mf::Log::addSink([this](mf::LogLevel l, std::string_view s) {
            if (l >= mf::LogLevel::Warning) lines.emplace_back(s);
        });
    }
    ~WarningLog()
    {
        mf::Log::removeSink(id);
        mf::Log::setStderrEnabled(true);
    }
    int count(const std::string& part) const
    {
        int n = 0;
        // Adds 0 or 1 per line: a line holding the part twice counts once, and an empty part
        // matches every line.
        for (auto& l : lines) n += l.find(part) != std::string::npos;
        return n;
    }
};

struct UiWorld {
    mftest::World world;
    mf::UiSystem* ui = nullptr;

    explicit UiWorld(double frameTime = 1.0 / 60.0) : world(frameTime)
    {
        // Screen and Input are static state, so values set by an earlier test would otherwise
        // carry over into this one.
        mf::Screen::reset();
        mf::Input::reset();
        world.engine().addSystem<mf::InputSystem>();
        ui = &world.engine().addSystem<mf::UiSystem>();
    }
    ~UiWorld()
    {
        // Runs before the world member is destroyed, so both systems still exist during these
        // resets.
        mf::Screen::reset();
        mf::Input::reset();
    }
    mf::Scene& scene() { return world.scene(); }

    mf::GameObject* canvas(const std::string& name = "Canvas", int sortOrder = 0, float match = 0.5f)
    {
        mf::GameObject* o = scene().createObject(name);
        auto* c = o->addComponent<mf::Canvas>();
        c->sortOrder = sortOrder;
        c->matchWidthOrHeight = match;
        return o;
    }
    /// An object with a rect pinned at `anchor` (both corners), centred pivot unless given.
    mf::GameObject* rect(mf::GameObject* parent, const std::string& name, mf::Vec2 anchor, mf::Vec2 pos, mf::Vec2 size,
                         mf::Vec2 pivot = {0.5f, 0.5f})
    {
        mf::GameObject* o = scene().createObject(name, parent);
        auto* r = o->addComponent<mf::UiRect>();
        // With equal anchors sizeDelta is the size itself. Tests that want a stretched rect move
        // anchorMax afterwards; sizeDelta then adds to the anchored span, as 1920 - 200 = 1720.
        r->anchorMin = r->anchorMax = anchor;
        r->anchoredPosition = pos;
        r->sizeDelta = size;
        r->pivot = pivot;
        return o;
    }
    /// A rect with a solid image.
    mf::GameObject* panel(mf::GameObject* parent, const std::string& name, mf::Vec2 pos, mf::Vec2 size,
                          mf::Color c = mf::Color::white())
    {
        // Anchored at the parent's centre, so pos {-300, 0} on a 1920x1080 canvas puts the centre
        // at (660, 540).
        mf::GameObject* o = rect(parent, name, {0.5f, 0.5f}, pos, size);
        o->addComponent<mf::Image>()->color = c;
        return o;
    }
    /// A panel with a button calling `method` on the probe's object.
    mf::Button* button(mf::GameObject* parent, const std::string& name, mf::Vec2 pos, mf::Vec2 size, UiProbe* probe,
                       const std::string& method, mf::Json arg = nullptr)
    {
        mf::GameObject* o = panel(parent, name, pos, size);
        auto* b = o->addComponent<mf::Button>();
        // Without a probe onClick stays empty; binding() itself needs a non-null probe.
        if (probe) b->onClick.push_back(binding(probe, method, std::move(arg)));
        return b;
    }
    static mf::UiBinding binding(UiProbe* probe, const std::string& method, mf::Json arg = nullptr)
    {
        mf::UiBinding b;
        b.target = &probe->gameObject();
        b.component = "UiProbe";
        b.method = method;
        b.argument = std::move(arg);
        return b;
    }
    UiProbe* probe(const std::string& name = "Probe") { return scene().createObject(name)->addComponent<UiProbe>(); }
    /// The screen point of a reference-layout point on a default canvas at the current screen size.
    static mf::Vec2 centreOf(mf::GameObject* o) { return o->getComponent<mf::UiRect>()->screenCenter(); }
    /// Window coordinates (origin top left) of a screen point.
    static mf::Vec2 toWindow(mf::Vec2 p) { return {p.x, float(mf::Screen::height()) - p.y}; }
};

} // namespace uitest
