/*
 * Drives the scene camera from the hero's transform, in lateUpdate. Each frame reads the input,
 * settles the mode, then lets thirdPerson or firstPerson rebuild rotation and position from the
 * yaw xAngl, the pitch yAngl and a distance. These values persist between frames: desDist is the
 * wanted distance, finalDist what obstacles allow, and curDist the smoothed one in use. Pitch drag
 * is added after the rotation is built, so it shows one frame later. The idle check also steers
 * HeroCtrl, through canRotate.
 */
#include "hero/hero_camera.h"

#include <algorithm>
#include <cctype>

#include "hero/hero_ctrl.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"

namespace {
/// Brings an angle into -360 to 360, then into the limits.
float clampAngle(float angle, float lo, float hi)
{
    // One turn is added or removed at most: -400 becomes -40, while -800 becomes -440 and ends at
    // lo. std::clamp is undefined when hi is below lo, hence the max, which makes lo win over
    // crossed limits.
    if (angle < -360.0f) angle += 360.0f;
    if (angle > 360.0f) angle -= 360.0f;
    return std::clamp(angle, lo, std::max(lo, hi));
}

bool sameIgnoringCase(const std::string& a, const char* b)
{
    size_t n = std::char_traits<char>::length(b);
    if (a.size() != n) return false;
    // tolower is undefined for negative values, which a plain char can hold, hence the unsigned
    // casts.
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Walks depth first, the node itself included, and overwrites earlier finds, so the last match
// wins. A node named "head" fills both results, one named "Head" only the loose one.
void findHead(mf::GameObject& node, mf::GameObject*& exact, mf::GameObject*& loose)
{
    if (node.name() == "head") exact = &node;
    if (sameIgnoringCase(node.name(), "head")) loose = &node;
    for (mf::GameObject* c : node.children()) findHead(*c, exact, loose);
}

// Setting a field needs a context to resolve object references; setFieldOfView passes a plain
// number, so this one refuses each lookup with an error.
class NoReferences final : public mf::ValueContext {
public:
    mf::Object* resolve(const mf::Json&, std::string& err) override { return err = "no references here", nullptr; }
};
} // namespace

void HeroCamera::start()
{
    // onEnable tests hero, so while it is still unset the angles are left to this method.
    hero = &gameObject();
    hCtrl = gameObject().getComponent<HeroCtrl>();
    // A camera assigned in the scene wins over the tag. This must come before takeCameraAngles,
    // which does nothing without cam.
    if (!cam) cam = gameObject().scene().findWithTag("MainCamera");
    takeCameraAngles();
    // All three start equal, so the view opens at heroDistance without a zoom.
    curDist = desDist = finalDist = heroDistance;
    // The pointer stays visible so the HUD can be clicked; the window hides it while the mouse drags the view.
    if (!headBone) {
        mf::GameObject *exact = nullptr, *loose = nullptr;
        findHead(gameObject(), exact, loose);
        headBone = exact ? exact : loose;
    }
}

void HeroCamera::takeCameraAngles()
{
    mf::GameObject* c = cam.get();
    if (!c) return;
    mf::Vec3 e = c->transform().eulerAngles();
    xAngl = e.y;
    // Euler angles come as 0 to 360; a camera tilted slightly up reads as a small negative pitch here, not as
    // 350 degrees that the limits would turn into the steepest look down.
    yAngl = mf::mathf::deltaAngle(0, e.x);
}

void HeroCamera::onEnable()
{
    // The forms share the scene camera: a form that comes back after a form change takes the view over from
    // where the other form left it, instead of jumping to the angles it had when it was put away.
    if (hero) takeCameraAngles();
}

void HeroCamera::SnapBehindHero()
{
    mf::GameObject* c = cam.get();
    if (!c) return;
    const mf::Transform& ht = gameObject().transform();
    xAngl = ht.eulerAngles().y;
    // The pitch is kept and only limited; the yaw alone is reset to the hero's.
    yAngl = clampAngle(yAngl, float(minAngleY), float(maxAngleY));
    desDist = std::clamp(desDist, minDistance, std::max(minDistance, maxDistance));
    // Setting curDist as well skips the smoothing, so the camera is at its place at once.
    curDist = finalDist = desDist;
    mf::Quat rot = mf::Quat::euler(yAngl, xAngl, 0);
    // The lift is negative and gets subtracted, so it raises the camera: with heroHeight 2 it is
    // -1.67, and at pitch 0 and distance 5 the camera sits 5 m behind and 1.67 m above the hero's
    // origin.
    mf::Vec3 lift{0, heroHeight / -1.2f, 0};
    c->transform().setRotation(rot);
    c->transform().setPosition(ht.position() - (rot * mf::Vec3::forward() * curDist + lift));
}

void HeroCamera::readInput()
{
    using mf::Input;
    using mf::Key;
    camInput.doFPS = Input::getKeyDown(Key::Num1);
    camInput.doOrbit = Input::getKeyDown(Key::Num2);
    camInput.do3rdP = Input::getKeyDown(Key::Num3);
    camInput.doLShift = Input::getKey(Key::LeftShift);
    camInput.mX = Input::getAxis("Horizontal_Touch");
    camInput.mY = Input::getAxis("Vertical_Touch");
}

void HeroCamera::lateUpdate()
{
    readInput();
    if (camInput.doFPS) {
        setFieldOfView(80);
        camState = CameraState::FirstPerson;
    } else if (camInput.doOrbit) {
        setFieldOfView(70);
        camState = CameraState::Orbit;
    } else if (camInput.do3rdP) {
        setFieldOfView(70);
        camState = CameraState::ThirdPerson;
    } else if (useIdleOrbit) {
        // Skipped on a frame with a mode key. On later frames a standing hero is put into orbit
        // from whichever mode is active, first person included.
        idleOrbitCheck();
    }
    // The mode functions dereference cam and hero without a test of their own and rely on this
    // one.
    if (!cam || !hero) return;
    switch (camState) {
    case CameraState::FirstPerson:
        firstPerson();
        break;
    case CameraState::ThirdPerson:
        thirdPerson(false);
        break;
    case CameraState::Orbit:
        thirdPerson(true);
        break;
    }
}

void HeroCamera::idleOrbitCheck()
{
    HeroCtrl* hc = hCtrl.get();
    if (!hc) return;
    // The comparison is with exact zero, so the slightest input counts as moving.
    if (hc->v == 0 && hc->h == 0) {
        hc->canRotate = false;
        camState = CameraState::Orbit;
    } else if (camState == CameraState::Orbit) {
        mf::GameObject* c = cam.get();
        float yaw = c ? c->transform().eulerAngles().y : xAngl;
        mf::Transform& ht = gameObject().transform();
        // Turns the hero toward the camera's yaw as orbit ends, by about 58 percent of the way at
        // 60 frames per second; the cap keeps a frame longer than 1/35 s from overshooting. It
        // runs once per exit, because the state changes below.
        float k = std::min(1.0f, mf::Time::deltaTime() * 35.0f);
        ht.setRotation(mf::slerp(ht.rotation(), mf::Quat::euler(0, yaw, 0), k));
        hc->canRotate = true;
        camState = CameraState::ThirdPerson;
    }
}

float HeroCamera::pitchDrag() const
{
    // Not scaled by frame time: mY of 1 at ySpeed 200 moves the pitch by 4 degrees, downward in
    // value unless inverted.
    float d = camInput.mY * ySpeed * 0.02f;
    return invertMouseY ? d : -d;
}

void HeroCamera::thirdPerson(bool orbit)
{
    mf::Transform& ct = cam->transform();
    const mf::Transform& ht = hero->transform();
    float dt = mf::Time::deltaTime();

    // firstPerson leaves fpsCamDist in desDist; this brings it back into range, so -0.15 becomes
    // minDistance.
    desDist = std::clamp(desDist, minDistance, std::max(minDistance, maxDistance));
    finalDist = desDist;
    // Orbit adds the drag to the stored yaw. Otherwise the camera's actual yaw closes on the
    // hero's, at rotationDampening 3 and 60 frames per second by 5 percent of the remaining angle
    // each frame.
    if (orbit)
        xAngl += camInput.mX * xSpeed * 0.02f;
    else
        xAngl = mf::mathf::lerpAngle(ct.eulerAngles().y, ht.eulerAngles().y, rotationDampening * dt);
    // Limited here because last frame's drag was added after the limits were applied, and the
    // limits themselves can change between frames.
    yAngl = clampAngle(yAngl, float(minAngleY), float(maxAngleY));

    mf::Quat rot = mf::Quat::euler(yAngl, xAngl, 0);
    mf::Vec3 lift{0, heroHeight / -1.2f, 0};
    mf::Vec3 heroPos = ht.position();
    mf::Vec3 back = rot * mf::Vec3::forward();
    mf::Vec3 wanted = heroPos - (back * desDist + lift);

    // Keep the line from the hero's head to the camera clear.
    mf::Vec3 look = heroPos + mf::Vec3{0, heroHeight, 0};
    mf::Vec3 end = orbit ? wanted : wanted - mf::Vec3{0, 1, 0} + mf::Vec3{0, 0, 1};
    mf::RaycastHit hit;
    bool blocked = mf::Physics::linecast(look, end, hit, collisionLayers, mf::QueryTriggers::Ignore, &gameObject());
    if (blocked) finalDist = mf::distance(look, hit.point) - offsetFromWall;
    // Moving in is immediate, moving out is eased. A hit 3 m from the head gives 2.9, and a
    // curDist of 5 drops to that in this frame; once clear, it regains about 8 percent of the gap
    // per frame at 60 frames per second.
    if (blocked && finalDist <= curDist)
        curDist = finalDist;
    else
        curDist = mf::mathf::lerp(curDist, finalDist, dt * zoomDampening);

    mf::Vec3 pos = heroPos - (back * curDist + lift);
    // Left Shift freezes the pitch but not the yaw.
    if (!camInput.doLShift) yAngl += pitchDrag(); // seen in the next frame
    ct.setRotation(rot);
    ct.setPosition(pos);
}

void HeroCamera::firstPerson()
{
    mf::Transform& ct = cam->transform();
    const mf::Transform& ht = hero->transform();
    xAngl = ht.eulerAngles().y;
    // Narrower than the third-person range: the defaults -50 and 60 become about -33.3 and 54.5.
    // The double divisors avoid integer truncation.
    yAngl = clampAngle(yAngl, float(minAngleY / 1.5), float(maxAngleY / 1.1));
    desDist = fpsCamDist;
    mf::Quat rot = mf::Quat::euler(yAngl, xAngl, 0);
    mf::GameObject* head = headBone.get();
    mf::Vec3 headPos = head ? head->transform().position() : ht.position() + mf::Vec3{0, heroHeight, 0};
    // A negative desDist moves the eye forward, 0.15 m with the default, and the last term raises
    // it by a quarter of heroHeight. The axes are read before setRotation, so they are those of
    // the previous frame.
    mf::Vec3 pos = headPos - ct.forward() * desDist + ct.up() * (heroHeight / 4);
    yAngl += pitchDrag();
    ct.setRotation(rot);
    ct.setPosition(pos);
}

void HeroCamera::setFieldOfView(float degrees)
{
    // The camera component is reached through its registered field, so the hero needs no renderer (headless runs
    // and tests have none).
    mf::GameObject* c = cam.get();
    if (!c) return;
    NoReferences ctx;
    // Stops at the first component that registers the field; later ones keep their value.
    for (auto& comp : c->components()) {
        const mf::TypeInfo* type = mf::TypeRegistry::find(*comp);
        const mf::FieldInfo* field = type ? type->findField("fieldOfView") : nullptr;
        if (!field) continue;
        std::string err;
        field->access->set(comp.get(), mf::Json(degrees), ctx, err);
        return;
    }
}

MF_REGISTER_RECORD(CamInput)
{
    t.field("mX", &CamInput::mX);
    t.field("mY", &CamInput::mY);
    t.field("mSW", &CamInput::mSW);
    t.field("doFPS", &CamInput::doFPS);
    t.field("do3rdP", &CamInput::do3rdP);
    t.field("doOrbit", &CamInput::doOrbit);
    t.field("doLShift", &CamInput::doLShift);
}

// Runtime values are registered beside the settings, but start overwrites the three distances, so
// a value given to them earlier does not last.
MF_REGISTER(HeroCamera)
{
    t.field("collisionLayers", &HeroCamera::collisionLayers);
    t.field("heroHeight", &HeroCamera::heroHeight);
    t.field("heroDistance", &HeroCamera::heroDistance);
    t.field("minDistance", &HeroCamera::minDistance);
    t.field("maxDistance", &HeroCamera::maxDistance);
    t.field("zoomRate", &HeroCamera::zoomRate);
    t.field("zoomDampening", &HeroCamera::zoomDampening);
    t.field("xSpeed", &HeroCamera::xSpeed);
    t.field("ySpeed", &HeroCamera::ySpeed);
    t.field("invertMouseY", &HeroCamera::invertMouseY);
    t.field("rotationDampening", &HeroCamera::rotationDampening);
    t.field("offsetFromWall", &HeroCamera::offsetFromWall);
    t.field("fpsCamDist", &HeroCamera::fpsCamDist);
    t.field("useIdleOrbit", &HeroCamera::useIdleOrbit);
    t.field("camState", &HeroCamera::camState);
    t.field("cam", &HeroCamera::cam);
    t.field("headBone", &HeroCamera::headBone);
    t.field("minAngleY", &HeroCamera::minAngleY);
    t.field("maxAngleY", &HeroCamera::maxAngleY);
    t.field("hero", &HeroCamera::hero);
    t.field("hCtrl", &HeroCamera::hCtrl);
    t.field("xAngl", &HeroCamera::xAngl);
    t.field("yAngl", &HeroCamera::yAngl);
    t.field("curDist", &HeroCamera::curDist);
    t.field("desDist", &HeroCamera::desDist);
    t.field("finalDist", &HeroCamera::finalDist);
    t.field("camInput", &HeroCamera::camInput);
    t.method("SnapBehindHero", &HeroCamera::SnapBehindHero);
}
