"""Enemies and people.

Enemy graphs (anim/npc/criminal.json, criminal_rifle.json, enemy_robot.json), driven by the enemy package:
  "Speed" float (metres per second; 0 idle, 1.6 walk, 4.5 run), "Aim" bool (weapon raised), "Shoot" trigger (one
  shot), "Melee" trigger, "Hit" trigger, "Dead" bool (the plain death: falls and stays down).
  States: "Move.Locomotion" (tag "Move"), "Aim.Aiming" (tag "Aim"), "Attack.Shoot" (tag "Shoot"), "Attack.Melee"
  (tag "Melee"), "Hit.React" (tag "Hit"), "Death.Die" (tag "Death", one-shot; normalised time 1 = on the ground).
  The walk and run clips carry root motion equal to their blend threshold, so the blend moves the body at "Speed"
  when applyRootMotion is on; an agent that moves the body itself leaves applyRootMotion off.

People (anim/people/*.json graphs; anim/clips/people/*.json for clip players):
  walking_person.json  "Walk.Walk" at the mover's 1.3 m/s; "Stumble" bool -> "Stumble.Hit" (struck, thrown down)
                       -> "Stumble.Down" (lying hurt, looped)
  lying.json           the lying prefabs (injured, dying, patient, officer down): breathing, a hand to the side
  carried.json         the person held in the hero's arms: hanging limp, swaying
  clips for ClipPlayers: "idle", "officer_idle", "driver_idle" (waving for help), "run", "GotShot", "walk"
"""

import math

from animlib import Clip, Graph, add_pose, blend1d, mirror_pose, pos_part, velocity_keys, wave, Rig
from biped import (ALL, HL, HR, LAL, LAR, LLL, LLR, UAL, UAR, ULL, ULR, FL, FR, Gait, breathe, crouch_legs, full,
                   gait_clip_fn, on_ground, stand)

HUMAN_WALK = Gait(thigh=24, knee=45, knee0=5, arm=20, elbow=12, elbow_swing=15, lean=2, twist=6, sway=2)
HUMAN_RUN = Gait(thigh=38, knee=85, knee0=12, arm=40, elbow=75, elbow_swing=20, lean=12, twist=9, sway=2, lift=0.06)
ROBOT_WALK = Gait(thigh=22, knee=40, knee0=6, arm=14, elbow=10, elbow_swing=10, lean=2, twist=4, sway=3)
ROBOT_RUN = Gait(thigh=34, knee=75, knee0=12, arm=30, elbow=60, elbow_swing=15, lean=10, twist=6, sway=2, lift=0.05)


def aim_arms(kind):
    """Arm poses aiming straight ahead. The criminal's pistol and the robot's arm cannon point along the hanging
    hand (down), so the arm is simply raised; the rifle lies along the hand's forward axis, so the hand turns up."""
    if kind == "pistol":
        return {UAR: [-88, 0, -6], LAR: [-2, 0, 0], HR: [0, 0, 0], UAL: [-80, 0, 28], LAL: [-25, 0, 0], HL: [0, 0, 0],
                "Spine": [4, 0, 0], "Head": [2, 0, 0]}
    if kind == "rifle":
        return {UAR: [-78, 10, 0], LAR: [-12, 0, 0], HR: [90, 0, 0], UAL: [-78, 0, 35], LAL: [-30, 0, 0],
                HL: [60, 0, 0], "Spine": [6, -15, 0], "Chest": [0, -5, 0], "Head": [0, 18, 0]}
    return {UAR: [-90, 0, 0], LAR: [0, 0, 0], HR: [0, 0, 0], UAL: [-30, 0, -25], LAL: [-60, 0, 0], HL: [0, 0, 0],
            "Spine": [6, 0, 0]}


