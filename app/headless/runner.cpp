/*
 * Plays a script against a real engine with a fixed frame time and gathers the outcome in a
 * report. start() checks the script and content, resets the process-wide state and loads the
 * scene; each advance() then runs one frame and afterwards as many steps as can go without
 * waiting; finish() judges what was left over, shuts the engine down and writes the report. A step
 * that needs time leaves a record in wait_, and runSteps goes no further until waitDone clears it.
 * Failed steps are collected and the run continues, while end() settles once why it is over.
 */
#include "app/headless/runner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <thread>

#include "app/headless/query.h"
#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/reflect.h"
#include "platform/core/routine.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/scene/scene_dump.h"
#include "platform/services/data_folder.h"
#include "platform/services/services.h"
#include "platform/services/store.h"
#include "platform/ui/screen.h"
#include "platform/ui/ui_system.h"
#include "state/game_constants.h"

namespace mf {

namespace {

// These names end up as "kind" in the report's failures and in messages, so changing one changes
// the report's format.
const char* stepKindName(Step::Kind k)
{
    switch (k) {
    case Step::Kind::At:
        return "at";
    case Step::Kind::Wait:
        return "wait";
    case Step::Kind::WaitUntil:
        return "wait_until";
    case Step::Kind::Key:
        return "key";
    case Step::Kind::Axis:
        return "axis";
    case Step::Kind::Click:
        return "click";
    case Step::Kind::Press:
        return "press";
    case Step::Kind::Release:
        return "release";
    case Step::Kind::Call:
        return "call";
    case Step::Kind::Set:
        return "set";
    case Step::Kind::SetGlobal:
        return "set_global";
    case Step::Kind::Mark:
        return "mark";
    case Step::Kind::Expect:
        return "expect";
    case Step::Kind::Quit:
        return "quit";
    case Step::Kind::Screenshot:
        return "screenshot";
    }
    return "?";
}

/// Game-time comparisons allow for the float frame deltas the clock is summed from.
double timeTolerance(double t) { return 1e-6 * std::max(1.0, std::fabs(t)); }

// The tolerance is relative for large values and absolute for small ones: 1000 and 1000.0005 count
// as equal (limit 0.001), while 0 and 0.00001 do not (limit 0.000001).
bool numbersEqual(double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max({1.0, std::fabs(a), std::fabs(b)}); }

// Booleans count as 1 and 0, so a flag can be checked with above and below too. On false, out is
// left unset.
bool asNumber(const Json& j, double& out)
{
    if (j.is_boolean()) return out = j.get<bool>() ? 1.0 : 0.0, true;
    if (j.is_number()) return out = j.get<double>(), true;
    return false;
}

// Compares by meaning and not by JSON type: 1, 1.0 and true are equal to each other. Null equals
// nothing but null. Arrays must match in length and order; objects must have the same number of
// keys and each expected key, which together rule out extra keys.
bool jsonEquals(const Json& a, const Json& e)
{
    double x, y;
    if (a.is_boolean() && e.is_boolean()) return a.get<bool>() == e.get<bool>();
    if (asNumber(a, x) && asNumber(e, y)) return numbersEqual(x, y);
    if (a.is_string() && e.is_string()) return a.get<std::string>() == e.get<std::string>();
    if (a.is_null() || e.is_null()) return a.is_null() && e.is_null();
    if (a.is_array() && e.is_array()) {
        if (a.size() != e.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!jsonEquals(a[i], e[i])) return false;
        return true;
    }
    if (a.is_object() && e.is_object()) {
        if (a.size() != e.size()) return false;
        for (auto& [k, v] : e.items()) {
            auto it = a.find(k);
            if (it == a.end() || !jsonEquals(*it, v)) return false;
        }
        return true;
    }
    return false;
}

// The stored type is dropped here, so a pref saved as the float 100 meets an expected integer 100.
Json storeValue(const PersistentStore::Value& v)
{
    if (auto* i = std::get_if<int>(&v)) return *i;
    if (auto* f = std::get_if<float>(&v)) return *f;
    return std::get<std::string>(v);
}

// The setter follows the type the value holds, because a value keeps its type in the store and the
// report shows it.
void writeValue(PersistentStore& store, const std::string& key, const PersistentStore::Value& v)
{
    if (auto* i = std::get_if<int>(&v))
        store.setInt(key, *i);
    else if (auto* f = std::get_if<float>(&v))
        store.setFloat(key, *f);
    else
        store.setString(key, std::get<std::string>(v));
}

/// Makes background loads finish at the first frame end after they were asked for: the engine asks whether a load
/// is ready at every frame end, and a worker thread's pace must not decide in which frame the scene switches.
class LockstepSource final : public SceneSource {
public:
    // Holds the wrapped source by reference, so that source has to live as long as this one.
    explicit LockstepSource(SceneSource& inner) : inner_(inner) {}
    bool build(Scene& scene, const std::string& name, std::vector<GameObject*>& roots, std::string& error) override
    {
        return inner_.build(scene, name, roots, error);
    }
    void prepare(const std::string& name) override { inner_.prepare(name); }
    bool ready(const std::string& name) override
    {
        // Blocks the calling thread while the worker loads; game time does not move meanwhile.
        // After 60 seconds the answer is true even if the load is not ready, so a stuck load
        // cannot keep the run in this loop.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!inner_.ready(name) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        return true;
    }

private:
    SceneSource& inner_;
};

/// A sound source's own answer: its registered "isPlaying" field, or its bindable "isPlaying" query (no arguments,
/// a boolean result); on a component, or the first component of an object that has one.
std::optional<bool> readIsPlaying(Object& target)
{
    // Gives no value, as opposed to false, when the component is unregistered, has neither member,
    // or answers with something that is not a number or boolean. The caller then goes on to the
    // next component.
    auto fromComponent = [](Component* c) -> std::optional<bool> {
        const TypeInfo* t = TypeRegistry::find(*c);
        if (!t) return std::nullopt;
        Json v;
        if (const FieldInfo* f = t->findField("isPlaying")) {
            v = f->access->get(c);
        } else if (const MethodInfo* m = t->findMethod("isPlaying"); m && m->params.empty()) {
            std::string err;
            if (!m->invoke(c, {}, &v, err)) return std::nullopt;
        }
        double d;
        if (!asNumber(v, d)) return std::nullopt;
        return d != 0;
    };
    // A component that was named directly gets the first say; if it has no answer, its object's
    // components are tried in order.
    if (auto* c = dynamic_cast<Component*>(&target)) {
        if (auto r = fromComponent(c)) return r;
    }
    if (GameObject* g = objectOf(&target)) {
        std::vector<Component*> comps;
        g->getComponents(comps);
        for (Component* c : comps)
            if (auto r = fromComponent(c)) return r;
    }
    return std::nullopt;
}

} // namespace

// One set of hooks for the process, made on first use. A runner takes its own copy when it is
// built, so hooks must be filled in before runHeadless is called.
RunnerExtensions& RunnerExtensions::instance()
{
    static RunnerExtensions e;
    return e;
}

HeadlessRunner::HeadlessRunner(HeadlessOptions options, RunnerExtensions extensions)
    : options_(std::move(options)), ext_(std::move(extensions))
{}

HeadlessRunner::~HeadlessRunner()
{
    // Covers a runner dropped between start() and finish(). The log sink captures this runner, so
    // it must be gone before the members are; it is removed after the engine's shutdown so that
    // lines logged there still have a place to go.
    if (started_ && !finished_) {
        if (engine_) {
            Input::reset();
            engine_->shutdown();
            engine_.reset();
        }
        if (logSink_) Log::removeSink(logSink_);
    }
}

// Exit code 2 marks a refused run: finish() sees it and skips the leftover checks, the dump and
// the engine's link to the store. The code is also returned, so start() can leave with it
// directly.
int HeadlessRunner::badInput(const std::string& message)
{
    report_.exitCode = 2;
    report_.error = message;
    logError(message);
    end("error");
    return 2;
}

// Runs once; a later call just returns the current exit code. The order matters: checks that can
// refuse the input come before the script's prefs are written and the real scene is loaded.
int HeadlessRunner::start()
{
    if (started_) return report_.exitCode;
    started_ = true;
    report_.seed = options_.seed;
    report_.frameTime = options_.frameTime;
    // Lines may come from other threads, such as the store's writer, hence the lock. Lines of
    // every level are kept for log conditions, and warnings and errors are copied into the report
    // as well.
    logSink_ = Log::addSink([this](LogLevel level, std::string_view line) {
        std::lock_guard lock(logMutex_);
        logLines_.emplace_back(line);
        if (level == LogLevel::Warning) report_.warnings.emplace_back(line);
        if (level == LogLevel::Error) report_.errors.emplace_back(line);
    });
    if (!ext_.analyticsEvents) ext_.analyticsEvents = [] { return Services::analytics().eventNames(); };
    // Events already recorded in this process before the run are counted here, so that
    // eventsSinceStart can leave them out.
    eventBase_ = ext_.analyticsEvents().size();

    // The whole script is checked before anything else happens, so a broken one touches nothing.
    std::string err;
    if (!options_.scriptFile.empty() && !loadScript(options_.scriptFile, script_, err)) return badInput(err);
    report_.stepCount = script_.steps.size();
    // A pause (time scale 1e-5) can stretch game-time waits without end; unscaled time bounds every run.
    guardSeconds_ = std::max(600.0, 2.0 * options_.seconds + 60.0);

    PersistentStore& store = PersistentStore::instance();
    if (!options_.dataDir.empty()) {
        if (!store.open(options_.dataDir)) return badInput("cannot use the data folder " + options_.dataDir);
        setDataFolder(options_.dataDir);
    } else {
        store.close();
        store.deleteAll();
        store.commit(); // no file behind it: this only clears the change flag
    }

    if (!options_.assetDir.empty()) setAssetRoot(options_.assetDir);
    // This state outlives a runner, so a second run in the same process would otherwise inherit
    // the clock, scheduled work, random sequence and held keys of the first. It is reset before
    // the engine exists, so that nothing built later sees old values.
    Time::reset();
    Scheduler::instance().clear();
    Random::seed(options_.seed);
    Input::reset();
    Screen::reset();
    GameConstants::reset();
    engine_ = std::make_unique<Engine>();
    if (ext_.setupEngine) ext_.setupEngine(*engine_);
    // Added after the hook has run, so an input system the hook installed is not doubled.
    if (!engine_->system<InputSystem>()) engine_->addSystem<InputSystem>();
    engine_->setStore(&store);
    SceneSource* source = engine_->sceneSource();
    if (!source) return badInput("headless: no scene source to load \"" + options_.startScene + "\" from");
    // The engine gets the wrapper while the content check below uses the plain source, since it
    // builds directly and never asks whether a load is ready.
    lockstep_ = std::make_unique<LockstepSource>(*source);
    engine_->setSceneSource(lockstep_.get());

    if (ext_.validateContent) {
        if (!ext_.validateContent(err)) return badInput(err);
    } else {
        // Without a content check, build the start scene once on the side; nothing wakes up in it.
        Scene scratch(options_.startScene);
        std::vector<GameObject*> roots;
        scratch.beginBuild();
        bool ok = source->build(scratch, options_.startScene, roots, err);
        scratch.endBuild({});
        if (!ok) return badInput("cannot load scene \"" + options_.startScene + "\": " + err);
    }

    // A copy of the store as it was, taken before the script's prefs go in. If the scene then
    // fails to load, the store is put back from it, including keys the script erased.
    auto before = store.values();
    for (const SetupPref& p : script_.prefs) {
        if (p.erase)
            store.deleteKey(p.key);
        else
            writeValue(store, p.key, p.value);
    }
    // The prefs are in the store by now, so code that runs while the scene loads already reads
    // them.
    if (!engine_->loadSceneNow(options_.startScene, &err)) {
        store.deleteAll();
        for (auto& [k, v] : before) writeValue(store, k, v);
        return badInput("cannot load scene \"" + options_.startScene + "\": " + err);
    }
    report_.scene = engine_->sceneName();
    // Steps up to the first one that waits are carried out here, before the first frame.
    if (!script_.steps.empty()) runSteps();
    return 0;
}

// A cap of 0 or less means no cap. The tolerance lets a clock that has summed to 9.999995 count as
// 10; without it, rounding could cost one more frame.
bool HeadlessRunner::capReached() const
{
    return options_.seconds > 0 && Time::time() + timeTolerance(options_.seconds) >= options_.seconds;
}

// True means that another call is wanted. The limits are tested before the frame, so a run that
// has reached its cap does not get one frame too many.
bool HeadlessRunner::advance()
{
    if (!started_ || over_) return false;
    if (capReached()) {
        end("seconds");
        return false;
    }
    // Game time cannot serve here, because it nearly stands still while the time scale is tiny.
    if (Time::unscaledTime() + 1e-9 >= guardSeconds_) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "the run passed %.0f s of unscaled time without ending (a wait during a pause?)",
                      guardSeconds_);
        fail(size_t(-1), buf);
        end("guard");
        return false;
    }
    engine_->frame(options_.frameTime);
    ++frames_;
    // Checked before the steps, so no step acts on a game that has asked to quit; expectations
    // left over are then failed by finish().
    if (engine_->quitRequested()) {
        end("game");
        return false;
    }
    if (script_.steps.empty()) {
        // No script: one frame, or until --seconds.
        if (options_.seconds <= 0) {
            end("steps");
            return false;
        }
        return true;
    }
    return runSteps();
}

