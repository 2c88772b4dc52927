"""Core of the animation generator: rigs (bone paths and rest poses read from the character prefabs), clips built
from key poses, graphs, and the writer that puts them under assets/anim/.

Conventions (the engine's): left-handed, Y up, +Z forward, +X right; a rotation is [pitch, yaw, roll] in degrees,
applied roll, pitch, yaw. For a bone hanging down (-Y), a negative pitch swings it forward, a positive roll swings it
towards +X. A positive pitch of the spine leans forward; a positive yaw turns to the right.

A clip is written with normalised key times (0 to 1); the engine interpolates keys linearly, so clips that want
ease-in and ease-out get in-between keys from `Clip.ease`.
"""

import json
import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ASSETS = os.path.join(ROOT, "assets")

sys.path.insert(0, os.path.join(ROOT, "tools"))
import scenegen  # noqa: E402  (the shared writer of generated files)


def r3(v):
    """Rounds for the files: 2 decimals for angles and speeds, 4 for positions (see the writers)."""
    return [round(float(x), 3) + 0.0 for x in v]


def _num(x, nd):
    x = round(float(x), nd) + 0.0
    if x == int(x):
        return int(x)
    return x


def smooth(u):
    u = min(1.0, max(0.0, u))
    return u * u * (3 - 2 * u)


def lerp(a, b, u):
    return a + (b - a) * u


def lerp3(a, b, u):
    return [lerp(x, y, u) for x, y in zip(a, b)]


def wave(phase, amp, offset=0.0):
    """amp * sin(2 pi (phase + offset))."""
    return amp * math.sin(2 * math.pi * (phase + offset))


def cwave(phase, amp, offset=0.0):
    return amp * math.cos(2 * math.pi * (phase + offset))


def pos_part(x):
    return x if x > 0 else 0.0


# ---------------------------------------------------------------------------------------------------------------
# Rotations (same convention as tools/characters/bodies.py and the engine's Quat::euler)


def _rx(a):
    c, s = math.cos(a), math.sin(a)
    return [[1, 0, 0], [0, c, -s], [0, s, c]]


def _ry(a):
    c, s = math.cos(a), math.sin(a)
    return [[c, 0, s], [0, 1, 0], [-s, 0, c]]


def _rz(a):
    c, s = math.cos(a), math.sin(a)
    return [[c, -s, 0], [s, c, 0], [0, 0, 1]]


def mat_mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


def mat_vec(m, v):
    return [sum(m[i][k] * v[k] for k in range(3)) for i in range(3)]


def mat_t(m):
    return [[m[j][i] for j in range(3)] for i in range(3)]


def euler_matrix(rot):
    p, y, r = (math.radians(a) for a in rot)
    return mat_mul(_ry(y), mat_mul(_rx(p), _rz(r)))


# ---------------------------------------------------------------------------------------------------------------
# Rigs


class Node:
    def __init__(self, name, pos, rot, parent, mesh):
        self.name, self.pos, self.rot, self.parent, self.mesh = name, pos, rot, parent, mesh
        self.children = []

    def path_from(self, top):
        parts = []
        n = self
        while n is not None and n is not top:
            parts.append(n.name)
            n = n.parent
        return "/".join(reversed(parts))


def load_prefab_tree(rel):
    """The object tree of a prefab file (assets-relative), as Nodes; a nested prefab use counts as one node."""
    with open(os.path.join(ASSETS, rel)) as fh:
        data = json.load(fh)

    def build(o, parent):
        comps = [c.get("type") for c in o.get("components", [])]
        n = Node(o.get("name", ""), tuple(o.get("position", (0, 0, 0))), tuple(o.get("rotation", (0, 0, 0))), parent,
                 "MeshRenderer" in comps)
        for c in o.get("children", []):
            n.children.append(build(c, n))
        return n

    return [build(o, None) for o in data["objects"]]


def find_node(nodes, path):
    """A node by its path of names from one of `nodes` ("RoboLion/Player")."""
    names = path.split("/")
    for n in nodes:
        if n.name != names[0]:
            continue
        cur = n
        for nm in names[1:]:
            cur = next((c for c in cur.children if c.name == nm), None)
            if cur is None:
                break
        if cur is not None:
            return cur
    raise KeyError("no object %s" % path)


