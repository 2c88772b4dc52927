#pragma once
// Places the scene camera around the hero every frame after animation: third person, orbit while the hero idles,
// first person; keeps the line of sight clear.

#include "hero/hero_types.h"
#include "platform/core/behaviour.h"
#include "platform/core/layer_mask.h"
#include "platform/core/math.h"

class HeroCtrl;

/// This frame's camera input.
struct CamInput {
    using IsRecord = void;
    /// Touch-pad drag axes.
    float mX = 0, mY = 0;
    /// Zoom input (nothing feeds it).
    float mSW = 0;
    /// Mode keys 1, 3 and 2 went down.
    bool doFPS = false, do3rdP = false, doOrbit = false;
    /// Left Shift held.
    bool doLShift = false;
};

class HeroCamera : public mf::Behaviour {
public:
    // Settings.
    mf::LayerMask collisionLayers = mf::LayerMask::all();
    /// Height of the look-at point above the hero's origin, metres.
    float heroHeight = 2;
    float heroDistance = 5;
    float minDistance = 2, maxDistance = 10;
    int zoomRate = 200;
    float zoomDampening = 5;
    float xSpeed = 200, ySpeed = 200;
    bool invertMouseY = false;
    float rotationDampening = 3;
    /// Distance kept in front of an obstacle.
    float offsetFromWall = 0.1f;
    float fpsCamDist = -0.15f;
    /// Switch to orbit while the hero idles and back when it moves.
    bool useIdleOrbit = true;
    CameraState camState = CameraState::ThirdPerson;
    /// The camera that is placed (the scene's; else the object tagged "MainCamera").
    mf::Ref<mf::GameObject> cam;
    /// The hero's head bone (the scene's; else the last node named "head" below the hero).
    mf::Ref<mf::GameObject> headBone;
    /// Pitch limits in whole degrees; flight and the miniguns change them.
    int minAngleY = -50;
    int maxAngleY = 60;

    // Runtime.
    mf::Ref<mf::GameObject> hero;
    mf::Ref<HeroCtrl> hCtrl;
    /// Yaw and pitch, degrees.
    float xAngl = 0, yAngl = 0;
    float curDist = 0, desDist = 0, finalDist = 0;
    CamInput camInput;

    /// Puts the camera straight behind the hero at the wanted distance, looking the hero's way (after the hero
    /// was placed somewhere new: a level start, a pick-up point). The obstacle test of the next frame still runs.
    void SnapBehindHero();

protected:
    void start() override;
    void onEnable() override;
    void lateUpdate() override;

private:
    void takeCameraAngles();
    void readInput();
    void idleOrbitCheck();
    void thirdPerson(bool orbit);
    void firstPerson();
    void setFieldOfView(float degrees);
    float pitchDrag() const;
};
