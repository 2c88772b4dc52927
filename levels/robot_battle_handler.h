#pragma once
// The robot battle. While the cut-scene plays (the city's live props and the traffic out of the way), a second
// group of the scene's objects appears; at its end the robots are created at randomly chosen spawn points, the kill
// target is set to their number, and the objective comes back.

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/event.h"

namespace mf {
class GameObject;
}

class RobotBattleHandler : public mf::Behaviour {
public:
    /// The opening is over: the gameplay manager reopens the objective dialog.
    static inline mf::Event<> ShowLevelObjective;
    /// The number of robots created: the gameplay manager makes it the kill target.
    static inline mf::Event<int> SetEnemiesToKill;

    /// The enemy template (kept hidden in the level; its copies are shown).
    mf::Ref<mf::GameObject> enemyPrefab;
    std::vector<mf::Ref<mf::GameObject>> spawnPositions;
    /// At least 1 (a lower value counts as 1).
    int minimumEnemiesToSpawn = 1;
    /// Exclusive upper bound of the count.
    int maximumEnemiesToSpawn = 2;
    /// The spawn points of the last round (the first `lastEnemiesCount` entries count).
    std::vector<int> lastSpawnPosition;
    int numberOfEnemiesToSpawn = 0;
    std::vector<int> newPositions;
    bool positionMatched = false;
    int lastEnemiesCount = 1;
    mf::Ref<mf::GameObject> cutScene;
    float group2ActiveTime = 0;
    float cutSceneLength = 0;
    std::vector<mf::Ref<mf::GameObject>> group2Objects;
    mf::Ref<mf::GameObject> liveEnvironment;
    mf::Ref<mf::GameObject> traffic;

    /// Chooses the spawn points and creates the robots (steps of the battle's end, also callable on their own).
    void ManageEnemies();

protected:
    void start() override;

private:
    mf::Routine battle();
    void chooseSpawnPoints();
    void createEnemies();
};
