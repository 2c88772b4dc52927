"""The animal form's clips (character 0): the same set of moves as the robot, as a big cat does them. Punches are
paw swipes, kicks a buck of the hind legs and a pounce, the sword chains claw combinations and a bite, shooting a
roar. Root-motion speeds match the robot's, so the controller feels the same in both forms."""

import math

from animlib import Clip, add_pose, blend_pose, mirror_pose, pos_part, velocity_keys, wave
from quadruped import (ALL, BOUND_PHASES, FEET, FFL, FFR, FLL, FLR, FRONT_FEET, FUL, FUR, HFL, HFR, HIND_FEET, HLL,
                       HLR, HUL, HUR, T1, T2, T3, TROT_PHASES, WALK_PHASES, QGait, crouch, full, on_ground, qgait_fn,
                       qside_fn, stance, tail)

WALK = QGait(WALK_PHASES, amp=28, knee=46, sway=4, head=4)
TROT = QGait(TROT_PHASES, amp=38, knee=65, knee0=6, sway=2, head=3, bounce=0.04, tail_lift=18)
BOUND = QGait(BOUND_PHASES, amp=50, knee=85, knee0=10, flex=14, sway=1, head=5, lift=0.1, tail_lift=25)
STALK = QGait(WALK_PHASES, amp=14, knee=34, knee0=4, sway=3, head=2, crouch=26, tail_lift=-5, tail_sway=6)
BEAM = QGait(WALK_PHASES, amp=12, knee=30, sway=6, head=2, tail_sway=30)


def st(rig, extra=None):
    return on_ground(rig, stance(extra))


def loco(rig):
    c = {}

    def idle_fn(ph):
        p = stance({"Chest": [wave(2 * ph, 1.5), 0, 0], "Neck": [wave(ph, 3), wave(ph, 14, 0.1), 0],
                    "Head": [wave(ph, 3, 0.3), wave(ph, 8, 0.2), wave(ph, 4)], "Jaw": [pos_part(wave(ph, 14, 0.6)), 0, 0]})
        tail(ph * 2, p, 6, 20)
        return on_ground(rig, p)

    c["idle"] = Clip("idle", 4.0, loop=True).cycle(idle_fn, 16)
    c["walk_f"] = Clip("walk_f", 1.0, loop=True).cycle(qgait_fn(rig, WALK)).velocity([0, 0, 1.5])
    c["walk_b"] = Clip("walk_b", 1.1, loop=True).cycle(qgait_fn(rig, QGait(WALK_PHASES, amp=14, knee=30), True))
    c["walk_b"].velocity([0, 0, -1.1])
    c["walk_r"] = Clip("walk_r", 1.0, loop=True).cycle(qside_fn(rig, True)).velocity([1.1, 0, 0])
    c["walk_l"] = Clip("walk_l", 1.0, loop=True).cycle(qside_fn(rig, False)).velocity([-1.1, 0, 0])
    c["run_f"] = Clip("run_f", 0.6, loop=True).cycle(qgait_fn(rig, TROT)).velocity([0, 0, 3.2])
    c["run_b"] = Clip("run_b", 0.7, loop=True).cycle(qgait_fn(rig, QGait(TROT_PHASES, amp=22, knee=45), True))
    c["run_b"].velocity([0, 0, -2.2])
    c["run_r"] = Clip("run_r", 0.6, loop=True).cycle(qside_fn(rig, True, amp=22, knee=45)).velocity([2.4, 0, 0])
    c["run_l"] = Clip("run_l", 0.6, loop=True).cycle(qside_fn(rig, False, amp=22, knee=45)).velocity([-2.4, 0, 0])
    c["sprint_f"] = Clip("sprint_f", 0.45, loop=True).cycle(qgait_fn(rig, BOUND)).velocity([0, 0, 6.0])

    def stalk_idle(ph):
        p = stance({"Neck": [-25, wave(ph, 10), 0], "Head": [25, 0, 0], "Spine": [0, 0, 0]})
        crouch(p, 26)
        tail(ph, p, -5, 8)
        return on_ground(rig, p)

    c["sneak_idle"] = Clip("sneak_idle", 3.0, loop=True).cycle(stalk_idle, 12)
    stalk = QGait(WALK_PHASES, amp=14, knee=34, knee0=4, sway=3, head=2, crouch=26, tail_lift=-5, tail_sway=6)

    def stalk_fn(backwards=False):
        base = qgait_fn(rig, stalk, backwards)

        def fn(ph):
            p = base(ph)
            p["Neck"] = [p["Neck"][0] - 25, p["Neck"][1], 0]
            p["Head"] = [p["Head"][0] + 25, 0, 0]
            return p

        return fn

    c["sneak_f"] = Clip("sneak_f", 1.4, loop=True).cycle(stalk_fn()).velocity([0, 0, 1.0])
    c["sneak_b"] = Clip("sneak_b", 1.4, loop=True).cycle(stalk_fn(True)).velocity([0, 0, -0.8])
    c["sneak_r"] = Clip("sneak_r", 1.2, loop=True).cycle(qside_fn(rig, True, 10, 24, 22)).velocity([0.8, 0, 0])
    c["sneak_l"] = Clip("sneak_l", 1.2, loop=True).cycle(qside_fn(rig, False, 10, 24, 22)).velocity([-0.8, 0, 0])

    def beam_idle(ph):
        p = stance({"Spine": [0, 0, wave(ph, 4)], "Neck": [-10, 0, -wave(ph, 4)], FUL: [2, 0, 4], FUR: [2, 0, -4],
                    HUL: [-2, 0, 4], HUR: [-2, 0, -4]})
        tail(ph, p, 12, 35)
        return on_ground(rig, p)

    c["balance_idle"] = Clip("balance_idle", 2.4, loop=True).cycle(beam_idle, 12)
    c["balance_f"] = Clip("balance_f", 1.2, loop=True).cycle(qgait_fn(rig, BEAM)).velocity([0, 0, 0.8])
    c["balance_b"] = Clip("balance_b", 1.3, loop=True).cycle(qgait_fn(rig, BEAM, True)).velocity([0, 0, -0.6])
    return c


