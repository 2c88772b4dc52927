"""The humanoid robot's clips (character 1): locomotion, air, combat, evades, gestures, holding poses, flight,
swimming and climbing. Root-motion speeds are the clip's own, before the controller's moveSpeed (1.5) and the
animator's speed (animSpeed, 1.2): walk 1.5 m/s, run 3.2, sprint 6, sneak 1.0."""

import math

from animlib import Clip, add_pose, blend_pose, cwave, mirror_pose, pos_part, velocity_keys, wave
from biped import (ALL, FEET, HL, HR, LAL, LAR, LLL, LLR, UAL, UAR, ULL, ULR, FL, FR, Gait, breathe, crouch_legs,
                   full, gait_clip_fn, guard, on_ground, side_clip_fn, stand)

WALK = Gait(thigh=26, knee=48, knee0=6, arm=22, elbow=14, elbow_swing=18, lean=3, twist=7, sway=2.5)
RUN = Gait(thigh=40, knee=85, knee0=14, arm=42, elbow=70, elbow_swing=25, lean=10, twist=10, sway=2, lift=0.07,
           arm_out=10, head=0)
SPRINT = Gait(thigh=52, knee=105, knee0=18, arm=60, elbow=80, elbow_swing=20, lean=20, twist=12, sway=1.5,
              lift=0.12, arm_out=8, chest=4)
SNEAK = Gait(thigh=20, knee=40, knee0=10, arm=8, elbow=55, elbow_swing=10, lean=28, twist=5, sway=2, crouch=32,
             arm_out=14, chest=6, head=-6)
BALANCE = Gait(thigh=14, knee=30, knee0=10, arm=4, elbow=8, elbow_swing=4, lean=4, twist=3, sway=5, crouch=8,
               arm_out=80)


def loco(rig):
    c = {}
    # Standing: breathing, a look round, a shift of weight.
    idle = Clip("idle", 4.0, loop=True)

    def idle_fn(ph):
        p = stand()
        breathe(ph * 2, p, 1.6)
        p["Head"] = [wave(ph, 2), wave(ph, 14, 0.1), 0]
        p["Neck"] = [0, wave(ph, 5, 0.1), 0]
        p["Hips"] = [0, 0, wave(ph, 1.5)]
        p[UAL] = [2 + wave(ph * 2, 1.5), 0, -7]
        p[UAR] = [2 - wave(ph * 2, 1.5), 0, 7]
        return on_ground(rig, p)

    c["idle"] = idle.cycle(idle_fn, 16)

    c["walk_f"] = Clip("walk_f", 0.9, loop=True).cycle(gait_clip_fn(rig, WALK)).velocity([0, 0, 1.5])
    c["walk_b"] = Clip("walk_b", 1.0, loop=True).cycle(
        gait_clip_fn(rig, Gait(thigh=20, knee=40, knee0=6, arm=12, lean=-3, twist=4), backwards=True)).velocity(
        [0, 0, -1.1])
    c["walk_r"] = Clip("walk_r", 0.9, loop=True).cycle(side_clip_fn(rig, amp=16, knee=28)).velocity([1.1, 0, 0])
    c["walk_l"] = Clip("walk_l", 0.9, loop=True).cycle(side_clip_fn(rig, left=True, amp=16, knee=28)).velocity(
        [-1.1, 0, 0])

    c["run_f"] = Clip("run_f", 0.7, loop=True).cycle(gait_clip_fn(rig, RUN)).velocity([0, 0, 3.2])
    c["run_b"] = Clip("run_b", 0.75, loop=True).cycle(
        gait_clip_fn(rig, Gait(thigh=30, knee=70, knee0=12, arm=30, elbow=60, lean=-4, twist=6, lift=0.04),
                     backwards=True)).velocity([0, 0, -2.2])
    c["run_r"] = Clip("run_r", 0.6, loop=True).cycle(side_clip_fn(rig, amp=26, knee=50, crouch=12, lean=8)).velocity(
        [2.4, 0, 0])
    c["run_l"] = Clip("run_l", 0.6, loop=True).cycle(
        side_clip_fn(rig, left=True, amp=26, knee=50, crouch=12, lean=8)).velocity([-2.4, 0, 0])

    c["sprint_f"] = Clip("sprint_f", 0.56, loop=True).cycle(gait_clip_fn(rig, SPRINT)).velocity([0, 0, 6.0])

    sneak_idle = Clip("sneak_idle", 3.0, loop=True)

    def sneak_idle_fn(ph):
        p = {UAL: [-30, 0, -14], UAR: [-30, 0, 14], LAL: [-60, 0, 0], LAR: [-60, 0, 0], "Spine": [26, 0, 0],
             "Chest": [6, 0, 0], "Head": [-22, wave(ph, 18), 0]}
        crouch_legs(p, 38, split=8, side=4)
        p = full(p)
        breathe(ph * 2, p, 1.2)
        return on_ground(rig, p)

    c["sneak_idle"] = sneak_idle.cycle(sneak_idle_fn, 12)
    c["sneak_f"] = Clip("sneak_f", 1.3, loop=True).cycle(gait_clip_fn(rig, SNEAK)).velocity([0, 0, 1.0])
    c["sneak_b"] = Clip("sneak_b", 1.3, loop=True).cycle(gait_clip_fn(rig, SNEAK, backwards=True)).velocity(
        [0, 0, -0.8])
    c["sneak_r"] = Clip("sneak_r", 1.2, loop=True).cycle(side_clip_fn(rig, amp=14, knee=26, crouch=30, lean=3,
                                                                      arm=16)).velocity([0.8, 0, 0])
    c["sneak_l"] = Clip("sneak_l", 1.2, loop=True).cycle(
        side_clip_fn(rig, left=True, amp=14, knee=26, crouch=30, lean=3, arm=16)).velocity([-0.8, 0, 0])

    # On a beam: arms out, a wobble from side to side.
    bal_idle = Clip("balance_idle", 2.4, loop=True)

    def bal_fn(ph):
        p = {UAL: [0, 0, -80 + wave(ph, 12)], UAR: [0, 0, 80 + wave(ph, 12)], LAL: [-8, 0, 0], LAR: [-8, 0, 0],
             "Spine": [4, 0, wave(ph, 6)], "Hips": [0, 0, -wave(ph, 3)], "Head": [8, 0, -wave(ph, 4)]}
        crouch_legs(p, 10, split=14)
        return on_ground(rig, full(p))

    c["balance_idle"] = bal_idle.cycle(bal_fn, 12)
    c["balance_f"] = Clip("balance_f", 1.2, loop=True).cycle(gait_clip_fn(rig, BALANCE)).velocity([0, 0, 0.8])
    c["balance_b"] = Clip("balance_b", 1.3, loop=True).cycle(gait_clip_fn(rig, BALANCE, backwards=True)).velocity(
        [0, 0, -0.6])
    return c


def stride(lead_thigh, back_thigh, lead_knee, back_knee, arms=40):
    """A running stride frozen in the air: left leg leading."""
    return {ULL: [lead_thigh, 0, -2], LLL: [lead_knee, 0, 0], ULR: [back_thigh, 0, 2], LLR: [back_knee, 0, 0],
            UAL: [arms, 0, -10], UAR: [-arms, 0, 10], LAL: [-60, 0, 0], LAR: [-80, 0, 0], "Spine": [10, 0, 0]}


