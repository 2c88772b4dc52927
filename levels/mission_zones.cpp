/*
 * Handles the trigger zones and carried figures of a mission, plus a timed meteor trigger. The
 * pick-up, drop and final zones each react to the player's body once: the first reveals the final
 * spot and raises its event, the second raises its own, and the last disables the hero's
 * controller and reports completion after a delay. PersonSwitchingHandler answers the hero
 * extension's event by exchanging lying figures for a held one, while CarriedPerson keeps its
 * object at a slot on the current hero. The player test and the marker hiding are shared helpers.
 */
#include "levels/mission_zones.h"

#include <initializer_list>
#include <vector>

#include "gameplay/game_play_manager.h"
#include "hero/hero_controller_extension.h"
#include "hero/hero_ctrl.h"
#include "platform/core/clone.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/mesh_renderer.h"
#include "state/game_constants.h"

// Maps a collider to the object that carries its rigid body, or to the collider's own object when
// it has none. The result is never null, so callers use it without a test.
mf::GameObject* bodyObjectOf(const mf::Collider& other)
{
    if (mf::RigidBody* rb = other.attachedRigidbody()) return &rb->gameObject();
    return &other.gameObject();
}

// Either tag is enough: an untagged limb collider counts as the player when its rigid body sits on
// an object tagged "Player".
bool isPlayerBody(const mf::Collider& other)
{
    return other.gameObject().compareTag("Player") || bodyObjectOf(other)->compareTag("Player");
}

namespace {
void show(const mf::Ref<mf::GameObject>& o, bool visible)
{
    if (mf::GameObject* g = o.get()) g->setActive(visible);
}

/// Switches off the renderer of the zone's marker (its second child).
void hideMarker(mf::GameObject& zone)
{
    // The marker is found by position, index 1, so the order of the zone's children matters. A
    // zone with fewer than two children simply has nothing to hide.
    mf::GameObject* marker = zone.child(1);
    if (!marker) return;
    // A marker may be several parts (a ring and an arrow, say): all of them go.
    std::vector<mf::MeshRenderer*> parts;
    marker->getComponentsInChildren(parts, true);
    for (mf::MeshRenderer* r : parts) r->setEnabled(false);
}
} // namespace

void PickUpHandler::onTriggerEnter(mf::Collider& other)
{
    // The latch is tested first and set before any effect, so a player made of several colliders,
    // or one who walks back in, triggers the zone once.
    if (once || !isPlayerBody(other)) return;
    once = true;
    show(finalSpot, true);
    hideMarker(gameObject());
    show(mapPoint, false);
    // Raised last, so listeners find the final spot shown and this zone's marker and map point
    // already hidden.
    OnPickingPosition.raise();
}

void DropPerson::onTriggerEnter(mf::Collider& other)
{
    if (once || !isPlayerBody(other)) return;
    once = true;
    hideMarker(gameObject());
    show(mapPoint, false);
    OnDropingPosition.raise();
}

void FinalSpotHandler::onTriggerEnter(mf::Collider& other)
{
    if (once || !isPlayerBody(other)) return;
    once = true;
    mf::GameObject* who = bodyObjectOf(other);
    HeroCtrl* hero = who->getComponent<HeroCtrl>();
    // The controller may sit above the object that was hit, so the collider's parents are searched
    // when the body object has none.
    if (!hero) hero = other.gameObject().getComponentInParent<HeroCtrl>();
    if (hero)
        hero->setEnabled(false); // the hero stops reacting to input
    else
        mf::logInfo("FinalSpotHandler: ", who->path(), " reached the final spot without a hero controller");
    // Completion is started even when no hero controller was found; that case is only logged.
    startRoutine(complete());
}

mf::Routine FinalSpotHandler::complete()
{
    // The latch was set on entry, so coming back during these 2 s cannot start a second
    // completion.
    co_await mf::wait(2.0);
    LevelCompleteHandler.raise();
    hideMarker(gameObject());
}

