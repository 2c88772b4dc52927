#pragma once
// The city's traffic. Each traffic car drives its loop with a PathMover and carries a trigger volume ahead of it:
// while the player or an enemy stands in that volume the car waits with its wheels still, and it drives on when
// they leave. One TrafficHandler per scene knows every traffic car and walking civilian and thins them out for the
// levels whose opening scenes they would drive or walk through.

#include <vector>

#include "platform/core/behaviour.h"

namespace mf {
class ClipPlayer;
class Collider;
class GameObject;
class PathMover;
} // namespace mf

/// Stops its car for bodies tagged "Player" or "Enemy" in the car's trigger volume. Sits on the car's root, which
/// hears the contacts of the volume (a collider of the car's body).
class TrafficController : public mf::Behaviour {
public:
    /// The car's path mover.
    mf::Ref<mf::PathMover> car;
    /// The wheels' spin clips.
    std::vector<mf::Ref<mf::ClipPlayer>> wheelAnims;

protected:
    void onTriggerEnter(mf::Collider& other) override;
    void onTriggerStay(mf::Collider& other) override;
    void onTriggerExit(mf::Collider& other) override;

private:
    void halt();
};

/// Which traffic a level hides: the cars by their index in `TrafficHandler.trafficCars` (and every car from
/// `carsFrom` on, when it is 0 or more), and all civilians when `civilians` is set.
struct TrafficThinning {
    using IsRecord = void;
    int level = 0;
    std::vector<int> cars;
    int carsFrom = -1;
    bool civilians = false;
};

/// The scene's traffic cars and civilians. When a mission's level is up (the catalogue announces the start
/// position), it hides the civilians its level lists at once and, `thinningDelay` seconds later, the cars.
class TrafficHandler : public mf::Behaviour {
public:
    std::vector<mf::Ref<mf::GameObject>> trafficCars;
    std::vector<mf::Ref<mf::GameObject>> civilians;
    /// Per level. The default is the city's first traffic plan: levels 0 and 9 keep only cars 0 and 1, level 2
    /// loses cars 0 and 1, level 4 car 3, level 6 cars 2 to 4, level 16 car 2, and level 10 every civilian.
    std::vector<TrafficThinning> thinning;
    /// Seconds between the civilians and the cars.
    float thinningDelay = 5;

    TrafficHandler();

    /// Thins the traffic for `GameConstants.currentLevel`; once per scene load (the level start calls it).
    void ThinTraffic();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void OnLevelStarted(mf::GameObject* startPosition);
    mf::Routine thin(int level);
    bool thinned_ = false;
};
