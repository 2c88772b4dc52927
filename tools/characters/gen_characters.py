#!/usr/bin/env python3
"""Generates the hero's forms, their wrecks and transformation rigs, and the enemies:
assets/prefabs/characters/*.json.

    python3 tools/characters/gen_characters.py [--check]

Forms (the three character roots the gameplay manager lists, by index):
  lion.json      character 0, the animal form: low, four-legged; lion_body and lion_mane materials
  robolion.json  character 1, the humanoid robot: broad shoulders, two shoulder miniguns, a rocket launcher on
                 the back, sword / bow and quiver / rifle / pistol in hand and in holster, flight jets
  bike.json      character 2, the motorbike: long and lean, tag "PlayerCar"
  robolion_showcase.json  the robot form for the menus: the same model, weapons out, no body or behaviours
The robot wears the robot material, the bike the bike material; the gameplay manager swaps the main textures of
those shared materials for the chosen skin, so every form changes at once.

An on-foot form's root is the hero itself (tag "Player", default layer, capsule collider, rigid body, Animator,
and the game's CharacterManager, HeroCtrl, HeroControllerExtension and HeroCamera wired to its parts); its wreck is
a prefab of its own, placed by the scene. The hero's children, in order:
  0 Hips            the skeleton's root bone; ragdoll bones carry kinematic bodies and colliders on layer 8
  1 CarrySlot       where a carried person is put (in front of the chest)
  2 PunchEffect     shown by a punch (the hero's third child)
  3 RocketTarget    tag "Target": the point the missiles fly at when no enemy is locked
  4 RocketDistraction   tag "RocketDistraction"
  5 LandingDust     the dust burst shown on landing (hidden)

Also: lion_wreck, robot_wreck, bike_wreck; the rigs transform_lion_to_robot, transform_robot_to_lion,
transform_robot_to_bike, transform_bike_to_robot; robot_jet_pair (the jet that becomes the robot),
cutscene_car_flight and cutscene_car_robot (the car cut-scenes); criminal, criminal_rifle and enemy_robot
(tag "Enemy"; child 0 the aim point).
"""

import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
sys.path.insert(0, HERE)

import scenegen as sg  # noqa: E402
from bodies import POSE_AIM, WHEEL_SPIN, Look, got_shot_clip, hold_pistol, humanoid, run_clip  # noqa: E402

ROBOT_BONES = ["Hips", "Spine", "Chest", "Neck", "Head", "UpperArm.L", "LowerArm.L", "Hand.L", "UpperArm.R",
               "LowerArm.R", "Hand.R", "UpperLeg.L", "LowerLeg.L", "Foot.L", "UpperLeg.R", "LowerLeg.R", "Foot.R"]
LION_BONES = ["Hips", "Spine", "Chest", "Neck", "Head", "Jaw", "Tail.1", "Tail.2", "Tail.3", "FrontUpperLeg.L",
              "FrontLowerLeg.L", "FrontFoot.L", "FrontUpperLeg.R", "FrontLowerLeg.R", "FrontFoot.R", "HindUpperLeg.L",
              "HindLowerLeg.L", "HindFoot.L", "HindUpperLeg.R", "HindLowerLeg.R", "HindFoot.R"]
BIKE_PARTS = ["Frame", "Tank", "Seat", "Fairing", "Steering", "Wheel.F", "Wheel.R", "Exhaust"]

ROBOT_HEIGHT = 2.45


class Skeleton:
    """Builds bones (empty, unscaled objects) and hangs meshes under them."""

    def __init__(self, ragdoll=True, pose=None):
        self.bones = {}
        self.ragdoll = ragdoll
        self.pose = pose or {}

    def bone(self, name, parent, pos):
        o = sg.Obj(name, pos, self.pose.get(name, (0, 0, 0)))
        self.bones[name] = o
        if parent is not None:
            self.bones[parent].add(o)
        return o

    def mesh(self, bone, name, kind, size, mat, pos=(0, 0, 0), rot=(0, 0, 0), cast=True):
        return self.bones[bone].add(sg.part(name, kind, size, mat, pos, rot, cast_shadows=cast))

    def rag(self, bone, size, centre, mass=8):
        if not self.ragdoll:
            return
        o = self.bones[bone]
        o.layer = sg.LAYER_RAGDOLL
        # Passive until a ragdoll starts: kinematic, and a trigger so it never shoves the hero's own capsule.
        o.comp(sg.rigid_body(mass=mass, kinematic=True), sg.box_collider(size, centre, trigger=True))


# ---------------------------------------------------------------------------------------------------------------
# Robot (character 1)


