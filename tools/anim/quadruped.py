"""Pose builders for the four-legged animal form: gaits (walk, trot, bound), crouches and the neutral stance.

Bones: Hips (at the rear), Spine, Chest, Neck, Head, Jaw, Tail.1-3, FrontUpperLeg/FrontLowerLeg/FrontFoot.L/R (from
the chest), HindUpperLeg/HindLowerLeg/HindFoot.L/R (from the hips). As on the biped, a negative pitch swings a leg
forward and a positive lower-leg pitch folds it back; a positive Hips pitch tips the body nose-down about the rear,
a negative one rears it up; a positive Jaw pitch opens the mouth; a positive Tail.1 pitch raises the tail."""

import math

from animlib import ground, pos_part, wave

FUL, FLL, FFL = "FrontUpperLeg.L", "FrontLowerLeg.L", "FrontFoot.L"
FUR, FLR, FFR = "FrontUpperLeg.R", "FrontLowerLeg.R", "FrontFoot.R"
HUL, HLL, HFL = "HindUpperLeg.L", "HindLowerLeg.L", "HindFoot.L"
HUR, HLR, HFR = "HindUpperLeg.R", "HindLowerLeg.R", "HindFoot.R"
T1, T2, T3 = "Tail.1", "Tail.2", "Tail.3"
FEET = [FFL, FFR, HFL, HFR]
HIND_FEET = [HFL, HFR]
FRONT_FEET = [FFL, FFR]
LEGS = [FUL, FLL, FFL, FUR, FLR, FFR, HUL, HLL, HFL, HUR, HLR, HFR]
ALL = ["Hips", "Spine", "Chest", "Neck", "Head", "Jaw", T1, T2, T3] + LEGS

LEG = {"FL": (FUL, FLL, FFL), "FR": (FUR, FLR, FFR), "HL": (HUL, HLL, HFL), "HR": (HUR, HLR, HFR)}


def full(pose):
    out = {b: [0, 0, 0] for b in ALL}
    out.update({k: list(v) for k, v in pose.items()})
    return out


def paws_flat(p, k=0.85):
    body = p.get("Hips", [0, 0, 0])[0] + p.get("Spine", [0, 0, 0])[0] * 0.5
    for key, (u, l, f) in LEG.items():
        b = body + (p.get("Spine", [0, 0, 0])[0] * 0.5 + p.get("Chest", [0, 0, 0])[0] if key[0] == "F" else 0)
        q = list(p.get(f, [0, 0, 0]))
        q[0] = -(b + p.get(u, [0, 0, 0])[0] + p.get(l, [0, 0, 0])[0]) * k
        p[f] = q
    return p


def on_ground(rig, p, lift=0.0, feet=None, flat=True):
    if flat:
        paws_flat(p)
    return ground(rig, p, feet or FEET, lift)


def tail(ph, p, lift=10, sway=12, speed=1.0):
    p[T1] = [lift + wave(ph * speed, 4), wave(ph * speed, sway), 0]
    p[T2] = [-6 + wave(ph * speed, 4, -0.1), wave(ph * speed, sway * 1.2, -0.12), 0]
    p[T3] = [-8 + wave(ph * speed, 5, -0.2), wave(ph * speed, sway * 1.4, -0.24), 0]
    return p


def crouch(p, depth, front=None):
    """Hind legs folded by `depth` degrees (thigh forward, shank back), front legs by `front` (elbow back)."""
    front = depth * 0.8 if front is None else front
    for s in ("L", "R"):
        p["HindUpperLeg." + s] = [-depth, 0, 0]
        p["HindLowerLeg." + s] = [depth * 1.9, 0, 0]
        p["FrontUpperLeg." + s] = [front, 0, 0]
        p["FrontLowerLeg." + s] = [-front * 1.7, 0, 0]
    return p


