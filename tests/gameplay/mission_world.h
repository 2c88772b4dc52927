/*
 * Fixture that gives each behaviour test a fresh mission in code, without loading scene files. The
 * constructor clears global state, installs the fake services and builds the whole scene with the
 * catalogue, HUD and manager still inactive. A test may add to that scene, then calls start(),
 * steps simulated time with runFor() or runUntil(), and reads results through the public pointers.
 * Those pointers refer to objects in the world's scene and must not outlive the fixture. The free
 * functions at the end don't use the fixture; they look at the static events that the manager
 * subscribes to.
 */
#pragma once
// A small mission scene built in code for the behaviour tests of the mission frame: a level catalogue with records,
// the three character roots, a HUD with every group, meter and dialog the code touches, the gameplay manager, the
// sound manager with silent sources, fake ad services and a physics world for the zones. `start(level)` activates
// the catalogue, the HUD and the manager in one frame, as the scene flow does for a mission.

#include <memory>
#include <string>
#include <vector>

#include "frontend/ads_utility.h"
#include "frontend/game_manager.h"
#include "gameplay/character_manager.h"
#include "gameplay/game_play_manager.h"
#include "hero/hero_camera.h"
#include "hero/hero_controller_extension.h"
#include "hero/hero_ctrl.h"
#include "hud/gp_ui_manager.h"
#include "hud/level_end_handler.h"
#include "hud/objective_dialogue_handler.h"
#include "hud/pause_handler.h"
#include "hud/sound_manager.h"
#include "levels/level_handler.h"
#include "levels/level_model.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/kits/enemy_registry.h"
#include "platform/physics/physics_world.h"
#include "platform/services/analytics.h"
#include "platform/services/services.h"
#include "platform/services/store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "state/game_constants.h"
#include "support/fake_services.h"
#include "support/harness.h"

namespace missiontest {

/// One level record's settings.
struct Record {
    bool shooting = false;
    bool rescue = false;
    bool dual = false;
    int criminals = 0;
    // Index into MissionWorld::characters: 0 is the lion, 1 the robot-lion and 2 the bike.
    int character = 1;
    // The level number is appended when the scene is built, unless the text is empty, which stays
    // empty.
    std::string objective = "Objective";
    // When false, the level gets no pick point object and the model's pickingPosition is left
    // unassigned.
    bool pickPoint = true;
};

class MissionWorld {
public:
    // Members are destroyed in reverse order, so the world goes first, while the fake ads and the
    // scoped services still exist. Keep these two declared above it.
    mftest::ScopedServices services;
    mftest::FakeAds ads;
    // Tests rely on this step when they choose their margins: 0.1 s of simulated time is five
    // frames.
    mftest::World world{0.02}; // one fixed step per frame
    mf::Scene* scene = nullptr;

    mf::GameObject* catalogue = nullptr;
    LevelHandler* levelHandler = nullptr;
    // The index is the level number, because the records are added in the order of the
    // constructor's list.
    std::vector<LevelModel*> records;
    mf::GameObject* charactersRoot = nullptr;
    mf::GameObject* characters[3] = {};
    mf::GameObject* wrecks[2] = {};
    mf::GameObject* hudObject = nullptr;
    GpUiManager* hud = nullptr;
    mf::GameObject* managerObject = nullptr;
    GamePlayManager* gpm = nullptr;
    SoundManager* sounds = nullptr;
    EnemyRegistry* registry = nullptr;
    GameManager* gameManager = nullptr;
    mf::GameObject* bikeCamera = nullptr;
    mf::GameObject* robotControls = nullptr;
    mf::GameObject* bikeControls = nullptr;
    mf::GameObject* playerCam = nullptr;

    // HUD parts.
    mf::GameObject *lionButtons = nullptr, *robotButtons = nullptr, *simpleControls = nullptr,
                   *shootingButtons = nullptr, *bikeCanvas = nullptr, *robotCanvas = nullptr, *glow = nullptr,
                   *pickUpButton = nullptr, *objectiveDialog = nullptr, *pauseDialog = nullptr,
                   *completeDialog = nullptr, *failDialog = nullptr, *loading = nullptr, *coinBadge = nullptr;
    // In the order of the HUD's reasonsOfLevelFail: 0 is the object named TimeUp, 1 the one named
    // Destroyed.
    mf::GameObject* stamps[2] = {};
    mf::GameObject* commonControls[3] = {};
    mf::Image *healthBar = nullptr, *timerBar = nullptr, *staminaBar = nullptr, *rocketOverlay = nullptr;
    mf::Text *enemyText = nullptr, *coinText = nullptr, *objectiveText = nullptr;
    mf::Button* rocketButton = nullptr;
    ObjectiveDialogueHandler* objective = nullptr;
    PauseHandler* pause = nullptr;
    LevelEndHandler* completeButtons = nullptr;
    LevelEndHandler* failButtons = nullptr;

