#pragma once
// The police-station raid. The real criminals are out as soon as the level is; the scene (the raid's own clip)
// calls PoliceStationHandling when the raid has played out, which ends the cut-scene, and on the dual levels an
// officer is shot and the real officers replace the dummies. ShowPickingPosition shows the officer to rescue.

#include "platform/core/behaviour.h"
#include "platform/core/event.h"

namespace mf {
class ClipPlayer;
class GameObject;
} // namespace mf

class HiestHandler : public mf::Behaviour {
public:
    /// The opening is over: the gameplay manager reopens the objective dialog.
    static inline mf::Event<> ShowLevelObjective;

    mf::Ref<mf::GameObject> cutSceneCam;
    mf::Ref<mf::GameObject> dummyCriminals;
    mf::Ref<mf::GameObject> realCriminals;
    bool isDualLevel = false;
    mf::Ref<mf::GameObject> dummyOfficers;
    mf::Ref<mf::GameObject> realOfficers;
    mf::Ref<mf::GameObject> pickingPosition;
    /// Plays "GotShot" when the raid ends on a dual level (not on levels 12 and 13).
    mf::Ref<mf::ClipPlayer> OfficerToDie;

    /// The raid is over: called by the scene.
    void PoliceStationHandling();
    /// Shows the pick-up point: called by the scene.
    void ShowPickingPosition();

protected:
    void onEnable() override;

private:
    mf::Routine raidOver();
};