def enemy_clips(rig, kind, walk, run, heavy=False):
    c = {}

    def idle_fn(ph):
        p = stand({UAR: [-20, 0, 8], LAR: [-30, 0, 0]} if kind != "robot" else {UAR: [-10, 0, 10], LAR: [-20, 0, 0]})
        breathe(ph * 2, p, 1.5)
        p["Head"] = [wave(ph, 2), wave(ph, 20, 0.1), 0]
        return on_ground(rig, p)

    c["idle"] = Clip("idle", 3.0, loop=True).cycle(idle_fn, 12)
    c["walk"] = Clip("walk", 1.0, loop=True).cycle(gait_clip_fn(rig, walk)).velocity([0, 0, 1.6])
    c["run"] = Clip("run", 0.66, loop=True).cycle(gait_clip_fn(rig, run)).velocity([0, 0, 4.5])
    arms = aim_arms(kind)

    def aimed(fn):
        def g(ph):
            p = fn(ph)
            p.update({k: list(v) for k, v in arms.items()})
            p["Spine"] = [arms.get("Spine", [0, 0, 0])[0], arms.get("Spine", [0, 0, 0])[1], 0]
            return p

        return g

    def aim_idle(ph):
        p = stand({ULL: [-12, 0, -6], ULR: [2, 0, 6], LLL: [16, 0, 0], LLR: [8, 0, 0]})
        p.update({k: list(v) for k, v in arms.items()})
        breathe(ph, p, 1)
        return on_ground(rig, p)

    c["aim_idle"] = Clip("aim_idle", 2.0, loop=True).cycle(aim_idle, 8)
    c["aim_walk"] = Clip("aim_walk", 1.0, loop=True).cycle(aimed(gait_clip_fn(rig, walk))).velocity([0, 0, 1.6])
    c["aim_run"] = Clip("aim_run", 0.66, loop=True).cycle(aimed(gait_clip_fn(rig, run))).velocity([0, 0, 4.5])
    base = aim_idle(0)
    kick = {UAR: [-14, 0, 0], LAR: [-8, 0, 0], "Spine": [-4, 0, 0], "Head": [-3, 0, 0]}
    if kind != "pistol":
        kick[UAL] = [-8, 0, 0]
    c["shoot"] = Clip("shoot", 0.25).ease([(0, base), (0.2, add_pose(base, kick)), (1, base)], 2)
    # Melee: a swing with the right (the gun hand, or the robot's cannon arm).
    st = on_ground(rig, stand())
    wind = full({UAR: [-150, 0, 30], LAR: [-60, 0, 0], UAL: [-40, 0, -20], LAL: [-60, 0, 0], "Spine": [-5, 25, 0],
                 "Chest": [0, 10, 0]})
    crouch_legs(wind, 10, split=10)
    on_ground(rig, wind)
    hit = full({UAR: [-50, 0, -10], LAR: [-10, 0, 0], UAL: [-10, 0, -30], LAL: [-60, 0, 0], "Spine": [25, -25, 0],
                "Chest": [5, -10, 0]})
    crouch_legs(hit, 18, split=20)
    on_ground(rig, hit)
    c["melee"] = Clip("melee", 0.9 if heavy else 0.7).ease([(0, st), (0.35, wind), (0.55, hit), (0.7, hit), (1, st)])
    flinch = full({UAL: [-30, 0, -30], UAR: [-30, 0, 30], LAL: [-70, 0, 0], LAR: [-70, 0, 0], "Spine": [-14, 8, 0],
                   "Chest": [-8, 0, 0], "Head": [-20, -10, 0]})
    crouch_legs(flinch, 12, split=-8)
    on_ground(rig, flinch)
    c["hit"] = Clip("hit", 0.45).ease([(0, st), (0.2, flinch), (1, st)])
    # The plain death: knees give, the body falls back and lies still.
    h = rig.hips[1]
    sag = full({UAL: [-40, 0, -30], UAR: [-40, 0, 30], LAL: [-30, 0, 0], LAR: [-30, 0, 0], "Spine": [20, 0, 0],
                "Head": [30, 0, 0]})
    crouch_legs(sag, 40)
    on_ground(rig, sag)
    down = full({"Hips": [-90, 0, 0], "@Hips": [0, h * (0.22 if kind != "robot" else 0.3), -h * 0.6],
                 UAL: [0, 0, -60], UAR: [-20, 0, 70], LAL: [-20, 0, 0], LAR: [-30, 0, 0], ULL: [-10, 0, -10],
                 ULR: [-25, 0, 8], LLR: [35, 0, 0], "Head": [0, 30, 0]})
    mid = full({"Hips": [-55, 0, 0], "@Hips": [0, h * 0.5, -h * 0.4], UAL: [-60, 0, -50], UAR: [-60, 0, 50],
                ULL: [-50, 0, -8], ULR: [-40, 0, 8], LLL: [70, 0, 0], LLR: [60, 0, 0], "Head": [20, 0, 0]})
    c["death"] = Clip("death", 1.4).ease([(0, st), (0.25, sag), (0.6, mid), (0.8, down),
                                          (0.9, add_pose(down, {"Spine": [6, 0, 0], "@Hips": [0, 0.03, 0]})),
                                          (1, down)])
    return c