def robot_skeleton(ragdoll=True, pose=None, mat="robot", joint="robot_joint", glow="robot_glow"):
    s = Skeleton(ragdoll, pose)
    s.bone("Hips", None, (0, 1.15, 0))
    s.mesh("Hips", "Pelvis", "box", (0.52, 0.28, 0.34), mat, (0, -0.02, 0))
    s.mesh("Hips", "Belt", "box", (0.56, 0.08, 0.38), joint, (0, 0.1, 0))
    s.rag("Hips", (0.52, 0.3, 0.34), (0, 0, 0))
    s.bone("Spine", "Hips", (0, 0.16, 0))
    s.mesh("Spine", "Abdomen", "box", (0.42, 0.26, 0.3), joint, (0, 0.1, 0))
    s.bone("Chest", "Spine", (0, 0.3, 0))
    s.mesh("Chest", "Torso", "box", (0.86, 0.56, 0.48), mat, (0, 0.12, 0))
    s.mesh("Chest", "ChestPlate", "box", (0.62, 0.3, 0.06), joint, (0, 0.16, 0.25))
    s.mesh("Chest", "Core", "sphere", (0.16, 0.16, 0.08), glow, (0, 0.16, 0.285), cast=False)
    s.mesh("Chest", "Backpack", "box", (0.6, 0.5, 0.2), joint, (0, 0.12, -0.32))
    s.rag("Chest", (0.86, 0.6, 0.5), (0, 0.12, 0), mass=12)
    s.bone("Neck", "Chest", (0, 0.42, 0))
    s.mesh("Neck", "NeckJoint", "cylinder", (0.16, 0.12, 0.16), joint, (0, 0.03, 0))
    s.bone("Head", "Neck", (0, 0.1, 0))
    s.mesh("Head", "Helmet", "box", (0.3, 0.3, 0.32), mat, (0, 0.15, 0))
    s.mesh("Head", "Crest", "box", (0.06, 0.12, 0.3), mat, (0, 0.33, -0.02))
    s.mesh("Head", "Visor", "box", (0.26, 0.07, 0.03), glow, (0, 0.17, 0.165), cast=False)
    s.mesh("Head", "Jaw", "box", (0.22, 0.1, 0.1), joint, (0, 0.04, 0.13))
    s.rag("Head", (0.32, 0.34, 0.34), (0, 0.15, 0), mass=4)
    for side, sx in (("L", -1), ("R", 1)):
        s.bone("UpperArm." + side, "Chest", (sx * 0.53, 0.24, 0))
        s.mesh("UpperArm." + side, "ShoulderPad", "box", (0.36, 0.24, 0.42), mat, (sx * 0.04, 0.06, 0))
        s.mesh("UpperArm." + side, "Bicep", "box", (0.18, 0.4, 0.2), joint, (0, -0.22, 0))
        s.rag("UpperArm." + side, (0.2, 0.42, 0.22), (0, -0.2, 0))
        s.bone("LowerArm." + side, "UpperArm." + side, (0, -0.44, 0))
        s.mesh("LowerArm." + side, "Forearm", "box", (0.23, 0.38, 0.24), mat, (0, -0.18, 0))
        s.mesh("LowerArm." + side, "Elbow", "sphere", (0.17, 0.17, 0.17), joint, (0, 0, 0))
        s.rag("LowerArm." + side, (0.23, 0.38, 0.24), (0, -0.18, 0))
        s.bone("Hand." + side, "LowerArm." + side, (0, -0.38, 0))
        s.mesh("Hand." + side, "Fist", "box", (0.17, 0.17, 0.16), joint, (0, -0.07, 0))
        s.bone("UpperLeg." + side, "Hips", (sx * 0.17, -0.1, 0))
        s.mesh("UpperLeg." + side, "Thigh", "box", (0.25, 0.48, 0.27), mat, (0, -0.23, 0))
        s.rag("UpperLeg." + side, (0.25, 0.48, 0.27), (0, -0.23, 0), mass=10)
        s.bone("LowerLeg." + side, "UpperLeg." + side, (0, -0.5, 0))
        s.mesh("LowerLeg." + side, "Knee", "box", (0.2, 0.16, 0.12), joint, (0, 0, 0.13))
        s.mesh("LowerLeg." + side, "Shin", "box", (0.27, 0.46, 0.3), mat, (0, -0.24, 0))
        s.rag("LowerLeg." + side, (0.27, 0.46, 0.3), (0, -0.24, 0), mass=10)
        s.bone("Foot." + side, "LowerLeg." + side, (0, -0.5, 0))
        s.mesh("Foot." + side, "Boot", "box", (0.25, 0.12, 0.44), joint, (0, 0.01, 0.07))
    return s


def minigun(side, sx, showcase=False):
    """A shoulder minigun. Children: 0 AimEnd (far end of the aim line), 1 AimStart, 2 Turret (the part that
    turns to the target) holding the FrontRotator (spinning front: child 0 the muzzle flash, then the barrels, the
    tracer) and the ShellSpawn point. The showcase gun is the same shape, shown, with no effects or player."""
    g = sg.Obj("MiniGun." + side, (sx * 0.5, 0.52, 0.02), active=showcase)
    if not showcase:
        g.add(sg.Obj("AimEnd", (0, 0, 60)))
        g.add(sg.Obj("AimStart", (0, 0, 0.8)))
    t = g.add(sg.Obj("Turret"))
    t.add(sg.box("Mount", (0.2, 0.14, 0.26), "gun_metal", (0, -0.1, -0.05)))
    t.add(sg.part("Housing", "cylinder", (0.2, 0.42, 0.2), "gun_metal", (0, 0, 0.08), (90, 0, 0)))
    t.add(sg.box("AmmoBox", (0.16, 0.18, 0.22), "robot", (sx * 0.16, -0.02, -0.02)))
    front = t.add(sg.Obj("FrontRotator", (0, 0, 0.3)))
    if not showcase:
        # The barrels spin while the gun fires (the gameplay manager plays and stops this player).
        front.comp(sg.clip_player([sg.clip("spin", 0.12, {"": {"rot": [[0, 0, 0, 0], [1, 0, 0, 360]]}}, loop=True)],
                                  play_automatically=False))
        front.add(sg.PrefabUse("prefabs/effects/muzzle_flash.json", "MuzzleFlash", (0, 0, 0.38), active=False))
    for k in range(6):
        a = k * math.pi / 3
        front.add(sg.part("Barrel%d" % k, "cylinder", (0.045, 0.5, 0.045), "gun_metal",
                          (0.055 * math.cos(a), 0.055 * math.sin(a), 0.15), (90, 0, 0)))
    front.add(sg.part("Collar", "cylinder", (0.17, 0.05, 0.17), "robot_joint", (0, 0, 0.34), (90, 0, 0)))
    if not showcase:
        front.add(sg.PrefabUse("prefabs/effects/tracer.json", "Tracer", (0, 0, 0.42)))
        t.add(sg.Obj("ShellSpawn", (sx * 0.14, 0.02, 0.02), (0, sx * 90, 0)))
    return g


def rocket_launcher(showcase=False):
    """The back-mounted launcher; the showcase one is shown and carries no tag or spawn point (the game's code
    looks launchers up by tag)."""
    g = sg.Obj("RocketLauncher", (0, 0.3, -0.45), (-25, 0, 0), tag=None if showcase else sg.TAG_LAUNCHER,
               active=showcase)
    if not showcase:
        g.add(sg.Obj("RocketSpawnPoint", (0, 0.55, 0.55)))
    g.add(sg.box("Pod", (0.54, 0.3, 0.62), "robot", (0, 0.12, 0)))
    for k, (x, y) in enumerate(((-0.13, 0.06), (0.13, 0.06), (-0.13, 0.2), (0.13, 0.2))):
        g.add(sg.part("Tube%d" % k, "cylinder", (0.12, 0.66, 0.12), "gun_metal", (x, y + 0.03, 0.04), (90, 0, 0)))
    g.add(sg.box("Hinge", (0.2, 0.12, 0.2), "robot_joint", (0, -0.06, -0.2)))
    return g