void PersonSwitchingHandler::onEnable()
{
    // Added on enable and removed on disable with the same arguments, so a disabled handler gets
    // no calls and enabling it again does not subscribe it twice.
    HeroControllerExtension::SwitchPersons.add(this, &PersonSwitchingHandler::SwitchPersons);
}

void PersonSwitchingHandler::onDisable()
{
    HeroControllerExtension::SwitchPersons.remove(this, &PersonSwitchingHandler::SwitchPersons);
}

// Copies the slot's position and rotation every late step instead of attaching the object to the
// hero. The hero is looked up afresh each time, so the figure follows whichever object myPlayer
// refers to now; with no manager, hero or slot it stays where it is.
void CarriedPerson::lateUpdate()
{
    GamePlayManager* gpm = GamePlayManager::instance.get();
    mf::GameObject* hero = gpm ? gpm->myPlayer.get() : nullptr;
    mf::GameObject* slot = hero ? hero->findDescendant(slotName) : nullptr;
    if (!slot) return;
    transform().setPositionAndRotation(slot->transform().position(), slot->transform().rotation());
}

void PersonSwitchingHandler::SwitchPersons()
{
    currentLevel = GameConstants::currentLevel;
    // Hides every listed lying figure, then shows the held one. The list takes pointers so that
    // one or two figures can be passed without copying the references, and a figure the scene
    // lacks is skipped by show().
    auto swap = [](std::initializer_list<const mf::Ref<mf::GameObject>*> lying, const mf::Ref<mf::GameObject>& held) {
        for (auto* l : lying) show(*l, false);
        show(held, true);
    };
    // The numbers in the field names are not all level indices: index 1 uses the level2 figures, 2
    // uses level5 and 9 uses level1, while 13 to 16 match their names. Go by the case label when
    // adding a level.
    switch (currentLevel) {
    case 1:
        swap({&level2LyingPerson}, level2PersonInHand);
        break;
    case 2:
        swap({&level5LyingPerson}, level5PersonInHand);
        break;
    case 4:
        swap({&level3LyingPerson}, level3PersonInHand);
        break;
    case 6:
        swap({&level4LyingPerson}, level4PersonInHand);
        break;
    case 7:
        swap({&level6LyingPerson}, level6PersonInHand);
        break;
    case 9:
        swap({&level1LyingPerson}, level1PersonInHand);
        break;
    case 11:
        swap({&level8LyingPerson}, level8PersonInHand);
        break;
    case 12:
        swap({&level9LyingPerson}, level9PersonInHand);
        break;
    case 13:
        swap({&level13LyingPerson}, level13PersonInHand);
        break;
    case 14:
        swap({&level14LyingPerson1, &level14LyingPerson2}, level14PersonInHand);
        break;
    case 15:
        swap({&level15LyingPerson1, &level15LyingPerson2}, level15PersonInHand);
        break;
    case 16:
        swap({&level16LyingPerson1, &level16LyingPerson2}, level16PersonInHand);
        break;
    default:
        break; // levels without a carried person
    }
}

// Acts on these two held figures whatever currentLevel is, and does not bring the lying ones back.
void PersonSwitchingHandler::HidePersonInHand()
{
    show(level14PersonInHand, false);
    show(level15PersonInHand, false);
}

void spwanMeteor::onTriggerStay(mf::Collider& other)
{
    // This runs for as long as the player stays inside, so isFiringMeteor limits it to one shower
    // per 10 s. A player who remains for 25 s sets off three, at about 0, 10 and 20 s.
    if (isFiringMeteor || !isPlayerBody(other)) return;
    mf::GameObject* tmpl = meteor.get();
    mf::GameObject* at = spawnPoint.get();
    if (!tmpl || !at) {
        // When both references are absent, the message names the meteor.
        mf::logWarning("spwanMeteor: ", gameObject().path(), " has no ", tmpl ? "spawnPoint" : "meteor");
        return;
    }
    // The shower's effect emits from where its copy stands, so the copy at the spawn point is its source.
    // A template kept hidden in the level still gives a visible shower.
    if (mf::GameObject* copy = mf::instantiate(*tmpl, at->transform().position(), mf::Quat::identity()))
        copy->setActive(true);
    // Set before rearm() starts, since the next stay call would otherwise spawn another copy.
    isFiringMeteor = true;
    startRoutine(rearm());
}