def air(rig):
    c = {}
    crouch = full({UAL: [35, 0, -10], UAR: [35, 0, 10], LAL: [-20, 0, 0], LAR: [-20, 0, 0], "Spine": [22, 0, 0],
                   "Head": [-14, 0, 0]})
    crouch_legs(crouch, 34)
    on_ground(rig, crouch)
    launch = full({UAL: [-150, 0, -14], UAR: [-150, 0, 14], LAL: [-10, 0, 0], LAR: [-10, 0, 0], "Spine": [-4, 0, 0],
                   FL: [30, 0, 0], FR: [30, 0, 0]})
    on_ground(rig, launch, 0.05, flat=False)
    tuck = full({UAL: [-70, 0, -30], UAR: [-70, 0, 30], LAL: [-50, 0, 0], LAR: [-50, 0, 0], ULL: [-55, 0, -4],
                 ULR: [-40, 0, 4], LLL: [85, 0, 0], LLR: [75, 0, 0], "Spine": [8, 0, 0], "@Hips": [0, 1.15, 0]})
    c["jump_stand"] = Clip("jump_stand", 0.45).ease([(0, crouch), (0.3, launch), (1, tuck)])
    rcrouch = full(stride(-30, 20, 60, 50, 30))
    on_ground(rig, rcrouch)
    rlaunch = full(stride(-60, 25, 80, 20, 50))
    rlaunch["@Hips"] = [0, 1.2, 0]
    c["jump_run"] = Clip("jump_run", 0.45).ease([(0, rcrouch), (0.35, rlaunch), (1, full(stride(-50, 20, 90, 60)))])
    c["jump_run"].velocity([0, 0, 3.2])

    reach = full({UAL: [-40, 0, -45], UAR: [-40, 0, 45], LAL: [-30, 0, 0], LAR: [-30, 0, 0], ULL: [-25, 0, -4],
                  ULR: [-15, 0, 4], LLL: [40, 0, 0], LLR: [30, 0, 0], FL: [10, 0, 0], FR: [10, 0, 0],
                  "Spine": [6, 0, 0], "Head": [10, 0, 0], "@Hips": [0, 1.15, 0]})
    c["air_stand"] = Clip("air_stand", 0.7).ease([(0, tuck), (0.45, blend_pose(tuck, reach, 0.5)), (1, reach)])
    run_air = full(stride(-55, 25, 80, 40))
    run_air["@Hips"] = [0, 1.15, 0]
    run_air2 = full(stride(-35, 15, 50, 30, 25))
    run_air2["@Hips"] = [0, 1.15, 0]
    c["air_run"] = Clip("air_run", 0.7).ease([(0, run_air), (1, run_air2)]).velocity([0, 0, 3.2])

    # Off an edge: arms fly up, legs reach for the ground that is not there.
    drop0 = full({UAL: [-30, 0, -40], UAR: [-30, 0, 40], LAL: [-20, 0, 0], LAR: [-20, 0, 0], ULL: [-20, 0, -5],
                  ULR: [-10, 0, 5], LLL: [30, 0, 0], LLR: [25, 0, 0], "Spine": [-6, 0, 0], "Head": [14, 0, 0],
                  "@Hips": [0, 1.15, 0]})
    drop1 = full({UAL: [-120, 0, -60], UAR: [-110, 0, 60], LAL: [-30, 0, 0], LAR: [-40, 0, 0], ULL: [-35, 0, -8],
                  ULR: [-5, 0, 8], LLL: [60, 0, 0], LLR: [40, 0, 0], "Spine": [-12, 0, 0], "Head": [20, 0, 0],
                  "@Hips": [0, 1.15, 0]})
    c["fall_start"] = Clip("fall_start", 0.6).ease([(0, drop0), (1, drop1)])
    c["fall_start_run"] = Clip("fall_start_run", 0.6).ease([(0, full(stride(-40, 20, 60, 40))), (1, drop1)])
    c["fall_start_run"].velocity([0, 0, 2.0])

    fall = Clip("fall_loop", 1.2, loop=True)

    def fall_fn(ph):
        p = {UAL: [-110 + wave(ph, 70), 0, -55 + wave(ph, 20, 0.25)],
             UAR: [-110 - wave(ph, 70), 0, 55 - wave(ph, 20, 0.25)],
             LAL: [-30 - wave(ph, 25, 0.2), 0, 0], LAR: [-30 + wave(ph, 25, 0.2), 0, 0],
             ULL: [-30 + wave(ph, 35), 0, -10], ULR: [-30 - wave(ph, 35), 0, 10],
             LLL: [55 + wave(ph, 30, 0.25), 0, 0], LLR: [55 - wave(ph, 30, 0.25), 0, 0],
             "Spine": [-14 + wave(2 * ph, 5), wave(ph, 6), 0], "Chest": [-6, 0, 0], "Head": [25, wave(ph, 10), 0],
             "@Hips": [0, 1.15, 0]}
        return full(p)

    c["fall_loop"] = fall.cycle(fall_fn, 12)

    # Landing: the knees take the impact, arms forward for balance.
    impact = full({UAL: [-35, 0, -25], UAR: [-35, 0, 25], LAL: [-40, 0, 0], LAR: [-40, 0, 0], "Spine": [30, 0, 0],
                   "Head": [-20, 0, 0]})
    crouch_legs(impact, 42, split=6)
    on_ground(rig, impact)
    rise = full({UAL: [-10, 0, -12], UAR: [-10, 0, 12], LAL: [-25, 0, 0], LAR: [-25, 0, 0], "Spine": [8, 0, 0]})
    crouch_legs(rise, 14)
    on_ground(rig, rise)
    land = Clip("land", 0.5).ease([(0, reach), (0.12, impact), (0.55, rise), (1, on_ground(rig, stand()))])
    land.event(0.05, "HandleLandingEffect")
    c["land"] = land
    rimpact = full(stride(-30, 25, 70, 60, 30))
    rimpact["Spine"] = [22, 0, 0]
    on_ground(rig, rimpact)
    c["land_run"] = Clip("land_run", 0.4).ease([(0, run_air2), (0.3, rimpact), (1, on_ground(
        rig, full(stride(-20, 15, 30, 40, 20))))]).event(0.05, "HandleLandingEffect")
    c["land_run"].velocity(velocity_keys([(0, [0, 0, 2.6]), (0.6, [0, 0, 1.5]), (1, [0, 0, 0.6])]))

    # A hard landing after a long fall: down on one knee, a fist on the ground.
    hard = full({ULL: [-80, 0, -6], LLL: [95, 0, 0], FL: [-15, 0, 0], ULR: [15, 0, 10], LLR: [100, 0, 0],
                 FR: [40, 0, 0], UAR: [-30, 0, 8], LAR: [-10, 0, 0], UAL: [-20, 0, -40], LAL: [-50, 0, 0],
                 "Spine": [40, 0, 0], "Chest": [10, 0, 0], "Head": [-30, 0, 0]})
    on_ground(rig, hard, flat=False)
    hard_hold = add_pose(hard, {"Head": [-15, 10, 0], "Spine": [-6, 0, 0]})
    c["land_hard"] = Clip("land_hard", 1.0).ease([(0, drop1), (0.1, hard), (0.55, hard_hold),
                                                  (1, on_ground(rig, stand()))]).event(0.03, "HandleLandingEffect")

    # Wall runs: the whole body tilts away from the wall while the legs run.
    def wall_fn(roll=0.0, pitch=0.0):
        run = gait_clip_fn(rig, Gait(thigh=38, knee=80, knee0=14, arm=34, elbow=65, lean=8, twist=6, sway=0))

        def fn(ph):
            p = run(ph)
            p["Hips"] = [pitch, p["Hips"][1], roll]
            p["@Hips"] = [0.45 * math.sin(math.radians(-roll)), 1.05, 0.35 * math.sin(math.radians(-pitch))]
            p["Head"] = [p["Head"][0] - pitch * 0.5, 0, -roll * 0.4]
            return p

        return fn

    c["wall_run_l"] = Clip("wall_run_l", 0.6, loop=True).cycle(wall_fn(roll=-35))
    c["wall_run_r"] = Clip("wall_run_r", 0.6, loop=True).cycle(wall_fn(roll=35))
    c["wall_run_up"] = Clip("wall_run_up", 0.6, loop=True).cycle(wall_fn(pitch=-50))

    spread = full({UAL: [-60, 0, -70], UAR: [-60, 0, 70], LAL: [-20, 0, 0], LAR: [-20, 0, 0], ULL: [-40, 0, -20],
                   ULR: [-10, 0, 20], LLL: [50, 0, 0], LLR: [20, 0, 0], "Spine": [-8, 0, 0], "Head": [-10, 0, 0],
                   "@Hips": [0, 1.15, 0]})
    for side, roll, vx in (("l", -35, 3.0), ("r", 35, -3.0)):
        start = dict(spread)
        start["Hips"] = [0, 0, roll]
        c["wall_jump_" + side] = Clip("wall_jump_" + side, 0.5).ease([(0, start), (0.5, spread), (1, tuck)])
        c["wall_jump_" + side].velocity(velocity_keys([(0, [vx, 0, 2.0]), (1, [vx * 0.3, 0, 1.0])]))
    flip0 = dict(spread)
    flip0["Hips"] = [-50, 0, 0]
    flip1 = dict(tuck)
    flip1["Hips"] = [-200, 0, 0]
    flip2 = dict(reach)
    flip2["Hips"] = [-360, 0, 0]
    c["wall_jump_up"] = Clip("wall_jump_up", 0.6).ease([(0, flip0), (0.55, flip1), (1, flip2)])
    c["wall_jump_up"].velocity(velocity_keys([(0, [0, 0, -3.5]), (1, [0, 0, -1.0])]))

    # Over a low obstacle: hands down on it, legs tucked and swung over.
    v0 = full({UAL: [-70, 0, -10], UAR: [-70, 0, 10], LAL: [-10, 0, 0], LAR: [-10, 0, 0], "Spine": [30, 0, 0]})
    crouch_legs(v0, 25)
    on_ground(rig, v0)
    v1 = full({UAL: [-40, 0, -8], UAR: [-40, 0, 8], LAL: [0, 0, 0], LAR: [0, 0, 0], ULL: [-95, 0, -10],
               ULR: [-95, 0, 10], LLL: [110, 0, 0], LLR: [110, 0, 0], "Spine": [35, 0, 0], "Hips": [0, 0, 15],
               "@Hips": [0, 1.35, 0]})
    v2 = full({UAL: [10, 0, -30], UAR: [10, 0, 30], LAL: [-10, 0, 0], LAR: [-10, 0, 0], ULL: [-50, 0, -5],
               ULR: [-30, 0, 5], LLL: [50, 0, 0], LLR: [40, 0, 0], "Spine": [5, 0, 0], "@Hips": [0, 1.2, 0]})
    c["vault"] = Clip("vault", 0.8).ease([(0, v0), (0.4, v1), (0.75, v2), (1, reach)]).velocity([0, 0, 3.0])
    s1 = dict(v1)
    s1.update({UAL: [-45, 0, -20], UAR: [20, 0, 40], "Hips": [0, -30, 30], "Spine": [20, 20, 0]})
    c["vault2"] = Clip("vault2", 0.7).ease([(0, v0), (0.4, s1), (0.75, v2), (1, reach)]).velocity([0, 0, 3.4])
    # Onto a high obstacle: reach up, pull, knee up, step on.
    h0 = full({UAL: [-165, 0, -10], UAR: [-165, 0, 10], LAL: [-10, 0, 0], LAR: [-10, 0, 0], FL: [30, 0, 0],
               FR: [30, 0, 0], "Head": [-20, 0, 0]})
    on_ground(rig, h0, 0.1, flat=False)
    h1 = full({UAL: [-60, 0, -20], UAR: [-60, 0, 20], LAL: [-100, 0, 0], LAR: [-100, 0, 0], ULL: [-90, 0, -4],
               ULR: [-20, 0, 4], LLL: [120, 0, 0], LLR: [60, 0, 0], "Spine": [25, 0, 0], "@Hips": [0, 1.15, 0]})
    h2 = full({UAL: [-10, 0, -20], UAR: [-10, 0, 20], LAL: [-20, 0, 0], LAR: [-20, 0, 0], ULL: [-60, 0, -4],
               ULR: [10, 0, 4], LLL: [90, 0, 0], LLR: [20, 0, 0], "Spine": [30, 0, 0], "@Hips": [0, 1.05, 0]})
    c["ledge_climb"] = Clip("ledge_climb", 1.0).ease([(0, h0), (0.4, h1), (0.75, h2), (1, rise)])
    c["ledge_climb"].velocity(velocity_keys([(0, [0, 3.0, 0.5]), (0.5, [0, 2.0, 1.5]), (0.8, [0, 0, 1.5]),
                                             (1, [0, 0, 0.5])]))
    return c


