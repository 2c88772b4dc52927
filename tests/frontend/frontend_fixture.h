/*
 * Builds one self-contained front-end world per test and takes it down again. The constructor
 * first resets process-wide state (store, GameConstants, ad counter, input, screen), then plugs in
 * the fakes, then adds the engine systems and the sound manager. The destructor clears the store,
 * input and screen once more, so that they do not leak into the next test. LogCatcher gathers
 * lines for as long as it lives.
 */
#pragma once
// A small world for the front end's behaviour tests: a clean store and game state, recording ad services, a
// settable wall clock, the UI and audio systems, a sound manager whose click can be heard, and a log catcher.

#include <memory>
#include <string>
#include <vector>

#include "frontend/ads_utility.h"
#include "hud/sound_manager.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/services/store.h"
#include "platform/ui/screen.h"
#include "platform/ui/ui_system.h"
#include "state/game_constants.h"
#include "support/fake_services.h"
#include "support/harness.h"

namespace fetest {

/// Every log line while alive.
struct LogCatcher {
    std::vector<std::string> lines;
    int id;
    LogCatcher()
    {
        mf::Log::setStderrEnabled(false);
        // The sink holds this, so the catcher has to stay at one address until the destructor
        // removes the sink by its id.
        id = mf::Log::addSink([this](mf::LogLevel, std::string_view s) { lines.emplace_back(s); });
    }
    ~LogCatcher()
    {
        mf::Log::removeSink(id);
        mf::Log::setStderrEnabled(true);
    }
    int count(const std::string& part) const
    {
        int n = 0;
        // Adds 1 for a line that contains part, however often it occurs in that line.
        for (auto& l : lines) n += l.find(part) != std::string::npos;
        return n;
    }
};

struct FrontWorld {
    // Members are destroyed in reverse order: world goes first, while the fakes and the log it may
    // still use exist, and services goes last.
    mftest::ScopedServices services;
    mftest::FakeAds ads;
    mftest::FakeWallClock clock;
    LogCatcher log;
    mftest::World world{0.02};
    mf::UiSystem* ui = nullptr;
    SoundManager* sound = nullptr;

    explicit FrontWorld(bool freshStore = true)
    {
        // With freshStore false the stored keys survive into this world; the destructor clears
        // them either way.
        if (freshStore) mf::PersistentStore::instance().deleteAll();
        GameConstants::reset();
        AdsUtility::counter = 0;
        mf::Input::reset();
        mf::Screen::reset();
        clock.setUtc(2024, 5, 1, 12);
        mf::Services::setAds(&ads);
        mf::Services::setClock(&clock);
        world.engine().addSystem<mf::InputSystem>();
        ui = &world.engine().addSystem<mf::UiSystem>();
        world.engine().addSystem<mf::AudioSystem>(mf::AudioBackend::Headless);
        mf::GameObject* o = scene().createObject("SoundManager");
        sound = o->addComponent<SoundManager>();
        mf::GameObject* c = scene().createObject("click", o);
        auto* src = c->addComponent<mf::AudioSource>();
        // 2205 samples at 22050 Hz last 0.1 s, so clickHeard must be asked before the world has
        // run that long.
        src->setClip(mf::AudioClip::fromSamples("click", std::vector<int16_t>(2205, 1000), 1, 22050));
        sound->buttonClickSound = src;
    }
    ~FrontWorld()
    {
        mf::PersistentStore::instance().deleteAll();
        mf::Input::reset();
        mf::Screen::reset();
    }

    mf::Scene& scene() { return world.scene(); }
    /// A new object under `parent` (or a root), shown or hidden.
    mf::GameObject* object(const std::string& name, mf::GameObject* parent = nullptr, bool active = true)
    {
        mf::GameObject* o = scene().createObject(name, parent);
        o->setActive(active);
        return o;
    }
    bool clickHeard() const { return sound->buttonClickSound->isPlaying(); }
    void silence() { sound->buttonClickSound->stop(); }
    // Compares whole lines, unlike LogCatcher::count, which looks for a part.
    size_t adCalls(const std::string& line) const
    {
        size_t n = 0;
        for (auto& c : ads.calls) n += c == line;
        return n;
    }
};

} // namespace fetest