def enemy_graph(c):
    g = Graph()
    for p, kind in (("Speed", "float"), ("Aim", "bool"), ("Shoot", "trigger"), ("Melee", "trigger"),
                    ("Hit", "trigger"), ("Dead", "bool")):
        g.param(p, kind)
    L = g.layer("Base", entry="Move.Locomotion")
    move = L.state("Move.Locomotion", "Move", blend=blend1d("Speed", [(c["idle"], 0), (c["walk"], 1.6),
                                                                      (c["run"], 4.5)]))
    aim = L.state("Aim.Aiming", "Aim", blend=blend1d("Speed", [(c["aim_idle"], 0), (c["aim_walk"], 1.6),
                                                               (c["aim_run"], 4.5)]))
    shoot = L.state("Attack.Shoot", "Shoot", clip=c["shoot"])
    melee = L.state("Attack.Melee", "Melee", clip=c["melee"])
    hit = L.state("Hit.React", "Hit", clip=c["hit"])
    death = L.state("Death.Die", "Death", clip=c["death"])
    L.tr("*", death, "Dead", dur=0.1)
    L.tr("*", hit, ["Hit", "!Dead"], dur=0.05, to_self=True)
    L.tr("*", shoot, ["Shoot", "!Dead"], dur=0.03, to_self=True)
    L.tr(move, melee, "Melee", dur=0.1)
    L.tr(aim, melee, "Melee", dur=0.1)
    L.tr(move, aim, "Aim", dur=0.2)
    L.tr(aim, move, "!Aim", dur=0.25)
    for st in (shoot, melee, hit):
        L.tr(st, aim, "Aim", exit=0.9, dur=0.1)
        L.tr(st, move, exit=0.9, dur=0.15)
    return g.to_json()


# ---------------------------------------------------------------------------------------------------------------
# People