def strike(rig, name, length, keys, hit, velocity=None, ground_keys=True):
    """A one-shot attack from the guard: `keys` are (t, pose) pairs in between; `hit` is when it lands."""
    g = on_ground(rig, guard())
    seq = [(0, g)] + [(t, on_ground(rig, full(p)) if ground_keys else full(p)) for t, p in keys] + [(1, g)]
    clip = Clip(name, length).ease(seq)
    clip.event(hit, "ActiveCollider")
    if velocity:
        clip.velocity(velocity)
    return clip


def combat(rig):
    c = {}
    gd = guard()
    # Punch1: a straight right, the shoulder turned into it. Punch2: a left hook with the body behind it.
    jab = dict(gd)
    jab.update({UAR: [-88, 0, 4], LAR: [-6, 0, 0], HR: [0, 0, 0], "Spine": [10, -28, 0], "Chest": [0, -14, 0],
                "Head": [-6, 30, 0], UAL: [-60, 0, -10], LAL: [-115, 0, 0]})
    jab_wind = dict(gd)
    jab_wind.update({UAR: [-30, 0, 20], LAR: [-125, 0, 0], "Spine": [6, 10, 0]})
    c["punch1"] = strike(rig, "punch1", 0.5, [(0.15, jab_wind), (0.32, jab), (0.55, jab)], 0.32,
                         velocity_keys([(0, [0, 0, 0]), (0.3, [0, 0, 1.2]), (0.6, [0, 0, 0])]))
    hook = dict(gd)
    hook.update({UAL: [-85, 30, -45], LAL: [-60, 0, 0], HL: [0, 0, 0], "Spine": [10, 30, 0], "Chest": [0, 16, 0],
                 "Head": [-6, -10, 0], UAR: [-60, 0, 14], LAR: [-120, 0, 0], "Hips": [0, 20, 0]})
    hook_wind = dict(gd)
    hook_wind.update({UAL: [-50, 0, -40], LAL: [-100, 0, 0], "Spine": [8, -25, 0], "Chest": [0, -12, 0]})
    c["punch2"] = strike(rig, "punch2", 0.55, [(0.18, hook_wind), (0.38, hook), (0.6, hook)], 0.38,
                         velocity_keys([(0, [0, 0, 0]), (0.35, [0, 0, 1.4]), (0.7, [0, 0, 0])]))

    # Kick1: a front kick with the right leg (chamber, extend, back). Kick2: a roundhouse with the left.
    chamber = dict(gd)
    chamber.update({ULR: [-85, 0, 4], LLR: [100, 0, 0], FR: [10, 0, 0], ULL: [-8, 0, -3], LLL: [16, 0, 0],
                    "Spine": [-6, 0, 0], "Hips": [0, 0, 0]})
    kick = dict(chamber)
    kick.update({ULR: [-95, 0, 4], LLR: [5, 0, 0], FR: [-20, 0, 0], "Spine": [-16, 0, 0], UAL: [-40, 0, -30],
                 UAR: [-20, 0, 40], LAR: [-60, 0, 0]})
    c["kick1"] = strike(rig, "kick1", 0.6, [(0.22, chamber), (0.42, kick), (0.6, kick), (0.78, chamber)], 0.42)
    rh0 = dict(gd)
    rh0.update({ULL: [-70, 0, -50], LLL: [90, 0, 0], ULR: [-10, 0, 3], LLR: [20, 0, 0], "Hips": [0, -40, 0],
                "Spine": [0, 20, -10]})
    rh1 = dict(rh0)
    rh1.update({ULL: [-85, 0, -70], LLL: [5, 0, 0], FL: [-30, 0, 0], "Hips": [0, 30, 0], "Spine": [-5, 10, 25],
                UAL: [-20, 0, -60], UAR: [-50, 0, 40], "Head": [0, -30, -10]})
    rh2 = dict(rh1)
    rh2.update({"Hips": [0, 75, 0], ULL: [-75, 0, -55], LLL: [40, 0, 0]})
    c["kick2"] = strike(rig, "kick2", 0.7, [(0.2, rh0), (0.45, rh1), (0.62, rh2), (0.82, rh0)], 0.45)

    # Sword (right hand): the left chain are forehand, backhand and an overhead finisher; the right chain a rising
    # cut, a spinning cut and a leaping smash.
    ready = on_ground(rig, full({UAR: [-30, 0, 15], LAR: [-70, 0, 0], HR: [-20, 0, 0], UAL: [-20, 0, -20],
                                 LAL: [-50, 0, 0], "Spine": [8, 0, 0], ULL: [-18, 0, -4], ULR: [-4, 0, 4],
                                 LLL: [24, 0, 0], LLR: [20, 0, 0]}))

    def cut(name, length, keys, hit, vel=None):
        seq = [(0, ready)] + [(t, on_ground(rig, full(p))) for t, p in keys] + [(1, ready)]
        clip = Clip(name, length).ease(seq)
        clip.event(hit, "ActiveCollider")
        if vel:
            clip.velocity(vel)
        return clip

    legs = {ULL: [-25, 0, -6], ULR: [5, 0, 6], LLL: [35, 0, 0], LLR: [20, 0, 0]}

    def with_legs(p, **kw):
        q = dict(legs)
        q.update(p)
        return q

    c["slash1"] = cut("slash1", 0.55, [
        (0.2, with_legs({UAR: [-110, 0, 70], LAR: [-30, 0, 0], HR: [-10, 0, 0], "Spine": [5, 40, 0],
                         "Chest": [0, 15, 0], UAL: [-30, 0, -30]})),
        (0.45, with_legs({UAR: [-80, 0, -30], LAR: [-5, 0, 0], HR: [60, 0, 0], "Spine": [12, -35, 0],
                          "Chest": [0, -15, 0], UAL: [-10, 0, -40]})),
        (0.65, with_legs({UAR: [-60, 0, -40], LAR: [-10, 0, 0], HR: [70, 0, 0], "Spine": [10, -40, 0]}))], 0.45)
    c["slash2"] = cut("slash2", 0.55, [
        (0.2, with_legs({UAR: [-90, 0, -45], LAR: [-40, 0, 0], HR: [40, 0, 0], "Spine": [5, -40, 0],
                         "Chest": [0, -10, 0]})),
        (0.45, with_legs({UAR: [-95, 0, 80], LAR: [-5, 0, 0], HR: [70, 0, 0], "Spine": [10, 35, 0],
                          "Chest": [0, 15, 0], UAL: [-20, 0, -50]})),
        (0.65, with_legs({UAR: [-80, 0, 90], LAR: [-10, 0, 0], HR: [70, 0, 0], "Spine": [8, 40, 0]}))], 0.45)
    c["slash2.5"] = cut("slash2.5", 0.7, [
        (0.25, with_legs({UAR: [-175, 0, 10], LAR: [-30, 0, 0], HR: [-20, 0, 0], UAL: [-170, 0, -10],
                          LAL: [-30, 0, 0], "Spine": [-12, 0, 0], "Head": [-10, 0, 0]})),
        (0.5, with_legs({UAR: [-45, 0, 5], LAR: [-5, 0, 0], HR: [60, 0, 0], UAL: [-45, 0, 20], LAL: [-20, 0, 0],
                         "Spine": [38, 0, 0], "Head": [-25, 0, 0], ULL: [-50, 0, -6], LLL: [70, 0, 0]})),
        (0.7, with_legs({UAR: [-40, 0, 5], LAR: [-5, 0, 0], HR: [60, 0, 0], UAL: [-40, 0, 20],
                         "Spine": [35, 0, 0], ULL: [-50, 0, -6], LLL: [70, 0, 0]}))], 0.5,
        velocity_keys([(0, [0, 0, 0]), (0.3, [0, 0, 2.5]), (0.55, [0, 0, 0])]))
    c["slash3"] = cut("slash3", 0.55, [
        (0.2, with_legs({UAR: [-10, 0, 30], LAR: [-20, 0, 0], HR: [60, 0, 0], "Spine": [30, 20, 0],
                         ULL: [-45, 0, -6], LLL: [80, 0, 0]})),
        (0.45, with_legs({UAR: [-165, 0, 20], LAR: [-10, 0, 0], HR: [-10, 0, 0], "Spine": [-10, -10, 0],
                          "Head": [-15, 0, 0], FL: [20, 0, 0]})),
        (0.65, with_legs({UAR: [-170, 0, 15], LAR: [-10, 0, 0], HR: [-20, 0, 0], "Spine": [-8, -10, 0]}))], 0.45)
    spin0 = with_legs({UAR: [-85, 0, 80], LAR: [-5, 0, 0], HR: [80, 0, 0], UAL: [-20, 0, -60], "Spine": [10, 0, 0]})
    spin1 = dict(spin0)
    spin1["Hips"] = [0, 180, 0]
    spin2 = dict(spin0)
    spin2["Hips"] = [0, 360, 0]
    turned = dict(ready)
    turned["Hips"] = [0, 360, 0]
    seq = [(0, ready), (0.15, on_ground(rig, spin0)), (0.45, on_ground(rig, spin1)), (0.75, on_ground(rig, spin2)),
           (1, turned)]
    c["slash4"] = Clip("slash4", 0.6).ease(seq).event(0.45, "ActiveCollider")
    leap = full({UAR: [-170, 0, 10], LAR: [-20, 0, 0], HR: [-30, 0, 0], UAL: [-150, 0, -30], ULL: [-70, 0, -5],
                 ULR: [-30, 0, 5], LLL: [90, 0, 0], LLR: [80, 0, 0], "Spine": [-10, 0, 0], "@Hips": [0, 1.75, 0]})
    smash = full({UAR: [-40, 0, 5], LAR: [0, 0, 0], HR: [70, 0, 0], UAL: [-30, 0, -40], "Spine": [45, 0, 0],
                  "Head": [-30, 0, 0]})
    crouch_legs(smash, 45, split=12)
    on_ground(rig, smash)
    clip = Clip("slash5", 0.8).ease([(0, ready), (0.15, on_ground(rig, add_pose(smash, {"Spine": [-30, 0, 0]}))),
                                     (0.45, leap), (0.62, smash), (0.8, smash), (1, ready)])
    clip.event(0.62, "ActiveCollider")
    clip.velocity(velocity_keys([(0, [0, 0, 0]), (0.2, [0, 0, 3]), (0.6, [0, 0, 0])]))
    c["slash5"] = clip

    # Shooting, each a short loop with the kick of a shot.
    def shot(name, length, pose, kick):
        base = on_ground(rig, full(pose))
        return Clip(name, length, loop=True).ease([(0, base), (0.15, add_pose(base, kick)), (0.55, base), (1, base)],
                                                  1)

    aim_legs = {ULL: [-14, 0, -6], ULR: [2, 0, 6], LLL: [20, 0, 0], LLR: [10, 0, 0]}
    rifle = dict(aim_legs)
    rifle.update({UAR: [-78, 10, 0], LAR: [-12, 0, 0], HR: [90, 0, 0], UAL: [-78, 0, 35], LAL: [-30, 0, 0],
                  HL: [60, 0, 0], "Spine": [6, -15, 0], "Chest": [0, -5, 0], "Head": [0, 18, 0]})
    c["shoot_rifle"] = shot("shoot_rifle", 0.25, rifle, {UAR: [-8, 0, 0], UAL: [-6, 0, 0], "Spine": [-4, 0, 0]})
    pistol = dict(aim_legs)
    pistol.update({UAR: [-86, 0, -8], LAR: [-4, 0, 0], HR: [86, 0, 0], UAL: [-84, 0, 26], LAL: [-20, 0, 0],
                   HL: [40, 0, 0], "Spine": [4, 0, 0], "Head": [2, 0, 0]})
    c["shoot_pistol"] = shot("shoot_pistol", 0.3, pistol, {UAR: [-14, 0, 0], UAL: [-12, 0, 0], LAR: [-10, 0, 0]})
    draw = dict(aim_legs)
    draw.update({UAL: [-88, 0, 0], LAL: [0, 0, 0], HL: [90, 0, 0], UAR: [-88, 0, -10], LAR: [-135, 0, 0],
                 HR: [0, 0, 0], "Spine": [4, -35, 0], "Chest": [0, -15, 0], "Head": [0, 45, 0]})
    loose = dict(draw)
    loose.update({UAR: [-75, 0, 25], LAR: [-60, 0, 0]})
    base = on_ground(rig, full(draw))
    c["shoot_bow"] = Clip("shoot_bow", 0.6, loop=True).ease([(0, base), (0.5, base), (0.55, on_ground(
        rig, full(loose))), (0.8, on_ground(rig, full(loose))), (1, base)], 1)
    return c


