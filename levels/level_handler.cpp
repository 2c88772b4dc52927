/*
 * Starts the level chosen in GameConstants::currentLevel whenever the object is enabled. onEnable
 * finds the record, copies its flags, text and start position, and launches three independent
 * strands: announce raises the type, pick-up and target events, a delayed call sends the objective
 * text, and startContent leads through showContent to spawn. For levels from 10 on the content
 * strand runs ahead of the announcements, so listeners must not count on one order for all levels.
 */
#include "levels/level_handler.h"

#include "levels/level_model.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "state/game_constants.h"

LevelModel* LevelHandler::recordOf(int index) const
{
    // A negative index cast to size_t would become a huge child number, so it is refused first.
    if (index < 0) return nullptr;
    mf::GameObject* child = gameObject().child(size_t(index));
    return child ? child->getComponent<LevelModel>() : nullptr;
}

void LevelHandler::onEnable()
{
    currentLevel = GameConstants::currentLevel;
    levelModel = recordOf(currentLevel);
    if (!levelModel) {
        // An index without a record (an unknown level, or "next" past the last record): back to the main menu
        // rather than a mission with nothing in it.
        mf::logError("level ", currentLevel, " has no record under ", gameObject().path(), "; showing the main menu");
        GameConstants::PlayLevel = false;
        GameConstants::takeToMm = true;
        GameConstants::Env_live = false;
        if (mf::Engine* e = mf::Engine::current()) e->loadScene("GamePlay");
        return;
    }
    startPosition = levelModel->startPosition;
    isShootingLevel = levelModel->isShootingLevel;
    isRescueLevel = levelModel->isRescueLevel;
    isDualLevel = levelModel->isDualLevel;
    objectiveText = levelModel->objectiveText;

    startRoutine(announce());
    invoke("SetObjectiveText", 3.0);
    startRoutine(startContent());
}

mf::Routine LevelHandler::announce()
{
    co_await mf::wait(2.0);
    // Each set flag is announced, in this order.
    if (isShootingLevel) SetLevelType.raise(1);
    if (isRescueLevel) SetLevelType.raise(2);
    if (isDualLevel) SetLevelType.raise(3);
    if (currentLevel > GameConstants::TotalLevels) co_return; // beyond the campaign: no pick-up point, no target
    // Rescue wins over the other flags: a level marked both rescue and shooting gets a pick-up
    // point but no kill target, while a dual level without the rescue flag gets both.
    if (isRescueLevel) {
        pickUpPosition = levelModel ? levelModel->pickingPosition : nullptr;
        SetPickUpPosition.raise(pickUpPosition.get());
    } else if (isShootingLevel || isDualLevel) {
        criminalsToKill = levelModel ? levelModel->criminalCount : 0;
        if (isDualLevel) {
            pickUpPosition = levelModel ? levelModel->pickingPosition : nullptr;
            SetPickUpPosition.raise(pickUpPosition.get());
        }
        SetEnemiesToKill.raise(criminalsToKill);
    }
}

mf::Routine LevelHandler::startContent()
{
    // Level 9 waits 3 s, level 10 only 0.001 s.
    co_await mf::wait(currentLevel < 10 ? 3.0 : 0.001);
    startRoutine(showContent());
}

mf::Routine LevelHandler::showContent()
{
    mf::logInfo("SetGame");
    co_await mf::nextFrame();
    if (isShootingLevel || isDualLevel) ShowWeaponary.raise();
    // The record is looked up again after the waits, and activated only if it is still there.
    levelModel = recordOf(currentLevel);
    if (levelModel) levelModel->gameObject().setActive(true); // the level's enemies and scripts start now
    startRoutine("spawn", spawn());
}

mf::Routine LevelHandler::spawn()
{
    // One more frame passes after the activation, so the content is already switched on when the
    // start position is raised.
    co_await mf::nextFrame();
    SetStartPosition.raise(startPosition.get());
}

void LevelHandler::SetObjectiveText() { SetLevelObjectiveText.raise(objectiveText); }

MF_REGISTER(LevelHandler)
{
    t.field("levelModel", &LevelHandler::levelModel);
    t.field("currentLevel", &LevelHandler::currentLevel);
    t.field("isShootingLevel", &LevelHandler::isShootingLevel);
    t.field("isRescueLevel", &LevelHandler::isRescueLevel);
    t.field("isDualLevel", &LevelHandler::isDualLevel);
    t.field("objectiveText", &LevelHandler::objectiveText);
    t.field("startPosition", &LevelHandler::startPosition);
    t.field("pickUpPosition", &LevelHandler::pickUpPosition);
    t.field("criminalsToKill", &LevelHandler::criminalsToKill);
    // onEnable passes this same string to invoke(), so the two must change together.
    t.method("SetObjectiveText", &LevelHandler::SetObjectiveText);
}