// finish() is called even when start() refused the input, because the report with the error is
// written there.
int HeadlessRunner::run()
{
    if (start() == 0)
        while (advance()) {
        }
    return finish();
}

// The first reason stands. A later call, such as the one in finish(), changes nothing.
void HeadlessRunner::end(const char* why)
{
    if (over_) return;
    over_ = true;
    report_.endedBy = why;
}

// Records the failure and lets the run go on; "return fail(...)" in a step just leaves that step.
// size_t(-1) stands for the run itself and is reported as step -1 with kind "run".
void HeadlessRunner::fail(size_t step, const std::string& message)
{
    Failure f;
    f.step = step == size_t(-1) ? -1 : int(step);
    f.kind = step < script_.steps.size() ? stepKindName(script_.steps[step].kind) : "run";
    f.message = message;
    report_.failed.push_back(std::move(f));
}

// The frame number noted here tells a later key step whether a frame has passed since the key went
// up.
void HeadlessRunner::releaseKey(int key)
{
    Input::injectKey(Key(key), false);
    heldKeys_.erase(key);
    releasedAtFrame_[key] = frames_;
}

// Returns true while a wait is open, so the caller runs another frame, and false once the run is
// over. Steps that do not wait follow each other within the same frame, without the game advancing
// between them.
bool HeadlessRunner::runSteps()
{
    while (!over_) {
        if (wait_.kind != Wait::Kind::None && !waitDone()) return true;
        if (over_) break;
        if (next_ >= script_.steps.size()) {
            end("steps");
            break;
        }
        size_t i = next_++;
        // next_ can be set back for a retry, so a repeated key step is still counted once.
        report_.stepsRun = std::max(report_.stepsRun, i + 1);
        execute(i);
    }
    return false;
}