def evades(rig):
    c = {}
    st = on_ground(rig, stand())
    dive = full({UAL: [-80, 0, -15], UAR: [-80, 0, 15], LAL: [-30, 0, 0], LAR: [-30, 0, 0], "Spine": [50, 0, 0],
                 "Head": [-30, 0, 0]})
    crouch_legs(dive, 45)
    on_ground(rig, dive)
    c["evade_f"] = Clip("evade_f", 0.25).ease([(0, st), (1, dive)]).velocity(velocity_keys([(0, [0, 0, 2]),
                                                                                            (1, [0, 0, 5])]))
    ball = full({UAL: [-60, 0, -20], UAR: [-60, 0, 20], LAL: [-110, 0, 0], LAR: [-110, 0, 0], ULL: [-120, 0, -5],
                 ULR: [-120, 0, 5], LLL: [140, 0, 0], LLR: [140, 0, 0], "Spine": [50, 0, 0], "Chest": [20, 0, 0],
                 "Head": [-40, 0, 0]})

    def rolled(p, angle, y):
        q = dict(p)
        q["Hips"] = [angle, 0, 0]
        q["@Hips"] = [0, y, 0]
        return q

    c["evade_f_roll"] = Clip("evade_f_roll", 0.55).ease([(0, dive), (0.15, rolled(ball, 60, 0.9)),
                                                         (0.5, rolled(ball, 200, 0.85)), (0.8, rolled(ball, 330, 0.9)),
                                                         (1, rolled(dive, 360, dive["@Hips"][1]))])
    c["evade_f_roll"].velocity(velocity_keys([(0, [0, 0, 4.5]), (0.8, [0, 0, 3.0]), (1, [0, 0, 0.5])]))
    # A back flip.
    set0 = full({UAL: [-20, 0, -20], UAR: [-20, 0, 20], LAL: [-40, 0, 0], LAR: [-40, 0, 0], "Spine": [10, 0, 0]})
    crouch_legs(set0, 35)
    on_ground(rig, set0)
    up = full({UAL: [-170, 0, -20], UAR: [-170, 0, 20], "Spine": [-20, 0, 0], "Head": [20, 0, 0],
               "@Hips": [0, 1.6, 0], "Hips": [-40, 0, 0]})
    over = rolled(ball, -190, 1.7)
    down = rolled(ball, -320, 1.2)
    end = dict(set0)
    end["Hips"] = [-360, 0, 0]
    c["evade_b"] = Clip("evade_b", 0.65).ease([(0, set0), (0.2, up), (0.5, over), (0.75, down), (1, end)])
    c["evade_b"].velocity(velocity_keys([(0, [0, 0, -1]), (0.2, [0, 0, -4]), (0.8, [0, 0, -3]), (1, [0, 0, 0])]))
    # A side roll to the left (mirrored for the right).
    lean = full({UAL: [-30, 0, -70], UAR: [-40, 0, 30], LAL: [-30, 0, 0], LAR: [-90, 0, 0], "Spine": [10, 0, 20],
                 ULL: [-40, 0, -25], ULR: [-20, 0, 10], LLL: [60, 0, 0], LLR: [50, 0, 0]})
    on_ground(rig, lean)
    sball = dict(ball)
    left = [(0, st), (0.2, lean)]
    for t, a, y in ((0.45, 120, 0.9), (0.7, 250, 0.88), (0.9, 350, 0.95)):
        q = dict(sball)
        q["Hips"] = [0, 0, a]
        q["@Hips"] = [0, y, 0]
        left.append((t, q))
    finish = dict(lean)
    finish["Hips"] = [0, 0, 360]
    left.append((1, finish))
    c["evade_l"] = Clip("evade_l", 0.55).ease(left).velocity(velocity_keys([(0, [-2, 0, 0]), (0.3, [-4.5, 0, 0]),
                                                                            (0.9, [-3, 0, 0]), (1, [0, 0, 0])]))
    c["evade_r"] = Clip("evade_r", 0.55).ease([(t, mirror_pose(p)) for t, p in left])
    c["evade_r"].velocity(velocity_keys([(0, [2, 0, 0]), (0.3, [4.5, 0, 0]), (0.9, [3, 0, 0]), (1, [0, 0, 0])]))
    return c


