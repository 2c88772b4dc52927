"""Bodies built from primitives: the humanoid skeleton shared by people, criminals and enemy robots, and cars.

A bone is an empty, unscaled object the animator turns; the visible pieces hang under it as scaled children, so
turning a bone never shears its children. The humanoid's bones (all names exact):

    Hips
      Spine
        Chest
          Neck
            Head
          UpperArm.L   LowerArm.L   Hand.L
          UpperArm.R   LowerArm.R   Hand.R
      UpperLeg.L   LowerLeg.L   Foot.L
      UpperLeg.R   LowerLeg.R   Foot.R

Left is -X: a character faces +Z with +X on its right. At rest it stands on y = 0 with its arms hanging.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import scenegen as sg  # noqa: E402

HUMANOID_BONES = ["Hips", "Spine", "Chest", "Neck", "Head", "UpperArm.L", "LowerArm.L", "Hand.L", "UpperArm.R",
                  "LowerArm.R", "Hand.R", "UpperLeg.L", "LowerLeg.L", "Foot.L", "UpperLeg.R", "LowerLeg.R", "Foot.R"]


# ---------------------------------------------------------------------------------------------------------------
# Rotations in the game's convention: left-handed, Euler degrees applied roll (Z), then pitch (X), then yaw (Y).


def _rx(a):
    c, s = math.cos(a), math.sin(a)
    return [[1, 0, 0], [0, c, -s], [0, s, c]]


def _ry(a):
    c, s = math.cos(a), math.sin(a)
    return [[c, 0, s], [0, 1, 0], [-s, 0, c]]


def _rz(a):
    c, s = math.cos(a), math.sin(a)
    return [[c, -s, 0], [s, c, 0], [0, 0, 1]]


def _mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


def euler_matrix(pitch, yaw, roll):
    d = math.radians
    return _mul(_ry(d(yaw)), _mul(_rx(d(pitch)), _rz(d(roll))))


def rotate(v, rot):
    m = euler_matrix(*rot)
    return tuple(sum(m[i][k] * v[k] for k in range(3)) for i in range(3))


def euler_for(x_to, y_to, z_to):
    """The Euler angles (multiples of 90 degrees) that carry the local axes onto the given world axes."""
    for p in (0, 90, 180, 270):
        for y in (0, 90, 180, 270):
            for r in (0, 90, 180, 270):
                ok = True
                for v, to in (((1, 0, 0), x_to), ((0, 1, 0), y_to), ((0, 0, 1), z_to)):
                    w = rotate(v, (p, y, r))
                    if any(abs(a - b) > 1e-6 for a, b in zip(w, to)):
                        ok = False
                        break
                if ok:
                    return (p if p <= 180 else p - 360, y if y <= 180 else y - 360, r if r <= 180 else r - 360)
    raise ValueError("not a rotation")


# ---------------------------------------------------------------------------------------------------------------
# Humanoid


class Look:
    """Materials and a few proportions of one humanoid."""

    def __init__(self, skin="skin_light", shirt="cloth_blue", legs="cloth_denim", shoes="cloth_dark",
                 hair="hair_dark", height=1.75, build=1.0, hat=None, extra=None):
        self.skin, self.shirt, self.legs, self.shoes, self.hair = skin, shirt, legs, shoes, hair
        self.height, self.build, self.hat = height, build, hat
        self.extra = extra or {}


def humanoid(look, pose=None, ragdoll=False):
    """The Hips bone of a humanoid (with the whole skeleton below it); pose maps bone names to Euler angles.

    With ragdoll, the main bones carry kinematic bodies and colliders on the ragdoll layer."""
    pose = pose or {}
    s = look.height / 1.75
    b = look.build
    bones = {}

    def bone(name, parent, pos):
        o = sg.Obj(name, tuple(p * s for p in pos), pose.get(name, (0, 0, 0)))
        bones[name] = o
        if parent is not None:
            parent.add(o)
        return o

    def mesh(parent, name, kind, size, mat, pos=(0, 0, 0), rot=(0, 0, 0)):
        return parent.add(sg.part(name, kind, tuple(x * s for x in size), mat, tuple(p * s for p in pos), rot))

    def rag(o, size, centre):
        if ragdoll:
            o.layer = sg.LAYER_RAGDOLL
            o.comp(sg.rigid_body(mass=5, kinematic=True),
                   sg.box_collider(tuple(x * s for x in size), tuple(c * s for c in centre), trigger=True))

    hips = bone("Hips", None, (0, 0.95, 0))
    mesh(hips, "Pelvis", "box", (0.36 * b, 0.22, 0.22 * b), look.legs, (0, -0.02, 0))
    rag(hips, (0.36 * b, 0.24, 0.24 * b), (0, 0, 0))
    spine = bone("Spine", hips, (0, 0.1, 0))
    mesh(spine, "Belly", "box", (0.36 * b, 0.2, 0.21 * b), look.shirt, (0, 0.05, 0))
    chest = bone("Chest", spine, (0, 0.2, 0))
    mesh(chest, "Torso", "box", (0.42 * b, 0.36, 0.24 * b), look.shirt, (0, 0.08, 0))
    rag(chest, (0.42 * b, 0.5, 0.25 * b), (0, 0.02, 0))
    neck = bone("Neck", chest, (0, 0.26, 0))
    mesh(neck, "NeckMesh", "cylinder", (0.1, 0.1, 0.1), look.skin, (0, 0.03, 0))
    head = bone("Head", neck, (0, 0.08, 0))
    mesh(head, "Face", "sphere", (0.22, 0.26, 0.24), look.skin, (0, 0.11, 0.01))
    rag(head, (0.24, 0.28, 0.26), (0, 0.11, 0))
    if look.hat:
        mesh(head, "Hat", "cylinder", (0.25, 0.1, 0.27), look.hat, (0, 0.23, 0))
        mesh(head, "HatBrim", "box", (0.24, 0.02, 0.14), look.hat, (0, 0.19, 0.14))
    else:
        mesh(head, "Hair", "sphere", (0.23, 0.16, 0.25), look.hair, (0, 0.17, -0.015))
    for side, sx in (("L", -1), ("R", 1)):
        ua = bone("UpperArm." + side, chest, (sx * 0.27 * b, 0.2, 0))
        mesh(ua, "Sleeve", "box", (0.11, 0.3, 0.11), look.shirt, (0, -0.14, 0))
        rag(ua, (0.11, 0.3, 0.11), (0, -0.14, 0))
        la = bone("LowerArm." + side, ua, (0, -0.29, 0))
        mesh(la, "Forearm", "box", (0.09, 0.27, 0.09), look.skin if look.extra.get("short_sleeves") else look.shirt,
             (0, -0.13, 0))
        rag(la, (0.09, 0.27, 0.09), (0, -0.13, 0))
        hand = bone("Hand." + side, la, (0, -0.27, 0))
        mesh(hand, "Palm", "box", (0.08, 0.11, 0.05), look.skin, (0, -0.05, 0))
        ul = bone("UpperLeg." + side, hips, (sx * 0.1 * b, -0.06, 0))
        mesh(ul, "Thigh", "box", (0.15 * b, 0.42, 0.15 * b), look.legs, (0, -0.2, 0))
        rag(ul, (0.15, 0.42, 0.15), (0, -0.2, 0))
        ll = bone("LowerLeg." + side, ul, (0, -0.42, 0))
        mesh(ll, "Shin", "box", (0.12 * b, 0.4, 0.12 * b), look.legs, (0, -0.2, 0))
        rag(ll, (0.12, 0.4, 0.12), (0, -0.2, 0))
        foot = bone("Foot." + side, ll, (0, -0.42, 0))
        mesh(foot, "Shoe", "box", (0.11, 0.08, 0.25), look.shoes, (0, 0.01, 0.06))
    return hips, bones


def hold_pistol(bones, mat="gun_metal"):
    """A pistol in the right hand, its muzzle a named child."""
    g = bones["Hand.R"].add(sg.Obj("Pistol", (0, -0.09, 0.06), (90, 0, 0)))
    g.add(sg.box("Slide", (0.04, 0.05, 0.2), mat, (0, 0.02, 0.05)))
    g.add(sg.box("Grip", (0.035, 0.1, 0.045), mat, (0, -0.04, -0.02)))
    g.add(sg.Obj("Muzzle", (0, 0.02, 0.16)))
    return g


# Poses, as Euler angles per bone.
POSE_WALK = {"UpperArm.L": (20, 0, 0), "UpperArm.R": (-20, 0, 0), "UpperLeg.L": (-18, 0, 0),
             "UpperLeg.R": (16, 0, 0), "LowerLeg.R": (20, 0, 0), "LowerArm.L": (-15, 0, 0)}
POSE_LYING_LIMBS = {"UpperArm.L": (0, 0, -35), "UpperArm.R": (0, 0, 50), "LowerArm.R": (-40, 0, 0),
                    "UpperLeg.L": (-25, 0, 0), "LowerLeg.L": (45, 0, 0), "Head": (0, 25, 0)}
POSE_AIM = {"UpperArm.R": (-80, 0, 0), "UpperArm.L": (-60, 30, 0), "LowerArm.L": (-20, 0, 0)}
POSE_STAND_GUARD = {"UpperArm.L": (0, 0, -6), "UpperArm.R": (0, 0, 6)}


# ---------------------------------------------------------------------------------------------------------------
# Clips

# A wheel turning about its axle (its X axis) about three times a second: a car at town speed.
WHEEL_SPIN = sg.clip("spin", 0.33, {"": {"rot": [[0, 0, 0, 0], [1, 360, 0, 0]]}}, loop=True)


def _swing(bone, axis_deg, amp, phase=0.0):
    """Keys of a bone swinging about X by +-amp degrees, starting at `phase` of the cycle."""
    import math as _m

    keys = []
    for k in range(5):
        t = k / 4
        keys.append([t, axis_deg + amp * _m.sin(2 * _m.pi * (t + phase)), 0, 0])
    return keys


def run_clip(name="run", length=0.6, stride=1.0, lean=12):
    """A running (or, with a short stride, walking) cycle for the humanoid skeleton: arms and legs swinging in
    opposition."""
    b = {
        "Hips/UpperLeg.L": {"rot": _swing("L", 0, 40 * stride)},
        "Hips/UpperLeg.R": {"rot": _swing("R", 0, 40 * stride, 0.5)},
        "Hips/UpperLeg.L/LowerLeg.L": {"rot": _swing("L", 35 * stride, 30 * stride, 0.25)},
        "Hips/UpperLeg.R/LowerLeg.R": {"rot": _swing("R", 35 * stride, 30 * stride, 0.75)},
        "Hips/Spine/Chest/UpperArm.L": {"rot": _swing("L", 0, 45 * stride, 0.5)},
        "Hips/Spine/Chest/UpperArm.R": {"rot": _swing("R", 0, 45 * stride)},
        "Hips/Spine": {"rot": [[0, lean, 0, 0], [1, lean, 0, 0]]},
    }
    return sg.clip(name, length, b, loop=True)


def walk_clip():
    return run_clip("walk", 1.0, stride=0.5, lean=3)


def got_shot_clip(hips_y=0.95, name="GotShot"):
    """Hit, stagger back and fall on the back; holds the last pose."""
    return sg.clip(name, 1.2, {
        "Hips": {"pos": [[0, 0, hips_y, 0], [0.3, 0, hips_y, -0.15], [0.75, 0, 0.35, -0.6], [1, 0, 0.13, -0.9]],
                 "rot": [[0, 0, 0, 0], [0.3, -12, 0, 0], [0.75, -60, 0, 0], [1, -90, 0, 0]]},
        "Hips/Spine/Chest/UpperArm.L": {"rot": [[0, 0, 0, 0], [0.4, -60, 0, -20], [1, 0, 0, -40]]},
        "Hips/Spine/Chest/UpperArm.R": {"rot": [[0, 0, 0, 0], [0.4, -60, 0, 20], [1, 0, 0, 50]]},
        "Hips/UpperLeg.L": {"rot": [[0, 0, 0, 0], [0.6, -30, 0, 0], [1, -20, 0, 0]]},
        "Hips/Spine/Chest/Neck/Head": {"rot": [[0, 0, 0, 0], [0.3, -25, 0, 0], [1, 0, 25, 0]]},
    })


# ---------------------------------------------------------------------------------------------------------------
# Cars


class CarSpec:
    def __init__(self, length=4.4, width=1.8, body_h=0.75, cabin_h=0.6, cabin_len=2.2, cabin_back=0.35,
                 clearance=0.28, wheel_d=0.68, paint="car_red", glass="car_window", box_cabin=False):
        self.length, self.width, self.body_h, self.cabin_h = length, width, body_h, cabin_h
        self.cabin_len, self.cabin_back, self.clearance, self.wheel_d = cabin_len, cabin_back, clearance, wheel_d
        self.paint, self.glass, self.box_cabin = paint, glass, box_cabin


def car_body(root, spec, wheels_spin=True):
    """Adds the pieces of a car to `root` (whose origin is the ground under the car's centre, facing +Z).

    Children: Body, Cabin, Glass, Bumper.F, Bumper.R, lights, and Wheel.FL / FR / RL / RR (each a wheel object that
    spins about its X axis, with its tyre and hub below it; the spin is a ClipPlayer on the wheel)."""
    L, W = spec.length, spec.width
    y0 = spec.clearance
    root.add(sg.box("Body", (W, spec.body_h, L), spec.paint, (0, y0 + spec.body_h / 2, 0)))
    cab_z = L / 2 - spec.cabin_back - spec.cabin_len / 2 - (L * 0.08 if not spec.box_cabin else 0)
    cy = y0 + spec.body_h + spec.cabin_h / 2
    root.add(sg.box("Cabin", (W - 0.16, spec.cabin_h, spec.cabin_len), spec.paint, (0, cy, cab_z)))
    root.add(sg.box("Glass", (W - 0.1, spec.cabin_h * 0.62, spec.cabin_len + 0.06), spec.glass,
                    (0, cy - spec.cabin_h * 0.05, cab_z), cast_shadows=False))
    root.add(sg.box("Bumper.F", (W + 0.04, 0.2, 0.16), "chrome", (0, y0 + 0.12, L / 2 + 0.02)))
    root.add(sg.box("Bumper.R", (W + 0.04, 0.2, 0.16), "chrome", (0, y0 + 0.12, -L / 2 - 0.02)))
    for side, sx in (("L", -1), ("R", 1)):
        root.add(sg.box("Headlight." + side, (0.36, 0.14, 0.05), "headlight",
                        (sx * (W / 2 - 0.3), y0 + spec.body_h - 0.2, L / 2 + 0.01), cast_shadows=False))
        root.add(sg.box("Taillight." + side, (0.32, 0.14, 0.05), "taillight",
                        (sx * (W / 2 - 0.28), y0 + spec.body_h - 0.2, -L / 2 - 0.01), cast_shadows=False))
    wheels = []
    axle = L / 2 - spec.wheel_d * 0.95
    for nm, sx, sz in (("Wheel.FL", -1, 1), ("Wheel.FR", 1, 1), ("Wheel.RL", -1, -1), ("Wheel.RR", 1, -1)):
        w = root.add(sg.Obj(nm, (sx * (W / 2 - 0.12), spec.wheel_d / 2, sz * axle)))
        if wheels_spin:
            w.comp(sg.clip_player([WHEEL_SPIN]))
        w.add(sg.part("Tyre", "cylinder", (spec.wheel_d, 0.24, spec.wheel_d), "tyre", (0, 0, 0), (0, 0, 90)))
        w.add(sg.part("Hub", "cylinder", (spec.wheel_d * 0.55, 0.26, spec.wheel_d * 0.55), "chrome", (0, 0, 0),
                      (0, 0, 90), cast_shadows=False))
        wheels.append(w)
    return wheels


def car_collider_size(spec):
    h = spec.clearance + spec.body_h + spec.cabin_h
    return (spec.width, h, spec.length), (0, h / 2, 0)