def leap_pose(stretch=1.0, y=1.15, pitch=0.0):
    """Mid-leap: front legs reaching forward, hind legs stretched back, tail streaming."""
    return full({FUL: [-60 * stretch, 0, -3], FUR: [-55 * stretch, 0, 3], FLL: [15, 0, 0], FLR: [20, 0, 0],
                 HUL: [55 * stretch, 0, -3], HUR: [50 * stretch, 0, 3], HLL: [10, 0, 0], HLR: [15, 0, 0],
                 FFL: [30, 0, 0], FFR: [30, 0, 0], HFL: [40, 0, 0], HFR: [40, 0, 0], "Hips": [pitch, 0, 0],
                 "Spine": [-4, 0, 0], "Neck": [-10, 0, 0], T1: [20, 0, 0], T2: [-10, 0, 0], T3: [-5, 0, 0],
                 "@Hips": [0, y, -0.5]})


def tuck_pose(y=1.2):
    return full({FUL: [-70, 0, -3], FUR: [-70, 0, 3], FLL: [110, 0, 0], FLR: [110, 0, 0], HUL: [-50, 0, -3],
                 HUR: [-50, 0, 3], HLL: [100, 0, 0], HLR: [100, 0, 0], "Spine": [6, 0, 0], "Neck": [-5, 0, 0],
                 T1: [25, 0, 0], "@Hips": [0, y, -0.5]})