def gestures(rig):
    c = {}
    # Dance1: hips sway, arms up waving, knees bouncing on the beat.
    d1 = Clip("dance1", 2.0, loop=True)

    def d1_fn(ph):
        beat = abs(math.sin(4 * math.pi * ph))
        p = {UAL: [-150 + wave(ph, 15), 0, -25 + wave(2 * ph, 25)], UAR: [-150 - wave(ph, 15), 0, 25 + wave(2 * ph, 25)],
             LAL: [-40 + wave(2 * ph, 25), 0, 0], LAR: [-40 - wave(2 * ph, 25), 0, 0],
             "Hips": [0, wave(ph, 12), wave(2 * ph, 10)], "Spine": [2, -wave(ph, 10), -wave(2 * ph, 12)],
             "Head": [wave(4 * ph, 8), wave(ph, 10), wave(2 * ph, 8)]}
        crouch_legs(p, 8 + 14 * beat, split=wave(ph, 8), side=4)
        q = on_ground(rig, full(p))
        q["@Hips"][0] = wave(2 * ph, 0.08)
        return q

    c["dance1"] = d1.cycle(d1_fn, 24)
    # Dance2: the robot dance, stiff pops from pose to pose.
    poses = [
        {UAL: [-90, 0, 0], LAL: [-90, 0, 0], UAR: [0, 0, 40], LAR: [-90, 0, 0], "Spine": [0, 20, 0], "Head": [0, -40, 0]},
        {UAL: [0, 0, -40], LAL: [-90, 0, 0], UAR: [-90, 0, 0], LAR: [-90, 0, 0], "Spine": [0, -20, 0], "Head": [0, 40, 0]},
        {UAL: [-90, 0, -90], LAL: [0, 0, 0], UAR: [-90, 0, 90], LAR: [0, 0, 0], "Spine": [0, 0, 0], "Head": [-15, 0, 0]},
        {UAL: [-160, 0, -20], LAL: [-90, 0, 0], UAR: [0, 0, 10], LAR: [-120, 0, 0], "Spine": [0, 0, 15], "Head": [0, 0, 20]},
    ]
    d2 = Clip("dance2", 2.4, loop=True)
    for i in range(len(poses) + 1):
        p = dict(poses[i % len(poses)])
        crouch_legs(p, 14 if i % 2 else 6, side=6)
        q = on_ground(rig, full(p))
        t0 = i / len(poses)
        d2.key(t0, q)
        if i < len(poses):
            d2.key(t0 + 0.8 / len(poses), q)  # hold, then pop to the next
    c["dance2"] = d2
    # Dance3: a spin, then a disco point, twice a loop.
    d3 = Clip("dance3", 2.4, loop=True)
    point_up = {UAR: [-150, 0, 40], LAR: [0, 0, 0], UAL: [-10, 0, -60], LAL: [-100, 0, 0], "Spine": [-4, 0, -12],
                "Head": [-20, 20, 0], "Hips": [0, 0, 8]}
    point_down = {UAR: [-40, 0, -30], LAR: [0, 0, 0], UAL: [-10, 0, -60], LAL: [-100, 0, 0], "Spine": [8, 0, 10],
                  "Head": [20, -20, 0], "Hips": [0, 0, -8]}
    spin_a = {UAL: [-20, 0, -80], UAR: [-20, 0, 80], LAL: [-20, 0, 0], LAR: [-20, 0, 0], "Hips": [0, 0, 0]}
    spin_b = dict(spin_a)
    spin_b["Hips"] = [0, 180, 0]
    spin_c = dict(spin_a)
    spin_c["Hips"] = [0, 360, 0]
    seq = [(0, spin_a), (0.15, spin_b), (0.3, spin_c), (0.45, point_up), (0.6, point_down), (0.75, point_up),
           (0.9, point_down), (1, spin_a)]
    for i, (t, p) in enumerate(seq):
        q = dict(p)
        crouch_legs(q, 10 if i % 2 else 16, split=0, side=5)
        if t > 0.3:
            # Past the spin the body has turned once round: stay at 360 so the loop closes without a turn back.
            q["Hips"] = [q["Hips"][0], 360, q["Hips"][2]]
        seq[i] = (t, on_ground(rig, full(q)))
    c["dance3"] = d3.ease(seq, 1)

    st = on_ground(rig, stand())
    # Pull a lever down.
    reach_up = on_ground(rig, full({UAL: [-150, 0, 5], UAR: [-150, 0, -5], LAL: [-20, 0, 0], LAR: [-20, 0, 0],
                                    "Spine": [4, 0, 0], "Head": [-20, 0, 0], FL: [10, 0, 0], FR: [10, 0, 0]}), 0.04,
                         flat=False)
    pulled = full({UAL: [-50, 0, 5], UAR: [-50, 0, -5], LAL: [-90, 0, 0], LAR: [-90, 0, 0], "Spine": [-10, 0, 0],
                   "Head": [10, 0, 0]})
    crouch_legs(pulled, 25, split=14)
    on_ground(rig, pulled)
    c["pull"] = Clip("pull", 1.2).ease([(0, st), (0.3, reach_up), (0.4, reach_up), (0.7, pulled), (0.8, pulled),
                                        (1, st)])
    # Push a button in front at chest height.
    push0 = dict(st)
    push0.update({UAR: [-70, 0, 10], LAR: [-80, 0, 0], "Spine": [6, -10, 0], "Head": [0, 15, 0]})
    push1 = dict(st)
    push1.update({UAR: [-88, 0, 4], LAR: [-5, 0, 0], HR: [20, 0, 0], "Spine": [12, -18, 0], "Head": [5, 20, 0]})
    c["push"] = Clip("push", 1.0).ease([(0, st), (0.3, push0), (0.45, push1), (0.6, push1), (1, st)])
    # Throw overarm, stepping into it.
    wind = full({UAR: [-150, 0, 40], LAR: [-100, 0, 0], UAL: [-70, 0, -20], LAL: [-20, 0, 0], "Spine": [-10, 35, 0],
                 "Chest": [-5, 15, 0], "Head": [0, -35, 0], "Hips": [0, 20, 0]})
    crouch_legs(wind, 12, split=-10)
    on_ground(rig, wind)
    release = full({UAR: [-60, 0, 10], LAR: [0, 0, 0], HR: [30, 0, 0], UAL: [10, 0, -25], LAL: [-40, 0, 0],
                    "Spine": [25, -30, 0], "Chest": [5, -10, 0], "Head": [-10, 20, 0], "Hips": [0, -15, 0]})
    crouch_legs(release, 18, split=22)
    on_ground(rig, release)
    c["throw"] = Clip("throw", 1.0).ease([(0, st), (0.35, wind), (0.5, release), (0.65, release), (1, st)])

    # Picking a person up: squat, take hold, rise with the person across both arms (the carrying pose).
    low = full({UAL: [-55, 0, -8], UAR: [-55, 0, 8], LAL: [-20, 0, 0], LAR: [-20, 0, 0], "Spine": [45, 0, 0],
                "Chest": [10, 0, 0], "Head": [-30, 0, 0]})
    crouch_legs(low, 65, side=8)
    on_ground(rig, low)
    grip = add_pose(low, {LAL: [-30, 0, 0], LAR: [-30, 0, 0], UAL: [-10, 0, 8], UAR: [-10, 0, -8]})
    carry = on_ground(rig, carry_pose())
    up = on_ground(rig, blend_pose(grip, carry, 0.5))
    pick = Clip("pickup", 1.6).ease([(0, st), (0.3, low), (0.45, grip), (0.7, up), (0.9, carry), (1, carry)])
    pick.event(0.45, "SwitchPersonInHand").event(0.88, "HasPickedUp").event(0.93, "pickupAnimHandler")
    c["pickup"] = pick

    # Getting up after a ragdoll: from lying on the back (the pose the stand-up starts in).
    lying = lying_pose()
    c["standup_lying"] = Clip("standup_lying", 0.3).key(0, lying).key(1, add_pose(lying, {"Head": [10, 0, 0]}))
    sit = full({"Hips": [-15, 0, 0], ULL: [-70, 0, -6], ULR: [-75, 0, 6], LLL: [10, 0, 0], LLR: [5, 0, 0],
                "Spine": [30, 0, 0], UAL: [40, 0, -20], UAR: [40, 0, 20], LAL: [-20, 0, 0], LAR: [-20, 0, 0],
                "Head": [0, 0, 0], "@Hips": [0, 0.2, 0]})
    knees = full({"Hips": [0, 0, 0], ULL: [-130, 0, -8], ULR: [-120, 0, 8], LLL: [150, 0, 0], LLR: [140, 0, 0],
                  FL: [-20, 0, 0], FR: [-20, 0, 0], "Spine": [45, 0, 0], UAL: [-40, 0, -20], UAR: [30, 0, 30],
                  LAL: [-60, 0, 0], LAR: [-20, 0, 0], "Head": [-10, 0, 0], "@Hips": [0, 0.32, 0]})
    squat = full({UAL: [-60, 0, -15], UAR: [-60, 0, 15], LAL: [-40, 0, 0], LAR: [-40, 0, 0], "Spine": [40, 0, 0],
                  "Head": [-25, 0, 0]})
    crouch_legs(squat, 70, side=6)
    on_ground(rig, squat)
    c["standup"] = Clip("standup", 1.6).ease([(0, lying), (0.25, sit), (0.5, knees), (0.72, squat), (1, st)])
    # The other way up: a kip-up.
    tuck_back = full({"Hips": [-130, 0, 0], ULL: [-120, 0, -5], ULR: [-120, 0, 5], LLL: [110, 0, 0],
                      LLR: [110, 0, 0], UAL: [-170, 0, -10], UAR: [-170, 0, 10], LAL: [-100, 0, 0], LAR: [-100, 0, 0],
                      "Spine": [30, 0, 0], "@Hips": [0, 0.35, 0]})
    kick = full({"Hips": [-60, 0, 0], ULL: [-30, 0, -5], ULR: [-30, 0, 5], LLL: [60, 0, 0], LLR: [60, 0, 0],
                 UAL: [-150, 0, -20], UAR: [-150, 0, 20], "Spine": [-20, 0, 0], "@Hips": [0, 1.0, 0]})
    c["standup_front"] = Clip("standup_front", 1.2).ease([(0, lying), (0.3, tuck_back), (0.5, kick), (0.7, squat),
                                                          (1, st)])
    return c


