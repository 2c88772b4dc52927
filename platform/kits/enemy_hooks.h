#pragma once
// What the enemy package asks of the game it runs in. The package knows nothing of the game's classes, so the
// game answers through these hooks, set once at start-up (gameplay/game_play_manager_actions.cpp does it):
//
//   isPlayer(object)    whether a shot that hit `object` hit the player (the game: tagged "Player" and carrying
//                       the hero's extension). Unset: any object tagged "Player".
//   takeRestartRequest  whether the game asks for every enemy's AI to start again (a form change ended); the
//                       game clears its request when it answers true. Unset: never.
//   playSound(sound)    an enemy fired, died or blew up. Unset: silence.

#include <cstdint>
#include <functional>

namespace mf {

class GameObject;

enum class EnemySound : int32_t { Fire = 0, Die = 1, Blast = 2 };

class EnemyHooks {
public:
    static void setPlayerCheck(std::function<bool(const GameObject&)> check);
    static void setRestartRequest(std::function<bool()> take);
    static void setSoundPlayer(std::function<void(EnemySound)> play);

    static bool isPlayer(const GameObject& obj);
    static bool takeRestartRequest();
    static void playSound(EnemySound sound);

    /// The three hooks as they are now, to put back later (tests).
    struct Saved {
        std::function<bool(const GameObject&)> playerCheck;
        std::function<bool()> restart;
        std::function<void(EnemySound)> sound;
    };
    static Saved save();
    static void restore(Saved saved);
};

} // namespace mf