def air(rig):
    c = {}
    coil = stance({"Neck": [-15, 0, 0], "Head": [15, 0, 0]})
    crouch(coil, 35)
    on_ground(rig, coil)
    spring = full({FUL: [-40, 0, -3], FUR: [-40, 0, 3], FLL: [60, 0, 0], FLR: [60, 0, 0], HUL: [40, 0, -3],
                   HUR: [40, 0, 3], "Hips": [-20, 0, 0], HFL: [60, 0, 0], HFR: [60, 0, 0], "Neck": [-20, 0, 0]})
    on_ground(rig, spring, feet=HIND_FEET, flat=False)
    c["jump_stand"] = Clip("jump_stand", 0.45).ease([(0, coil), (0.35, spring), (1, tuck_pose())])
    c["jump_run"] = Clip("jump_run", 0.45).ease([(0, st(rig)), (0.3, spring), (1, leap_pose())]).velocity([0, 0, 3.2])
    reach = full({FUL: [-35, 0, -5], FUR: [-30, 0, 5], FLL: [10, 0, 0], FLR: [10, 0, 0], HUL: [-10, 0, -5],
                  HUR: [-10, 0, 5], HLL: [30, 0, 0], HLR: [30, 0, 0], "Neck": [10, 0, 0], T1: [30, 0, 0],
                  "@Hips": [0, 1.1, -0.5]})
    c["air_stand"] = Clip("air_stand", 0.7).ease([(0, tuck_pose()), (1, reach)])
    c["air_run"] = Clip("air_run", 0.7).ease([(0, leap_pose()), (1, leap_pose(0.5))]).velocity([0, 0, 3.2])
    splay = full({FUL: [-40, 0, -25], FUR: [-40, 0, 25], FLL: [20, 0, 0], FLR: [20, 0, 0], HUL: [20, 0, -25],
                   HUR: [20, 0, 25], HLL: [30, 0, 0], HLR: [30, 0, 0], "Neck": [20, 0, 0], T1: [40, 0, 0],
                   "@Hips": [0, 1.1, -0.5]})
    c["fall_start"] = Clip("fall_start", 0.6).ease([(0, reach), (1, splay)])
    c["fall_start_run"] = Clip("fall_start_run", 0.6).ease([(0, leap_pose(0.7)), (1, splay)]).velocity([0, 0, 2.0])

    def scramble(ph):
        p = {}
        for i, (u, l) in enumerate(((FUL, FLL), (FUR, FLR), (HUL, HLL), (HUR, HLR))):
            off = (0.0, 0.5, 0.25, 0.75)[i]
            side = -20 if i % 2 == 0 else 20
            p[u] = [-30 + wave(ph, 50, off), 0, side]
            p[l] = [40 + wave(ph, 35, off + 0.25), 0, 0]
        p["Neck"] = [25, wave(ph, 10), 0]
        p["Spine"] = [wave(2 * ph, 6), 0, 0]
        p[T1] = [30, wave(ph, 60), 0]
        p[T2] = [0, wave(ph, 50, -0.1), 0]
        p[T3] = [0, wave(ph, 50, -0.2), 0]
        p["Jaw"] = [20, 0, 0]
        p["@Hips"] = [0, 1.1, -0.5]
        return full(p)

    c["fall_loop"] = Clip("fall_loop", 1.0, loop=True).cycle(scramble, 12)
    absorb = stance({"Neck": [-10, 0, 0]})
    crouch(absorb, 30, 25)
    on_ground(rig, absorb)
    land = Clip("land", 0.5).ease([(0, reach), (0.15, absorb), (1, st(rig))])
    c["land"] = land.event(0.05, "HandleLandingEffect")
    c["land_run"] = Clip("land_run", 0.4).ease([(0, leap_pose(0.6)), (0.3, absorb), (1, st(rig))])
    c["land_run"].event(0.05, "HandleLandingEffect")
    c["land_run"].velocity(velocity_keys([(0, [0, 0, 2.6]), (0.6, [0, 0, 1.5]), (1, [0, 0, 0.6])]))
    flat = stance({FUL: [-20, 0, -30], FUR: [-20, 0, 30], FLL: [-30, 0, 0], FLR: [-30, 0, 0], HUL: [-40, 0, -30],
                   HUR: [-40, 0, 30], HLL: [90, 0, 0], HLR: [90, 0, 0], "Neck": [-5, 0, 0], "Head": [10, 0, 0]})
    on_ground(rig, flat)
    c["land_hard"] = Clip("land_hard", 1.0).ease([(0, splay), (0.1, flat), (0.55, add_pose(flat, {"Neck": [-20, 0, 0]})),
                                                  (1, st(rig))]).event(0.03, "HandleLandingEffect")

    def wall(roll=0.0, pitch=0.0):
        run = qgait_fn(rig, TROT)

        def fn(ph):
            p = run(ph)
            p["Hips"] = [pitch, 0, roll]
            p["@Hips"] = [0.4 * math.sin(math.radians(-roll)), 1.0 + 0.4 * math.sin(math.radians(-pitch)), -0.5]
            return p

        return fn

    c["wall_run_l"] = Clip("wall_run_l", 0.6, loop=True).cycle(wall(roll=-35))
    c["wall_run_r"] = Clip("wall_run_r", 0.6, loop=True).cycle(wall(roll=35))
    c["wall_run_up"] = Clip("wall_run_up", 0.6, loop=True).cycle(wall(pitch=-45))
    for side, roll, vx in (("l", -35, 3.0), ("r", 35, -3.0)):
        start = leap_pose(0.8)
        start["Hips"] = [0, 0, roll]
        c["wall_jump_" + side] = Clip("wall_jump_" + side, 0.5).ease([(0, start), (1, leap_pose())])
        c["wall_jump_" + side].velocity(velocity_keys([(0, [vx, 0, 2.0]), (1, [vx * 0.3, 0, 1.0])]))
    back0 = leap_pose(0.6)
    back0["Hips"] = [-45, 0, 0]
    back1 = tuck_pose(1.4)
    back1["Hips"] = [-180, 0, 0]
    back2 = reach.copy()
    back2["Hips"] = [-360, 0, 0]
    c["wall_jump_up"] = Clip("wall_jump_up", 0.6).ease([(0, back0), (0.5, back1), (1, back2)])
    c["wall_jump_up"].velocity(velocity_keys([(0, [0, 0, -3.5]), (1, [0, 0, -1.0])]))
    c["vault"] = Clip("vault", 0.8).ease([(0, coil), (0.4, tuck_pose(1.4)), (0.8, leap_pose(0.6, 1.2)),
                                          (1, reach)]).velocity([0, 0, 3.0])
    v2 = tuck_pose(1.4)
    v2["Hips"] = [0, 0, 20]
    c["vault2"] = Clip("vault2", 0.7).ease([(0, coil), (0.4, v2), (0.8, leap_pose(0.6, 1.2)), (1, reach)])
    c["vault2"].velocity([0, 0, 3.4])
    rear = full({"Hips": [-55, 0, 0], FUL: [-110, 0, -5], FUR: [-110, 0, 5], FLL: [20, 0, 0], FLR: [20, 0, 0],
                 HUL: [50, 0, 0], HUR: [50, 0, 0], HLL: [10, 0, 0], HLR: [10, 0, 0], "Neck": [30, 0, 0]})
    on_ground(rig, rear, feet=HIND_FEET, flat=False)
    c["ledge_climb"] = Clip("ledge_climb", 1.0).ease([(0, coil), (0.35, rear), (0.7, tuck_pose(1.1)), (1, st(rig))])
    c["ledge_climb"].velocity(velocity_keys([(0, [0, 3.0, 0.5]), (0.5, [0, 2.0, 1.5]), (0.8, [0, 0, 1.5]),
                                             (1, [0, 0, 0.5])]))
    return c


