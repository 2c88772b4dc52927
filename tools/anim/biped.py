"""Pose builders for two-legged rigs (the hero robot, the enemy robot, criminals and people): gait cycles,
side steps, crouches, and the shared neutral poses. Every builder returns a pose dict (see animlib.Clip).

Bone names: Hips, Spine, Chest, Neck, Head, UpperArm/LowerArm/Hand.L/R, UpperLeg/LowerLeg/Foot.L/R.
Angles: a negative pitch swings an arm or a leg forward, a positive lower-leg pitch bends the knee, a negative
lower-arm pitch bends the elbow; a positive spine pitch leans forward; positive roll tilts towards +X on a hanging
limb (out for the right arm, in for the left)."""

import math

from animlib import cwave, ground, pos_part, wave

UAL, LAL, HL = "UpperArm.L", "LowerArm.L", "Hand.L"
UAR, LAR, HR = "UpperArm.R", "LowerArm.R", "Hand.R"
ULL, LLL, FL = "UpperLeg.L", "LowerLeg.L", "Foot.L"
ULR, LLR, FR = "UpperLeg.R", "LowerLeg.R", "Foot.R"
FEET = [FL, FR]
ARMS = [UAL, LAL, HL, UAR, LAR, HR]
LEGS = [ULL, LLL, FL, ULR, LLR, FR]
ALL = ["Hips", "Spine", "Chest", "Neck", "Head"] + ARMS + LEGS


def full(pose):
    """Every bone of the biped in the pose (missing ones at zero), so a clip keys the whole body."""
    out = {b: [0, 0, 0] for b in ALL}
    out.update({k: list(v) for k, v in pose.items()})
    return out


def legs_flat(p, legs=("L", "R"), k=0.8):
    """Turns each foot so it stays about level with the ground (against the leg's pitch); sets the foot's pitch
    outright, so doing it twice changes nothing."""
    for s in legs:
        th = p.get("UpperLeg." + s, [0, 0, 0])[0] + p.get("Hips", [0, 0, 0])[0]
        kn = p.get("LowerLeg." + s, [0, 0, 0])[0]
        f = list(p.get("Foot." + s, [0, 0, 0]))
        f[0] = -(th + kn) * k
        p["Foot." + s] = f
    return p


def on_ground(rig, p, lift=0.0, flat=True):
    if flat:
        legs_flat(p)
    return ground(rig, p, FEET, lift)


def crouch_legs(p, depth, split=0.0, side=0.0):
    """Both legs bent by `depth` degrees at the thigh (knees twice that); `split` puts the left foot forward."""
    p[ULL] = [-depth - split, 0, -side]
    p[ULR] = [-depth + split, 0, side]
    p[LLL] = [2 * depth, 0, 0]
    p[LLR] = [2 * depth, 0, 0]
    return p


class Gait:
    """Parameters of a walk or run cycle."""

    def __init__(self, thigh=25, knee=45, knee0=8, arm=20, elbow=15, elbow_swing=15, lean=3, twist=6, sway=2,
                 lift=0.0, crouch=0, arm_out=6, chest=0, head=0, bounce=0.0):
        self.thigh, self.knee, self.knee0 = thigh, knee, knee0
        self.arm, self.elbow, self.elbow_swing = arm, elbow, elbow_swing
        self.lean, self.twist, self.sway, self.lift = lean, twist, sway, lift
        self.crouch, self.arm_out, self.chest, self.head, self.bounce = crouch, arm_out, chest, head, bounce