// Only the latch is reset here; the spawned copy is not touched, so its lifetime is not tied to
// the 10 s wait.
mf::Routine spwanMeteor::rearm()
{
    co_await mf::wait(10.0);
    isFiringMeteor = false;
}

MF_REGISTER(PickUpHandler)
{
    t.field("finalSpot", &PickUpHandler::finalSpot);
    t.field("mapPoint", &PickUpHandler::mapPoint);
    t.field("once", &PickUpHandler::once);
}

MF_REGISTER(DropPerson)
{
    t.field("mapPoint", &DropPerson::mapPoint);
    t.field("once", &DropPerson::once);
}

MF_REGISTER(FinalSpotHandler) { t.field("once", &FinalSpotHandler::once); }

MF_REGISTER(CarriedPerson) { t.field("slotName", &CarriedPerson::slotName); }

// The alias P only shortens the member pointers; the strings are the names reflection knows, and
// they keep the numbering of the fields, not that of the levels.
MF_REGISTER(PersonSwitchingHandler)
{
    using P = PersonSwitchingHandler;
    t.field("level1LyingPerson", &P::level1LyingPerson);
    t.field("level1PersonInHand", &P::level1PersonInHand);
    t.field("level2LyingPerson", &P::level2LyingPerson);
    t.field("level2PersonInHand", &P::level2PersonInHand);
    t.field("level3LyingPerson", &P::level3LyingPerson);
    t.field("level3PersonInHand", &P::level3PersonInHand);
    t.field("level4LyingPerson", &P::level4LyingPerson);
    t.field("level4PersonInHand", &P::level4PersonInHand);
    t.field("level5LyingPerson", &P::level5LyingPerson);
    t.field("level5PersonInHand", &P::level5PersonInHand);
    t.field("level6LyingPerson", &P::level6LyingPerson);
    t.field("level6PersonInHand", &P::level6PersonInHand);
    t.field("level8LyingPerson", &P::level8LyingPerson);
    t.field("level8PersonInHand", &P::level8PersonInHand);
    t.field("level9LyingPerson", &P::level9LyingPerson);
    t.field("level9PersonInHand", &P::level9PersonInHand);
    t.field("level13LyingPerson", &P::level13LyingPerson);
    t.field("level13PersonInHand", &P::level13PersonInHand);
    t.field("level14LyingPerson1", &P::level14LyingPerson1);
    t.field("level14LyingPerson2", &P::level14LyingPerson2);
    t.field("level14PersonInHand", &P::level14PersonInHand);
    t.field("level15LyingPerson1", &P::level15LyingPerson1);
    t.field("level15LyingPerson2", &P::level15LyingPerson2);
    t.field("level15PersonInHand", &P::level15PersonInHand);
    t.field("level16LyingPerson1", &P::level16LyingPerson1);
    t.field("level16LyingPerson2", &P::level16LyingPerson2);
    t.field("level16PersonInHand", &P::level16PersonInHand);
    t.field("currentLevel", &P::currentLevel);
    t.method("SwitchPersons", &P::SwitchPersons);
    t.method("HidePersonInHand", &P::HidePersonInHand);
}

MF_REGISTER(spwanMeteor)
{
    t.field("meteor", &spwanMeteor::meteor);
    t.field("spawnPoint", &spwanMeteor::spawnPoint);
    t.field("isFiringMeteor", &spwanMeteor::isFiringMeteor);
}