def sword(name, parent, pos, rot, active):
    g = parent.add(sg.Obj(name, pos, rot, active=active))
    g.add(sg.part("Grip", "cylinder", (0.05, 0.22, 0.05), "trim_dark", (0, 0, 0), (90, 0, 0)))
    g.add(sg.box("Guard", (0.3, 0.05, 0.06), "brass", (0, 0, 0.12)))
    g.add(sg.box("Blade", (0.08, 0.02, 1.0), "blade", (0, 0, 0.64)))
    return g


def bow(name, parent, pos, rot, active):
    g = parent.add(sg.Obj(name, pos, rot, active=active))
    g.add(sg.box("Grip", (0.05, 0.18, 0.06), "trim_dark"))
    g.add(sg.box("Limb.U", (0.04, 0.55, 0.05), "wood", (0, 0.34, 0.06), (-14, 0, 0)))
    g.add(sg.box("Limb.D", (0.04, 0.55, 0.05), "wood", (0, -0.34, 0.06), (14, 0, 0)))
    g.add(sg.box("String", (0.01, 1.2, 0.01), "sign_white", (0, 0, -0.02), cast_shadows=False))
    return g


def quiver(name, parent, pos, rot):
    g = parent.add(sg.Obj(name, pos, rot))
    g.add(sg.part("Case", "cylinder", (0.14, 0.55, 0.14), "cloth_khaki", (0, 0, 0)))
    for k, x in enumerate((-0.03, 0.02, 0.04)):
        g.add(sg.box("Arrow%d" % k, (0.015, 0.2, 0.015), "wood", (x, 0.35, 0.01 * k)))
        g.add(sg.box("Fletch%d" % k, (0.04, 0.06, 0.005), "hospital_red", (x, 0.44, 0.01 * k), cast_shadows=False))
    return g


def rifle(name, parent, pos, rot, active):
    g = parent.add(sg.Obj(name, pos, rot, active=active))
    g.add(sg.box("Stock", (0.06, 0.12, 0.3), "trim_dark", (0, -0.02, -0.22)))
    g.add(sg.box("Receiver", (0.07, 0.1, 0.36), "gun_metal", (0, 0, 0.1)))
    g.add(sg.part("Barrel", "cylinder", (0.035, 0.5, 0.035), "gun_metal", (0, 0.02, 0.5), (90, 0, 0)))
    g.add(sg.box("Magazine", (0.05, 0.16, 0.07), "gun_metal", (0, -0.11, 0.12)))
    g.add(sg.box("Scope", (0.04, 0.04, 0.16), "trim_dark", (0, 0.08, 0.1)))
    return g


def pistol(name, parent, pos, rot, active):
    g = parent.add(sg.Obj(name, pos, rot, active=active))
    g.add(sg.box("Slide", (0.05, 0.06, 0.24), "gun_metal", (0, 0.03, 0.06)))
    g.add(sg.box("Grip", (0.045, 0.13, 0.06), "trim_dark", (0, -0.05, -0.03)))
    return g


def hero_children(hero, skel, dust_y=0.0, punch=(0.3, 1.5, 0.9), carry=(0, 1.25, 0.6), target_y=1.6):
    """The hero object's children in the order the game's code counts them."""
    hero.add(skel.bones["Hips"])
    hero.add(sg.Obj("CarrySlot", carry))
    hero.add(sg.PrefabUse("prefabs/effects/punch_effect.json", "PunchEffect", punch, active=False))
    hero.add(sg.Obj("RocketTarget", (0, target_y, 30), tag=sg.TAG_TARGET))
    hero.add(sg.Obj("RocketDistraction", (0, 14, 40), tag=sg.TAG_DISTRACTION))
    hero.add(sg.PrefabUse("prefabs/effects/dust.json", "LandingDust", (0, dust_y + 0.05, 0), active=False))


def hero_object(name, capsule, form):
    """The character's root is the hero itself: tag "Player", default layer, body, capsule, animator on the form's
    plain base graph (the controller moves the body by the animation's root motion itself)."""
    hero = sg.Obj(name, tag=sg.TAG_PLAYER, layer=sg.LAYER_DEFAULT)
    hero.comp(capsule, sg.rigid_body(mass=3, drag=0, angular_drag=0.05, gravity=True, freeze_rotation=True),
              sg.animator("anim/hero/%s_base.json" % form))
    return hero


def set_skeleton(hero, skel, slots):
    """Gives the hero's animator the bones its inverse-kinematics goals move (slot -> bone name)."""
    anim = next(c for c in hero.components if c["type"] == "Animator")
    anim["skeleton"] = {slot: path_to(hero, skel.bones[b]) for slot, b in slots.items() if b in skel.bones}


HUMANOID_SLOTS = {"hips": "Hips", "spine": "Spine", "chest": "Chest", "head": "Head", "leftFoot": "Foot.L",
                  "rightFoot": "Foot.R", "leftHand": "Hand.L", "rightHand": "Hand.R"}
QUADRUPED_SLOTS = {"hips": "Hips", "spine": "Spine", "chest": "Chest", "head": "Head", "leftFoot": "HindFoot.L",
                   "rightFoot": "HindFoot.R", "leftHand": "FrontFoot.L", "rightHand": "FrontFoot.R"}
WEAPON_NAMES = ("sword_Hand", "sword_Holster", "bow_Hand", "bow_Holster", "bow_Quiver", "rifle_Hand",
                "rifle_Holster", "pistol_Hand", "pistol_Holster")


def path_to(root, target):
    """The path of `target` from the top of the file whose root is `root`."""
    for p, o in root.walk():
        if o is target:
            return p
    raise KeyError(target.name)


def fly_jet(parent, name, pos, rot=(90, 0, 0)):
    j = parent.add(sg.Obj(name, pos, rot, active=False))
    j.comp(sg.particles(120, 0.25, 6, 0.22, (0.55, 0.85, 1.0, 0.9), shape="cone"))
    j.add(sg.part("Flame", "capsule", (0.12, 0.5, 0.12), "fx_punch", (0, 0, 0.25), (90, 0, 0), cast_shadows=False))
    return j