def lying_pose():
    return full({"Hips": [-90, 0, 0], "@Hips": [0, 0.4, 0], "Spine": [6, 0, 0], UAL: [0, 0, -50], UAR: [0, 0, 60], LAL: [-20, 0, 0],
                 ULL: [0, 0, -8], ULR: [-20, 0, 6], LLL: [0, 0, 0], LLR: [30, 0, 0], FL: [-60, 0, 0],
                 FR: [-60, 0, 0], "Head": [10, 25, 0]})


def carry_pose():
    return full({UAL: [-62, 0, 14], UAR: [-62, 0, -14], LAL: [-45, 0, 0], LAR: [-45, 0, 0], HL: [0, 0, -20],
                 HR: [0, 0, 20], "Spine": [-4, 0, 0], ULL: [-4, 0, -3], ULR: [-2, 0, 3], LLL: [8, 0, 0],
                 LLR: [6, 0, 0]})


def holds(rig):
    """Arm poses layered over locomotion while a weapon is drawn or a person is carried (arms and hands only)."""
    c = {}

    def hold(name, arms, period=2.0):
        clip = Clip(name, period, loop=True)

        def fn(ph):
            p = {k: list(v) for k, v in arms.items()}
            for b in (UAL, UAR):
                if b in p:
                    p[b][0] += wave(ph, 2)
            return p

        return clip.cycle(fn, 8)

    c["hold_rifle"] = hold("hold_rifle", {UAR: [-12, 0, 10], LAR: [-85, 0, 0], HR: [82, 0, 0], UAL: [-40, 0, 30],
                                          LAL: [-75, 0, 0], HL: [40, 0, 0]})
    c["hold_pistol"] = hold("hold_pistol", {UAR: [-18, 0, 6], LAR: [-55, 0, 0], HR: [70, 0, 0], UAL: [2, 0, -8],
                                            LAL: [-15, 0, 0], HL: [0, 0, 0]})
    c["hold_bow"] = hold("hold_bow", {UAL: [-12, 0, -10], LAL: [-35, 0, 0], HL: [45, 0, 0], UAR: [2, 0, 8],
                                      LAR: [-15, 0, 0], HR: [0, 0, 0]})
    c["hold_sword"] = hold("hold_sword", {UAR: [-25, 0, 14], LAR: [-75, 0, 0], HR: [-25, 0, 0], UAL: [-15, 0, -15],
                                          LAL: [-40, 0, 0], HL: [0, 0, 0]})
    arms = {k: v for k, v in carry_pose().items() if k in (UAL, UAR, LAL, LAR, HL, HR)}
    c["carry_arms"] = hold("carry_arms", arms, 1.6)
    return c


