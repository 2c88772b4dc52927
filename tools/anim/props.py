"""Clips of props and rigs played by ClipPlayers, and the tutorial's button pulse:

  anim/clips/props/gun_open.json, gun_close.json   the minigun's spinning front slides out of (back into) its
                                                   housing and the barrels spread; for a ClipPlayer on MiniGun.L /
                                                   MiniGun.R, played at speed 5 (1 s long: 0.2 s at that speed)
  anim/clips/props/wheel_spin.json                 "spin": a wheel turning about its axle, looped
  anim/clips/rigs/<rig>.json                       "transform": the form-change sequences (2 s; 2.5 s jet to robot)
  anim/ui/transform_button_pulse.json              a graph whose one state calls the button's ScalePulse.play
"""

import math
import random

from animlib import (Clip, Graph, euler_matrix, find_node, lerp, load_prefab_tree, mat_mul, mat_t, mat_vec, smooth,
                     _num)


class PathRig:
    """A rig addressed by object paths below `top` (every object, not only bones)."""

    def __init__(self, prefab, top):
        self.top = find_node(load_prefab_tree(prefab), top)


def track_json(keys_pos=None, keys_rot=None):
    t = {}
    if keys_pos:
        t["pos"] = [[_num(k[0], 4)] + [_num(x, 4) for x in k[1]] for k in keys_pos]
    if keys_rot:
        t["rot"] = [[_num(k[0], 4)] + [_num(x, 2) for x in k[1]] for k in keys_rot]
    return t


def gun_clips():
    """Paths below the gun object: Turret/FrontRotator (the spinning front) and its barrels."""
    out = {}
    barrels = []
    for k in range(6):
        a = k * math.pi / 3
        barrels.append((a, "Turret/FrontRotator/Barrel%d" % k))

    def pose(u):
        bones = {"Turret/FrontRotator": [0, 0, lerp(0.3, 0.42, u)]}
        for a, path in barrels:
            r = lerp(0.055, 0.068, u)
            bones[path] = [r * math.cos(a), r * math.sin(a), lerp(0.15, 0.19, u)]
        return bones

    for name, a, b in (("gun_open", 0.0, 1.0), ("gun_close", 1.0, 0.0)):
        steps = [0, 0.25, 0.5, 0.75, 1.0]
        tracks = {}
        for t in steps:
            u = lerp(a, b, smooth(t))
            for path, p in pose(u).items():
                tracks.setdefault(path, []).append((t, p))
        out[name] = {"name": name, "length": 1, "loop": False,
                     "bones": {path: track_json(keys) for path, keys in tracks.items()}}
    return out


def wheel_spin():
    return {"name": "spin", "length": 0.33, "loop": True, "bones": {"": {"rot": [[0, 0, 0, 0], [1, 360, 0, 0]]}}}


def pulse_graph():
    g = Graph()
    L = g.layer("Pulse")
    # Enabling the animator starts the pulse once; the button's ScalePulse does the scaling (clips move and turn
    # objects, and the UI uses only a widget's scale).
    L.state("Pulse.Start", "Pulse", clip={"name": "pulse_start", "length": 0.1,
                                          "events": [{"time": 0, "call": "play"}]})
    return g.to_json()


# ---------------------------------------------------------------------------------------------------------------
# Transformation rigs


def world_of(node, top, rots, poss=None):
    """Position and rotation matrix of `node` in `top`'s space; `rots` and `poss` override local rotations and
    positions by node id."""
    poss = poss or {}
    chain = []
    n = node
    while n is not None and n is not top:
        chain.append(n)
        n = n.parent
    m = [[1, 0, 0], [0, 1, 0], [0, 0, 1]]
    p = [0.0, 0.0, 0.0]
    for c in reversed(chain):
        off = mat_vec(m, poss.get(id(c), c.pos))
        p = [p[i] + off[i] for i in range(3)]
        m = mat_mul(m, euler_matrix(rots.get(id(c), c.rot)))
    return p, m


def to_local(node, top, rots, world, poss=None):
    """The local position under node's parent that puts node at `world`."""
    pp, pm = world_of(node.parent, top, rots, poss) if node.parent is not top else ([0, 0, 0], [[1, 0, 0], [0, 1, 0],
                                                                                               [0, 0, 1]])
    d = [world[i] - pp[i] for i in range(3)]
    return mat_vec(mat_t(pm), d)


def parts_of(form):
    out = []

    def visit(n):
        for c in n.children:
            if c.mesh:
                out.append(c)
            visit(c)

    visit(form)
    return out


def bones_named(form, names):
    out = {}

    def visit(n):
        for c in n.children:
            if c.name in names and c.name not in out and not c.mesh:
                out[c.name] = c
            visit(c)

    visit(form)
    return out