class Rig:
    """The bones a set of clips poses: bone name -> path below the animated object, and each bone's rest pose."""

    def __init__(self, name, prefab, animated, bones):
        self.name = name
        self.prefab = prefab
        self.top = find_node(load_prefab_tree(prefab), animated)
        self.paths, self.rest_pos, self.rest_rot, self.nodes = {}, {}, {}, {}

        def visit(n):
            if n.name in bones and n.name not in self.paths:
                self.paths[n.name] = n.path_from(self.top)
                self.rest_pos[n.name] = list(n.pos)
                self.rest_rot[n.name] = list(n.rot)
                self.nodes[n.name] = n
            for c in n.children:
                visit(c)

        visit(self.top)
        missing = [b for b in bones if b not in self.paths]
        if missing:
            raise KeyError("%s: bones not in %s: %s" % (name, prefab, ", ".join(missing)))
        self.hips = list(self.rest_pos["Hips"])


# ---------------------------------------------------------------------------------------------------------------
# Clips


class Clip:
    """Key poses over normalised time. A pose maps bone names to [pitch, yaw, roll]; the key "@Hips" (or "@Bone")
    holds a bone's local position."""

    def __init__(self, name, length, loop=False):
        self.name = name
        self.length = length
        self.loop = loop
        self.keys = []  # (t, pose)
        self.events = []
        self.root_velocity = None
        self.root_angular = None

    def key(self, t, pose):
        self.keys.append((float(t), dict(pose)))
        return self

    def ease(self, poses, steps=2):
        """Keys at the given (t, pose) pairs with `steps` smoothstep in-betweens in every gap."""
        poses = sorted(poses, key=lambda tp: tp[0])
        for i, (t, p) in enumerate(poses):
            self.key(t, p)
            if i + 1 < len(poses):
                t1, p1 = poses[i + 1]
                for s in range(1, steps + 1):
                    u = s / (steps + 1)
                    self.key(lerp(t, t1, u), blend_pose(p, p1, smooth(u)))
        return self

    def cycle(self, fn, samples=12):
        """A looped clip sampled from fn(phase) at `samples` points (the last key repeats the first)."""
        for k in range(samples + 1):
            ph = k / samples
            self.key(ph, fn(ph % 1.0))
        return self

    def event(self, t, call, arg=None):
        e = {"time": t, "call": call}
        if arg is not None:
            e["arg"] = arg
        self.events.append(e)
        return self

    def velocity(self, v):
        """Root motion: [x, y, z] m/s, or keyed [[t, x, y, z], ...]."""
        self.root_velocity = v
        return self

    def angular(self, v):
        self.root_angular = v
        return self

    def bones(self):
        out = []
        for _, p in self.keys:
            for b in p:
                if b not in out:
                    out.append(b)
        return out

    def to_json(self, rig, defaults=None):
        """The clip file's object. Bones a key leaves out take `defaults` (or their rest pose, for rotations; the
        rest position, for positions)."""
        defaults = defaults or {}
        bones = {}
        names = self.bones()
        order = [b for b in rig.paths if b in names or "@" + b in names]
        for b in order:
            track = {}
            if "@" + b in names:
                keys = []
                for t, p in self.keys:
                    v = p.get("@" + b, defaults.get("@" + b, rig.rest_pos[b]))
                    keys.append([_num(t, 4)] + [_num(x, 4) for x in v])
                track["pos"] = dedupe(keys)
            if b in names:
                keys = []
                for t, p in self.keys:
                    v = p.get(b, defaults.get(b, rig.rest_rot[b]))
                    keys.append([_num(t, 4)] + [_num(x, 2) for x in v])
                track["rot"] = dedupe(keys)
            bones[rig.paths[b]] = track
        bad = [b.lstrip("@") for b in names if b.lstrip("@") not in rig.paths]
        if bad:
            raise KeyError("clip %s: no bones %s in rig %s" % (self.name, bad, rig.name))
        j = {"name": self.name, "length": _num(self.length, 4), "loop": bool(self.loop), "bones": bones}
        if self.events:
            j["events"] = sorted(self.events, key=lambda e: e["time"])
        rm = {}
        if self.root_velocity is not None:
            rm["velocity"] = self.root_velocity
        if self.root_angular is not None:
            rm["angularVelocity"] = self.root_angular
        if rm:
            j["rootMotion"] = rm
        return j