def combat(rig):
    c = {}
    ready = stance({"Neck": [-10, 0, 0], "Head": [10, 0, 0], "Jaw": [8, 0, 0]})
    crouch(ready, 14, 10)
    on_ground(rig, ready)

    def blow(name, length, keys, hit, vel=None, feet=None):
        seq = [(0, ready)] + [(t, on_ground(rig, full(p), feet=feet, flat=False)) for t, p in keys] + [(1, ready)]
        clip = Clip(name, length).ease(seq).event(hit, "ActiveCollider")
        if vel:
            clip.velocity(vel)
        return clip

    def swipe(side, across):
        u, l = (FUR, FLR) if side == "R" else (FUL, FLL)
        sgn = 1 if side == "R" else -1
        p = dict(ready)
        wind = dict(ready)
        # Weight back on the haunches: the body tips up about the rear, the hind legs stay upright under it.
        wind.update({u: [-110, 0, sgn * 30], l: [60, 0, 0], "Hips": [-15, 0, 0], HUL: [13, 0, -2], HUR: [13, 0, 2],
                     "Neck": [0, sgn * 10, 0], "Jaw": [25, 0, 0]})
        p.update({u: [-70, 0, -sgn * across], l: [0, 0, 0], "Hips": [-5, 0, 0], HUL: [3, 0, -2], HUR: [3, 0, 2],
                  "Spine": [0, -sgn * 15, 0], "Neck": [-5, -sgn * 20, 0], "Jaw": [30, 0, 0]})
        return wind, p

    w, s = swipe("R", 30)
    c["punch1"] = blow("punch1", 0.5, [(0.18, w), (0.35, s), (0.55, s)], 0.35, feet=HIND_FEET,
                       vel=velocity_keys([(0, [0, 0, 0]), (0.3, [0, 0, 1.2]), (0.6, [0, 0, 0])]))
    w, s = swipe("L", 30)
    c["punch2"] = blow("punch2", 0.55, [(0.2, w), (0.38, s), (0.6, s)], 0.38, feet=HIND_FEET,
                       vel=velocity_keys([(0, [0, 0, 0]), (0.35, [0, 0, 1.4]), (0.7, [0, 0, 0])]))
    # Kick1: a buck of both hind legs; Kick2: a pounce.
    buck0 = dict(ready)
    buck0.update({"Hips": [15, 0, 0], HUL: [-30, 0, 0], HUR: [-30, 0, 0], HLL: [80, 0, 0], HLR: [80, 0, 0],
                  "Neck": [-20, 0, 0]})
    buck1 = dict(ready)
    buck1.update({"Hips": [30, 0, 0], HUL: [85, 0, -5], HUR: [80, 0, 5], HLL: [5, 0, 0], HLR: [5, 0, 0],
                  FUL: [-20, 0, 0], FUR: [-20, 0, 0], FLL: [-10, 0, 0], FLR: [-10, 0, 0], "Neck": [-30, 0, 0],
                  T1: [50, 0, 0]})
    c["kick1"] = blow("kick1", 0.6, [(0.2, buck0), (0.45, buck1), (0.6, buck1)], 0.45, feet=FRONT_FEET)
    pounce = leap_pose(0.9, 1.25)
    pounce["Jaw"] = [35, 0, 0]
    smash = dict(ready)
    smash.update({FUL: [-50, 0, -10], FUR: [-50, 0, 10], FLL: [-10, 0, 0], FLR: [-10, 0, 0], "Hips": [15, 0, 0],
                  "Neck": [-20, 0, 0], "Jaw": [35, 0, 0]})
    c["kick2"] = blow("kick2", 0.7, [(0.15, ready), (0.4, pounce), (0.6, smash), (0.75, smash)], 0.6,
                      vel=velocity_keys([(0, [0, 0, 0]), (0.2, [0, 0, 3.0]), (0.6, [0, 0, 0])]))
    # Claws: left and right swipes and a double-paw smash; a bite, a spin with the tail, a leaping smash.
    w, s = swipe("L", 50)
    c["slash1"] = blow("slash1", 0.55, [(0.2, w), (0.45, s), (0.65, s)], 0.45, feet=HIND_FEET)
    w, s = swipe("R", 50)
    c["slash2"] = blow("slash2", 0.55, [(0.2, w), (0.45, s), (0.65, s)], 0.45, feet=HIND_FEET)
    up = dict(ready)
    up.update({"Hips": [-45, 0, 0], FUL: [-140, 0, -10], FUR: [-140, 0, 10], FLL: [40, 0, 0], FLR: [40, 0, 0],
               HUL: [20, 0, -3], HUR: [20, 0, 3], HLL: [30, 0, 0], HLR: [30, 0, 0], "Neck": [20, 0, 0],
               "Jaw": [35, 0, 0]})
    down = dict(smash)
    c["slash2.5"] = blow("slash2.5", 0.7, [(0.3, up), (0.55, down), (0.7, down)], 0.55, feet=HIND_FEET,
                         vel=velocity_keys([(0, [0, 0, 0]), (0.3, [0, 0, 2.5]), (0.55, [0, 0, 0])]))
    bite0 = dict(ready)
    bite0.update({"Neck": [10, 0, 0], "Head": [-20, 0, 0], "Jaw": [40, 0, 0], "Hips": [-5, 0, 0]})
    bite1 = dict(ready)
    bite1.update({"Neck": [-30, 0, 0], "Head": [20, 0, 0], "Jaw": [0, 0, 0], "Hips": [10, 0, 0], "Spine": [5, 0, 0]})
    c["slash3"] = blow("slash3", 0.55, [(0.2, bite0), (0.42, bite1), (0.6, bite1)], 0.42,
                       vel=velocity_keys([(0, [0, 0, 0]), (0.3, [0, 0, 2.0]), (0.5, [0, 0, 0])]))
    spins = []
    for t, yaw in ((0.15, 0), (0.45, 180), (0.75, 360)):
        p = dict(ready)
        p.update({"Hips": [0, yaw, 0], T1: [20, -60, 0], T2: [0, -30, 0], "Jaw": [20, 0, 0]})
        spins.append((t, p))
    end = dict(ready)
    end["Hips"] = [0, 360, 0]
    clip = Clip("slash4", 0.6).ease([(0, ready)] + [(t, on_ground(rig, p)) for t, p in spins] + [(1, end)])
    c["slash4"] = clip.event(0.45, "ActiveCollider")
    c["slash5"] = blow("slash5", 0.8, [(0.15, ready), (0.45, leap_pose(1.0, 1.5)), (0.62, smash), (0.8, smash)],
                       0.62, vel=velocity_keys([(0, [0, 0, 0]), (0.2, [0, 0, 3]), (0.6, [0, 0, 0])]))
    # The roar stands in for shooting.
    roar = dict(ready)
    roar.update({"Neck": [-5, 0, 0], "Head": [-15, 0, 0], "Jaw": [45, 0, 0], "Spine": [-4, 0, 0], T1: [30, 0, 0]})
    roar = on_ground(rig, roar)
    c["roar"] = Clip("roar", 0.6, loop=True).ease([(0, roar), (0.5, add_pose(roar, {"Head": [-6, 6, 0]})),
                                                   (1, roar)], 2)
    c["shoot_rifle"] = "roar"
    c["shoot_pistol"] = "roar"
    c["shoot_bow"] = "roar"
    return c