class QGait:
    def __init__(self, phases, amp=22, knee=40, knee0=4, bounce=0.0, flex=0.0, sway=3, head=4, tail_lift=10,
                 tail_sway=12, crouch=0, front_amp=None, lift=0.0, duty=1.0):
        self.phases, self.amp, self.knee, self.knee0 = phases, amp, knee, knee0
        self.bounce, self.flex, self.sway, self.head = bounce, flex, sway, head
        self.tail_lift, self.tail_sway, self.crouch = tail_lift, tail_sway, crouch
        self.front_amp = amp if front_amp is None else front_amp
        self.lift = lift


WALK_PHASES = {"HL": 0.0, "FL": 0.25, "HR": 0.5, "FR": 0.75}
TROT_PHASES = {"HL": 0.0, "FR": 0.02, "HR": 0.5, "FL": 0.52}
BOUND_PHASES = {"HL": 0.0, "HR": 0.08, "FL": 0.5, "FR": 0.58}


def qgait_pose(ph, g):
    p = {}
    for key, (u, l, f) in LEG.items():
        q = ph - g.phases[key]
        c = math.cos(2 * math.pi * q)
        swing = pos_part(-math.sin(2 * math.pi * q))
        amp = g.front_amp if key[0] == "F" else g.amp
        side = -3 if key[1] == "L" else 3
        if key[0] == "H":
            p[u] = [-g.crouch - amp * c, 0, side]
            p[l] = [g.knee0 + 1.9 * g.crouch + g.knee * swing, 0, 0]
        else:
            p[u] = [g.crouch * 0.8 - amp * c, 0, side]
            p[l] = [g.knee0 - 1.7 * g.crouch * 0.8 + g.knee * swing, 0, 0]
    p["Spine"] = [wave(ph, g.flex), wave(ph, g.sway), 0]
    p["Chest"] = [wave(ph, g.flex * 0.6, 0.1), -wave(ph, g.sway * 0.6), 0]
    p["Neck"] = [wave(2 * ph, g.head) - g.flex * 0.3 * math.sin(2 * math.pi * ph), -wave(ph, g.sway * 0.5), 0]
    p["Head"] = [-wave(2 * ph, g.head * 0.6), 0, 0]
    tail(ph, p, g.tail_lift, g.tail_sway)
    return p


def qgait_fn(rig, g, backwards=False):
    def fn(ph):
        q = (1 - ph) % 1.0 if backwards else ph
        p = full(qgait_pose(q, g))
        lift = g.lift * pos_part(math.cos(4 * math.pi * q)) + g.bounce * abs(math.sin(2 * math.pi * q))
        return on_ground(rig, p, lift)

    return fn


def qside_fn(rig, right=True, amp=14, knee=30, crouch_deg=0):
    """Side steps: each leg in turn reaches out to the side (roll), the far legs close in."""
    sgn = 1 if right else -1

    def fn(ph):
        p = {}
        for key, (u, l, f) in LEG.items():
            near = (key[1] == "R") == right
            off = 0.0 if key[0] == "H" else 0.25
            q = ph + off + (0.0 if near else 0.5)
            out = pos_part(math.sin(2 * math.pi * q))
            if key[0] == "H":
                p[u] = [-crouch_deg - 4 * out, 0, sgn * amp * out * (1 if near else 0.7)]
                p[l] = [crouch_deg * 1.9 + knee * out, 0, 0]
            else:
                p[u] = [crouch_deg * 0.8 - 4 * out, 0, sgn * amp * out * (1 if near else 0.7)]
                p[l] = [-crouch_deg * 1.4 + knee * out, 0, 0]
        p["Spine"] = [0, 0, -sgn * 3]
        p["Neck"] = [wave(2 * ph, 3), sgn * 10, 0]
        tail(ph, p, 10, 10)
        return on_ground(rig, full(p))

    return fn


def stance(extra=None):
    p = {FUL: [2, 0, -2], FUR: [2, 0, 2], FLL: [-4, 0, 0], FLR: [-4, 0, 0], HUL: [-2, 0, -2], HUR: [-2, 0, 2],
         HLL: [6, 0, 0], HLR: [6, 0, 0], T1: [8, 0, 0], T2: [-6, 0, 0], T3: [-8, 0, 0]}
    if extra:
        p.update(extra)
    return full(p)
