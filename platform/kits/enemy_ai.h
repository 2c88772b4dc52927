#pragma once
// An enemy's brain: patrols, hears the player within listenRange, chases within attackRange, fires within
// shootRange; moves on the city's navigation mesh. The component's enabled flag is the AI's switch.
//
// Every fixed step it measures the distance to what it pursues (its `target`, else its `playerObj`, else the
// registry's player; a character root stands for the hero object tagged "Player" below it) and acts:
//
//   beyond listenRange            patrols: walks its patrol points, or wanders around its spawn spot
//   within listenRange            notices: stops and turns to face the player
//   within attackRange            chases at a run along the navigation mesh
//   within shootRange             stands and fires (EnemyAttack); when its last shot was blocked it moves in again
//   within meleeRange             strikes at close range
//
// A hit from the player alerts it: it engages from any distance for `forgetTime` seconds. With all ranges 0 and
// the AI disabled (a form change freezes the level's enemies) it does nothing; enabling it again starts it anew
// against the registry's player, and a cleared `spawned` flag makes its current spot its new home.

#include <cstdint>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace mf {
class Animator;
class ClipPlayer;
class GameObject;
class RigidBody;
} // namespace mf
class EnemyAttack;
class CharacterDamage;
class EnemyRegistry;

class EnemyAI : public mf::Behaviour {
public:
    /// What the AI is doing (readable by scripts as `state`).
    enum class State : int32_t { Patrol = 0, Notice = 1, Chase = 2, Shoot = 3, Melee = 4, Dead = 5 };

    float shootRange = 25;
    float attackRange = 40;
    float listenRange = 50;
    /// The point it pursues.
    mf::Ref<mf::GameObject> target;
    /// The object it regards as the player.
    mf::Ref<mf::GameObject> playerObj;
    /// Set once its home (the spot it patrols around) is taken; cleared to make it take a new one.
    bool spawned = false;

    // Tuning.
    float walkSpeed = 1.5f;
    float runSpeed = 4.5f;
    /// Degrees per second.
    float turnSpeed = 360;
    float meleeRange = 1.8f;
    /// Patrol points walked in turn; without any it wanders within patrolRadius of home (0: stands guard).
    std::vector<mf::Ref<mf::GameObject>> patrolPoints;
    float patrolRadius = 10;
    /// Seconds it waits at each patrol stop.
    float patrolWait = 3;
    /// Seconds between path updates while chasing.
    float repathInterval = 0.5f;
    /// Seconds a hit keeps it engaged regardless of distance.
    float forgetTime = 6;
    /// Height above the pursued object's origin that it aims at.
    float aimHeight = 1.2f;

    State state() const { return state_; }
    /// The object it perceives and aims at now (see above), or null.
    mf::GameObject* pursued();
    /// A hit from the player: engage from any distance for forgetTime seconds.
    void alert();
    /// Died: it stops and never thinks again, even when enabled again.
    void kill();
    bool dead() const { return dead_; }
    /// The spot it patrols around.
    mf::Vec3 home() const { return home_; }
    /// Corners of the path it follows now (the last is where it is going).
    const std::vector<mf::Vec3>& pathCorners() const { return corners_; }

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void fixedUpdate() override;

private:
    friend class EnemyRegistry;
    void think(float dt);
    void patrol(float dt, double now);
    bool moveTo(mf::Vec3 destination, float speed, float dt, double now, bool chasing);
    void stopMoving();
    void face(mf::Vec3 point, float dt);
    bool facing(mf::Vec3 point, float degrees) const;
    void applyVelocity(mf::Vec3 horizontal, float dt);
    void setAnimSpeed(float speed);
    mf::Vec3 aimPointOf(mf::GameObject& obj) const;

    State state_ = State::Patrol;
    bool dead_ = false;
    bool awoke_ = false;
    bool registered_ = false;
    mf::Vec3 home_{};
    mf::Ref<mf::RigidBody> body_;
    mf::Ref<mf::Animator> animator_;
    /// Without a graph that takes "Speed", a clip player's "run" clip plays while it moves.
    mf::Ref<mf::ClipPlayer> clips_;
    bool runClip_ = false;
    mf::Ref<EnemyAttack> attack_;
    bool animSpeed_ = false, animAim_ = false, animShoot_ = false, animMelee_ = false;

    // Following a path.
    std::vector<mf::Vec3> corners_;
    size_t corner_ = 0;
    mf::Vec3 goal_{};
    bool hasGoal_ = false;
    double nextPlan_ = 0;
    mf::Vec3 progressAt_{};
    double progressTime_ = 0;

    // Patrol.
    size_t patrolIndex_ = 0;
    double waitUntil_ = 0;
    bool patrolling_ = false;

    // Perception.
    mf::Ref<mf::GameObject> resolvedFrom_, resolved_;
    double alertedUntil_ = -1;
};