    // Without arguments there are 18 default records, levels 0 to 17. `timeDrain` goes unchanged
    // into the HUD's timeDecreaseAmount, so a test can make the timer run faster or slower.
    explicit MissionWorld(std::vector<Record> levels = std::vector<Record>(18), float timeDrain = 0.02f)
    {
        // Constants, store, analytics memory and the ads counter are shared by the whole process.
        // They are reset before the scene is built, so nothing from an earlier test reaches the
        // new objects.
        GameConstants::reset();
        mf::PersistentStore::instance().deleteAll();
        // The service keeps a pointer to the member `ads`, so the fixture has to stay at one
        // address.
        mf::Services::setAds(&ads);
        mf::Services::analytics().clearMemory();
        AdsUtility::counter = 0;
        // The systems are added before the first object is built, so audio sources and zones never
        // exist in an engine that lacks them. The headless backend needs no sound device.
        world.engine().addSystem<mf::AudioSystem>(mf::AudioBackend::Headless);
        world.engine().addSystem<mf::PhysicsWorld>();
        scene = &world.scene();
        world.build([&](mf::Scene& s) { return buildScene(s, levels, timeDrain); });
    }
    // Clears the store and the constants once more, for the benefit of a following test that
    // doesn't use this fixture.
    ~MissionWorld()
    {
        mf::PersistentStore::instance().deleteAll();
        GameConstants::reset();
    }
    // A copy would hold pointers into the first fixture's scene, so copying is ruled out.
    MissionWorld(const MissionWorld&) = delete;
    MissionWorld& operator=(const MissionWorld&) = delete;

    /// Starts a mission on `level`: the catalogue, the HUD and the manager come up in one frame, in that order.
    void start(int level)
    {
        // Set before anything is activated, so code that runs as the objects wake already reads
        // the right level.
        GameConstants::currentLevel = level;
        catalogue->setActive(true);
        hudObject->setActive(true);
        managerObject->setActive(true);
    }

    /// The hero object of character 0 or 1 (the root itself carries the hero's components).
    HeroCtrl* hero(int c) const { return characters[c]->getComponent<HeroCtrl>(); }
    // Like hero(), meant for characters 0 and 1 only, since the bike's root is built without hero
    // components.
    HeroControllerExtension* extension(int c) const { return characters[c]->getComponent<HeroControllerExtension>(); }

    /// Dismisses the objective dialog the way its OK button does.
    void dismissObjective() { objective->OkButtonClicked(); }

    double now() const { return mf::Time::time(); }
    void runFor(double s) { world.runFor(s); }
    // Takes an absolute time on the clock of now(), unlike runFor(). Measuring several marks from
    // one saved t keeps frame rounding from adding up between steps.
    void runUntil(double t) { world.runUntil(t); }

    std::vector<std::string> analytics() const { return mf::Services::analytics().eventNames(); }
    bool sent(const std::string& name) const
    {
        // The vector returned by analytics() lives until the loop ends, so the reference `e` stays
        // valid.
        for (auto& e : analytics())
            if (e == name) return true;
        return false;
    }

    mf::AudioSource* source(const mf::Ref<mf::AudioSource>& r) const { return r.get(); }

private:
    // The active flag is set before the caller adds a component, so components on an inactive
    // object can be wired up before start() wakes them. A null parent makes a top-level object.
    mf::GameObject* make(mf::Scene& s, const std::string& name, mf::GameObject* parent, bool active = true)
    {
        mf::GameObject* o = s.createObject(name, parent);
        o->setActive(active);
        return o;
    }

    mf::Ref<mf::AudioSource> sound(mf::Scene& s, mf::GameObject* parent, const char* name, float seconds)
    {
        mf::GameObject* o = s.createObject(name, parent);
        auto* src = o->addComponent<mf::AudioSource>();
        // The clip is one channel at 8000 samples a second with a constant value: 30 s gives
        // 240000 samples, and 0.2 s gives 1600. A 30 s clip is still running after a few seconds
        // of simulated time, while the short ones end by themselves.
        src->setClip(mf::AudioClip::fromSamples(name, std::vector<int16_t>(size_t(8000 * seconds), 500), 1, 8000));
        return src;
    }

    // Needs `charactersRoot` to be set already, and an index of 0 or 1, since there are only two
    // wreck slots.
    mf::GameObject* hero(mf::Scene& s, const char* name, int index)
    {
        mf::GameObject* root = make(s, name, charactersRoot);
        root->setTag("Player");
        auto* cm = root->addComponent<CharacterManager>();
        root->addComponent<HeroCtrl>();
        root->addComponent<HeroControllerExtension>();
        root->addComponent<HeroCamera>();
        cm->Player = root;
        // The wreck is a top-level object and not a child of the hero, so hiding the hero doesn't
        // hide the wreck.
        wrecks[index] = make(s, std::string(name) + "Wreck", nullptr, false);
        cm->DeathScene = wrecks[index];
        return root;
    }

