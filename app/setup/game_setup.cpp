#include "app/setup/game_setup.h"

#include <filesystem>

#include "platform/anim/animation_system.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_system.h"
#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/kits/path_mover.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/effects.h"
#include "platform/services/services.h"
#include "platform/ui/ui_system.h"

namespace mf {

namespace {
// Root motion of an animator whose object has a body moves the body: a kinematic one is moved to the new pose, a
// dynamic one gets the horizontal speed of the motion and keeps its own fall.
bool moveBodyByRootMotion(GameObject& obj, Vec3 delta, const Quat& turn)
{
    auto* rb = obj.getComponent<RigidBody>();
    if (!rb || !rb->isActiveAndEnabled()) return false;
    if (rb->isKinematic()) {
        rb->movePosition(rb->position() + delta);
        rb->moveRotation(rb->rotation() * turn);
    } else {
        float dt = Time::deltaTime();
        Vec3 v = rb->velocity();
        if (dt > 0) rb->setVelocity({delta.x / dt, v.y, delta.z / dt});
        rb->moveRotation(rb->rotation() * turn);
    }
    return true;
}
} // namespace

void addGameSystems(Engine& engine, SceneLibrary& library, const GameSetup& setup)
{
    Animator::setRootMotionMover(moveBodyByRootMotion);
    engine.addSystem<InputSystem>();
    engine.addSystem<ServicesSystem>();
    engine.addSystem<UiSystem>();
    engine.addSystem<AudioSystem>(setup.headless ? AudioBackend::Headless : AudioBackend::Device);
    // Animation that drives physics runs in the fixed step before the physics step.
    engine.addSystem<AnimationSystem>();
    engine.addSystem<PathMoverSystem>();
    engine.addSystem<PhysicsWorld>();
    // On desktop the renderer runs the particles and trails; headless they still need their state.
    if (setup.headless) engine.addSystem<EffectsSystem>();
    engine.setSceneSource(&library);
}

bool validateAllScenes(SceneLibrary& library, std::string& err)
{
    namespace fs = std::filesystem;
    fs::path folder = fs::path(assetRoot()) / "scenes";
    std::error_code ec;
    bool ok = true;
    for (auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.path().extension() != ".json") continue;
        std::vector<std::string> errors;
        if (!library.get(entry.path().stem().string(), errors)) {
            for (auto& e : errors) logError(e);
            if (ok) err = errors.empty() ? entry.path().string() + ": cannot be loaded" : errors.front();
            ok = false;
        }
    }
    if (ec) {
        err = "cannot read the scene folder " + folder.string() + ": " + ec.message();
        return false;
    }
    return ok;
}

} // namespace mf
