// The field tables: every setting a scene gives and every value a script reads is registered under its name with
// its default, and a scene file builds a working hero.

#include "hero_support.h"
#include "hud/screen_rotation.h"
#include "platform/core/reflect.h"

using herotest::HeroWorld;

namespace {
// Compares the registered fields of a component with a table of names and values. The object's
// type is looked up in the registry and the values are read through the registered access, so a
// field that exists in C++ but is not registered fails as well. An ASSERT in here leaves this
// helper only: the rest of the table is skipped, and the calling test goes on.
void expectDefaults(const mf::Component& c, const std::vector<std::pair<const char*, mf::Json>>& table)
{
    const mf::TypeInfo* type = mf::TypeRegistry::find(c);
    ASSERT_TRUE(type);
    for (auto& [name, value] : table) {
        const mf::FieldInfo* f = type->findField(name);
        ASSERT_TRUE(f) << type->name << " has no field " << name;
        mf::Json got = f->access->get(&c);
        // The literal in the table picks the comparison. 0.15 is a float literal and gets a
        // tolerance, because a field stored as float does not widen to exactly 0.15. Whole
        // numbers, booleans and arrays must match exactly, so a decimal default should be written
        // with its point.
        if (value.is_number_float())
            EXPECT_NEAR(got.get<double>(), value.get<double>(), 1e-6) << name;
        else
            EXPECT_EQ(got, value) << name;
    }
}
} // namespace

TEST(HeroFields, ControllerSettingsAndStateHaveTheirDefaults)
{
    // The controller is built alone, with no object and no step. The table therefore shows the
    // values before the start work: cacheDist is 0 here, while a started hero has
    // climbCheckDistance in it.
    HeroCtrl c;
    // A layer mask reads back as an unsigned number, and with all 32 bits set it contains every
    // layer.
    mf::Json all = 0xFFFFFFFFu;
    // Enums and masks are compared as plain numbers. climbLayers is 1u << 9 = 512, a mask and not
    // a layer index, and baseState 0 is BaseState::Base. Reordering an enum would therefore change
    // what the stored numbers mean. "grounded" and "Grounded" are two separate entries.
    expectDefaults(c, {{"groundLayers", all},
                       {"wallRunLayers", all},
                       {"canRotate", true},
                       {"rotSpeed", 90.0},
                       {"animSpeed", 1.2},
                       {"moveSpeed", 1.5},
                       {"canJump", true},
                       {"jumpHeight", 4.0},
                       {"groundedDistance", 1.5},
                       {"setFloatDampTime", 0.15},
                       {"canEvade", true},
                       {"doubleTapSpeed", 0.3},
                       {"canWallRun", true},
                       {"canClimb", true},
                       {"climbLayers", 1u << 9},
                       {"climbCheckRadius", 0.4},
                       {"climbCheckDistance", 3.0},
                       {"heightOffsetToEdge", 2.12},
                       {"climbSpeed", 0.7},
                       {"climbOffsetToWall", 0.2},
                       {"smoothDistanceSpeed", 2.0},
                       {"cornerSideOffset", 0.4},
                       {"canSwim", true},
                       {"swimSpeed", 2.5},
                       {"waterDrag", 1.4},
                       {"offsetToSurf", 1.6},
                       {"diveRotSpeed", 1.0},
                       {"canFly", true},
                       {"flySpeed", 7.5},
                       {"flyRotSpeed", 1.0},
                       {"flyDrag", 1.4},
                       {"canRagdoll", true},
                       {"startRagTime", 0.4},
                       {"endRagForce", 0.1},
                       {"useIdleFeetPlacement", true},
                       {"baseState", 0},
                       {"weaponState", 0},
                       {"climbState", 6},
                       {"grounded", false},
                       {"Grounded", false},
                       {"canNextWeapon", true},
                       {"canDrawHolster", true},
                       {"isDoubleTap", false},
                       {"is2Fwd", false},
                       {"is2Back", false},
                       {"is2Left", false},
                       {"is2Right", false},
                       {"groundTime", 0.0},
                       {"isFlying", false},
                       {"isNotFlying", false},
                       {"startRagdoll", false},
                       {"isPersonInHand", false},
                       {"cacheDist", 0.0},
                       {"isClimb", false},
                       {"climbUp", false},
                       {"climbLong", false},
                       {"isTop", false},
                       {"isOverhang", false},
                       {"distY", 0.0},
                       {"curAngle", 0.0},
                       {"liftVector", {0.0, 2.0, 0.0}},
                       {"doCombat", false},
                       {"doFly", false},
                       {"doAtk1Down", false},
                       {"doAtk1", false},
                       {"doAtk2Down", false},
                       {"doAtk2", false}});
    const mf::TypeInfo* type = mf::TypeRegistry::find(c);
    // These entries are checked by name alone: sampled input, object references, nested structs
    // and working values, for which no default is laid down here.
    for (const char* name :
         {"h",        "v",        "mX",           "doLShift",    "doJumpDown",   "doFwd",    "doBack",
          "doLeft",   "doRight",  "doNextWeapon", "doClimb",     "doWalk",       "doSprint", "doSneak",
          "doDance1", "doDance2", "doDance3",     "doPullLever", "doPushButton", "doThrow",  "baseDrag",
          "weapons",  "animCtrl", "rootBone",     "a",           "rb",           "col",      "hero",
          "cam",      "bones",    "groundHit",    "st",          "curT",         "nextPoint"})
        EXPECT_TRUE(type->findField(name)) << name;
    // Methods that can be called by name. The compiler does not see such calls, so a rename shows
    // up here first. "Grounded" is registered as a method here and as a field in the table above.
    for (const char* name : {"DoPunch",        "DoKick",         "StartFlying",        "StopFlying",
                             "PlayerState",    "PickUpPerson",   "SetPickUpAnimValue", "ChangeAnimator",
                             "GotoNormalMode", "Grounded",       "StopCombat",         "NextWeapon",
                             "DrawHolster",    "JustHolster",    "IsFlyStarted",       "IsFlyStopped",
                             "DoubleTap",      "DoubleForward",  "DoubleBack",         "DoubleLeft",
                             "DoubleRight",    "WallRunCoolDown"})
        EXPECT_TRUE(type->findMethod(name)) << name;
    // Weapons is a plain struct inside the controller, so its type is looked up without an
    // instance. A scene fills these slots by name, as the sword_Holster check in the scene test
    // shows.
    const mf::TypeInfo* weapons = mf::TypeRegistry::of<Weapons>();
    ASSERT_TRUE(weapons);
    for (const char* name : {"sword_Hand", "sword_Holster", "bow_Hand", "bow_Holster", "bow_Quiver", "rifle_Hand",
                             "rifle_Holster", "pistol_Hand", "pistol_Holster"})
        EXPECT_TRUE(weapons->findField(name)) << name;
    // The graphs come in plain and carrying versions for base and flight, while climb and swim
    // have a single one.
    const mf::TypeInfo* graphs = mf::TypeRegistry::of<AnimControllers>();
    ASSERT_TRUE(graphs);
    for (const char* name : {"baseC", "climb", "swim", "fly", "baseCWithPersonInHand", "flyWithPersonInHand"})
        EXPECT_TRUE(graphs->findField(name)) << name;
}

