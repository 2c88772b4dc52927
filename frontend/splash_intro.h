#pragma once
// The opening of the splash scene, played in the engine: the robot's silhouette rises against the sky, the title
// fades in over it, and the view moves slowly towards the robot. It runs on real time from the moment the splash
// comes up and holds its last pose until the game scene replaces it.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace mf {
class Graphic;
class UiRect;
} // namespace mf

class SplashIntro : public mf::Behaviour {
public:
    /// The title (faded in and grown slightly).
    mf::Ref<mf::GameObject> logo;
    /// The robot silhouette (rises into place).
    mf::Ref<mf::UiRect> silhouette;
    /// How far below its place the silhouette starts, in reference pixels.
    float riseDistance = 260;
    /// What the view moves: a UI group is scaled (a dolly towards the robot), a camera object is moved from
    /// cameraStart to cameraEnd.
    mf::Ref<mf::GameObject> cameraRig;
    mf::Vec3 cameraStart{0, 1.6f, -9};
    mf::Vec3 cameraEnd{0, 1.8f, -6};
    float zoom = 1.12f;
    /// Length of the whole move, real seconds.
    float duration = 2.5f;

    /// Seconds since the intro began.
    float elapsed() const { return elapsed_; }

protected:
    void awake() override;
    void update() override;

private:
    void pose(float t);
    float elapsed_ = 0;
    float silhouetteBaseY_ = 0;
};