    // Builds everything in dependency order and returns the top-level objects only; children come
    // along with their parents. A new top-level object has to be added to `roots` as well. The
    // component fields are assigned by hand here, in place of a scene file.
    std::vector<mf::GameObject*> buildScene(mf::Scene& s, const std::vector<Record>& levels, float timeDrain)
    {
        std::vector<mf::GameObject*> roots;

        mf::GameObject* soundObj = make(s, "SoundManager", nullptr);
        sounds = soundObj->addComponent<SoundManager>();
        sounds->gp = sound(s, soundObj, "gp", 30);
        sounds->warningBeep = sound(s, soundObj, "beep", 30);
        sounds->spark = sound(s, soundObj, "spark", 30);
        sounds->robotOff = sound(s, soundObj, "robotOff", 30);
        sounds->stampSound = sound(s, soundObj, "stamp", 1);
        sounds->coinSound = sound(s, soundObj, "coin", 1);
        sounds->dialogueBox = sound(s, soundObj, "dialogueBox", 1);
        sounds->buttonClickSound = sound(s, soundObj, "click", 0.2f);
        roots.push_back(soundObj);

        mf::GameObject* gmObj = make(s, "GameManager", nullptr);
        gameManager = gmObj->addComponent<GameManager>();
        // The static instance is pointed at this world's manager while the scene is built, ahead
        // of the mission objects that wake in start().
        GameManager::instance = gameManager;
        bikeCamera = make(s, "Bikecamera", nullptr, false);
        robotControls = make(s, "RobotControls", nullptr, false);
        bikeControls = make(s, "BikeControls", nullptr, false);
        gameManager->Bikecamera = bikeCamera;
        gameManager->robotControls = robotControls;
        gameManager->BikeControls = bikeControls;
        playerCam = make(s, "PlayerCam", nullptr);
        roots.insert(roots.end(), {gmObj, bikeCamera, robotControls, bikeControls, playerCam});

        mf::GameObject* npc = make(s, "NPCManager", nullptr);
        registry = npc->addComponent<EnemyRegistry>();
        roots.push_back(npc);

        // The catalogue stays inactive while its records are filled in, so LevelHandler wakes in
        // start() with a complete set of children.
        catalogue = make(s, "LevelHandler", nullptr, false);
        levelHandler = catalogue->addComponent<LevelHandler>();
        for (size_t i = 0; i < levels.size(); ++i) {
            const Record& r = levels[i];
            // Each record is inactive in its own right too, so waking the catalogue doesn't by
            // itself show any level.
            mf::GameObject* o = make(s, "Level" + std::to_string(i), catalogue, false);
            auto* m = o->addComponent<LevelModel>();
            m->isShootingLevel = r.shooting;
            m->isRescueLevel = r.rescue;
            m->isDualLevel = r.dual;
            m->criminalCount = r.criminals;
            // The number is cast without a range check, so a Record must hold a valid character
            // index.
            m->character = LevelModel::Character(r.character);
            // Level 1 with the default text becomes "Objective 1", which lets a test see which
            // level's text was shown.
            m->objectiveText = r.objective.empty() ? "" : r.objective + " " + std::to_string(i);
            mf::GameObject* startPoint = make(s, "StartPoint", o);
            // The x coordinate is the level number, so a position tells which level it came from.
            // Level 3 starts at (3, 0, 10) and has its pick point at (3, 0, 50), 40 units further
            // along z.
            startPoint->transform().setPosition({float(i), 0, 10});
            m->startPosition = startPoint;
            if (r.pickPoint) {
                mf::GameObject* pick = make(s, "PickPoint", o);
                pick->transform().setPosition({float(i), 0, 50});
                m->pickingPosition = pick;
            }
            records.push_back(m);
        }
        roots.push_back(catalogue);

        charactersRoot = make(s, "Characters", nullptr);
        characters[0] = hero(s, "Lion", 0);
        characters[1] = hero(s, "RoboLion", 1);
        // The bike gets a tag but no CharacterManager or hero scripts, so code that handles all
        // three forms must cope without them here.
        characters[2] = make(s, "Bike", charactersRoot);
        characters[2]->setTag("Player");
        roots.push_back(charactersRoot);
        // The wrecks exist only after both hero() calls above, which create them.
        roots.push_back(wrecks[0]);
        roots.push_back(wrecks[1]);

        hudObject = make(s, "HUD", nullptr, false);
        hud = hudObject->addComponent<GpUiManager>();
        hud->timeDecreaseAmount = timeDrain;
        hud->staminaIncreaseAmount = 0.05f;
        hud->staminaDecreaseAmount = 0.1f;
        // Every group becomes a direct child of the HUD object, so `hudObject` has to be assigned
        // first. Groups start active unless told otherwise.
        auto group = [&](const char* name, bool active = true) { return make(s, name, hudObject, active); };
        lionButtons = group("Lion_buttons");
        robotButtons = group("Robot_buttons");
        simpleControls = group("Robolion_simpleControls", false);
        shootingButtons = group("Shooting_buttons", false);
        bikeCanvas = group("BikeCanvas", false);
        robotCanvas = group("RobotCanvas", false);
        glow = group("Glow", false);
        pickUpButton = group("PickUp");
        // The temporary string behind c_str() lasts until the end of the statement, and make()
        // takes a std::string of its own from it.
        for (int i = 0; i < 3; ++i) commonControls[i] = group(("Common" + std::to_string(i)).c_str(), false);
        hud->Lion_buttons = lionButtons;
        hud->Robot_buttons = robotButtons;
        hud->Robolion_simpleControls = simpleControls;
        hud->BikeCanavs = bikeCanvas;
        hud->robotCanvas = robotCanvas;
        hud->GlowImage = glow;
        hud->rescueControls = {pickUpButton};
        hud->commonControls = {commonControls[0], commonControls[1], commonControls[2]};
        healthBar = group("Health")->addComponent<mf::Image>();
        timerBar = group("Timer")->addComponent<mf::Image>();
        staminaBar = group("Stamina")->addComponent<mf::Image>();
        enemyText = group("Enemies")->addComponent<mf::Text>();
        hud->healthBarFiller = healthBar;
        hud->timerFiller = timerBar;
        hud->staminaFiller = staminaBar;
        hud->criminalCount = enemyText;
        mf::GameObject* rocket = group("Rocket");
        rocketButton = rocket->addComponent<mf::Button>();
        // The overlay is not assigned to any HUD field; it is placed only as a child of the rocket
        // button, so it has to stay under that parent.
        rocketOverlay = make(s, "Cooldown", rocket, false)->addComponent<mf::Image>();
        hud->rocketLauncherButton = rocketButton;

        objectiveDialog = group("ObjectiveDialog", false);
        objective = objectiveDialog->addComponent<ObjectiveDialogueHandler>();
        objectiveText = make(s, "Text", objectiveDialog)->addComponent<mf::Text>();
        objective->objectiveTextField = objectiveText;
        // The dialog gets only the first common control while the HUD lists all three, so a test
        // can tell which of the two lists was switched.
        objective->commoncontrols = {commonControls[0]};
        hud->objectiveDialogue = objectiveDialog;

        pauseDialog = group("PauseDialog", false);
        pause = pauseDialog->addComponent<PauseHandler>();
        hud->pauseDialogue = pauseDialog;

        completeDialog = group("LevelComplete", false);
        // The complete and the fail dialog each carry their own LevelEndHandler, but the press
        // events are static and therefore shared by both.
        completeButtons = completeDialog->addComponent<LevelEndHandler>();
        coinBadge = make(s, "CoinBadge", completeDialog, false);
        coinText = make(s, "Coins", completeDialog)->addComponent<mf::Text>();
        hud->levelCompleteDialogue = completeDialog;
        hud->coinField = coinBadge;
        hud->coinText = coinText;

        failDialog = group("LevelFailed", false);
        failButtons = failDialog->addComponent<LevelEndHandler>();
        stamps[0] = make(s, "TimeUp", failDialog, false);
        stamps[1] = make(s, "Destroyed", failDialog, false);
        hud->levelFailDialogue = failDialog;
        // The order must match `stamps`, since the tests look up a fail reason by the same index.
        hud->reasonsOfLevelFail = {stamps[0], stamps[1]};

        loading = group("Loading", false);
        hud->dummyLoading = loading;
        roots.push_back(hudObject);

        // Built last because it refers to the characters, HUD, catalogue and registry made above.
        // It stays inactive until start(), so it wakes with every one of these fields assigned.
        managerObject = make(s, "GamePlayManager", nullptr, false);
        gpm = managerObject->addComponent<GamePlayManager>();
        // The order defines the character numbers used by Record::character and by the manager's
        // playerNumber.
        gpm->Characters = {characters[0], characters[1], characters[2]};
        gpm->gpUiManager = hud;
        gpm->levelHandler = levelHandler;
        gpm->NPCRegistry = registry;
        gpm->Shooting_buttons = shootingButtons;
        gpm->playerCam = playerCam;
        roots.push_back(managerObject);
        return roots;
    }
};

/// How many events the manager's wiring covers (the table's rows).
size_t wiredEventCount();
/// Subscriptions held by the events of the manager's wiring, summed.
size_t wiredSubscriptions();
/// The number of the 51 wired events that hold exactly one subscription.
size_t eventsWithOneSubscription();

} // namespace missiontest