// Tests the open wait and, when it is over, clears it and does what it left to do: let a key go or
// set the script back to the same step. A false return leaves the wait as it was for the next
// frame.
bool HeadlessRunner::waitDone()
{
    // A copy, because wait_ is cleared below before the last fields are used.
    const Wait w = wait_;
    switch (w.kind) {
    case Wait::Kind::Time:
        if (Time::time() + timeTolerance(w.until) < w.until) return false;
        break;
    case Wait::Kind::Frame:
        if (frames_ < w.frame) return false;
        break;
    case Wait::Kind::Condition: {
        std::string why;
        const Step& s = script_.steps[w.step];
        Truth t = eval(s.cond, why);
        // A condition that cannot be judged will not become true by waiting, so the step fails at
        // once and does not run into its timeout.
        if (t == Truth::Unavailable) {
            fail(w.step, why);
            break;
        }
        // Tested before the time limit, so a condition that comes true in the very last frame
        // still passes.
        if (t == Truth::True) break;
        if (Time::time() + timeTolerance(w.until) < w.until) return false;
        char buf[64];
        std::snprintf(buf, sizeof buf, "timed out after %g s: ", s.seconds);
        fail(w.step, buf + why);
        break;
    }
    case Wait::Kind::None:
        return true;
    }
    wait_ = {};
    if (w.releaseKey >= 0) releaseKey(w.releaseKey);
    // Points back at the step that asked for the wait, which runs again from its beginning.
    if (w.retry) next_ = w.step;
    return true;
}