# Bones of the two skeletons (other objects in a form, such as the bike's, keep their own rotation).
SKELETON = {"Hips", "Spine", "Chest", "Neck", "Head", "Jaw", "Tail.1", "Tail.2", "Tail.3"} | {
    p + s for p in ("UpperArm.", "LowerArm.", "Hand.", "UpperLeg.", "LowerLeg.", "Foot.", "FrontUpperLeg.",
                    "FrontLowerLeg.", "FrontFoot.", "HindUpperLeg.", "HindLowerLeg.", "HindFoot.") for s in "LR"}

ROBOT_CURL = {"Spine": (40, 0, 0), "Chest": (30, 0, 0), "UpperArm.L": (-90, 0, -30), "UpperArm.R": (-90, 0, 30),
              "LowerArm.L": (-100, 0, 0), "LowerArm.R": (-100, 0, 0), "UpperLeg.L": (-110, 0, 0),
              "UpperLeg.R": (-110, 0, 0), "LowerLeg.L": (140, 0, 0), "LowerLeg.R": (140, 0, 0)}
LION_CURL = {"Spine": (20, 0, 0), "Neck": (-40, 0, 0), "Head": (40, 0, 0), "HindUpperLeg.L": (-60, 0, 0),
             "HindUpperLeg.R": (-60, 0, 0), "HindLowerLeg.L": (120, 0, 0), "HindLowerLeg.R": (120, 0, 0),
             "FrontUpperLeg.L": (50, 0, 0), "FrontUpperLeg.R": (50, 0, 0), "FrontLowerLeg.L": (-90, 0, 0),
             "FrontLowerLeg.R": (-90, 0, 0), "Tail.1": (-30, 0, 0)}
ROBOT_FLOURISH = {"UpperArm.L": (-20, 0, -35), "UpperArm.R": (-20, 0, 35), "LowerArm.L": (-60, 0, 0),
                  "LowerArm.R": (-60, 0, 0), "Spine": (-6, 0, 0), "Head": (-10, 0, 0)}
LION_FLOURISH = {"Neck": (30, 0, 0), "Head": (-25, 0, 0), "Jaw": (40, 0, 0), "Tail.1": (35, 0, 0)}