def evades(rig):
    c = {}
    base = st(rig)
    coil = stance({"Neck": [-15, 0, 0]})
    crouch(coil, 30)
    on_ground(rig, coil)
    c["evade_f"] = Clip("evade_f", 0.25).ease([(0, base), (1, coil)]).velocity(velocity_keys([(0, [0, 0, 2]),
                                                                                              (1, [0, 0, 5])]))
    c["evade_f_roll"] = Clip("evade_f_roll", 0.55).ease([(0, coil), (0.4, leap_pose(1.0, 1.35)),
                                                         (0.75, leap_pose(0.6, 1.1)), (1, base)])
    c["evade_f_roll"].velocity(velocity_keys([(0, [0, 0, 4.5]), (0.8, [0, 0, 3.0]), (1, [0, 0, 0.5])]))
    hop = full({"Hips": [-30, 0, 0], FUL: [-80, 0, -5], FUR: [-80, 0, 5], FLL: [90, 0, 0], FLR: [90, 0, 0],
                HUL: [-20, 0, 0], HUR: [-20, 0, 0], HLL: [50, 0, 0], HLR: [50, 0, 0], "Neck": [20, 0, 0],
                "@Hips": [0, 1.25, -0.5]})
    c["evade_b"] = Clip("evade_b", 0.65).ease([(0, base), (0.2, coil), (0.5, hop), (1, base)])
    c["evade_b"].velocity(velocity_keys([(0, [0, 0, -1]), (0.2, [0, 0, -4]), (0.8, [0, 0, -3]), (1, [0, 0, 0])]))
    side = leap_pose(0.6, 1.3)
    side["Hips"] = [0, -25, 25]
    left = [(0, base), (0.2, coil), (0.5, side), (1, base)]
    c["evade_l"] = Clip("evade_l", 0.55).ease(left).velocity(velocity_keys([(0, [-2, 0, 0]), (0.3, [-4.5, 0, 0]),
                                                                            (0.9, [-3, 0, 0]), (1, [0, 0, 0])]))
    c["evade_r"] = Clip("evade_r", 0.55).ease([(t, mirror_pose(p)) for t, p in left])
    c["evade_r"].velocity(velocity_keys([(0, [2, 0, 0]), (0.3, [4.5, 0, 0]), (0.9, [3, 0, 0]), (1, [0, 0, 0])]))
    return c


