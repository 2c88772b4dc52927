/*
 * Builds a small world in which the weapon components can run without the real game scene. The
 * constructor adds audio and effects to the enemy test world and creates the sound manager;
 * robot() then adds the hero with gun and launcher and wires their references by hand. Tests
 * usually lay out the block, call robot(), let some time pass, press a button and run frames,
 * reading results through the public pointers and the small query functions. The gun and launcher
 * pointers stay null until robot() has run.
 */
#pragma once
// The robot's weapons on a stand-in hero in the generated block: a minigun with its aim line, tracer, flash and
// shell spawn, a missile launcher, a sound manager with the weapon sounds, and the templates of
// tests/hero/fixtures/prefabs (sparks, shell, missile, explosion).

#include <memory>
#include <string>
#include <vector>

#include "hero/homing_missile_launcher.h"
#include "hero/launcher_mechanics_handler.h"
#include "hero/mini_gun_fire_script_handler.h"
#include "hero/rocket_damage_area_handler.h"
#include "hero/shell_remover_handler.h"
#include "hud/sound_manager.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/kits/enemy_world.h"
#include "platform/render/effects.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/prefab.h"

namespace weapontest {

inline std::string fixtureDir() { return std::string(MF_SOURCE_DIR) + "/tests/hero/fixtures"; }

// Loads a template by a name relative to the current asset root, so a WeaponsWorld, which sets
// that root, has to be alive. A failed load is recorded with EXPECT, because ASSERT can't be used
// in a function that returns a value, and the caller then receives null.
inline std::shared_ptr<mf::Prefab> prefab(const std::string& name)
{
    std::string err;
    auto p = mf::Prefab::loadAsset(name, err);
    EXPECT_TRUE(p) << err;
    return p;
}

struct WeaponsWorld : enemytest::EnemyWorld {
    // Set up after the EnemyWorld base and before the constructor body, so the root is in place by
    // the time robot() loads its templates.
    mftest::AssetRootScope assets{fixtureDir()};
    SoundManager* sounds = nullptr;
    mf::GameObject* heroObj = nullptr;
    mf::GameObject* gunObj = nullptr;
    MiniGun_FireScript_Handler* gun = nullptr;
    mf::GameObject *aimEnd = nullptr, *aimStart = nullptr, *turret = nullptr, *rotator = nullptr, *flash = nullptr,
                   *tracer = nullptr, *shellSpawn = nullptr;
    mf::GameObject* launcherObj = nullptr;
    LauncherMechanics_Handler* launcher = nullptr;
    mf::GameObject* spawnPoint = nullptr;

    // The systems go in before the build step, so audio is already there when the sound sources
    // are created.
    explicit WeaponsWorld(double frameTime = 0.02) : EnemyWorld(frameTime)
    {
        // The headless backend needs no sound device, while isPlaying() can still be asked.
        world.engine().addSystem<mf::AudioSystem>(mf::AudioBackend::Headless);
        world.engine().addSystem<mf::EffectsSystem>();
        world.build([&](mf::Scene& s) {
            mf::GameObject* so = s.createObject("SoundManager");
            sounds = so->addComponent<SoundManager>();
            sounds->miniGunFireSound = source(s, so, "minigun");
            sounds->rocketFireSound = source(s, so, "rocket");
            sounds->blastSound = source(s, so, "blast");
            return std::vector<mf::GameObject*>{so};
        });
    }

    mf::Ref<mf::AudioSource> source(mf::Scene& s, mf::GameObject* parent, const char* name)
    {
        mf::GameObject* o = s.createObject(name, parent);
        auto* src = o->addComponent<mf::AudioSource>();
        // 8000 * 5 samples on one channel at 8000 a second make a clip of 5 s. As it also loops, a
        // sound that was started doesn't run out by itself before a test looks at it.
        src->setClip(mf::AudioClip::fromSamples(name, std::vector<int16_t>(8000 * 5, 500), 1, 8000));
        src->setLoop(true);
        return src;
    }

    /// The stand-in hero at `at`, facing +Z, with a minigun on its right shoulder and the launcher on its back.
    void robot(mf::Vec3 at = {-40, 0, -50})
    {
        // The hero has to exist first, because the gun and the launcher are created as its
        // children.
        heroObj = hero(at);
        world.build([&](mf::Scene& s) {
            gunObj = s.createObject("MiniGun", heroObj);
            gunObj->transform().setLocalPosition({0.6f, 1.5f, 0});
            aimEnd = s.createObject("AimEnd", gunObj); // first child: the far end of the aim line
            // With the start at z 0.8, the aim line is 59.2 m long.
            aimEnd->transform().setLocalPosition({0, 0, 60});
            aimStart = s.createObject("AimStart", gunObj);
            aimStart->transform().setLocalPosition({0, 0, 0.8f});
            turret = s.createObject("Turret", gunObj);
            rotator = s.createObject("FrontRotator", turret);
            flash = s.createObject("MuzzleFlash", rotator);
            // Flash and tracer start switched off, so finding either of them on later means that
            // the gun did it.
            flash->setActive(false);
            tracer = s.createObject("Tracer", rotator);
            auto* ps = tracer->addComponent<mf::ParticleSystem>();
            ps->emissionEnabled = false;
            shellSpawn = s.createObject("ShellSpawn", turret);
            gun = gunObj->addComponent<MiniGun_FireScript_Handler>();
            // The references are filled in within the same callback that adds the component,
            // before the world can run another frame.
            gun->startPosition = aimStart;
            gun->miniGun_FrontSideRotator = rotator;
            gun->bulletTracer = tracer;
            gun->ParentTransform = gunObj;
            // Just the first gun's spawn field is filled; this world has one gun and leaves the
            // field for a second one alone.
            gun->emptyShellSpawn_location = shellSpawn;
            gun->emptyshells = prefab("prefabs/shell.json");
            gun->fireParticle = prefab("prefabs/spark.json");

            launcherObj = s.createObject("RocketLauncher", heroObj);
            launcherObj->setTag("Launcher");
            launcherObj->transform().setLocalPosition({0, 1.8f, 0.2f});
            spawnPoint = s.createObject("RocketSpawnPoint", launcherObj);
            // The offsets add up along the hierarchy. For the default hero at (-40, 0, -50) the
            // missile starts at x -40, y 1.8 + 0.3 = 2.1 and z -50 + 0.2 + 0.6 = -49.2, the
            // figures the flight times in the tests rest on.
            spawnPoint->transform().setLocalPosition({0, 0.3f, 0.6f});
            launcher = launcherObj->addComponent<LauncherMechanics_Handler>();
            launcher->rocketSpawn_Point = spawnPoint;
            launcher->rocket = prefab("prefabs/missile.json");
            return std::vector<mf::GameObject*>{gunObj, launcherObj};
        });
    }

    /// Objects of the scene with that name, not being destroyed and active.
    int countNamed(const std::string& name) const
    {
        int n = 0;
        // The cast is there because scene() can't be called on a const world; nothing is changed
        // through it.
        for (auto& o : const_cast<WeaponsWorld*>(this)->scene().objects())
            n += o->name() == name && o->activeInHierarchy();
        return n;
    }
    // Gives null while no missile exists, so look after a frame has passed since the press. With
    // several in flight it returns one of them and doesn't say which.
    HomingMissile_Launcher* missile() const
    {
        return const_cast<WeaponsWorld*>(this)->scene().findObjectOfType<HomingMissile_Launcher>();
    }
    bool playing(const mf::Ref<mf::AudioSource>& s) const { return s && s->isPlaying(); }
};

} // namespace weapontest
