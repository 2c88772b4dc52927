#include "frontend/game_manager.h"

#include <algorithm>

#include "frontend/frontend_util.h"
#include "hud/gp_ui_manager.h"
#include "hud/sound_manager.h"
#include "levels/level_model.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "state/game_constants.h"

// The HUD controller and the level record are reached through their registered type names and fields, so this part
// does not depend on how (or whether yet) those parts are built into the program.
namespace {
mf::Ref<GpUiManager> hudControllerOn(mf::GameObject* obj)
{
    return frontend::refTo<GpUiManager>(frontend::componentByTypeName(obj, "GpUiManager"));
}
mf::Ref<LevelModel> levelRecordOn(mf::GameObject* obj)
{
    return frontend::refTo<LevelModel>(frontend::componentByTypeName(obj, "LevelModel"));
}
mf::Ref<mf::GameObject> objectOf(mf::Handle h)
{
    mf::Component* c = frontend::componentOf(h);
    return mf::Ref<mf::GameObject>(c ? &c->gameObject() : nullptr);
}
} // namespace

void GameManager::awake()
{
    // An instance from an earlier load of the scene reads as unset: its object is gone.
    if (!instance) instance = this;

    // The choice is made (and the requests it honours are cleared) as the object is created; the panels are shown
    // in start, once every object of the scene is awake, so the singletons they call on (the sound manager, the
    // daily reward, the gameplay manager) have claimed their instances.
    if (GameConstants::TakeToSs) {
        choice_ = Choice::LevelSelection;
        GameConstants::PlayLevel = GameConstants::TakeToSs = GameConstants::takeToMm = false;
    } else if (!GameConstants::PlayLevel || GameConstants::takeToMm) {
        choice_ = Choice::MainMenu;
        GameConstants::takeToMm = GameConstants::PlayLevel = false;
    } else {
        choice_ = Choice::Game;
        GameConstants::PlayLevel = false;
    }

    mf::GameObject* record = frontend::childOf(levelHandler.get(), size_t(std::max(0, GameConstants::currentLevel)));
    levelModel = levelRecordOn(record);
}

void GameManager::start()
{
    switch (choice_) {
    case Choice::LevelSelection:
        SetLevelSelection();
        break;
    case Choice::MainMenu:
        SetMm();
        break;
    case Choice::Game:
        SetGame();
        break;
    }
}

void GameManager::onEnable()
{
    frontend::setShown(Environment, true);
    frontend::setShown(Live_Env, !GameConstants::Env_live);
}

void GameManager::SetMm()
{
    GameConstants::takeToMm = false;
    // A mission request that the menu outranked is dropped too, so a later plain reload (settings' back) cannot
    // start that mission behind the player's back.
    GameConstants::PlayLevel = false;
    frontend::setShown(mainMenu, true);
}

void GameManager::SetLevelSelection()
{
    GameConstants::PlayLevel = false;
    if (SoundManager* sm = SoundManager::instance.get()) sm->SetSelectionScreenMusic(true);
    GameConstants::TakeToSs = false;
    GameConstants::takeToMm = false;
    for (auto& o : ssDetails) frontend::setShown(o, true);
}

void GameManager::SetGame()
{
    // Cleared here, so any later reload that does not ask for a mission again comes up on the main menu.
    GameConstants::PlayLevel = false;
    frontend::setShown(Environment, true);
    frontend::setShown(levelHandler, true);
    frontend::setShown(mainCam, true);
    frontend::setShown(npcManager, true);
    frontend::setShown(gpUiManager, true);
    frontend::setShown(gpManager, true);
    startRoutine("CutsceneControls", CutsceneControls());
}

mf::Routine GameManager::CutsceneControls()
{
    co_await mf::wait(5.0);
    mf::Json character = frontend::readField(frontend::componentOf(levelModel.handle()), "character");
    if (character.is_number_integer() && character.get<int>() == int(LevelModel::Character::bike)) {
        frontend::setShown(robotControls, false);
        frontend::setShown(BikeControls, true);
        frontend::setShown(frontend::readObjectField(frontend::componentOf(gpUiManager2.handle()), "Bike_LionControls"),
                           true);
    } else {
        frontend::setShown(robotControls, true);
        frontend::setShown(BikeControls, false);
    }
}

MF_REGISTER(GameManager)
{
    t.field("mainMenu", &GameManager::mainMenu);
    t.field("ssDetails", &GameManager::ssDetails);
    t.field("levelHandler", &GameManager::levelHandler);
    t.field("gpManager", &GameManager::gpManager);
    t.field("gpUiManager", &GameManager::gpUiManager);
    t.field("Environment", &GameManager::Environment);
    t.field("Live_Env", &GameManager::Live_Env);
    t.field("npcManager", &GameManager::npcManager);
    t.field("mainCam", &GameManager::mainCam);
    t.field("robotControls", &GameManager::robotControls);
    t.field("BikeControls", &GameManager::BikeControls);
    t.field("Bikecamera", &GameManager::Bikecamera);
    // Written and read as the object that carries the component (scene files name objects either way).
    t.property<mf::Ref<mf::GameObject>>(
        "gpUiManager2", [](const GameManager& g) { return objectOf(g.gpUiManager2.handle()); },
        [](GameManager& g, const mf::Ref<mf::GameObject>& o) { g.gpUiManager2 = hudControllerOn(o.get()); });
    t.property<mf::Ref<mf::GameObject>>(
        "levelModel", [](const GameManager& g) { return objectOf(g.levelModel.handle()); },
        [](GameManager& g, const mf::Ref<mf::GameObject>& o) { g.levelModel = levelRecordOn(o.get()); });
    t.method("SetMm", &GameManager::SetMm);
    t.method("SetLevelSelection", &GameManager::SetLevelSelection);
    t.method("SetGame", &GameManager::SetGame);
    t.method("CutsceneControls", &GameManager::CutsceneControls);
}