def gestures(rig):
    c = {}
    base = st(rig)

    # Dance1: sit up and beg, paws waving.
    def beg(ph):
        p = full({"Hips": [-60, 0, wave(ph, 6)], HUL: [-30, 0, -10], HUR: [-30, 0, 10], HLL: [100, 0, 0],
                  HLR: [100, 0, 0], FUL: [-60 + wave(2 * ph, 30), 0, -10], FUR: [-60 - wave(2 * ph, 30), 0, 10],
                  FLL: [70, 0, 0], FLR: [70, 0, 0], "Neck": [40, wave(ph, 15), 0], "Head": [10, 0, wave(ph, 10)],
                  "Jaw": [pos_part(wave(2 * ph, 25)), 0, 0]})
        tail(ph * 2, p, 0, 30)
        return on_ground(rig, p, feet=HIND_FEET, flat=False)

    c["dance1"] = Clip("dance1", 2.0, loop=True).cycle(beg, 16)

    # Dance2: the play bow, wiggling from side to side with the tail up.
    def bow(ph):
        p = stance({"Hips": [18, 0, wave(ph, 5)], FUL: [-35, 0, -8], FUR: [-35, 0, 8], FLL: [-40, 0, 0],
                    FLR: [-40, 0, 0], "Spine": [0, wave(2 * ph, 10), 0], "Neck": [-10, -wave(2 * ph, 15), 0],
                    "Head": [20, 0, 0]})
        tail(ph * 4, p, 45, 35)
        return on_ground(rig, p)

    c["dance2"] = Clip("dance2", 2.0, loop=True).cycle(bow, 16)
    # Dance3: rolling over onto its back and up the other side.
    roll = []
    legs_up = {FUL: [-40, 0, 0], FUR: [-40, 0, 0], FLL: [70, 0, 0], FLR: [70, 0, 0], HUL: [-50, 0, 0],
               HUR: [-50, 0, 0], HLL: [80, 0, 0], HLR: [80, 0, 0]}
    for t, a, y in ((0.0, 0, None), (0.2, 0, 0.5), (0.4, 90, 0.55), (0.6, 180, 0.6), (0.8, 270, 0.55),
                    (0.9, 360, 0.5), (1.0, 360, None)):
        if y is None:
            p = dict(base)
            p["Hips"] = [0, 0, a]
        else:
            p = stance(dict(legs_up))
            p["Hips"] = [0, 0, a]
            p["@Hips"] = [0, y, -0.5]
            tail(t, p, 0, 20)
        roll.append((t, p))
    c["dance3"] = Clip("dance3", 2.4, loop=True).ease(roll, 1)

    bite = stance({"Neck": [-45, 0, 0], "Head": [30, 0, 0], "Jaw": [40, 0, 0]})
    bite = on_ground(rig, crouch(bite, 10))
    tug = stance({"Neck": [-30, 0, 0], "Head": [20, 0, 0], "Jaw": [5, 0, 0], "@Hips": [0, 0.95, -0.75]})
    crouch(tug, 20, 0)
    tug[FUL] = [-30, 0, -4]
    tug[FUR] = [-30, 0, 4]
    tug = on_ground(rig, tug)
    c["pull"] = Clip("pull", 1.2).ease([(0, base), (0.3, bite), (0.4, add_pose(bite, {"Jaw": [-35, 0, 0]})),
                                        (0.75, tug), (0.85, tug), (1, base)])
    paw = dict(base)
    paw.update({FUR: [-95, 0, 0], FLR: [10, 0, 0], "Hips": [-10, 0, 0], "Neck": [0, 10, 0]})
    paw = on_ground(rig, paw, flat=False)
    c["push"] = Clip("push", 1.0).ease([(0, base), (0.35, on_ground(rig, add_pose(paw, {FLR: [60, 0, 0]}),
                                                                        flat=False)),
                                        (0.5, paw), (0.65, paw), (1, base)])
    toss0 = on_ground(rig, stance({"Neck": [-40, 0, 0], "Head": [20, 0, 0], "Jaw": [5, 0, 0]}))
    toss1 = on_ground(rig, stance({"Neck": [40, 20, 0], "Head": [-25, 0, 0], "Jaw": [40, 0, 0], "Hips": [-8, 0, 0]}))
    c["throw"] = Clip("throw", 1.0).ease([(0, base), (0.35, toss0), (0.5, toss1), (0.65, toss1), (1, base)])

    # Picking up: the head goes down, the jaw takes hold, the head swings the person up onto the back.
    low = stance({"Neck": [-60, 0, 0], "Head": [40, 0, 0], "Jaw": [40, 0, 0]})
    low = on_ground(rig, crouch(low, 20, 15))
    held = add_pose(low, {"Jaw": [-35, 0, 0]})
    lift = on_ground(rig, stance({"Neck": [45, 0, 0], "Head": [-20, 0, 0], "Jaw": [10, 0, 0], "Hips": [-8, 0, 0]}))
    pick = Clip("pickup", 1.6).ease([(0, base), (0.3, low), (0.45, held), (0.7, lift), (0.92, base), (1, base)])
    pick.event(0.45, "SwitchPersonInHand").event(0.88, "HasPickedUp").event(0.93, "pickupAnimHandler")
    c["pickup"] = pick

    lying = lying_pose()
    c["standup_lying"] = Clip("standup_lying", 0.3).key(0, lying).key(1, add_pose(lying, {"Neck": [0, 0, 10]}))
    belly = stance({"@Hips": [0, 0.45, -0.5], FUL: [-60, 0, -10], FUR: [-60, 0, 10], FLL: [-20, 0, 0],
                    FLR: [-20, 0, 0], HUL: [-80, 0, -15], HUR: [-80, 0, 15], HLL: [150, 0, 0], HLR: [150, 0, 0],
                    "Neck": [10, 0, 0]})
    front_up = stance({FUL: [0, 0, 0], FUR: [0, 0, 0], HUL: [-70, 0, -10], HUR: [-70, 0, 10], HLL: [140, 0, 0],
                       HLR: [140, 0, 0], "Hips": [-20, 0, 0], "Neck": [10, 0, 0]})
    on_ground(rig, front_up, feet=FRONT_FEET)
    c["standup"] = Clip("standup", 1.6).ease([(0, lying), (0.3, belly), (0.65, front_up), (1, base)])
    c["standup_front"] = Clip("standup_front", 1.2).ease([(0, lying), (0.35, tuck_pose(0.9)), (0.6, leap_pose(0.4, 1.2)),
                                                          (1, base)])
    return c


