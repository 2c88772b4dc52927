// HeroCamera (idle orbit, third person, obstacle pull-in, pitch limits, first person, mode keys) and
// the touch orbit rig (screenRotation).

#include "hero_support.h"
#include "hud/screen_rotation.h"
#include "platform/core/reflect.h"

using herotest::HeroWorld;
using mf::Key;

namespace {
/// Stands in for the renderer's camera: a component with a field of view.
class FakeLens : public mf::Component {
public:
    float fieldOfView = 60;
};

float yawOf(const mf::GameObject* o) { return o->transform().eulerAngles().y; }
float pitchOf(const mf::GameObject* o) { return mf::mathf::deltaAngle(0, o->transform().eulerAngles().x); }
} // namespace

MF_REGISTER(FakeLens) { t.field("fieldOfView", &FakeLens::fieldOfView); }

TEST(HeroCameraStart, TakesAnglesFromTheCameraAndFindsTheHead)
{
    HeroWorld w({.camera = true});
    w.camObj->transform().setRotation(mf::Quat::euler(-10, 30, 0));
    mf::GameObject* chest = w.scene().createObject("Chest", w.hips);
    w.scene().createObject("head", chest);
    mf::GameObject* last = w.scene().createObject("head", w.hips);
    w.steps(1);
    EXPECT_NEAR(w.camera->xAngl, 30, 1e-3);
    // A camera tilted up reads as a negative pitch, not as 350 degrees.
    EXPECT_NEAR(w.camera->yAngl, -10, 1e-3);
    EXPECT_FLOAT_EQ(w.camera->curDist, 5);
    EXPECT_FLOAT_EQ(w.camera->desDist, 5);
    EXPECT_EQ(w.camera->headBone.get(), last);
    EXPECT_EQ(w.camera->hCtrl.get(), w.ctrl);
}

TEST(HeroCameraOrbit, IdleHeroOrbitsOnADragWithoutTurning)
{
    HeroWorld w({.camera = true});
    w.steps(3);
    EXPECT_EQ(w.camera->camState, CameraState::Orbit);
    EXPECT_FALSE(w.ctrl->canRotate);
    float heroYaw = yawOf(w.heroObj);
    w.touch(1);
    w.runFor(0.5);
    EXPECT_NEAR(yawOf(w.heroObj), heroYaw, 1e-3);
    // 1 × xSpeed × 0.02 a frame: 4 degrees a frame, 25 frames.
    EXPECT_NEAR(w.camera->xAngl, 100, 1e-2);
    EXPECT_NEAR(yawOf(w.camObj), 100, 1e-2);
    // The camera circles the hero at its distance.
    mf::Vec3 flat = w.camObj->transform().position() - w.heroObj->transform().position();
    flat.y = 0;
    EXPECT_NEAR(flat.length(), 5, 0.05);
}

TEST(HeroCameraOrbit, MovingAfterAnOrbitTurnsTheHeroAndTheCameraSwingsBehind)
{
    HeroWorld w({.camera = true});
    w.body->setKinematic(true);
    w.steps(3);
    w.touch(1);
    w.runFor(0.4); // 20 frames: 80 degrees
    w.touch(0);
    w.steps(1);
    ASSERT_NEAR(yawOf(w.camObj), 80, 0.1);
    w.stick(0, 0.5f);
    w.steps(1);
    EXPECT_EQ(w.camera->camState, CameraState::ThirdPerson);
    EXPECT_TRUE(w.ctrl->canRotate);
    // One step of the turn, with factor frame duration × 35.
    EXPECT_NEAR(yawOf(w.heroObj), 80 * 0.7f, 0.5);
    w.runFor(3);
    EXPECT_NEAR(yawOf(w.camObj), yawOf(w.heroObj), 0.5);
}

TEST(HeroCameraOrbit, AHeroPlacedFacingElsewhereIsSeenFromBehindAtOnce)
{
    HeroWorld w({.camera = true});
    w.body->setKinematic(true);
    w.steps(3);
    ASSERT_EQ(w.camera->camState, CameraState::Orbit);
    // A level start turns the idle hero a quarter round; the idle orbit alone would keep the old view.
    w.heroObj->transform().setRotation(mf::Quat::euler(0, 90, 0));
    w.camera->SnapBehindHero();
    w.steps(2);
    EXPECT_NEAR(yawOf(w.camObj), 90, 0.1);
    mf::Vec3 behind = w.heroObj->transform().position() - w.camObj->transform().position();
    EXPECT_NEAR(behind.x, 5, 0.05);
    EXPECT_NEAR(behind.z, 0, 0.05);
    EXPECT_NEAR(yawOf(w.heroObj), 90, 0.1) << "the hero keeps its facing";
}