TEST(HeroFields, CameraExtensionAndRigHaveTheirDefaults)
{
    HeroCamera cam;
    // minAngleY -50 and maxAngleY 60 are also the limits that a take-off sets on the camera, while
    // a landing narrows both to 5. A change to these defaults has to be matched there. zoomRate
    // and the two limits are whole numbers and are compared exactly.
    expectDefaults(cam, {{"collisionLayers", 0xFFFFFFFFu},
                         {"heroHeight", 2.0},
                         {"heroDistance", 5.0},
                         {"minDistance", 2.0},
                         {"maxDistance", 10.0},
                         {"zoomRate", 200},
                         {"zoomDampening", 5.0},
                         {"xSpeed", 200.0},
                         {"ySpeed", 200.0},
                         {"invertMouseY", false},
                         {"rotationDampening", 3.0},
                         {"offsetFromWall", 0.1},
                         {"fpsCamDist", -0.15},
                         {"useIdleOrbit", true},
                         {"camState", 1},
                         {"minAngleY", -50},
                         {"maxAngleY", 60},
                         {"xAngl", 0.0},
                         {"yAngl", 0.0},
                         {"curDist", 0.0},
                         {"desDist", 0.0},
                         {"finalDist", 0.0}});
    const mf::TypeInfo* input = mf::TypeRegistry::of<CamInput>();
    ASSERT_TRUE(input);
    for (const char* name : {"mX", "mY", "mSW", "doFPS", "do3rdP", "doOrbit", "doLShift"})
        EXPECT_TRUE(input->findField(name)) << name;

    HeroControllerExtension ext;
    const mf::TypeInfo* e = mf::TypeRegistry::find(ext);
    // Health is checked by name and not by value, since enabling the component doubles it and the
    // number depends on when it is read.
    for (const char* name :
         {"healthLeft", "totalHealth", "miniGun", "miniGun2", "rocketLauncher", "flyParticles", "metalSound"})
        EXPECT_TRUE(e->findField(name)) << name;
    // Several of these are called from animation clips by name, for instance HandleLandingEffect
    // and pickupAnimHandler.
    for (const char* name : {"ApplyDamage", "AddHealth", "ShowWeaponary", "SetFlyParticles", "pickupAnimHandler",
                             "HasPickedUp", "SwitchPersonInHand", "HandleLandingEffect", "ActiveCollider"})
        EXPECT_TRUE(e->findMethod(name)) << name;

    screenRotation rig;
    expectDefaults(rig, {{"horizontalAimingSpeed", 40.0}, {"angleH", 0.0}, {"horizontalMovementValue", 0.0}});
}