def flight(rig):
    c = {}
    st = on_ground(rig, stand())
    crouch = full({UAL: [30, 0, -10], UAR: [30, 0, 10], LAL: [-20, 0, 0], LAR: [-20, 0, 0], "Spine": [25, 0, 0]})
    crouch_legs(crouch, 35)
    on_ground(rig, crouch)
    launch = full({UAL: [20, 0, -25], UAR: [20, 0, 25], ULL: [0, 0, -3], ULR: [0, 0, 3], FL: [40, 0, 0],
                   FR: [40, 0, 0], "Spine": [-6, 0, 0], "Head": [-20, 0, 0], "@Hips": [0, 1.25, 0]})
    c["takeoff"] = Clip("takeoff", 0.6).ease([(0, st), (0.3, crouch), (0.6, launch), (1, hover_pose(0))])

    c["hover"] = Clip("hover", 2.0, loop=True).cycle(hover_pose, 12)

    def fly_fn(pitch, roll, arms):
        def fn(ph):
            p = full({"Hips": [pitch, 0, roll], ULL: [4 + wave(ph, 3), 0, -3], ULR: [4 - wave(ph, 3), 0, 3],
                      LLL: [10 + wave(ph, 4), 0, 0], LLR: [10 - wave(ph, 4), 0, 0], FL: [40, 0, 0], FR: [40, 0, 0],
                      "Neck": [-pitch * 0.55, 0, -roll * 0.3], "Head": [-pitch * 0.25, 0, 0],
                      "Chest": [wave(ph, 2), 0, 0], "@Hips": [0, 1.25 + wave(ph, 0.04), 0]})
            p.update(arms(ph))
            return p

        return fn

    def superman(ph):
        return {UAR: [-175, 0, 6], LAR: [-5, 0, 0], UAL: [5 + wave(ph, 3), 0, -12], LAL: [-10, 0, 0]}

    c["fly_f"] = Clip("fly_f", 1.2, loop=True).cycle(fly_fn(70, 0, superman), 8)

    def brake(ph):
        return {UAR: [-45, 0, 35], LAR: [-30, 0, 0], UAL: [-45, 0, -35], LAL: [-30, 0, 0]}

    fb = fly_fn(-15, 0, brake)

    def fb_legs(ph):
        p = fb(ph)
        p[ULL] = [-35, 0, -4]
        p[ULR] = [-25, 0, 4]
        p[LLL] = [50, 0, 0]
        p[LLR] = [40, 0, 0]
        return p

    c["fly_b"] = Clip("fly_b", 1.2, loop=True).cycle(fb_legs, 8)

    def bank(ph):
        return {UAR: [-20, 0, 70], LAR: [-10, 0, 0], UAL: [-20, 0, -70], LAL: [-10, 0, 0]}

    c["fly_l"] = Clip("fly_l", 1.2, loop=True).cycle(fly_fn(25, 35, bank), 8)
    c["fly_r"] = Clip("fly_r", 1.2, loop=True).cycle(fly_fn(25, -35, bank), 8)
    c["fly_ground"] = Clip("fly_ground", 2.0, loop=True).cycle(
        lambda ph: on_ground(rig, breathe(ph, stand({UAL: [5, 0, -22], UAR: [5, 0, 22]}))), 8)
    return c