def robolion():
    hero = hero_object("RoboLion", sg.capsule_collider(0.45, ROBOT_HEIGHT, (0, ROBOT_HEIGHT / 2, 0)), "robot")
    skel = robot_skeleton()
    b = skel.bones
    chest = b["Chest"]
    gun_l = chest.add(minigun("L", -1).comp(sg.minigun_script(True)))
    gun_r = chest.add(minigun("R", 1).comp(sg.minigun_script(False)))
    launcher = chest.add(rocket_launcher().comp(sg.launcher_script()))
    jets = [fly_jet(b["Foot.L"], "FlyJet.Foot.L", (0, -0.02, -0.05)),
            fly_jet(b["Foot.R"], "FlyJet.Foot.R", (0, -0.02, -0.05)),
            fly_jet(chest, "FlyJet.Back.L", (-0.18, 0.0, -0.45), (150, 0, 0)),
            fly_jet(chest, "FlyJet.Back.R", (0.18, 0.0, -0.45), (150, 0, 0))]
    # Weapons: in the hand (hidden) and stowed (shown). The hands hang down, so a weapon held points along the
    # hand's forward axis and the holstered ones hang on the body.
    hand_r, hand_l = b["Hand.R"], b["Hand.L"]
    sword("sword_Hand", hand_r, (0, -0.08, 0.02), (0, 0, 0), False)
    sword("sword_Holster", b["Hips"], (-0.34, -0.05, 0.0), (150, 0, 0), True)
    bow("bow_Hand", hand_l, (0, -0.08, 0.05), (0, 0, 0), False)
    bow("bow_Holster", chest, (0.05, 0.15, -0.44), (0, 0, 35), True)
    quiver("bow_Quiver", chest, (0.26, 0.2, -0.45), (0, 0, -15))
    rifle("rifle_Hand", hand_r, (0, -0.08, 0.02), (0, 0, 0), False)
    rifle("rifle_Holster", chest, (-0.2, 0.05, -0.45), (0, 0, 70), True)
    pistol("pistol_Hand", hand_r, (0, -0.08, 0.02), (0, 0, 0), False)
    pistol("pistol_Holster", b["UpperLeg.R"], (0.16, -0.15, 0), (90, 0, 0), True)
    hero_children(hero, skel)

    def at(o):
        return path_to(hero, o)

    # The barrels' open and close clips play on the whole gun (the gameplay manager's Gun and Gun1).
    for g in (gun_l, gun_r):
        g.comp(sg.clip_player(["anim/clips/props/gun_open.json", "anim/clips/props/gun_close.json"],
                              play_automatically=False))
    dust = next(c for c in hero.children if c.name == "LandingDust")
    weapons = {n: at(o) for _, o in hero.walk() if o.name in WEAPON_NAMES for n in [o.name]}
    set_skeleton(hero, skel, HUMANOID_SLOTS)
    # The wreck lives outside the character (hiding the character must not hide it): the scene sets DeathScene.
    hero.comp(sg.character_manager("/RoboLion", gun=at(gun_l), gun1=at(gun_r), launcher=at(launcher),
                                   dust="/RoboLion/" + dust.name, minigun=at(gun_l), minigun1=at(gun_r)),
              sg.hero_ctrl("robot", at(b["Hips"]), weapons, (1, 0, 0)),
              sg.hero_extension(minigun=at(gun_l), minigun2=at(gun_r), launcher=at(launcher),
                                fly_particles=[at(j) for j in jets]),
              sg.hero_camera())
    return hero, skel


# A standing pose for the menus: arms a little out from the body, forearms a little forward, feet apart.
SHOWCASE_POSE = {"UpperArm.L": (0, 0, -12), "UpperArm.R": (0, 0, 12), "LowerArm.L": (-22, 0, 0),
                 "LowerArm.R": (-22, 0, 0), "UpperLeg.L": (0, 0, -4), "UpperLeg.R": (0, 0, 4), "LowerLeg.L": (0, 0, 4),
                 "LowerLeg.R": (0, 0, -4)}


def robolion_showcase():
    """The robot form as the menus show it: the same model as robolion.json with its miniguns and launcher out
    and its weapons stowed, and no body, collider, animator or game behaviour (the menus turn it on a stage and
    give it the skin on show). Child 0 is the skeleton's root bone."""
    root = sg.Obj("RoboLionShowcase")
    skel = robot_skeleton(ragdoll=False, pose=SHOWCASE_POSE)
    b = skel.bones
    chest = b["Chest"]
    chest.add(minigun("L", -1, showcase=True))
    chest.add(minigun("R", 1, showcase=True))
    chest.add(rocket_launcher(showcase=True))
    sword("sword_Holster", b["Hips"], (-0.34, -0.05, 0.0), (150, 0, 0), True)
    bow("bow_Holster", chest, (0.05, 0.15, -0.44), (0, 0, 35), True)
    quiver("bow_Quiver", chest, (0.26, 0.2, -0.45), (0, 0, -15))
    rifle("rifle_Holster", chest, (-0.2, 0.05, -0.45), (0, 0, 70), True)
    pistol("pistol_Holster", b["UpperLeg.R"], (0.16, -0.15, 0), (90, 0, 0), True)
    root.add(b["Hips"])
    return root


# ---------------------------------------------------------------------------------------------------------------
# Lion (character 0)