def dedupe(keys):
    """Drops keys that only repeat both neighbours (a held value), and collapses a constant track to its value."""
    if all(k[1:] == keys[0][1:] for k in keys):
        return keys[0][1:]
    out = []
    for i, k in enumerate(keys):
        if 0 < i < len(keys) - 1 and k[1:] == keys[i - 1][1:] and k[1:] == keys[i + 1][1:]:
            continue
        if out and out[-1][0] == k[0]:
            out[-1] = k
            continue
        out.append(k)
    return out


def blend_pose(a, b, u):
    out = {}
    for k in set(a) | set(b):
        va = a.get(k)
        vb = b.get(k)
        if va is None:
            va = [0, 0, 0] if not k.startswith("@") else vb
        if vb is None:
            vb = [0, 0, 0] if not k.startswith("@") else va
        out[k] = lerp3(va, vb, u)
    return out


def add_pose(a, b):
    """a plus b, bone by bone (positions and angles)."""
    out = {k: list(v) for k, v in a.items()}
    for k, v in b.items():
        if k in out:
            out[k] = [x + y for x, y in zip(out[k], v)]
        else:
            out[k] = list(v)
    return out


def mirror_pose(p):
    """The pose mirrored left to right (.L and .R swapped, yaw and roll negated, x positions negated)."""
    out = {}
    for k, v in p.items():
        nk = k
        if k.endswith(".L"):
            nk = k[:-2] + ".R"
        elif k.endswith(".R"):
            nk = k[:-2] + ".L"
        if k.startswith("@"):
            out[nk] = [-v[0], v[1], v[2]]
        else:
            out[nk] = [v[0], -v[1], -v[2]]
    return out


def velocity_keys(pairs):
    """[(t, [x, y, z]), ...] -> the keyed root-motion form."""
    return [[_num(t, 4)] + [_num(x, 3) for x in v] for t, v in pairs]


# ---------------------------------------------------------------------------------------------------------------
# Writer


def dumps(obj, indent=0):
    """JSON with objects broken over lines and lists of numbers (keys) kept on one line each."""
    pad = " " * indent
    if isinstance(obj, dict):
        if not obj:
            return "{}"
        items = []
        for k, v in obj.items():
            items.append(pad + "  " + json.dumps(k) + ": " + dumps(v, indent + 2))
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(obj, list):
        if all(not isinstance(x, (dict, list)) for x in obj):
            return json.dumps(obj)
        if all(isinstance(x, list) and all(not isinstance(y, (dict, list)) for y in x) for x in obj):
            return "[" + ", ".join(json.dumps(x) for x in obj) + "]"
        items = [pad + "  " + dumps(x, indent + 2) for x in obj]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    return json.dumps(obj)


class Output:
    """Collects generated files (paths relative to assets/) and writes them, or checks them against the tree.
    Files in the owned folders that the generator no longer writes are removed (reported by --check)."""

    def __init__(self, owned_root):
        self.owned_root = owned_root
        self.files = {}

    def json(self, rel, obj):
        if rel in self.files:
            raise KeyError("written twice: " + rel)
        self.files[rel] = (dumps(obj) + "\n").encode()

    def finish(self, argv=None):
        argv = sys.argv[1:] if argv is None else argv
        check = "--check" in argv
        stale = []
        base = os.path.join(ASSETS, self.owned_root)
        for dirpath, _, files in os.walk(base):
            for f in files:
                rel = os.path.relpath(os.path.join(dirpath, f), ASSETS).replace(os.sep, "/")
                if rel not in self.files:
                    stale.append(rel)
        return scenegen.commit_files(self.files, sorted(stale), check)


# ---------------------------------------------------------------------------------------------------------------
# Forward kinematics on a rig (for keeping feet on the ground and for the transformation rigs)