def lying_pose():
    p = stance({"Hips": [0, 0, 85], "@Hips": [0, 0.5, -0.5], FUL: [-20, 0, 10], FUR: [-30, 0, -5], FLL: [20, 0, 0],
                FLR: [30, 0, 0], HUL: [-15, 0, 10], HUR: [-25, 0, -5], HLL: [30, 0, 0], HLR: [40, 0, 0],
                "Neck": [0, 0, -30], T1: [0, 20, 0]})
    return p


def flight(rig):
    c = {}
    base = st(rig)
    coil = stance()
    crouch(coil, 35)
    on_ground(rig, coil)
    c["takeoff"] = Clip("takeoff", 0.6).ease([(0, base), (0.3, coil), (0.6, leap_pose(0.8, 1.3)), (1, hover_pose(0))])
    c["hover"] = Clip("hover", 2.0, loop=True).cycle(hover_pose, 12)

    def glide(pitch, roll, stretch):
        def fn(ph):
            p = leap_pose(stretch, 1.2 + wave(ph, 0.04), pitch)
            p["Hips"] = [pitch, 0, roll]
            tail(ph, p, 20, 15)
            p["Neck"] = [-10 - pitch * 0.5, 0, -roll * 0.3]
            return p

        return fn

    c["fly_f"] = Clip("fly_f", 1.2, loop=True).cycle(glide(10, 0, 1.2), 8)
    c["fly_b"] = Clip("fly_b", 1.2, loop=True).cycle(glide(-25, 0, 0.4), 8)
    c["fly_l"] = Clip("fly_l", 1.2, loop=True).cycle(glide(5, 30, 0.8), 8)
    c["fly_r"] = Clip("fly_r", 1.2, loop=True).cycle(glide(5, -30, 0.8), 8)
    c["fly_ground"] = Clip("fly_ground", 2.0, loop=True).cycle(lambda ph: on_ground(rig, tail(ph, stance(), 20, 15)), 8)
    return c