def lion_skeleton(ragdoll=True, pose=None, body="lion_body", mane="lion_mane", glow="robot_glow"):
    s = Skeleton(ragdoll, pose)
    s.bone("Hips", None, (0, 0.95, -0.5))
    s.mesh("Hips", "Haunch", "box", (0.56, 0.5, 0.6), body, (0, 0, -0.05))
    s.rag("Hips", (0.56, 0.5, 0.62), (0, 0, -0.05), mass=15)
    s.bone("Spine", "Hips", (0, 0.03, 0.45))
    s.mesh("Spine", "Belly", "box", (0.5, 0.44, 0.55), body, (0, 0, 0))
    s.mesh("Spine", "SpinePlate", "box", (0.2, 0.06, 0.55), "robot_joint", (0, 0.24, 0))
    s.bone("Chest", "Spine", (0, 0.05, 0.45))
    s.mesh("Chest", "Ribcage", "box", (0.62, 0.58, 0.5), body, (0, 0, 0.02))
    s.rag("Chest", (0.62, 0.58, 0.52), (0, 0, 0.02), mass=15)
    s.bone("Neck", "Chest", (0, 0.18, 0.28))
    s.mesh("Neck", "Mane", "box", (0.82, 0.8, 0.46), mane, (0, 0.1, 0.05))
    s.mesh("Neck", "ManeTop", "box", (0.6, 0.3, 0.5), mane, (0, 0.5, -0.05))
    s.bone("Head", "Neck", (0, 0.12, 0.3))
    s.mesh("Head", "Skull", "box", (0.4, 0.36, 0.4), body, (0, 0.05, 0.1))
    s.mesh("Head", "Muzzle", "box", (0.28, 0.2, 0.22), body, (0, -0.04, 0.36))
    s.mesh("Head", "Nose", "box", (0.12, 0.06, 0.04), "robot_joint", (0, 0.03, 0.48))
    for side, sx in (("L", -1), ("R", 1)):
        s.mesh("Head", "Eye." + side, "box", (0.08, 0.04, 0.03), glow, (sx * 0.11, 0.1, 0.305), cast=False)
        s.mesh("Head", "Ear." + side, "box", (0.1, 0.12, 0.05), mane, (sx * 0.16, 0.27, 0.0))
    s.rag("Head", (0.4, 0.38, 0.56), (0, 0.02, 0.18), mass=5)
    s.bone("Jaw", "Head", (0, -0.12, 0.22))
    s.mesh("Jaw", "Mandible", "box", (0.24, 0.08, 0.26), body, (0, -0.02, 0.1))
    s.bone("Tail.1", "Hips", (0, 0.15, -0.35))
    s.mesh("Tail.1", "Tail1", "box", (0.1, 0.1, 0.36), body, (0, 0, -0.18))
    s.bone("Tail.2", "Tail.1", (0, 0, -0.36))
    s.mesh("Tail.2", "Tail2", "box", (0.08, 0.08, 0.36), body, (0, 0, -0.18))
    s.bone("Tail.3", "Tail.2", (0, 0, -0.36))
    s.mesh("Tail.3", "Tuft", "box", (0.16, 0.16, 0.24), mane, (0, 0, -0.14))
    for side, sx in (("L", -1), ("R", 1)):
        f = "FrontUpperLeg." + side
        s.bone(f, "Chest", (sx * 0.24, -0.1, 0.08))
        s.mesh(f, "Shoulder", "box", (0.2, 0.46, 0.26), body, (0, -0.18, 0))
        s.rag(f, (0.2, 0.46, 0.26), (0, -0.18, 0), mass=4)
        s.bone("FrontLowerLeg." + side, f, (0, -0.4, 0))
        s.mesh("FrontLowerLeg." + side, "Foreleg", "box", (0.15, 0.42, 0.17), body, (0, -0.2, 0))
        s.mesh("FrontLowerLeg." + side, "Wrist", "box", (0.17, 0.1, 0.19), "robot_joint", (0, -0.38, 0))
        s.rag("FrontLowerLeg." + side, (0.15, 0.42, 0.17), (0, -0.2, 0), mass=3)
        s.bone("FrontFoot." + side, "FrontLowerLeg." + side, (0, -0.4, 0))
        s.mesh("FrontFoot." + side, "Paw", "box", (0.2, 0.12, 0.27), body, (0, -0.09, 0.05))
        h = "HindUpperLeg." + side
        s.bone(h, "Hips", (sx * 0.22, -0.05, -0.02))
        s.mesh(h, "Thigh", "box", (0.22, 0.46, 0.34), body, (0, -0.16, 0.02))
        s.rag(h, (0.22, 0.46, 0.34), (0, -0.16, 0.02), mass=4)
        s.bone("HindLowerLeg." + side, h, (0, -0.4, -0.06))
        s.mesh("HindLowerLeg." + side, "Hock", "box", (0.15, 0.42, 0.16), body, (0, -0.19, 0.02))
        s.rag("HindLowerLeg." + side, (0.15, 0.42, 0.16), (0, -0.19, 0.02), mass=3)
        s.bone("HindFoot." + side, "HindLowerLeg." + side, (0, -0.38, 0.05))
        s.mesh("HindFoot." + side, "Paw", "box", (0.19, 0.12, 0.26), body, (0, -0.06, 0.05))
    return s


def lion():
    hero = hero_object("Lion", sg.capsule_collider(0.5, 2.3, (0, 0.78, 0.05), direction=2), "lion")
    skel = lion_skeleton()
    hero_children(hero, skel, punch=(0, 1.0, 1.3), carry=(0, 1.55, -0.2), target_y=1.0)
    set_skeleton(hero, skel, QUADRUPED_SLOTS)
    hero.comp(sg.character_manager("/Lion", dust="/Lion/LandingDust"),
              sg.hero_ctrl("lion", path_to(hero, skel.bones["Hips"]), None, (1, 0, 0)), sg.hero_extension(),
              sg.hero_camera())
    return hero, skel


# ---------------------------------------------------------------------------------------------------------------
# Bike (character 2)


