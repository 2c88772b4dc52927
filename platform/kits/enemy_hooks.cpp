#include "platform/kits/enemy_hooks.h"

#include "platform/core/game_object.h"

namespace mf {

namespace {
// Function-local statics: the game sets the hooks from its own static initialisers, whose order against ours is
// not defined.
EnemyHooks::Saved& hooks()
{
    static EnemyHooks::Saved h;
    return h;
}
} // namespace

void EnemyHooks::setPlayerCheck(std::function<bool(const GameObject&)> check)
{
    hooks().playerCheck = std::move(check);
}
void EnemyHooks::setRestartRequest(std::function<bool()> take) { hooks().restart = std::move(take); }
void EnemyHooks::setSoundPlayer(std::function<void(EnemySound)> play) { hooks().sound = std::move(play); }

bool EnemyHooks::isPlayer(const GameObject& obj)
{
    auto& h = hooks();
    return h.playerCheck ? h.playerCheck(obj) : obj.compareTag("Player");
}

bool EnemyHooks::takeRestartRequest()
{
    auto& h = hooks();
    return h.restart && h.restart();
}

void EnemyHooks::playSound(EnemySound sound)
{
    auto& h = hooks();
    if (h.sound) h.sound(sound);
}

EnemyHooks::Saved EnemyHooks::save() { return hooks(); }

void EnemyHooks::restore(Saved saved) { hooks() = std::move(saved); }

} // namespace mf