def rig_clip(prefab, top_name, leaving, arriving, curl, flourish, core=(0.0, 1.0, 0.0), length=2.0,
             hide_below=True, name="transform", curl_drop=0.0, fold_drop=0.0):
    """The leaving form curls (its hips `curl_drop` lower), the arriving one waits folded (hips `fold_drop` lower
    than at rest, so a folded robot crouches on the ground) and stands up at the end."""
    top = find_node(load_prefab_tree(prefab), top_name)
    lf = next(c for c in top.children if c.name == leaving)
    af = next(c for c in top.children if c.name == arriving)
    rng = random.Random(prefab + leaving + arriving)
    tracks = {}

    def add(node, kind, t, v):
        path = node.path_from(top)
        tracks.setdefault(path, {}).setdefault(kind, []).append((t, list(v)))

    # The leaving form curls up, its parts pull into a spinning ball and drop out of sight.
    lbones = bones_named(lf, set(curl) | {"Hips"})
    curl_rots = {id(b): curl[b.name] for b in lbones.values() if b.name in curl}
    curl_pos = {}
    for nm, b in lbones.items():
        if nm in curl:
            add(b, "rot", 0, b.rot)
            add(b, "rot", 0.25, curl[nm])
    if curl_drop and "Hips" in lbones:
        h = lbones["Hips"]
        low = [h.pos[0], h.pos[1] - curl_drop, h.pos[2]]
        curl_pos[id(h)] = low
        add(h, "pos", 0, h.pos)
        add(h, "pos", 0.25, low)
    lparts = parts_of(lf)
    centre = [sum(world_of(p, top, {})[0][i] for p in lparts) / max(1, len(lparts)) for i in range(3)]

    def ball_point(world, spin_deg, radius):
        d = [world[i] - centre[i] for i in range(3)]
        n = math.sqrt(sum(x * x for x in d)) or 1.0
        d = [x / n for x in d]
        a = math.radians(spin_deg)
        x = d[0] * math.cos(a) + d[2] * math.sin(a)
        z = -d[0] * math.sin(a) + d[2] * math.cos(a)
        return [core[0] + x * radius, core[1] + d[1] * radius * 0.8, core[2] + z * radius]

    def hidden(world):
        if hide_below:
            return [world[0] * 0.3, -4.0, world[2] * 0.3]
        return [core[0] + (world[0] - centre[0]) * 0.05, core[1], core[2] + (world[2] - centre[2]) * 0.05]

    for part in lparts:
        wrest, _ = world_of(part, top, curl_rots, curl_pos)
        spin = [rng.uniform(-220, 220) for _ in range(3)]
        r = part.rot
        add(part, "pos", 0.25, part.pos)
        add(part, "pos", 0.38, to_local(part, top, curl_rots, ball_point(wrest, 90, 0.45), curl_pos))
        add(part, "pos", 0.5, to_local(part, top, curl_rots, ball_point(wrest, 200, 0.3), curl_pos))
        add(part, "pos", 0.52, to_local(part, top, curl_rots, hidden(wrest), curl_pos))
        add(part, "rot", 0.25, r)
        add(part, "rot", 0.5, [r[i] + spin[i] for i in range(3)])

    # The arriving form: hidden, out of the ball to its places (still folded), then it unfolds.
    abones = bones_named(af, SKELETON)
    folded = {id(b): b.rot for b in abones.values()}
    fold_pos = {}
    if fold_drop and "Hips" in abones:
        h = abones["Hips"]
        low = [h.pos[0], h.pos[1] - fold_drop, h.pos[2]]
        fold_pos[id(h)] = low
        add(h, "pos", 0, low)
        add(h, "pos", 0.75, low)
        add(h, "pos", 0.9, h.pos)
    aparts = parts_of(af)
    acentre = [sum(world_of(p, top, folded, fold_pos)[0][i] for p in aparts) / max(1, len(aparts)) for i in range(3)]
    for part in aparts:
        wrest, _ = world_of(part, top, folded, fold_pos)
        d = [wrest[i] - acentre[i] for i in range(3)]
        spin = [rng.uniform(-220, 220) for _ in range(3)]
        r = part.rot
        ball = ball_point([centre[i] + d[i] for i in range(3)], 200, 0.3)
        add(part, "pos", 0, to_local(part, top, folded, hidden(wrest), fold_pos))
        add(part, "pos", 0.48, to_local(part, top, folded, hidden(wrest), fold_pos))
        add(part, "pos", 0.5, to_local(part, top, folded, ball, fold_pos))
        add(part, "pos", 0.62, to_local(part, top, folded, ball_point([centre[i] + d[i] for i in range(3)], 300, 0.6),
                                        fold_pos))
        add(part, "pos", 0.75, part.pos)
        add(part, "rot", 0.5, [r[i] + spin[i] for i in range(3)])
        add(part, "rot", 0.75, r)
    for nm, b in abones.items():
        target = flourish.get(nm, (0, 0, 0))
        if any(b.rot) or nm in flourish:
            add(b, "rot", 0.75, b.rot)
            add(b, "rot", 0.9, target)
            add(b, "rot", 1.0, (0, 0, 0))

    bones = {}
    for path, t in tracks.items():
        bones[path] = track_json(t.get("pos"), t.get("rot"))
    return {"name": name, "length": length, "loop": False, "bones": bones}


def write(out):
    for name, clip in gun_clips().items():
        out.json("anim/clips/props/%s.json" % name, clip)
    out.json("anim/clips/props/wheel_spin.json", wheel_spin())
    out.json("anim/ui/transform_button_pulse.json", pulse_graph())
    robot_low = 0.55
    rigs = {
        "transform_lion_to_robot": ("TransformCrocoToRobot", "LionForm", "RobotForm", LION_CURL, ROBOT_FLOURISH, 0.25,
                                    robot_low),
        "transform_robot_to_lion": ("TransformRobotToCroco", "RobotForm", "LionForm", ROBOT_CURL, LION_FLOURISH,
                                    robot_low, 0),
        "transform_robot_to_bike": ("RobotLionToBikeAnim", "RobotForm", "BikeForm", ROBOT_CURL, {}, robot_low, 0),
        "transform_bike_to_robot": ("BikeToRobotLionAnim", "BikeForm", "RobotForm", {}, ROBOT_FLOURISH, 0, robot_low),
    }
    for file, (top, leaving, arriving, curl, flourish, cd, fd) in rigs.items():
        out.json("anim/clips/rigs/%s.json" % file,
                 rig_clip("prefabs/characters/%s.json" % file, top, leaving, arriving, curl, flourish, curl_drop=cd,
                          fold_drop=fd))
    pair = "prefabs/characters/robot_jet_pair.json"
    out.json("anim/clips/rigs/jet_to_robot.json",
             rig_clip(pair, "RobotJetPair/RoboTransform", "JetShell", "RobotForm", {}, ROBOT_FLOURISH, length=2.5,
                      hide_below=False, core=(0.0, 1.2, 0.0), fold_drop=robot_low))
    out.json("anim/clips/rigs/robot_to_jet.json",
             rig_clip(pair, "RobotJetPair/RoboTransform", "RobotForm", "JetShell", ROBOT_CURL, {}, length=2.5,
                      hide_below=False, core=(0.0, 1.2, 0.0), curl_drop=robot_low))