def hover_pose(ph):
    return full({UAL: [8 + wave(ph, 4), 0, -28 + wave(ph, 5)], UAR: [8 + wave(ph, 4), 0, 28 - wave(ph, 5)],
                 LAL: [-20, 0, 0], LAR: [-20, 0, 0], ULL: [-12 + wave(ph, 4), 0, -4], ULR: [-4 - wave(ph, 4), 0, 4],
                 LLL: [28 + wave(ph, 5), 0, 0], LLR: [18 - wave(ph, 5), 0, 0], FL: [35, 0, 0], FR: [35, 0, 0],
                 "Spine": [2, 0, 0], "Chest": [wave(ph, 2), 0, 0], "@Hips": [0, 1.25 + wave(ph, 0.05), 0]})


def water(rig):
    c = {}
    dive = full({"Hips": [60, 0, 0], UAL: [-170, 0, 10], UAR: [-170, 0, -10], ULL: [0, 0, -2], ULR: [0, 0, 2],
                 FL: [40, 0, 0], FR: [40, 0, 0], "Neck": [-20, 0, 0], "@Hips": [0, 1.15, 0]})
    c["swim_enter"] = Clip("swim_enter", 0.5).ease([(0, on_ground(rig, stand())), (0.5, dive), (1, tread_pose(0))])
    c["tread"] = Clip("tread", 2.0, loop=True).cycle(tread_pose, 12)

    def crawl(face_up=False, roll=0.0):
        def fn(ph):
            pitch = -80 if face_up else 80
            # Face down the arms turn overhead, down under the body, back to the sides and up over the back.
            sgn = -1 if face_up else 1
            p = full({"Hips": [pitch, 0, roll + wave(ph, 10)], "Spine": [0, wave(ph, 8), 0],
                      UAL: [sgn * 360 * ph, 0, -10], UAR: [sgn * 360 * ph + 180 * sgn, 0, 10],
                      LAL: [-20 + wave(ph, 15), 0, 0], LAR: [-20 - wave(ph, 15), 0, 0],
                      ULL: [wave(4 * ph, 15), 0, -3], ULR: [-wave(4 * ph, 15), 0, 3],
                      LLL: [15 + wave(4 * ph, 10, 0.2), 0, 0], LLR: [15 - wave(4 * ph, 10, 0.2), 0, 0],
                      FL: [45, 0, 0], FR: [45, 0, 0], "Neck": [-pitch * 0.5, 0, 0], "@Hips": [0, 1.15, 0]})
            return p

        return fn

    c["swim_f"] = Clip("swim_f", 1.2, loop=True).cycle(crawl(), 12)
    c["swim_b"] = Clip("swim_b", 1.4, loop=True).cycle(crawl(face_up=True), 12)
    c["swim_l"] = Clip("swim_l", 1.2, loop=True).cycle(crawl(roll=40), 12)
    c["swim_r"] = Clip("swim_r", 1.2, loop=True).cycle(crawl(roll=-40), 12)
    return c


def tread_pose(ph):
    return full({UAL: [-20 + wave(ph, 15), 0, -55 + wave(2 * ph, 20)], UAR: [-20 - wave(ph, 15), 0, 55 - wave(2 * ph, 20)],
                 LAL: [-40, 0, 0], LAR: [-40, 0, 0], ULL: [-30 + wave(ph, 25), 0, -6], ULR: [-30 - wave(ph, 25), 0, 6],
                 LLL: [50 + wave(ph, 25, 0.25), 0, 0], LLR: [50 - wave(ph, 25, 0.25), 0, 0],
                 "Spine": [6, 0, 0], "Head": [-8, 0, 0], "@Hips": [0, 1.15 + wave(ph, 0.04), 0]})


def climbing(rig):
    c = {}

    def hang(ph=0.0, up=0.0, side=0.0):
        """On the wall: hands above the head, feet on the wall; `up` and `side` offset the alternating reach."""
        a = wave(ph, 1.0)
        p = full({UAL: [-150 - 25 * up * a, 0, -12 - 20 * side * a], UAR: [-150 + 25 * up * a, 0, 12 - 20 * side * a],
                  LAL: [-25 - 20 * up * pos_part(a), 0, 0], LAR: [-25 - 20 * up * pos_part(-a), 0, 0],
                  ULL: [-35 + 25 * up * a, 0, -8 + 12 * side * a], ULR: [-20 - 25 * up * a, 0, 8 + 12 * side * a],
                  LLL: [55 - 25 * up * a, 0, 0], LLR: [40 + 25 * up * a, 0, 0], FL: [-10, 0, 0], FR: [-10, 0, 0],
                  "Spine": [12, 0, -6 * side * a], "Head": [-25, wave(ph, 4), 0],
                  "@Hips": [0, 1.05 + 0.05 * up * abs(a), 0.05]})
        return p

    c["climb_grab"] = Clip("climb_grab", 0.35).ease([(0, on_ground(rig, stand())), (1, hang())])
    c["climb_hang"] = Clip("climb_hang", 2.0, loop=True).cycle(lambda ph: breathe(ph, hang(0)), 8)
    c["climb_up"] = Clip("climb_up", 1.0, loop=True).cycle(lambda ph: hang(ph, up=1.0), 12)
    c["climb_down"] = Clip("climb_down", 1.0, loop=True).cycle(lambda ph: hang(1 - ph, up=0.8), 12)
    c["climb_r"] = Clip("climb_r", 1.0, loop=True).cycle(lambda ph: hang(ph, side=1.0), 12)
    c["climb_l"] = Clip("climb_l", 1.0, loop=True).cycle(lambda ph: hang(ph, side=-1.0), 12)
    push = full({UAL: [-20, 0, -15], UAR: [-20, 0, 15], LAL: [-10, 0, 0], LAR: [-10, 0, 0], ULL: [-100, 0, -5],
                 ULR: [-30, 0, 5], LLL: [120, 0, 0], LLR: [50, 0, 0], "Spine": [40, 0, 0], "Head": [-20, 0, 0],
                 "@Hips": [0, 1.15, 0]})
    c["climb_pullup"] = Clip("climb_pullup", 0.7).ease([(0, hang()), (0.55, push), (1, on_ground(rig, stand()))])
    return c


def clips(rig):
    out = {}
    for part in (loco, air, combat, evades, gestures, holds, flight, water, climbing):
        out.update(part(rig))
    return out
