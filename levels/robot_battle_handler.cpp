#include "levels/robot_battle_handler.h"

#include <algorithm>

#include "levels/script_steps.h"
#include "platform/core/clone.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/reflect.h"

using missionsteps::show;
using missionsteps::showAll;

void RobotBattleHandler::start() { startRoutine("Battle", battle()); }

mf::Routine RobotBattleHandler::battle()
{
    show(liveEnvironment, false);
    show(traffic, false);
    co_await mf::wait(group2ActiveTime);
    showAll(group2Objects, true);
    co_await mf::wait(cutSceneLength);
    ManageEnemies();
    show(cutScene, false);
    ShowLevelObjective.raise();
    show(liveEnvironment, true);
    show(traffic, true);
}

void RobotBattleHandler::ManageEnemies()
{
    chooseSpawnPoints();
    createEnemies();
}

void RobotBattleHandler::chooseSpawnPoints()
{
    const int points = int(spawnPositions.size());
    if (points == 0) {
        mf::logWarning("RobotBattleHandler: ", gameObject().path(), " has no spawn points; no robots come");
        numberOfEnemiesToSpawn = 0;
        SetEnemiesToKill.raise(0);
        return;
    }
    // A count of 0 would leave a level that kills cannot win; the minimum is 1.
    const int minimum = std::max(1, minimumEnemiesToSpawn);
    positionMatched = true;
    numberOfEnemiesToSpawn = mf::Random::range(minimum, std::max(minimum + 1, maximumEnemiesToSpawn));
    const size_t n = size_t(numberOfEnemiesToSpawn);
    // The lists hold a slot for every robot of this round.
    if (newPositions.size() < n) newPositions.resize(n, 0);
    if (lastSpawnPosition.size() < n) lastSpawnPosition.resize(n, 0);

    const int recorded = std::clamp(lastEnemiesCount, 0, int(lastSpawnPosition.size()));
    auto isRecorded = [&](int p) {
        for (int j = 0; j < recorded; ++j)
            if (lastSpawnPosition[size_t(j)] == p) return true;
        return false;
    };
    int firstFree = -1;
    for (int p = 0; p < points && firstFree < 0; ++p)
        if (!isRecorded(p)) firstFree = p;

    for (size_t i = 0; i < n; ++i) {
        newPositions[i] = mf::Random::range(0, points);
        if (!positionMatched) continue; // once a point was accepted the later robots take theirs as drawn
        // The first robot avoids the points of the last round. When they cover every point there is nothing to
        // avoid, and after many unlucky draws the first free point is taken, so the choice always ends.
        if (firstFree >= 0) {
            for (int tries = 0; isRecorded(newPositions[i]); ++tries)
                newPositions[i] = tries < 64 ? mf::Random::range(0, points) : firstFree;
        }
        positionMatched = false;
    }
    std::copy_n(newPositions.begin(), n, lastSpawnPosition.begin());
    lastEnemiesCount = numberOfEnemiesToSpawn;
    SetEnemiesToKill.raise(numberOfEnemiesToSpawn);
}

void RobotBattleHandler::createEnemies()
{
    mf::GameObject* tmpl = enemyPrefab.get();
    if (!tmpl) {
        if (numberOfEnemiesToSpawn > 0)
            mf::logWarning("RobotBattleHandler: ", gameObject().path(), " has no enemyPrefab");
        return;
    }
    for (int k = 0; k < numberOfEnemiesToSpawn && size_t(k) < newPositions.size(); ++k) {
        const int p = newPositions[size_t(k)];
        mf::GameObject* at = (p >= 0 && size_t(p) < spawnPositions.size()) ? spawnPositions[size_t(p)].get() : nullptr;
        if (!at) {
            mf::logWarning("RobotBattleHandler: spawn point ", p, " is not set");
            continue;
        }
        // The template waits hidden in the level; its copies fight.
        if (mf::GameObject* copy = mf::instantiate(*tmpl, at->transform().position(), at->transform().rotation()))
            copy->setActive(true);
    }
}

MF_REGISTER(RobotBattleHandler)
{
    using R = RobotBattleHandler;
    t.field("enemyPrefab", &R::enemyPrefab);
    t.field("spawnPositions", &R::spawnPositions);
    t.field("minimumEnemiesToSpawn", &R::minimumEnemiesToSpawn);
    t.field("maximumEnemiesToSpawn", &R::maximumEnemiesToSpawn);
    t.field("lastSpawnPosition", &R::lastSpawnPosition);
    t.field("numberOfEnemiesToSpawn", &R::numberOfEnemiesToSpawn);
    t.field("newPositions", &R::newPositions);
    t.field("positionMatched", &R::positionMatched);
    t.field("lastEnemiesCount", &R::lastEnemiesCount);
    t.field("cutScene", &R::cutScene);
    t.field("group2ActiveTime", &R::group2ActiveTime);
    t.field("cutSceneLength", &R::cutSceneLength);
    t.field("group2Objects", &R::group2Objects);
    t.field("liveEnvironment", &R::liveEnvironment);
    t.field("traffic", &R::traffic);
    t.method("ManageEnemies", &R::ManageEnemies);
}
