/*
 * Puts weapons on character 1 of the mission fixture and starts the mission, so a test can press
 * buttons as soon as the constructor returns. The constructor first lets MissionWorld build its
 * sleeping scene, then adds the guns, launcher and dust, and hands them to the robot's
 * CharacterManager. Only after that does it run the caller's hook, start level 1 and dismiss the
 * objective dialog. The query methods read the gun scripts and clip players directly.
 */
#pragma once
// A mission (tests/gameplay/mission_world.h) whose robot-lion carries the weapons the action handlers drive: two
// minigun scripts, the barrels' clip players with "gun_open" and "gun_close", a launcher, the camera and the dust.

#include <functional>
#include <memory>

#include "hero/launcher_mechanics_handler.h"
#include "hero/mini_gun_fire_script_handler.h"
#include "mission_world.h"
#include "platform/anim/animation_clip.h"
#include "platform/anim/clip_player.h"

namespace actiontest {

// Makes a clip one second long. The function returns a value, so it can't use a fatal ASSERT; a
// parse failure is recorded with its text and the null pointer is still returned.
inline std::shared_ptr<mf::AnimationClip> clip(const char* name)
{
    std::string err;
    auto c = mf::AnimationClip::fromJson(mf::Json{{"name", name}, {"length", 1.0}}, name, "test", err);
    EXPECT_TRUE(c) << err;
    return c;
}

struct ActionsWorld : missiontest::MissionWorld {
    MiniGun_FireScript_Handler* guns[2] = {};
    mf::ClipPlayer* barrels[2] = {};
    LauncherMechanics_Handler* launcher = nullptr;
    mf::GameObject* dust = nullptr;

    /// `beforeStart` adds to the scene (level content, ground) before the mission starts.
    explicit ActionsWorld(const std::function<void(ActionsWorld&)>& beforeStart = {}) : MissionWorld(levels())
    {
        // Index 1 must agree with the character set in levels(), or the weapons would hang on a
        // form that the mission doesn't play.
        mf::GameObject* robot = characters[1];
        auto* cm = robot->getComponent<CharacterManager>();
        world.build([&](mf::Scene& s) {
            std::vector<mf::GameObject*> made;
            for (int i = 0; i < 2; ++i) {
                mf::GameObject* g = s.createObject(i == 0 ? "MiniGun.L" : "MiniGun.R", robot);
                guns[i] = g->addComponent<MiniGun_FireScript_Handler>();
                guns[i]->gunOne = i == 0;
                mf::GameObject* b = s.createObject("Barrel", g);
                barrels[i] = b->addComponent<mf::ClipPlayer>();
                // With automatic play off, a playing barrel proves that the code under test asked
                // for it.
                barrels[i]->playAutomatically = false;
                barrels[i]->clips = {clip("gun_open"), clip("gun_close")};
                // Only the top of each new subtree is returned; the barrel is left out because it
                // is a child of its gun.
                made.push_back(g);
            }
            mf::GameObject* l = s.createObject("RocketLauncher", robot);
            launcher = l->addComponent<LauncherMechanics_Handler>();
            dust = s.createObject("LandingDust", robot);
            dust->setActive(false);
            made.push_back(l);
            made.push_back(dust);
            return made;
        });
        // The fields are filled before start(1), because the gameplay manager is expected to hold
        // guns[0] once the mission runs.
        cm->MiniGunfireHandler = guns[0];
        cm->MiniGunfireHandler1 = guns[1];
        cm->Gun = barrels[0];
        cm->Gun1 = barrels[1];
        cm->RocketLauncherHandler = launcher;
        cm->DustParticals = dust;
        // An empty std::function tests false, so the default argument skips the hook.
        if (beforeStart) beforeStart(*this);
        start(1);
        runFor(3.2);
        dismissObjective();
    }
    // Static because it runs to supply the base class's argument, before this object's own members
    // exist. Record 0 is a filler that makes the index equal the level number.
    static std::vector<missiontest::Record> levels()
    {
        std::vector<missiontest::Record> l(2);
        l[1] = {.shooting = true, .criminals = 2, .character = 1};
        return l;
    }

    // Not the opposite of triggerUp: with one gun firing and the other idle, both return false, so
    // a test notices guns that disagree.
    bool triggerDown() const { return guns[0]->gunStartFiring && guns[1]->gunStartFiring; }
    bool triggerUp() const { return !guns[0]->gunStartFiring && !guns[1]->gunStartFiring; }
    // Both barrels must be playing the named clip at exactly this speed. The speed is compared
    // without tolerance, which suits whole values such as 5.
    bool barrelsPlay(const char* name, float speed) const
    {
        for (auto* b : barrels)
            if (!b->isPlaying(name) || b->speed() != speed) return false;
        return true;
    }
};

} // namespace actiontest