def people_clips(rig):
    c = {}
    h = rig.hips[1]
    c["walk"] = Clip("walk", 1.0, loop=True).cycle(gait_clip_fn(rig, HUMAN_WALK)).velocity([0, 0, 1.3])
    c["run"] = Clip("run", 0.62, loop=True).cycle(gait_clip_fn(rig, HUMAN_RUN)).velocity([0, 0, 4.0])

    def idle_fn(ph):
        p = stand({"Hips": [0, 0, wave(ph, 2)], ULL: [-4, 0, -4], ULR: [0, 0, 3]})
        breathe(ph * 2, p, 1.5)
        p["Head"] = [wave(ph, 3), wave(ph, 25, 0.1), 0]
        return on_ground(rig, p)

    c["idle"] = Clip("idle", 4.0, loop=True).cycle(idle_fn, 16)

    def officer_fn(ph):
        p = stand({UAL: [-15, 0, -12], LAL: [-70, 0, 0], UAR: [-10, 0, 10], LAR: [-40, 0, 0], ULL: [-4, 0, -6],
                   ULR: [-2, 0, 6]})
        breathe(ph * 2, p, 1.2)
        p["Head"] = [wave(ph, 2), wave(ph, 30), 0]
        return on_ground(rig, p)

    c["officer_idle"] = Clip("officer_idle", 4.0, loop=True).cycle(officer_fn, 16)

    def driver_fn(ph):
        p = stand({UAR: [-160, 0, 25 + wave(2 * ph, 20)], LAR: [-20 + wave(2 * ph, 15), 0, 0], UAL: [0, 0, -8],
                   "Spine": [0, -8, 0], "Head": [-8, wave(ph, 15), 0]})
        breathe(ph * 2, p, 1.5)
        return on_ground(rig, p)

    c["driver_idle"] = Clip("driver_idle", 2.0, loop=True).cycle(driver_fn, 12)

    # Shot: a jolt back, the knees go, down on the back; holds the last pose.
    st = on_ground(rig, stand())
    jolt = full({UAL: [-60, 0, -20], UAR: [-60, 0, 20], LAL: [-40, 0, 0], LAR: [-40, 0, 0], "Spine": [-14, 0, 0],
                 "Chest": [-10, 0, 0], "Head": [-25, 0, 0]})
    on_ground(rig, jolt)
    jolt["@Hips"][2] = -0.12
    sag = full({"Hips": [-40, 0, 0], "@Hips": [0, h * 0.6, -0.45], UAL: [-40, 0, -40], UAR: [-30, 0, 45],
                ULL: [-60, 0, -6], ULR: [-40, 0, 6], LLL: [80, 0, 0], LLR: [60, 0, 0], "Head": [10, 0, 0]})
    down = full({"Hips": [-90, 0, 0], "@Hips": [0, 0.13, -0.85], UAL: [0, 0, -40], UAR: [0, 0, 55],
                 LAR: [-20, 0, 0], ULL: [-20, 0, -6], LLL: [40, 0, 0], ULR: [0, 0, 6], "Head": [0, 25, 0]})
    c["GotShot"] = Clip("GotShot", 1.2).ease([(0, st), (0.2, jolt), (0.55, sag), (0.85, down), (1, down)])

    # Hit by a car: thrown up and sideways, tumbling down onto the side, then lying hurt.
    throw = full({"Hips": [-30, 0, 40], "@Hips": [0.5, h + 0.5, -0.6], UAL: [-120, 0, -80], UAR: [-90, 0, 70],
                  LAL: [-30, 0, 0], ULL: [-50, 0, -20], ULR: [-10, 0, 30], LLL: [60, 0, 0], LLR: [40, 0, 0],
                  "Head": [-30, 20, 0]})
    land = full({"Hips": [-90, 0, 60], "@Hips": [1.0, 0.15, -1.2], UAL: [-40, 0, -30], UAR: [20, 0, 60],
                 ULL: [-30, 0, -10], LLL: [60, 0, 0], ULR: [-10, 0, 10], "Head": [10, 30, 0]})
    c["stumble"] = Clip("stumble", 1.1).ease([(0, st), (0.15, jolt), (0.45, throw), (0.8, land), (1, down)])
    c["hurt_on_ground"] = Clip("hurt_on_ground", 2.5, loop=True).cycle(
        lambda ph: add_pose(down, {"Chest": [wave(ph * 2, 3), 0, 0], UAR: [-40 + wave(ph, 30), 0, -20],
                                   LAR: [-70, 0, 0], ULL: [-20 + wave(ph, 10), 0, 0], "Head": [wave(ph, 8), 0, 0]}),
        12)
    return c