def bike_body(root, mat="bike", wheel_clip=True):
    fr = root.add(sg.Obj("Frame", (0, 0, 0)))
    fr.add(sg.box("Spar", (0.22, 0.16, 1.5), mat, (0, 0.62, 0.05), (-8, 0, 0)))
    fr.add(sg.box("Engine", (0.36, 0.34, 0.5), "gun_metal", (0, 0.45, 0.0)))
    fr.add(sg.box("Swingarm", (0.2, 0.08, 0.7), "robot_joint", (0, 0.38, -0.55), (-6, 0, 0)))
    root.add(sg.box("Tank", (0.4, 0.24, 0.56), mat, (0, 0.9, 0.3)))
    root.add(sg.box("Seat", (0.32, 0.1, 0.62), "trim_dark", (0, 0.88, -0.28)))
    root.add(sg.box("Tail", (0.3, 0.16, 0.5), mat, (0, 0.92, -0.72), (10, 0, 0)))
    fa = root.add(sg.Obj("Fairing", (0, 0.95, 0.78), (-30, 0, 0)))
    fa.add(sg.box("Cowl", (0.46, 0.36, 0.34), mat))
    fa.add(sg.box("Screen", (0.36, 0.2, 0.03), "car_window", (0, 0.22, 0.06), (-15, 0, 0)))
    fa.add(sg.box("Headlight", (0.2, 0.09, 0.04), "headlight", (0, -0.02, 0.17), cast_shadows=False))
    st = root.add(sg.Obj("Steering", (0, 0.95, 0.72), (-24, 0, 0)))
    st.add(sg.box("Bars", (0.7, 0.05, 0.05), "chrome", (0, 0.16, -0.08)))
    st.add(sg.box("Fork.L", (0.05, 0.68, 0.05), "chrome", (-0.1, -0.28, 0.05)))
    st.add(sg.box("Fork.R", (0.05, 0.68, 0.05), "chrome", (0.1, -0.28, 0.05)))
    for nm, z in (("Wheel.F", 0.98), ("Wheel.R", -0.88)):
        w = root.add(sg.Obj(nm, (0, 0.34, z)))
        if wheel_clip:
            w.comp(sg.clip_player([WHEEL_SPIN]))
        w.add(sg.part("Tyre", "cylinder", (0.68, 0.16, 0.68), "tyre", (0, 0, 0), (0, 0, 90)))
        w.add(sg.part("Rim", "cylinder", (0.46, 0.18, 0.46), mat, (0, 0, 0), (0, 0, 90), cast_shadows=False))
    ex = root.add(sg.Obj("Exhaust", (0.2, 0.42, -0.75)))
    ex.add(sg.part("Pipe", "cylinder", (0.1, 0.7, 0.1), "chrome", (0, 0, 0.2), (80, 0, 0)))
    ex.add(sg.Obj("Smoke", (0, 0.03, -0.2), (0, 180, 0)).comp(
        sg.particles(20, 0.8, 0.8, 0.25, (0.6, 0.6, 0.62, 0.4), shape="cone", additive=False, grow=2, world=True)))
    root.add(sg.box("Taillight", (0.18, 0.06, 0.03), "taillight", (0, 0.95, -0.98), cast_shadows=False))


def bike():
    root = sg.Obj("Bike", tag=sg.TAG_PLAYER_CAR)
    root.comp(sg.rigid_body(mass=180, drag=0.05, angular_drag=0.5), sg.box_collider((0.6, 1.0, 2.3), (0, 0.62, 0.05)),
              sg.bike_controller())
    bike_body(root)
    root.add(sg.PrefabUse("prefabs/effects/dust.json", "LandingDust", (0, 0.05, 0), active=False))
    return root


# ---------------------------------------------------------------------------------------------------------------
# Wrecks


def scatter(root, skel, spread, seed_rot):
    """Moves a skeleton's top-level meshes onto the ground around the root: a heap of parts."""
    rng = random.Random(seed_rot)
    heap = root.add(sg.Obj("Parts"))
    for name, bone in skel.bones.items():
        for c in list(bone.children):
            if isinstance(c, sg.Obj) and c.components and c.name not in skel.bones:
                x, z = rng.uniform(-spread, spread), rng.uniform(-spread, spread)
                c.pos = (x, max(c.scale) * 0.3 if c.scale else 0.2, z)
                c.rot = (rng.uniform(-60, 60), rng.uniform(0, 360), rng.uniform(-80, 80))
                c.name = name.replace(".", "") + c.name
                heap.add(c)


def wreck(name, skel, spread):
    root = sg.Obj(name)
    scatter(root, skel, spread, len(name))
    root.add(sg.box("Scorch", (spread * 2.4, 0.01, spread * 2.4), "burnt", (0, 0.01, 0), cast_shadows=False))
    root.add(sg.PrefabUse("prefabs/effects/smoke.json", "Smoke", (0, 0.4, 0)))
    root.add(sg.PrefabUse("prefabs/effects/fire.json", "Fire", (0.3, 0.2, 0.2)))
    return root


def bike_wreck():
    root = sg.Obj("BikeWreck")
    lying = root.add(sg.Obj("Lying", (0, 0.32, 0), (0, 20, 80)))
    bike_body(lying, mat="bike", wheel_clip=False)
    root.add(sg.box("Scorch", (2.6, 0.01, 2.6), "burnt", (0, 0.01, 0), cast_shadows=False))
    root.add(sg.PrefabUse("prefabs/effects/smoke.json", "Smoke", (0, 0.4, 0)))
    return root


# ---------------------------------------------------------------------------------------------------------------
# Transformation rigs: both forms' bodies in one object, a ClipPlayer on the root that plays the sequence (parts of
# the first form fold away while the second form's parts unfold), and sparks so the change always shows movement.

RIG_LENGTH = 2.0
# Poses of the folded states: the robot crouched into a ball, as it unfolds out of the animal or the bike.
ROBOT_FOLDED = {"Spine": (40, 0, 0), "Chest": (30, 0, 0), "UpperArm.L": (-90, 0, -30), "UpperArm.R": (-90, 0, 30),
                "LowerArm.L": (-100, 0, 0), "LowerArm.R": (-100, 0, 0), "UpperLeg.L": (-110, 0, 0),
                "UpperLeg.R": (-110, 0, 0), "LowerLeg.L": (140, 0, 0), "LowerLeg.R": (140, 0, 0)}


def _mesh_parts(root, under):
    """(path below root, object) of every drawn part below the child `under` of root."""
    out = []

    def visit(o, path):
        for c in o.children:
            if not isinstance(c, sg.Obj):
                continue
            p = path + "/" + c.name if path else c.name
            if any(k["type"] == "MeshRenderer" for k in c.components):
                out.append((p, c))
            visit(c, p)

    start = next(c for c in root.children if c.name == under)
    visit(start, under)
    return out


def _bones_of(root, under, names):
    out = []

    def visit(o, path):
        for c in o.children:
            if isinstance(c, sg.Obj) and c.name in names:
                p = path + "/" + c.name
                out.append((p, c))
                visit(c, p)

    start = next(c for c in root.children if c.name == under)
    visit(start, under)
    return out