TEST(HeroCameraOrbit, AFormThatComesBackTakesTheViewOverFromTheSharedCamera)
{
    HeroWorld w({.camera = true});
    w.body->setKinematic(true);
    w.steps(3);
    ASSERT_NEAR(w.camera->xAngl, 0, 1e-3);
    // Put away for a form change; the other form turns the shared camera meanwhile.
    w.heroObj->setActive(false);
    w.camObj->transform().setRotation(mf::Quat::euler(-10, 140, 0));
    w.heroObj->setActive(true);
    w.steps(2);
    EXPECT_NEAR(yawOf(w.camObj), 140, 0.1) << "no jump back to the angles of before";
    EXPECT_NEAR(pitchOf(w.camObj), -10, 0.1);
}

TEST(HeroCameraOrbit, IdleOrbitOffKeepsThirdPerson)
{
    HeroWorld w({.camera = true});
    w.camera->useIdleOrbit = false;
    w.steps(3);
    EXPECT_EQ(w.camera->camState, CameraState::ThirdPerson);
    EXPECT_TRUE(w.ctrl->canRotate);
}

TEST(HeroCameraThirdPerson, SitsBehindAndAboveTheHero)
{
    HeroWorld w({.camera = true});
    w.camera->useIdleOrbit = false;
    w.steps(3);
    mf::Vec3 p = w.camObj->transform().position();
    EXPECT_NEAR(p.z, -5, 0.01);
    EXPECT_NEAR(p.y, 2 / 1.2f, 0.01);
    EXPECT_NEAR(pitchOf(w.camObj), 0, 1e-3);
}

TEST(HeroCameraThirdPerson, WallPullsInAtOnceAndTheCameraDriftsBackOut)
{
    HeroWorld w({.camera = true});
    w.camera->useIdleOrbit = false;
    w.steps(3);
    mf::GameObject* wall = w.box("Wall", {0, 2, -2}, {10, 4, 0.2f});
    w.steps(1);
    // The tested line runs from the head (0, 2, 0) to (0, 0.667, -4) and meets the wall at z = -1.9.
    float hitDist = std::sqrt(1.9f * 1.9f + (1.9f / 4 * (2 - 2 / 1.2f + 1)) * (1.9f / 4 * (2 - 2 / 1.2f + 1)));
    EXPECT_NEAR(w.camera->curDist, hitDist - 0.1f, 0.01);
    EXPECT_NEAR(w.camObj->transform().position().z, -(hitDist - 0.1f), 0.01);
    wall->setActive(false);
    w.steps(1);
    float d1 = w.camera->curDist;
    EXPECT_NEAR(d1, (hitDist - 0.1f) + (5 - (hitDist - 0.1f)) * 0.1f, 0.01); // frame × zoomDampening
    w.runFor(2);
    EXPECT_NEAR(w.camera->curDist, 5, 0.01);
}

TEST(HeroCameraThirdPerson, OrbitTestsTheLineToTheCameraItself)
{
    HeroWorld w({.camera = true});
    w.steps(3);
    ASSERT_EQ(w.camera->camState, CameraState::Orbit);
    // A low wall that only the lowered third-person line would meet.
    w.box("Kerb", {0, 0.4f, -3.5f}, {10, 0.8f, 0.2f});
    w.steps(2);
    EXPECT_NEAR(w.camera->curDist, 5, 0.01);
}

TEST(HeroCameraPitch, DragTiltsWithinTheLimitsAndEqualLimitsUndoEveryDrag)
{
    HeroWorld w({.camera = true});
    w.steps(3);
    w.touch(0, -1); // dragging down looks down
    w.runFor(1);
    EXPECT_NEAR(pitchOf(w.camObj), 60, 1e-3);
    w.camera->invertMouseY = true;
    w.runFor(1);
    EXPECT_NEAR(pitchOf(w.camObj), -50, 1e-3);
    w.camera->minAngleY = 5;
    w.camera->maxAngleY = 5;
    w.touch(0, 1);
    for (int i = 0; i < 10; ++i) {
        w.steps(1);
        EXPECT_NEAR(pitchOf(w.camObj), 5, 1e-3) << i;
    }
}

TEST(HeroCameraPitch, LeftShiftHoldsThePitchInThirdPerson)
{
    HeroWorld w({.camera = true});
    w.steps(3);
    w.hold(Key::LeftShift, true);
    w.touch(0, 1);
    w.runFor(0.5);
    EXPECT_NEAR(pitchOf(w.camObj), 0, 1e-3);
}