// Carries out one step. Most are done on return; one that takes time fills wait_, whose fields are
// the kind, the game time to reach, the frame to reach, the step, a key to release afterwards (-1
// for none) and whether to run the step again.
void HeadlessRunner::execute(size_t i)
{
    const Step& s = script_.steps[i];
    SceneQuery q(engine_->scene());
    std::string err;
    double now = Time::time();
    switch (s.kind) {
    case Step::Kind::At:
        // An absolute game time. If it has already passed, the script goes on at once and nothing
        // is reported.
        if (now + timeTolerance(s.seconds) < s.seconds) wait_ = {Wait::Kind::Time, s.seconds, 0, i};
        return;
    case Step::Kind::Wait:
        if (s.seconds > 0) wait_ = {Wait::Kind::Time, now + s.seconds, 0, i};
        return;
    case Step::Kind::WaitUntil: {
        std::string why;
        // Tested right away, so a condition that already holds costs no frame. Otherwise s.seconds
        // is the time allowed from now.
        Truth t = eval(s.cond, why);
        if (t == Truth::Unavailable) fail(i, why);
        if (t == Truth::False) wait_ = {Wait::Kind::Condition, now + s.seconds, 0, i};
        return;
    }
    case Step::Kind::Key: {
        int k = int(s.key);
        if (s.keyAction != KeyAction::Up) {
            // Before a key goes down again, a frame must have seen it up and a fixed step must have seen its last
            // press, or two presses would merge into one. A long pause has no fixed steps; do not wait for ever.
            auto released = releasedAtFrame_.find(k);
            auto pressed = pressedAtFixed_.find(k);
            bool unseenRelease = released != releasedAtFrame_.end() && released->second == frames_;
            bool unseenPress = pressed != pressedAtFixed_.end() && Time::fixedTime() <= pressed->second;
            // For example, a tap in frame 10 is released at frame 11. A second tap of that key
            // also comes up at frame 11, finds the release unseen and retries at frame 12. Waiting
            // for a fixed step is limited to 64 retries, while an unseen release is over after one
            // frame.
            if ((unseenRelease || (unseenPress && keyRetries_ < 64))) {
                ++keyRetries_;
                wait_ = {Wait::Kind::Frame, 0, frames_ + 1, i, -1, true};
                return;
            }
            keyRetries_ = 0;
            pressedAtFixed_[k] = Time::fixedTime();
        }
        switch (s.keyAction) {
        case KeyAction::Up:
            releaseKey(k);
            return;
        case KeyAction::Down:
            Input::injectKey(s.key, true);
            heldKeys_.insert(k);
            return;
        case KeyAction::Tap:
            Input::injectKey(s.key, true);
            heldKeys_.insert(k);
            // The key stays down for one frame; waitDone lets it go before the next step runs.
            wait_ = {Wait::Kind::Frame, 0, frames_ + 1, i, k, false};
            return;
        case KeyAction::Hold:
            Input::injectKey(s.key, true);
            heldKeys_.insert(k);
            wait_ = {Wait::Kind::Time, now + s.seconds, 0, i, k, false};
            return;
        }
        return;
    }
    case Step::Kind::Axis:
        // A step without a value hands on the empty value, and the axis is no longer listed as
        // overridden.
        Input::setAxisOverride(s.name, s.axisValue);
        if (s.axisValue)
            axes_.insert(s.name);
        else
            axes_.erase(s.name);
        return;
    case Step::Kind::Click:
    case Step::Kind::Press:
    case Step::Kind::Release: {
        const char* what = stepKindName(s.kind);
        const RunnerExtensions::PointerStep& slot =
            s.kind == Step::Kind::Click ? ext_.click : (s.kind == Step::Kind::Press ? ext_.press : ext_.release);
        GameObject* o = q.findObject(s.sel, err);
        if (!o) return fail(i, std::string(what) + ": " + s.sel.text + " finds nothing: " + err);
        // An installed hook replaces the UI layer for this kind of step, so the UI system is then
        // not needed.
        if (slot) {
            if (!slot(*o, err)) fail(i, std::string(what) + " " + o->path() + ": " + err);
            return;
        }
        UiSystem* ui = engine_->system<UiSystem>();
        if (!ui) return fail(i, std::string(what) + " needs the UI layer");
        UiResult result =
            s.kind == Step::Kind::Click ? ui->click(o) : (s.kind == Step::Kind::Press ? ui->press(o) : ui->release(o));
        if (!result) fail(i, std::string(what) + " " + o->path() + ": " + result.reason);
        return;
    }
    case Step::Kind::Call: {
        // With a field in the selector, the target is what that reference field points to, not the
        // component holding the field.
        Object* target = q.findTarget(s.sel, err);
        if (!target) return fail(i, "call: " + s.sel.text + " finds nothing: " + err);
        // Each argument carries either a JSON value or an object found now, never both. One
        // selector that finds nothing fails the step before the method is called.
        std::vector<Arg> args;
        for (size_t k = 0; k < s.args.size(); ++k) {
            const CallArg& a = s.args[k];
            if (!a.isSelector) {
                args.push_back({a.value, nullptr});
                continue;
            }
            Object* o = q.findTarget(a.sel, err);
            if (!o)
                return fail(i, "call " + s.name + ": argument " + std::to_string(k) + " " + a.sel.text +
                                   " finds nothing: " + err);
            args.push_back({nullptr, o});
        }
        const MethodInfo* m = nullptr;
        Object* self = target;
        // A component must have the method itself. For an object, the first of its components with
        // a method of that name is called, so component order decides between several.
        if (auto* c = dynamic_cast<Component*>(target)) {
            const TypeInfo* t = TypeRegistry::find(*c);
            m = t ? t->findMethod(s.name) : nullptr;
            if (!m) return fail(i, "call: " + c->typeName() + " has no bindable method \"" + s.name + "\"");
        } else if (auto* g = dynamic_cast<GameObject*>(target)) {
            std::vector<Component*> comps;
            g->getComponents(comps);
            for (Component* c : comps) {
                const TypeInfo* t = TypeRegistry::find(*c);
                if ((m = t ? t->findMethod(s.name) : nullptr)) {
                    self = c;
                    break;
                }
            }
            if (!m) return fail(i, "call: no component of " + g->path() + " has a bindable method \"" + s.name + "\"");
        }
        Json result;
        if (!m || !m->invoke(self, args, &result, err)) fail(i, "call " + s.name + ": " + err);
        return;
    }
    case Step::Kind::Set: {
        FieldRef f;
        if (!q.findField(s.sel, f, err)) return fail(i, "set: " + s.sel.text + " finds nothing: " + err);
        // The query is passed along as the context that turns a path or selector in the value into
        // an object of the current scene.
        if (!f.set(s.value, q, err)) fail(i, "set: " + err);
        return;
    }
    case Step::Kind::SetGlobal: {
        // Time scale belongs to the clock and is handled here, ahead of the registered globals; a
        // registered global of the same name would not be reached.
        if (s.name == "timeScale") {
            float scale;
            if (!Codec<float>::parse(s.value, scale, err)) return fail(i, "set_global timeScale: " + err);
            Time::setTimeScale(scale);
            return;
        }
        // A global has no owner, hence the null pointer.
        const FieldAccess* g = TypeRegistry::findGlobal(s.name);
        if (!g || !g->set(nullptr, s.value, q, err)) fail(i, "set_global " + s.name + ": " + err);
        return;
    }
    case Step::Kind::Mark: {
        GameObject* o = q.findObject(s.sel, err);
        if (!o) {
            // An older mark of this name is dropped as well, so a later distance reports a missing
            // mark and does not measure from an outdated place.
            marks_.erase(s.name);
            return fail(i, "mark " + s.name + ": " + s.sel.text + " finds nothing: " + err);
        }
        // Stores the position as it is now; the mark does not follow the object.
        marks_[s.name] = o->transform().position();
        return;
    }
    case Step::Kind::Expect: {
        std::string why;
        // Judged once, at this moment. A condition that cannot be judged counts as failed.
        if (eval(s.cond, why) != Truth::True) fail(i, why);
        return;
    }
    case Step::Kind::Quit:
        end("quit");
        return;
    case Step::Kind::Screenshot:
        // Only a run with a window draws; elsewhere the step is noted and the run goes on. The picture is the
        // next frame's, so the script waits for that frame before it changes anything.
        if (!ext_.screenshot) {
            logInfo("screenshot ", s.name, " skipped: no window (run with --watch)");
            return;
        }
        ext_.screenshot(s.name);
        wait_ = {Wait::Kind::Frame, 0, frames_ + 1, i, -1, false};
        return;
    }
}