def swirl_clip(name, root, leaving, arriving, folded_bones, length=RIG_LENGTH):
    """The transformation: the leaving form's parts fly apart and sink away while the arriving form's parts come
    up out of the swirl to their places, and the arriving form's folded bones unfold. Paths are below `root`."""
    rng = random.Random(name)
    bones = {}
    for path, o in _mesh_parts(root, leaving):
        x, y, z = o.pos
        out = (rng.uniform(-1.2, 1.2), rng.uniform(0.3, 1.4), rng.uniform(-1.2, 1.2))
        spin = (rng.uniform(-200, 200), rng.uniform(-200, 200), rng.uniform(-200, 200))
        r = o.rot
        bones[path] = {
            "pos": [[0, x, y, z], [0.45, x + out[0], y + out[1], z + out[2]],
                    [0.75, x + out[0] * 1.4, y - 3.5, z + out[2] * 1.4]],
            "rot": [[0, r[0], r[1], r[2]], [0.75, r[0] + spin[0], r[1] + spin[1], r[2] + spin[2]]]}
    for path, o in _mesh_parts(root, arriving):
        x, y, z = o.pos
        out = (rng.uniform(-1.2, 1.2), rng.uniform(0.3, 1.4), rng.uniform(-1.2, 1.2))
        spin = (rng.uniform(-200, 200), rng.uniform(-200, 200), rng.uniform(-200, 200))
        r = o.rot
        bones[path] = {
            "pos": [[0, x + out[0] * 1.4, y - 3.5, z + out[2] * 1.4], [0.3, x + out[0] * 1.4, y - 3.5, z + out[2] * 1.4],
                    [0.6, x + out[0], y + out[1], z + out[2]], [1, x, y, z]],
            "rot": [[0.3, r[0] + spin[0], r[1] + spin[1], r[2] + spin[2]], [1, r[0], r[1], r[2]]]}
    for path, o in _bones_of(root, arriving, set(folded_bones)):
        f = o.rot
        bones[path] = {"rot": [[0, f[0], f[1], f[2]], [0.55, f[0], f[1], f[2]], [1, 0, 0, 0]]}
    return sg.clip(name, length, bones)


def rig(name, parts, leaving, arriving, folded=()):
    root = sg.Obj(name, active=False)
    for p in parts:
        root.add(p)
    root.comp(sg.clip_player([swirl_clip("transform", root, leaving, arriving, folded)], wrap_mode=1))
    fx = root.add(sg.Obj("Sparks", (0, 1.0, 0)))
    fx.comp(sg.particles(160, 0.5, 4, 0.08, (0.6, 0.9, 1.0, 1), gravity=0.5, shape="sphere", looping=True))
    glow = root.add(sg.Obj("Glow", (0, 1.0, 0)))
    glow.comp(sg.particles(30, 0.8, 0.6, 1.2, (0.45, 0.8, 1.0, 0.35), shape="sphere", looping=True, grow=1.6))
    return root


def form_part(name, skel):
    g = sg.Obj(name)
    g.add(skel.bones["Hips"])
    return g


def bike_form():
    bk = sg.Obj("BikeForm")
    bike_body(bk, wheel_clip=False)
    return bk


def rigs():
    """The four transformation rigs the gameplay manager shows during a form change (about two seconds each)."""
    out = {}
    folded = list(ROBOT_FOLDED)
    out["transform_lion_to_robot"] = rig("TransformCrocoToRobot", [
        form_part("LionForm", lion_skeleton(ragdoll=False)),
        form_part("RobotForm", robot_skeleton(ragdoll=False, pose=ROBOT_FOLDED))], "LionForm", "RobotForm", folded)
    out["transform_robot_to_lion"] = rig("TransformRobotToCroco", [
        form_part("RobotForm", robot_skeleton(ragdoll=False)), form_part("LionForm", lion_skeleton(ragdoll=False))],
        "RobotForm", "LionForm")
    out["transform_robot_to_bike"] = rig("RobotLionToBikeAnim", [
        form_part("RobotForm", robot_skeleton(ragdoll=False)), bike_form()], "RobotForm", "BikeForm")
    out["transform_bike_to_robot"] = rig("BikeToRobotLionAnim", [
        bike_form(), form_part("RobotForm", robot_skeleton(ragdoll=False, pose=ROBOT_FOLDED))], "BikeForm",
        "RobotForm", folded)
    return out


def robot_jet_pair():
    """The cut-scene pair: a jet flies in along its path; after five seconds the transforming robot takes its
    place (the cut-scene behaviour swaps them)."""
    root = sg.Obj("RobotJetPair")
    path = root.add(sg.Obj("FlightPath"))
    pts = [(-120, 60, -40), (-40, 35, 0), (0, 22, 10), (20, 12, 14)]
    for k, p in enumerate(pts):
        path.add(sg.Obj("P%d" % k, p))
    jet = sg.PrefabUse("prefabs/vehicles/jet.json", "Jet", pts[0], (0, 64, 0))
    jet.override("", "PathMover", path=["/RobotJetPair/FlightPath/P%d" % k for k in range(1, len(pts))], speed=45,
                 startOnEnable=True)
    root.add(jet)
    robot_s = robot_skeleton(ragdoll=False, pose=ROBOT_FOLDED)
    rt = root.add(sg.Obj("RoboTransform", pts[-1], (0, 64, 0), active=False))
    rt.add(form_part("RobotForm", robot_s))
    shell = rt.add(sg.Obj("JetShell"))
    shell.add(sg.box("Wing.L", (4.5, 0.15, 2.6), "jet_grey", (-2.6, 1.2, -0.6), (0, 0, 35)))
    shell.add(sg.box("Wing.R", (4.5, 0.15, 2.6), "jet_grey", (2.6, 1.2, -0.6), (0, 0, -35)))
    shell.add(sg.part("Nose", "sphere", (1.0, 1.0, 2.2), "jet_grey", (0, 2.3, 0.6)))
    shell.add(sg.part("Tail", "box", (0.2, 1.6, 1.4), "jet_grey", (0, 1.4, -1.4)))
    rt.comp(sg.clip_player([swirl_clip("transform", rt, "JetShell", "RobotForm", list(ROBOT_FOLDED), 2.5)],
                           wrap_mode=1))
    rt.add(sg.Obj("Sparks", (0, 1.2, 0)).comp(sg.particles(160, 0.5, 4, 0.08, (0.6, 0.9, 1.0, 1), gravity=0.5,
                                                              shape="sphere")))
    return root