def lying_clips(rig):
    """Breathing and a weak movement of one arm and one knee, over the lying prefabs' own pose."""
    rest = {b: list(rig.rest_rot[b]) for b in rig.paths}
    clip = Clip("lying_hurt", 3.0, loop=True)

    def fn(ph):
        d = {"Chest": [wave(ph * 3, 3), 0, 0], "Spine": [wave(ph * 3, 1.5, 0.1), 0, 0],
             UAR: [wave(ph, 25), 0, wave(ph, 10)], LAR: [-20 + wave(ph, 20, 0.1), 0, 0],
             ULL: [wave(ph, 8, 0.3), 0, 0], LLL: [wave(ph, 10, 0.3), 0, 0], "Head": [wave(ph, 6, 0.5), wave(ph, 12), 0]}
        return add_pose(rest, d)

    return {"lying_hurt": clip.cycle(fn, 12)}


def carried_clips(rig):
    rest = {b: list(rig.rest_rot[b]) for b in rig.paths}
    clip = Clip("carried", 1.6, loop=True)

    def fn(ph):
        d = {"Head": [wave(ph, 8), 0, wave(ph, 5)], UAL: [wave(ph, 10, 0.2), 0, wave(ph, 6)],
             UAR: [wave(ph, 10, 0.7), 0, 0], LLL: [wave(ph, 8, 0.1), 0, 0], LLR: [wave(ph, 8, 0.6), 0, 0],
             "Chest": [wave(ph * 2, 2), 0, 0]}
        return add_pose(rest, d)

    return {"carried": clip.cycle(fn, 12)}


def one_state(name, tag, clip):
    g = Graph()
    g.layer("Base").state(name, tag, clip=clip)
    return g.to_json()


def write(out, write_clips):
    crim = Rig("criminal", "prefabs/characters/criminal.json", "Criminal", ALL)
    crim_r = Rig("criminal_rifle", "prefabs/characters/criminal_rifle.json", "CriminalRifle", ALL)
    bot = Rig("enemy_robot", "prefabs/characters/enemy_robot.json", "EnemyRobot", ALL)
    for name, rig, kind, walk, run, heavy in (("criminal", crim, "pistol", HUMAN_WALK, HUMAN_RUN, False),
                                              ("criminal_rifle", crim_r, "rifle", HUMAN_WALK, HUMAN_RUN, False),
                                              ("enemy_robot", bot, "robot", ROBOT_WALK, ROBOT_RUN, True)):
        names = write_clips(out, name, rig, enemy_clips(rig, kind, walk, run, heavy))
        out.json("anim/npc/%s.json" % name, enemy_graph(names))

    walker = Rig("people", "prefabs/people/walking_person.json", "WalkingPerson", ALL)
    pc = write_clips(out, "people", walker, people_clips(walker))
    g = Graph()
    g.param("Stumble", "bool")
    L = g.layer("Base", entry="Walk.Walk")
    walk = L.state("Walk.Walk", "Walk", clip=pc["walk"])
    hit = L.state("Stumble.Hit", "Stumble", clip=pc["stumble"])
    down = L.state("Stumble.Down", "Stumble", clip=pc["hurt_on_ground"])
    L.tr(walk, hit, "Stumble", dur=0.05)
    L.tr(hit, down, exit=1.0, dur=0.2)
    L.tr(down, walk, "!Stumble", dur=0.5)
    out.json("anim/people/walking_person.json", g.to_json())

    lying = Rig("lying", "prefabs/people/injured_person.json", "InjuredPerson", ALL)
    lc = write_clips(out, "people", lying, lying_clips(lying))
    out.json("anim/people/lying.json", one_state("Lying.Hurt", "Lying", lc["lying_hurt"]))
    carried = Rig("carried", "prefabs/people/person_in_hand.json", "PersonInHand", ALL)
    cc = write_clips(out, "people", carried, carried_clips(carried))
    out.json("anim/people/carried.json", one_state("Carried.Hold", "Carried", cc["carried"]))