std::vector<std::string> HeadlessRunner::eventsSinceStart() const
{
    if (!ext_.analyticsEvents) return {};
    std::vector<std::string> all = ext_.analyticsEvents();
    // With 5 events before the run and 8 now, the last 3 are returned. If the list is shorter than
    // it was at the start, it must have been emptied in between, so all of it is taken.
    size_t base = eventBase_ <= all.size() ? eventBase_ : 0;
    return {all.begin() + long(base), all.end()};
}

// Each bound that is given must hold, and the first that does not supplies the reason. With no
// bounds at all the answer is true, whatever the value.
HeadlessRunner::Truth HeadlessRunner::compare(const Json& actual, const Comparison& cmp, const std::string& what,
                                              std::string& why)
{
    if (cmp.hasEquals && !jsonEquals(actual, cmp.equals)) {
        why = what + " is " + describeJson(actual) + ", expected " + describeJson(cmp.equals);
        return Truth::False;
    }
    double a = 0;
    bool numeric = asNumber(actual, a);
    char buf[64];
    // The bounds are strict and the tolerance counts against them: 5.000001 is not above 5. A
    // value that is not a number fails above and below.
    if (cmp.above && (!numeric || a <= *cmp.above || numbersEqual(a, *cmp.above))) {
        std::snprintf(buf, sizeof buf, "%g", *cmp.above);
        why = what + " is " + describeJson(actual) + ", expected above " + buf;
        return Truth::False;
    }
    if (cmp.below && (!numeric || a >= *cmp.below || numbersEqual(a, *cmp.below))) {
        std::snprintf(buf, sizeof buf, "%g", *cmp.below);
        why = what + " is " + describeJson(actual) + ", expected below " + buf;
        return Truth::False;
    }
    return Truth::True;
}