def cutscene_car_flight():
    """A parked car, the same car lifting (animated) and the car flying away."""
    root = sg.Obj("CarFlight")
    root.add(sg.PrefabUse("prefabs/vehicles/sedan.json", "CarDummy"))
    # The lifting car: a copy of the parked one that rises, tilts back and spins its wheels.
    anim = root.add(sg.Obj("CarAnimated", active=False))
    anim.add(sg.PrefabUse("prefabs/vehicles/sedan.json", "Car"))
    anim.comp(sg.clip_player([sg.clip("lift", 1.5, {"Car": {"pos": [[0, 0, 0, 0], [1, 0, 1.0, 0]],
                                                            "rot": [[0, 0, 0, 0], [1, -12, 0, 0]]}})], wrap_mode=4))
    fly = sg.PrefabUse("prefabs/vehicles/sports_car.json", "CarFlying", (0, 1.0, 0), active=False)
    path = root.add(sg.Obj("FlightPath"))
    for k, p in enumerate(((0, 6, 20), (0, 20, 60), (0, 40, 120))):
        path.add(sg.Obj("P%d" % k, p))
    fly.override("", "PathMover", path=["/CarFlight/FlightPath/P%d" % k for k in range(3)], speed=25,
                 startOnEnable=True, loop=False)
    root.add(fly)
    return root


def cutscene_car_robot():
    """A parked car and the robot unfolding out of it."""
    root = sg.Obj("CarRobot")
    root.add(sg.PrefabUse("prefabs/vehicles/sedan.json", "CarDummy"))
    robot_s = robot_skeleton(ragdoll=False, pose=ROBOT_FOLDED)
    ra = root.add(sg.Obj("RoboAnimated", active=False))
    ra.add(form_part("RobotForm", robot_s))
    ra.comp(sg.clip_player([swirl_clip("unfold", ra, "RobotForm", "RobotForm", list(ROBOT_FOLDED), 2.0)],
                           wrap_mode=1))
    ra.add(sg.Obj("Sparks", (0, 1.0, 0)).comp(sg.particles(160, 0.5, 4, 0.08, (0.6, 0.9, 1.0, 1), gravity=0.5,
                                                              shape="sphere")))
    return root


# ---------------------------------------------------------------------------------------------------------------
# Enemies: tag "Enemy" on the root, child 0 the aim point the guns turn to, one body (the plain death path).


def enemy_root(name, height, radius):
    root = sg.Obj(name, tag=sg.TAG_ENEMY)
    root.comp(sg.capsule_collider(radius, height, (0, height / 2, 0)),
              sg.rigid_body(mass=70, angular_drag=0.05, freeze_rotation=True), sg.animator())
    root.add(sg.Obj("AimPoint", (0, height * 0.72, 0)))
    return root


def rocket_zone(root, y, r):
    z = root.add(sg.Obj("RocketDamageArea", (0, y, 0)))
    z.comp(sg.sphere_collider(r, trigger=True))


def criminal(name="Criminal", rifle_in_hand=False, shirt="criminal_black", legs="cloth_dark"):
    root = enemy_root(name, 1.8, 0.3)
    look = Look("skin_mid", shirt, legs, "cloth_dark", hat="criminal_red")
    hips, bones = humanoid(look, POSE_AIM)
    root.add(hips)
    # The raid and trios scenes run the dummies off ("run") and drop the shot ones ("GotShot").
    root.comp(sg.clip_player([run_clip(), got_shot_clip()], play_automatically=False))
    bones["Head"].add(sg.box("Mask", (0.225, 0.08, 0.06), "criminal_black", (0, 0.12, 0.1)))
    if rifle_in_hand:
        rifle("Rifle", bones["Hand.R"], (0, -0.08, 0.02), (0, 0, 0), True).add(sg.Obj("Muzzle", (0, 0.02, 0.76)))
    else:
        hold_pistol(bones)
    rocket_zone(root, 1.1, 1.0)
    return root


def enemy_robot():
    root = enemy_root("EnemyRobot", 2.4, 0.45)
    skel = robot_skeleton(ragdoll=False, pose=POSE_AIM, mat="enemy_robot", joint="enemy_joint", glow="enemy_glow")
    b = skel.bones
    root.add(b["Hips"])
    cannon = b["LowerArm.R"].add(sg.Obj("ArmCannon", (0, -0.3, 0)))
    cannon.add(sg.part("Barrel", "cylinder", (0.16, 0.6, 0.16), "gun_metal", (0, -0.25, 0)))
    cannon.add(sg.Obj("Muzzle", (0, -0.58, 0)))
    b["Chest"].add(sg.box("Spikes", (0.9, 0.12, 0.1), "enemy_joint", (0, 0.42, -0.1)))
    rocket_zone(root, 1.4, 1.3)
    root.comp(sg.clip_player([run_clip(), got_shot_clip(1.15)], play_automatically=False))
    return root


def main():
    out = sg.Output(["prefabs/characters"])
    robot, _ = robolion()
    lion_root, _ = lion()
    items = {"robolion": robot, "robolion_showcase": robolion_showcase(), "lion": lion_root, "bike": bike(),
             "robot_wreck": wreck("RobotWreck", robot_skeleton(ragdoll=False), 1.4),
             "lion_wreck": wreck("LionWreck", lion_skeleton(ragdoll=False), 1.2),
             "bike_wreck": bike_wreck(),
             "robot_jet_pair": robot_jet_pair(), "cutscene_car_flight": cutscene_car_flight(),
             "cutscene_car_robot": cutscene_car_robot(),
             "criminal": criminal(), "criminal_rifle": criminal("CriminalRifle", True, "criminal_red"),
             "enemy_robot": enemy_robot()}
    items.update(rigs())
    for file, root in items.items():
        out.prefab("prefabs/characters/%s.json" % file, root)
    return out.finish()


if __name__ == "__main__":
    sys.exit(main())