def gait_pose(ph, g):
    """The body at phase ph of a forward cycle: the left foot strikes at 0, the right at 0.5."""
    c = math.cos(2 * math.pi * ph)
    swing_l = pos_part(-math.sin(2 * math.pi * ph))
    swing_r = pos_part(math.sin(2 * math.pi * ph))
    p = {}
    p[ULL] = [-g.crouch - g.thigh * c, 0, -1]
    p[ULR] = [-g.crouch + g.thigh * c, 0, 1]
    p[LLL] = [g.knee0 + 1.6 * g.crouch + g.knee * swing_l, 0, 0]
    p[LLR] = [g.knee0 + 1.6 * g.crouch + g.knee * swing_r, 0, 0]
    p[UAL] = [g.arm * c, 0, -g.arm_out]
    p[UAR] = [-g.arm * c, 0, g.arm_out]
    p[LAL] = [-(g.elbow + g.elbow_swing * pos_part(-c)), 0, 0]
    p[LAR] = [-(g.elbow + g.elbow_swing * pos_part(c)), 0, 0]
    p["Hips"] = [0, g.twist * c, wave(ph, g.sway)]
    p["Spine"] = [g.lean, -g.twist * c * 1.4, -wave(ph, g.sway) * 0.5]
    p["Chest"] = [g.chest + wave(2 * ph, 1.5), 0, 0]
    p["Neck"] = [0, g.twist * c * 0.4, 0]
    p["Head"] = [g.head - g.lean * 0.6, 0, 0]
    return p


def gait_clip_fn(rig, g, backwards=False):
    def fn(ph):
        q = (1 - ph) % 1.0 if backwards else ph
        p = full(gait_pose(q, g))
        lift = g.lift * pos_part(math.cos(4 * math.pi * q)) + g.bounce * pos_part(math.sin(4 * math.pi * q))
        return on_ground(rig, p, lift)

    return fn


def side_pose(ph, amp=18, knee=30, crouch=6, lean=4, arm=8):
    """A side step to the right: the right foot steps out in the first half, the left closes in the second."""
    out_r = pos_part(math.sin(2 * math.pi * ph))
    in_l = pos_part(-math.sin(2 * math.pi * ph))
    p = {}
    p[ULR] = [-crouch - 4 * out_r, 0, amp * out_r]
    p[ULL] = [-crouch - 4 * in_l, 0, amp * 0.7 * in_l - 3]
    p[LLR] = [1.8 * crouch + knee * out_r, 0, 0]
    p[LLL] = [1.8 * crouch + knee * in_l, 0, 0]
    p[UAL] = [0, 0, -arm - 6 * out_r]
    p[UAR] = [0, 0, arm + 6 * in_l]
    p[LAL] = [-18, 0, 0]
    p[LAR] = [-18, 0, 0]
    p["Spine"] = [4, 0, -lean]
    p["Chest"] = [wave(2 * ph, 1.5), 0, 0]
    p["Head"] = [0, 0, lean * 0.8]
    return p


def side_clip_fn(rig, left=False, **kw):
    from animlib import mirror_pose

    def fn(ph):
        p = full(side_pose(ph, **kw))
        if left:
            p = full(mirror_pose(p))
        return on_ground(rig, p)

    return fn


def breathe(ph, p, amount=1.5):
    p["Chest"] = [p.get("Chest", [0, 0, 0])[0] + wave(ph, amount), 0, 0]
    return p


def stand(extra=None):
    """A relaxed stance: knees soft, arms a little out."""
    p = {ULL: [-4, 0, -3], ULR: [-2, 0, 3], LLL: [8, 0, 0], LLR: [6, 0, 0], UAL: [2, 0, -7], UAR: [2, 0, 7],
         LAL: [-12, 0, 0], LAR: [-12, 0, 0], "Spine": [2, 0, 0]}
    if extra:
        p.update(extra)
    return full(p)


def guard(extra=None, depth=12):
    """A fighting stance: fists up, left foot forward, knees bent."""
    p = {UAL: [-55, 0, -12], LAL: [-105, 0, 0], HL: [10, 0, 0], UAR: [-40, 0, 18], LAR: [-115, 0, 0],
         HR: [10, 0, 0], "Spine": [6, -10, 0], "Chest": [0, -8, 0], "Head": [-4, 15, 0], "Hips": [0, 10, 0]}
    crouch_legs(p, depth, split=10, side=3)
    if extra:
        p.update(extra)
    return full(p)