// Finds the position now, so an object named by a selector is measured where it currently stands.
// On false, why holds the reason.
bool HeadlessRunner::position(const Point& p, Vec3& out, std::string& why)
{
    switch (p.kind) {
    case Point::Kind::Vector:
        out = p.v;
        return true;
    case Point::Kind::Mark: {
        auto it = marks_.find(p.mark);
        if (it == marks_.end()) return why = "mark \"" + p.mark + "\" was not taken", false;
        out = it->second;
        return true;
    }
    case Point::Kind::Selector: {
        std::string err;
        SceneQuery q(engine_->scene());
        GameObject* o = q.findObject(p.sel, err);
        if (!o) return why = p.sel.text + " finds nothing: " + err, false;
        out = o->transform().position();
        return true;
    }
    }
    return false;
}

// Judges a condition against the scene as it is now and gives a reason when it does not hold.
// Unavailable differs from False: it means there is no way to tell, which arises in the playing
// check and is passed on by the all, any and not conditions.
HeadlessRunner::Truth HeadlessRunner::eval(const Condition& c, std::string& why)
{
    SceneQuery q(engine_->scene());
    std::string err;
    switch (c.kind) {
    case Condition::Kind::Active:
    case Condition::Kind::Inactive: {
        GameObject* o = q.findObject(c.sel, err);
        // Both kinds fail when nothing is found, so "inactive" does not hold for an object that is
        // gone. Its selector also has to admit inactive objects to find one.
        if (!o) {
            why = c.sel.text + " finds nothing: " + err;
            return Truth::False;
        }
        bool live = o->activeInHierarchy() && !o->isPendingDestroy();
        if (live == (c.kind == Condition::Kind::Active)) return Truth::True;
        why = o->path() + " is " + (live ? "active" : "inactive");
        return Truth::False;
    }
    case Condition::Kind::Field: {
        FieldRef f;
        if (!q.findField(c.sel, f, err)) {
            why = c.sel.text + " finds nothing: " + err;
            return Truth::False;
        }
        return compare(f.get(), c.cmp, "field " + c.sel.text, why);
    }
    case Condition::Kind::Pref: {
        const auto& values = PersistentStore::instance().values();
        auto it = values.find(c.name);
        if (it == values.end()) {
            why = "pref \"" + c.name + "\" is not set";
            return Truth::False;
        }
        return compare(storeValue(it->second), c.cmp, "pref \"" + c.name + "\"", why);
    }
    case Condition::Kind::Global: {
        // An unknown name leaves this null, which equals only an expected null and fails above and
        // below.
        Json v;
        if (c.name == "timeScale")
            v = Time::timeScale();
        else if (const FieldAccess* g = TypeRegistry::findGlobal(c.name))
            v = g->get(nullptr);
        return compare(v, c.cmp, "global " + c.name, why);
    }
    case Condition::Kind::Event: {
        std::vector<std::string> events = eventsSinceStart();
        if (std::find(events.begin(), events.end(), c.name) != events.end()) return Truth::True;
        std::string sent;
        // The message lists at most the last 8 events; with 12 sent it starts at index 4.
        for (size_t k = events.size() > 8 ? events.size() - 8 : 0; k < events.size(); ++k)
            sent += (sent.empty() ? "" : ", ") + events[k];
        why = "event \"" + c.name + "\" was not sent" + (sent.empty() ? " (none was)" : " (last sent: " + sent + ")");
        return Truth::False;
    }
    case Condition::Kind::Log: {
        std::lock_guard lock(logMutex_);
        for (const std::string& line : logLines_)
            if (line.find(c.name) != std::string::npos) return Truth::True;
        why = "no log line contains \"" + c.name + "\"";
        return Truth::False;
    }
    case Condition::Kind::Playing: {
        Object* t = q.findTarget(c.sel, err);
        if (!t) {
            why = c.sel.text + " finds nothing: " + err;
            return Truth::False;
        }
        std::optional<bool> playing;
        // When the hook is installed but has no answer, the result is False, so a wait keeps
        // trying. Without the hook, a target with no isPlaying is Unavailable and ends the wait.
        if (ext_.isPlaying) {
            playing = ext_.isPlaying(*t, err);
            if (!playing) {
                why = c.sel.text + ": " + err;
                return Truth::False;
            }
        } else {
            playing = readIsPlaying(*t);
            if (!playing) {
                why = "playing needs the sound layer (" + c.sel.text + " has no isPlaying)";
                return Truth::Unavailable;
            }
        }
        if (*playing) return Truth::True;
        why = c.sel.text + " is not playing";
        return Truth::False;
    }
    case Condition::Kind::Distance: {
        Vec3 a, b;
        if (!position(c.from, a, why) || !position(c.to, b, why)) return Truth::False;
        return compare(double(distance(a, b)), c.cmp, "distance", why);
    }
    case Condition::Kind::Count: {
        std::vector<GameObject*> found;
        engine_->scene().findAllWithTag(c.name, found);
        return compare(Json(found.size()), c.cmp, "count of tag \"" + c.name + "\"", why);
    }
    case Condition::Kind::All:
        // Stops at the first part that is not true and puts its index in front of the reason, so
        // nested lists read like "all[1]: all[0]: ...". An empty list holds.
        for (size_t k = 0; k < c.children.size(); ++k) {
            Truth t = eval(c.children[k], why);
            if (t != Truth::True) {
                why = "all[" + std::to_string(k) + "]: " + why;
                return t;
            }
        }
        return Truth::True;
    // One true part is enough, even after another that could not be judged. An empty list does not
    // hold.
    case Condition::Kind::Any: {
        std::string whys;
        bool unavailable = false;
        for (size_t k = 0; k < c.children.size(); ++k) {
            std::string w;
            Truth t = eval(c.children[k], w);
            if (t == Truth::True) return Truth::True;
            unavailable = unavailable || t == Truth::Unavailable;
            whys += (whys.empty() ? "" : "; ") + w;
        }
        why = "none of any: " + (whys.empty() ? std::string("(empty)") : whys);
        return unavailable ? Truth::Unavailable : Truth::False;
    }
    case Condition::Kind::Not: {
        std::string w;
        Truth t = eval(c.children[0], w);
        // Not being able to tell is not turned round, or "not playing" would pass without any
        // sound layer. A plain False is, so the negation of a check whose selector finds nothing
        // holds.
        if (t == Truth::Unavailable) {
            why = w;
            return t;
        }
        if (t == Truth::False) return Truth::True;
        why = "not: " + describeJson(c.children[0].source) + " holds";
        return Truth::False;
    }
    }
    return Truth::False;
}