def fk(rig, pose, upto=None):
    """World (animated-object space) position and rotation matrix of every rig bone under `pose`. Bones the pose
    leaves out keep their rest pose; positions come from "@Bone" keys or the rest position."""
    out = {}

    def place(name):
        if name in out:
            return out[name]
        node = rig.nodes[name]
        chain = []
        n = node
        while n is not None and n is not rig.top:
            chain.append(n)
            n = n.parent
        m = [[1, 0, 0], [0, 1, 0], [0, 0, 1]]
        p = [0.0, 0.0, 0.0]
        for c in reversed(chain):
            if c.name in rig.paths:
                lp = pose.get("@" + c.name, rig.rest_pos[c.name])
                lr = pose.get(c.name, rig.rest_rot[c.name])
            else:
                lp, lr = c.pos, c.rot
            off = mat_vec(m, lp)
            p = [p[i] + off[i] for i in range(3)]
            m = mat_mul(m, euler_matrix(lr))
        out[name] = (p, m)
        return out[name]

    for b in (upto or rig.paths):
        place(b)
    return out


def ground(rig, pose, feet, lift=0.0, rest_pose=None):
    """Sets the hips' height in `pose` so that the lowest of `feet` stands where it stands in the rest pose (plus
    `lift`). Keeps any x/z the pose gives the hips."""
    rest = fk(rig, rest_pose or {}, feet)
    floor = min(rest[f][0][1] for f in feet)
    hips = list(pose.get("@Hips", rig.hips))
    pose["@Hips"] = hips
    now = fk(rig, pose, feet)
    low = min(now[f][0][1] for f in feet)
    hips[1] += floor - low + lift
    return pose


# ---------------------------------------------------------------------------------------------------------------
# Graphs


def blend1d(param, children):
    return {"type": "1d", "param": param,
            "children": [{"clip": c, "threshold": _num(t, 3)} for c, t in children]}


def blend2d(params, children, kind="2d-directional"):
    return {"type": kind, "params": list(params),
            "children": [{"clip": c, "position": [_num(p[0], 3), _num(p[1], 3)]} for c, p in children]}


class Layer:
    def __init__(self, name, weight=1.0, ik=False, blending=None, entry=None):
        self.j = {"name": name}
        if weight != 1.0:
            self.j["weight"] = weight
        if ik:
            self.j["ik"] = True
        if blending:
            self.j["blending"] = blending
        if entry:
            self.j["entry"] = entry
        self.states = []
        self.transitions = []
        self.names = set()

    def state(self, name, tag=None, clip=None, blend=None, length=None, loop=None, speed=None, speed_param=None,
              root_motion=None):
        if name in self.names:
            raise KeyError("state %s twice" % name)
        self.names.add(name)
        s = {"name": name}
        if tag:
            s["tag"] = tag
        if clip is not None:
            s["clip"] = clip
        if blend is not None:
            s["blend"] = blend
        if length is not None:
            s["length"] = _num(length, 4)
        if loop is not None:
            s["loop"] = loop
        if speed is not None:
            s["speed"] = speed
        if speed_param is not None:
            s["speedParam"] = speed_param
        if root_motion is not None:
            s["rootMotion"] = root_motion
        self.states.append(s)
        return name

    def tr(self, frm, to, when=None, exit=None, dur=0.15, offset=None, to_self=None):
        t = {"from": frm, "to": to}
        if when:
            t["when"] = when if isinstance(when, list) else [when]
        if exit is not None:
            t["exitTime"] = _num(exit, 4)
        if dur:
            t["duration"] = _num(dur, 4)
        if offset:
            t["offset"] = _num(offset, 4)
        if to_self:
            t["toSelf"] = True
        if "when" not in t and "exitTime" not in t:
            raise ValueError("transition %s -> %s needs conditions or an exit time" % (frm, to))
        self.transitions.append(t)

    def to_json(self):
        j = dict(self.j)
        j["states"] = self.states
        if self.transitions:
            j["transitions"] = self.transitions
        return j


class Graph:
    def __init__(self):
        self.params = {}
        self.layers = []

    def param(self, name, kind, default=None):
        self.params[name] = kind if default is None else {"type": kind, "default": default}

    def layer(self, *a, **k):
        L = Layer(*a, **k)
        self.layers.append(L)
        return L

    def to_json(self):
        return {"parameters": self.params, "layers": [L.to_json() for L in self.layers]}