TEST(HeroFields, ASceneFileBuildsAWorkingHero)
{
    // Scene and graph names resolve against the fixture folder while this object lives. It is
    // declared before the world so that it is destroyed after it.
    mftest::AssetRootScope assets(herotest::fixturePath(""));
    // Input is static and shared by the tests in the process, so keys left down elsewhere would
    // steer this hero.
    mf::Input::reset();
    mftest::World world(0.02);
    // HeroWorld is not used here, so the test adds the systems the hero depends on itself: input
    // for the sampling, animation for the graph, physics for the ground probe.
    world.engine().addSystem<mf::InputSystem>();
    world.engine().addSystem<mf::AnimationSystem>();
    world.engine().addSystem<mf::PhysicsWorld>();
    std::vector<std::string> errors;
    // The message shows the first error. The empty check is needed because front() on an empty
    // vector is undefined.
    ASSERT_TRUE(world.loadFixture("scenes/HeroYard.json", &errors)) << (errors.empty() ? "" : errors.front());
    mf::Scene& s = world.scene();
    mf::GameObject* player = s.findPath("/Player");
    auto* ctrl = player->getComponent<HeroCtrl>();
    auto* ext = player->getComponent<HeroControllerExtension>();
    auto* cam = player->getComponent<HeroCamera>();
    // The pointers are used without further checks below, so a scene that lacks one of the
    // components has to stop the test here.
    ASSERT_TRUE(ctrl && ext && cam);
    // The default is 90, so 120 must have come from the scene. The same goes for climb layer 10,
    // as the default mask holds just layer 9.
    EXPECT_FLOAT_EQ(ctrl->rotSpeed, 120);
    EXPECT_TRUE(ctrl->climbLayers.contains(10));
    // References in the scene are compared with the objects found by path, which shows that they
    // were bound to this hero's own children.
    EXPECT_EQ(ctrl->rootBone.get(), s.findPath("/Player/Hips"));
    EXPECT_EQ(ctrl->weapons.sword_Holster.get(), s.findPath("/Player/Hips/sword_Holster"));
    ASSERT_TRUE(ctrl->animCtrl.baseC);
    EXPECT_EQ(ctrl->animCtrl.baseC->assetName(), "anim/hero_contract.json");
    // The component has been enabled once by now, so 100 means that healthLeft was 50 before.
    EXPECT_FLOAT_EQ(ext->healthLeft, 100); // doubled when enabled
    // Ten frames of 0.02 are 0.2 seconds, enough for the start work and the first ground probe.
    // Before that grounded is false and desDist is 0.
    world.frames(10);
    EXPECT_EQ(ctrl->weaponState, WeaponState::Sword);
    EXPECT_TRUE(ctrl->grounded);
    EXPECT_EQ(cam->cam.get(), s.findPath("/Main Camera"));
    EXPECT_FLOAT_EQ(cam->desDist, 6);
    ctrl->StartFlying();
    // Another 0.2 seconds let the requested take-off reach the Fly state, which PlayerState
    // reports.
    world.frames(10);
    EXPECT_TRUE(ctrl->PlayerState());
    // StartFlying switches the jet on through the extension's flyParticles, so this also covers
    // the scene's link between controller, extension and particle object.
    EXPECT_TRUE(s.findPath("/Player/Hips/Jet")->activeSelf());
    // The static input outlives this world, so it is cleared again for the tests that follow.
    mf::Input::reset();
}