// Runs once; a later call returns the same exit code. The leftover checks, the hash and the dump
// need the living scene and so come before the shutdown.
int HeadlessRunner::finish()
{
    if (finished_) return report_.exitCode;
    finished_ = true;
    if (!started_) start();
    if (!over_) end("stopped");

    if (report_.exitCode != 2) {
        // Expectations the run never got to did not hold.
        std::string why = "the run ended (" + report_.endedBy + ") first";
        // The waiting step is already behind next_, so the loop below would miss it. It gets one
        // last test, since the condition may have come true in the final frame.
        if (wait_.kind == Wait::Kind::Condition) {
            std::string w;
            if (eval(script_.steps[wait_.step].cond, w) != Truth::True) fail(wait_.step, why + ": " + w);
        }
        for (size_t k = next_; k < script_.steps.size(); ++k) {
            Step::Kind kind = script_.steps[k].kind;
            // Other steps that were not reached, such as clicks, are not failures, as they claim
            // nothing about the game.
            if (kind == Step::Kind::Expect || kind == Step::Kind::WaitUntil) fail(k, "not reached: " + why);
        }
    }

    Json dump;
    PersistentStore& store = PersistentStore::instance();
    if (engine_) {
        // Clock, scene name and hash are read while the engine still stands.
        report_.frames = frames_;
        report_.gameTime = Time::time();
        report_.unscaledTime = Time::unscaledTime();
        report_.scene = engine_->sceneName();
        report_.stateHash = sceneStateHash(engine_->scene());
        if (options_.dump && report_.exitCode != 2) dump = dumpScene(engine_->scene());
        Input::reset();
        // A refused run hands nothing to the store's file.
        if (report_.exitCode == 2) engine_->setStore(nullptr);
        engine_->shutdown();
        engine_.reset();
    }
    // Read after the shutdown, so values and events written during it are included, and before the
    // store is closed.
    report_.store = storeToJson(store);
    report_.events = eventsSinceStart();
    store.close(); // its writer thread is done logging after this
    // Removed last, so lines logged by the shutdown and the closing store still reach the report.
    if (logSink_) Log::removeSink(logSink_);
    logSink_ = 0;
    // 0 means no failure, 1 at least one, and 2 a refused input, which is kept as it is.
    if (report_.exitCode != 2) report_.exitCode = report_.failed.empty() ? 0 : 1;

    if (!options_.reportFile.empty()) {
        std::ofstream out(options_.reportFile, std::ios::binary | std::ios::trunc);
        if (out) out << report_.toJson().dump(2) << "\n";
        // A report that cannot be written is mentioned on stderr and leaves the exit code alone.
        if (!out) std::fprintf(stderr, "headless: cannot write the report %s\n", options_.reportFile.c_str());
    }
    // The dump goes to stdout and all messages to stderr, so the dump can be piped on its own.
    // Quiet runs print it too.
    if (!dump.is_null()) std::printf("%s\n", dump.dump(2).c_str());
    if (options_.quiet) return report_.exitCode;
    for (const Failure& f : report_.failed)
        std::fprintf(stderr, "headless: failed: steps[%d] %s: %s\n", f.step, f.kind.c_str(), f.message.c_str());
    std::fprintf(stderr, "headless: %llu frames, %.3f s of game time, %zu failed, exit %d\n",
                 static_cast<unsigned long long>(report_.frames), report_.gameTime, report_.failed.size(),
                 report_.exitCode);
    return report_.exitCode;
}

int runHeadless(const HeadlessOptions& options)
{
    HeadlessRunner runner(options, RunnerExtensions::instance());
    return runner.run();
}

} // namespace mf
