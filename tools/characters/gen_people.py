#!/usr/bin/env python3
"""Generates the city's people: assets/prefabs/people/*.json.

    python3 tools/characters/gen_people.py [--check]

Every person has the humanoid skeleton of tools/characters/bodies.py under the root (root child 0 is Hips) and an
Animator on the root (the graphs come with the animation content). A use repaints a person by overriding the
materials of Hips/Spine/Chest/Torso (shirt), Hips/Pelvis (trousers) and Hips/Spine/Chest/Neck/Head/Face (skin).

  walking_person    walks a path (PathMover, kinematic body, capsule); stumbles when hit ("Stumble")
  standing_person   a civilian standing (the trios' victims, bystanders)
  injured_person    lying on its back, arms out, one knee raised (the person to pick up)
  dying_person      lying after the accident, with a dark stain under it
  person_in_hand    the same person held across a carrier's arms: put it under the hero's CarrySlot
  officer           a police officer with cap and pistol (dummy or real officers of the raid)
  officer_down      an officer lying (the one to rescue on the dual raids)
  patient           in a hospital gown, lying (the ambulance breakdown)
  ambulance_driver  in medic green, standing by the ambulance
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
sys.path.insert(0, HERE)

import scenegen as sg  # noqa: E402
from bodies import (POSE_LYING_LIMBS, POSE_STAND_GUARD, POSE_WALK, Look, euler_for, got_shot_clip,  # noqa: E402
                    hold_pistol, humanoid, run_clip, walk_clip)


def person(name, look, pose=None, walking=False, lying=False, carried=False, body=True):
    root = sg.Obj(name)
    pose = dict(pose or {})
    if lying:
        # On its back: the body's up axis along -Z, its face to the sky; the hips rest just above the ground.
        pose["Hips"] = euler_for((1, 0, 0), (0, 0, -1), (0, 1, 0))
    if carried:
        # Across the carrier's arms: head to the carrier's right, face up, knees bent over the left arm.
        pose["Hips"] = euler_for((0, 0, 1), (1, 0, 0), (0, 1, 0))
        pose.setdefault("UpperLeg.L", (-70, 0, 0))
        pose.setdefault("UpperLeg.R", (-70, 0, 0))
        pose.setdefault("LowerLeg.L", (70, 0, 0))
        pose.setdefault("LowerLeg.R", (70, 0, 0))
        pose.setdefault("UpperArm.L", (0, 0, -20))
        pose.setdefault("Head", (-20, 0, 0))
    hips, bones = humanoid(look, pose)
    if lying:
        hips.pos = (0, 0.13, 0)
    if carried:
        hips.pos = (0, 0, 0)
    root.add(hips)
    root.comp(sg.animator())
    if walking:
        # Walks on its path until its animation graph (with "Stumble") takes over the bones.
        root.comp(sg.clip_player([walk_clip()]))
    elif not lying and not carried:
        # Scripted scenes play these by name: "GotShot" (the officer, the trios' victim) and "run".
        root.comp(sg.clip_player([got_shot_clip(0.95 * look.height / 1.75), run_clip()], play_automatically=False))
    if body and not carried:
        if lying:
            root.comp(sg.capsule_collider(0.25, 1.7, (0, 0.2, -0.35), direction=2))
        else:
            root.comp(sg.capsule_collider(0.28, look.height, (0, look.height / 2, 0)))
    if walking:
        root.comp(sg.rigid_body(mass=70, gravity=False, kinematic=True), sg.path_mover([], 1.3, loop=True, turn_speed=180))
    return root, bones


def main():
    out = sg.Output(["prefabs/people"])
    items = {}
    items["walking_person"], _ = person("WalkingPerson", Look("skin_light", "cloth_red", "cloth_denim"), POSE_WALK,
                                        walking=True)
    items["standing_person"], _ = person("StandingPerson", Look("skin_mid", "cloth_yellow", "cloth_khaki",
                                                                hair="hair_brown"))
    items["injured_person"], _ = person("InjuredPerson", Look("skin_mid", "cloth_green", "cloth_denim"),
                                        POSE_LYING_LIMBS, lying=True)
    dying, _ = person("DyingPerson", Look("skin_light", "cloth_white", "cloth_dark", hair="hair_brown"),
                      POSE_LYING_LIMBS, lying=True)
    dying.children.insert(0, sg.box("Stain", (1.1, 0.01, 0.9), "blood", (0.2, 0.01, -0.6), cast_shadows=False))
    items["dying_person"] = dying
    items["person_in_hand"], _ = person("PersonInHand", Look("skin_mid", "cloth_green", "cloth_denim"), carried=True)
    officer_look = Look("skin_mid", "police_navy", "police_navy", "cloth_dark", hat="police_navy",
                        extra={"short_sleeves": True})
    officer, bones = person("Officer", officer_look, POSE_STAND_GUARD)
    bones["Chest"].add(sg.box("Badge", (0.06, 0.07, 0.02), "sign_yellow", (-0.12, 0.16, 0.125), cast_shadows=False))
    bones["Hips"].add(sg.box("Belt", (0.38, 0.06, 0.24), "cloth_dark", (0, 0.06, 0)))
    bones["Hips"].add(sg.box("Holster", (0.06, 0.16, 0.1), "cloth_dark", (0.21, -0.04, 0)))
    hold_pistol(bones)
    items["officer"] = officer
    down, bones = person("OfficerDown", officer_look, POSE_LYING_LIMBS, lying=True)
    items["officer_down"] = down
    items["patient"], _ = person("Patient", Look("skin_light", "gown", "gown", "cloth_white", hair="hair_dark"),
                                 POSE_LYING_LIMBS, lying=True)
    items["ambulance_driver"], _ = person("AmbulanceDriver", Look("skin_dark", "medic_green", "medic_green",
                                                                  extra={"short_sleeves": True}), POSE_STAND_GUARD)
    for file, root in items.items():
        out.prefab("prefabs/people/%s.json" % file, root)
    return out.finish()


if __name__ == "__main__":
    sys.exit(main())