TEST(HeroCameraModes, KeysSwitchModeAndFieldOfView)
{
    HeroWorld w({.camera = true});
    auto* lens = w.camObj->addComponent<FakeLens>();
    mf::GameObject* head = w.scene().createObject("head", w.hips);
    head->transform().setLocalPosition({0, 0.9f, 0.1f});
    w.steps(3);
    w.tap(Key::Num1);
    EXPECT_EQ(w.camera->camState, CameraState::FirstPerson);
    EXPECT_FLOAT_EQ(lens->fieldOfView, 80);
    EXPECT_FLOAT_EQ(w.camera->desDist, -0.15f);
    // At the head, a little forward and up.
    mf::Vec3 p = w.camObj->transform().position();
    mf::Vec3 h = head->transform().position();
    EXPECT_NEAR(p.z, h.z + 0.15f, 0.01);
    EXPECT_NEAR(p.y, h.y + 0.5f, 0.01);
    // An idle hero sends the camera back to orbit in the next frame; the keys still switch at once.
    w.tap(Key::Num2);
    EXPECT_EQ(w.camera->camState, CameraState::Orbit);
    EXPECT_FLOAT_EQ(lens->fieldOfView, 70);
    w.tap(Key::Num3);
    EXPECT_FLOAT_EQ(lens->fieldOfView, 70);
    // After a first-person spell the wanted distance is clamped to the minimum.
    w.camera->useIdleOrbit = false;
    w.steps(1);
    EXPECT_EQ(w.camera->camState, CameraState::ThirdPerson);
    EXPECT_FLOAT_EQ(w.camera->desDist, 2);
}

TEST(HeroCameraModes, FirstPersonPitchHasTighterLimitsAndIgnoresLeftShift)
{
    HeroWorld w({.camera = true});
    w.camera->useIdleOrbit = false;
    w.steps(3);
    w.tap(Key::Num1);
    w.hold(Key::LeftShift, true);
    w.touch(0, -1);
    w.runFor(1);
    EXPECT_NEAR(pitchOf(w.camObj), 60 / 1.1f, 1e-2);
    w.touch(0, 1);
    w.runFor(1);
    EXPECT_NEAR(pitchOf(w.camObj), -50 / 1.5f, 1e-2);
}

TEST(HeroCameraMissing, NoCameraNoHeroCtrlNoCrash)
{
    mftest::World world(0.02);
    world.engine().addSystem<mf::InputSystem>();
    mf::GameObject* o = world.scene().createObject("Lonely");
    auto* c = o->addComponent<HeroCamera>();
    world.frames(5);
    EXPECT_EQ(c->cam.get(), nullptr);
    EXPECT_EQ(c->camState, CameraState::ThirdPerson);
}

// ---------------------------------------------------------------------------------------------------------

namespace {
struct Rig {
    mftest::World world{0.02};
    mf::GameObject* rig = nullptr;
    screenRotation* turn = nullptr;
    Rig()
    {
        mf::Input::reset();
        world.engine().addSystem<mf::InputSystem>();
        rig = world.scene().createObject("CameraRig");
        turn = rig->addComponent<screenRotation>();
    }
    ~Rig() { mf::Input::reset(); }
};
} // namespace

TEST(ScreenRotation, TurnsAtTheAimingSpeedWithTheDragClamped)
{
    for (float axis : {1.0f, 3.0f, -1.0f}) {
        Rig r;
        EXPECT_EQ(r.turn->cam.get(), r.rig);
        mf::Input::setAxisOverride("Horizontal_Touch", axis);
        r.world.runFor(0.5);
        float expected = axis > 0 ? 20.0f : -20.0f;
        EXPECT_NEAR(r.turn->angleH, expected, 1e-3) << axis;
        EXPECT_FLOAT_EQ(r.turn->horizontalMovementValue, std::clamp(axis, -1.0f, 1.0f));
        // A positive drag turns counter-clockwise seen from above: a negative yaw.
        EXPECT_NEAR(mf::mathf::deltaAngle(0, r.rig->transform().eulerAngles().y), -expected, 1e-3) << axis;
    }
}

TEST(ScreenRotation, OverridesOtherRotationsEveryFrameAndNeverWraps)
{
    Rig r;
    r.world.frames(1);
    r.rig->transform().setRotation(mf::Quat::euler(20, 45, 0));
    r.world.frames(1);
    EXPECT_NEAR(mf::angleBetween(r.rig->transform().rotation(), mf::Quat{}), 0, 1e-3);
    r.turn->horizontalAimingSpeed = 3600;
    mf::Input::setAxisOverride("Horizontal_Touch", 1);
    r.world.runFor(1);
    EXPECT_NEAR(r.turn->angleH, 3600, 0.05);
    EXPECT_NEAR(mf::angleBetween(r.rig->transform().rotation(), mf::Quat{}), 0, 0.1);
    // The pause's time scale stops it all but.
    mf::Time::setTimeScale(1e-5f);
    float before = r.turn->angleH;
    r.world.runFor(1);
    EXPECT_NEAR(r.turn->angleH, before, 0.1);
    mf::Time::setTimeScale(1);
}