def hover_pose(ph):
    p = full({FUL: [-20 + wave(ph, 8), 0, -6], FUR: [-20 - wave(ph, 8), 0, 6], FLL: [40, 0, 0], FLR: [40, 0, 0],
              HUL: [20 + wave(ph, 6, 0.25), 0, -6], HUR: [20 - wave(ph, 6, 0.25), 0, 6], HLL: [30, 0, 0],
              HLR: [30, 0, 0], FFL: [30, 0, 0], FFR: [30, 0, 0], HFL: [40, 0, 0], HFR: [40, 0, 0],
              "Neck": [0, wave(ph, 8), 0], "@Hips": [0, 1.15 + wave(ph, 0.05), -0.5]})
    return tail(ph, p, 15, 15)


def water(rig):
    c = {}

    def paddle(speed=1.0, pitch=-10.0, roll=0.0):
        def fn(ph):
            p = full({"Hips": [pitch, 0, roll], "Neck": [20, 0, 0], "Head": [-10, 0, 0],
                      "@Hips": [0, 1.0 + wave(2 * ph, 0.03), -0.5]})
            for key, (u, l), off in (("FL", (FUL, FLL), 0.0), ("FR", (FUR, FLR), 0.5), ("HL", (HUL, HLL), 0.25),
                                     ("HR", (HUR, HLR), 0.75)):
                amp = 45 * speed if key[0] == "F" else 30 * speed
                p[u] = [-30 + wave(ph, amp, off), 0, -4 if key[1] == "L" else 4]
                p[l] = [50 + wave(ph, 35, off + 0.25), 0, 0]
            tail(ph, p, 0, 20)
            return p

        return fn

    c["swim_enter"] = Clip("swim_enter", 0.5).ease([(0, st(rig)), (0.5, leap_pose(1.0, 1.1, 20)),
                                                    (1, paddle(0.5)(0))])
    c["tread"] = Clip("tread", 2.0, loop=True).cycle(paddle(0.5), 12)
    c["swim_f"] = Clip("swim_f", 1.0, loop=True).cycle(paddle(1.0, 0), 12)
    c["swim_b"] = Clip("swim_b", 1.2, loop=True).cycle(paddle(0.8, -20), 12)
    c["swim_l"] = Clip("swim_l", 1.0, loop=True).cycle(paddle(0.9, -5, 20), 12)
    c["swim_r"] = Clip("swim_r", 1.0, loop=True).cycle(paddle(0.9, -5, -20), 12)
    return c


def climbing(rig):
    c = {}

    def hang(ph=0.0, up=0.0, side=0.0):
        a = wave(ph, 1.0)
        p = full({"Hips": [-70, 0, side * 6 * a], FUL: [-100 - 25 * up * a, 0, -8 - 15 * side * a],
                  FUR: [-100 + 25 * up * a, 0, 8 - 15 * side * a], FLL: [30, 0, 0], FLR: [30, 0, 0],
                  HUL: [40 + 20 * up * a, 0, -6 + 10 * side * a], HUR: [40 - 20 * up * a, 0, 6 + 10 * side * a],
                  HLL: [20, 0, 0], HLR: [20, 0, 0], FFL: [40, 0, 0], FFR: [40, 0, 0], "Neck": [50, 0, 0],
                  "Head": [-20, wave(ph, 5), 0], T1: [-30, wave(ph, 15), 0], "@Hips": [0, 0.9 + 0.05 * up * abs(a), -0.4]})
        return p

    c["climb_grab"] = Clip("climb_grab", 0.35).ease([(0, st(rig)), (1, hang())])
    c["climb_hang"] = Clip("climb_hang", 2.0, loop=True).cycle(lambda ph: hang(ph * 0.25), 8)
    c["climb_up"] = Clip("climb_up", 1.0, loop=True).cycle(lambda ph: hang(ph, up=1.0), 12)
    c["climb_down"] = Clip("climb_down", 1.0, loop=True).cycle(lambda ph: hang(1 - ph, up=0.8), 12)
    c["climb_r"] = Clip("climb_r", 1.0, loop=True).cycle(lambda ph: hang(ph, side=1.0), 12)
    c["climb_l"] = Clip("climb_l", 1.0, loop=True).cycle(lambda ph: hang(ph, side=-1.0), 12)
    c["climb_pullup"] = Clip("climb_pullup", 0.7).ease([(0, hang()), (0.5, tuck_pose(1.0)), (1, st(rig))])
    return c


def clips(rig):
    out = {}
    for part in (loco, air, combat, evades, gestures, flight, water, climbing):
        out.update(part(rig))
    return out
