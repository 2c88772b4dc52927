"""Scene-data emitter for Metroform's content generators.

This is the one module that knows how scene and prefab files spell objects and components (docs/scenes.md). The
generators under tools/city/ and tools/characters/ build trees of `Obj` and call the component helpers below; when
an engine component renames a field, the change is made here once.

Conventions the generators rely on:
- Builtin meshes: box 1 x 1 x 1, sphere 1 across, capsule and cylinder 1 across and 2 high along Y, plane 10 x 10
  on XZ, quad 1 x 1 on XY facing -Z; `part()` scales an object to the wanted size.
- A collider on a scaled object is scaled with it, so a part's box collider is [1, 1, 1] in its own units.
- Everything is deterministic: no clocks, no hash ordering, floats rounded to 4 decimals.

Stdlib only.
"""

import json
import math
import os
import sys

TOOLS = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(TOOLS)
ASSETS = os.path.join(ROOT, "assets")

# Physics layers the game's code looks at.
LAYER_DEFAULT = 0
LAYER_RAGDOLL = 8
LAYER_CLIMB = 9

# Tags the game's code compares.
TAG_PLAYER = "Player"
TAG_ENEMY = "Enemy"
TAG_ENV = "Envirenment"  # spelled as the gun's impact check spells it
TAG_PLAYER_CAR = "PlayerCar"
TAG_LAUNCHER = "Launcher"
TAG_DISTRACTION = "RocketDistraction"
TAG_TARGET = "Target"
TAG_ROCKET = "Rocket"

# Builtin mesh names and the size of the mesh at scale 1 (x, y, z).
BUILTIN = {
    "box": ("builtin:box", (1.0, 1.0, 1.0)),
    "sphere": ("builtin:sphere", (1.0, 1.0, 1.0)),
    "capsule": ("builtin:capsule", (1.0, 2.0, 1.0)),
    "cylinder": ("builtin:cylinder", (1.0, 2.0, 1.0)),
    "plane": ("builtin:plane", (10.0, 1.0, 10.0)),
    "quad": ("builtin:quad", (1.0, 1.0, 1.0)),
}


def r4(v):
    """Rounds for stable output; -0 becomes 0."""
    v = round(float(v), 4)
    return 0.0 if v == 0 else v


def vec(v):
    return [r4(x) for x in v]


def _num(v):
    """A JSON number that prints as an integer when it is one."""
    v = r4(v)
    return int(v) if v == int(v) and abs(v) < 1e9 else v


def _clean(value):
    """Converts tuples, rounds floats, keeps ints; recursively."""
    if isinstance(value, bool) or value is None or isinstance(value, str):
        return value
    if isinstance(value, (int, float)):
        return _num(value)
    if isinstance(value, (list, tuple)):
        return [_clean(v) for v in value]
    if isinstance(value, dict):
        return {k: _clean(v) for k, v in value.items()}
    raise TypeError("cannot emit %r" % (value,))


# ---------------------------------------------------------------------------------------------------------------
# Materials: every generator names materials from one catalogue (tools/palette.py writes the files).

_MATERIALS_USED = set()


def material_name(name):
    """Validates a material name against the palette and remembers that it is used."""
    from palette import MATERIALS  # late import: palette imports nothing from here

    if name not in MATERIALS:
        raise KeyError("material %r is not in tools/palette.py" % name)
    _MATERIALS_USED.add(name)
    return name


def material_asset(name):
    """The asset name a renderer field takes for a palette material."""
    return "materials/%s.json" % material_name(name)


# ---------------------------------------------------------------------------------------------------------------
# Components. Each returns the component's JSON object.


def mesh_renderer(mesh, material, cast_shadows=True, receive_shadows=True, skinned=False):
    """A MeshRenderer (or SkinnedMeshRenderer) drawing a builtin or asset mesh with palette material(s)."""
    c = {"type": "SkinnedMeshRenderer" if skinned else "MeshRenderer", "mesh": mesh}
    if isinstance(material, (list, tuple)):
        c["materials"] = [material_asset(m) for m in material]
    else:
        c["material"] = material_asset(material)
    if not cast_shadows:
        c["castShadows"] = False
    if not receive_shadows:
        c["receiveShadows"] = False
    return c


def static_batch_root(cell_size=64):
    """Marks a root whose static mesh renderers are merged by material and map cell."""
    return {"type": "StaticBatchRoot", "cellSize": r4(cell_size)}


def box_collider(size=(1, 1, 1), center=(0, 0, 0), trigger=False):
    c = {"type": "BoxCollider", "center": vec(center), "size": vec(size)}
    if trigger:
        c["isTrigger"] = True
    return c


def sphere_collider(radius=0.5, center=(0, 0, 0), trigger=False):
    c = {"type": "SphereCollider", "center": vec(center), "radius": r4(radius)}
    if trigger:
        c["isTrigger"] = True
    return c


def capsule_collider(radius, height, center=(0, 0, 0), direction=1, trigger=False):
    """direction: 0 along X, 1 along Y, 2 along Z."""
    c = {"type": "CapsuleCollider", "center": vec(center), "radius": r4(radius), "height": r4(height),
         "direction": int(direction)}
    if trigger:
        c["isTrigger"] = True
    return c


def rigid_body(mass=1.0, drag=0.0, angular_drag=0.05, gravity=True, kinematic=False, freeze_rotation=False):
    c = {"type": "RigidBody", "mass": r4(mass), "drag": r4(drag), "angularDrag": r4(angular_drag),
         "useGravity": bool(gravity), "isKinematic": bool(kinematic)}
    if freeze_rotation:
        c["freezeRotation"] = True
    return c


def bike_controller(max_speed=22.0):
    """The bike kit on character 2's root: the stick's vertical axis is the throttle, the horizontal one steers."""
    return {"type": "BikeController", "maxSpeed": r4(max_speed)}


def light_directional(color, intensity, shadows=True):
    # A Light is directional unless told otherwise ("type" would name the component in a scene file).
    return {"type": "Light", "color": vec(color), "intensity": r4(intensity), "shadows": 2 if shadows else 0,
            "shadowStrength": 0.75}


def camera(fov=60, near=0.3, far=600, depth=0, clear=(0.74, 0.83, 0.92, 1)):
    return {"type": "Camera", "fieldOfView": r4(fov), "nearClip": r4(near), "farClip": r4(far), "depth": r4(depth),
            "clearColor": vec(clear), "clearFlags": 1}


def render_settings(fog_start=80, fog_end=420, fog_color=(0.76, 0.84, 0.92, 1), shadow_distance=110):
    return {"type": "RenderSettings", "fog": True, "fogMode": 1, "fogColor": vec(fog_color),
            "fogStartDistance": r4(fog_start), "fogEndDistance": r4(fog_end), "shadowDistance": r4(shadow_distance),
            "horizonColor": vec(fog_color)}


def particles(rate, lifetime, speed, size, color, gravity=0.0, shape="cone", looping=True, play_on_awake=True,
              additive=True, cone_angle=None, radius=None, grow=1.0, world=False, enabled=True, burst=None,
              max_particles=None, burst_time=0.0):
    """A ParticleSystem. One-shot systems (looping False) emit a burst at their start instead of a rate.

    shape: "cone" (along +Z), "sphere", "hemisphere" (a sphere), "box" (a wide cone over a big disc, for rain from
    above), "circle" (a flat ring spreading sideways)."""
    kind, angle, rad = {"cone": (0, 25, 0.1), "sphere": (1, 0, 0.2), "hemisphere": (1, 0, 0.2),
                        "box": (0, 8, 12.0), "circle": (0, 80, 0.4)}[shape]
    c = {"type": "ParticleSystem", "looping": bool(looping), "playOnAwake": bool(play_on_awake),
         "startLifetime": [r4(lifetime * 0.7), r4(lifetime)], "startSpeed": [r4(speed * 0.6), r4(speed)],
         "startSize": [r4(size * 0.7), r4(size)], "startColor": vec(color),
         "colorOverLifetime": [{"time": 0, "color": [1, 1, 1, 1]}, {"time": 0.7, "color": [1, 1, 1, 0.8]},
                               {"time": 1, "color": [1, 1, 1, 0]}],
         "gravityModifier": r4(gravity), "shape": kind, "coneAngle": r4(cone_angle if cone_angle is not None else angle),
         "radius": r4(radius if radius is not None else rad),
         "material": material_asset("fx_additive" if additive else "fx_smoke")}
    if grow != 1.0:
        c["sizeOverLifetime"] = [1, r4(grow)]
    if looping:
        c["emissionRate"] = r4(rate)
    else:
        c["emissionRate"] = 0
        c["duration"] = r4(lifetime + burst_time)
        c["bursts"] = [{"time": r4(burst_time), "count": int(burst if burst is not None else max(1, round(rate * 0.15)))}]
    if world:
        c["simulationSpace"] = 1
    if not enabled:
        c["emissionEnabled"] = False
    if max_particles:
        c["maxParticles"] = int(max_particles)
    return c


def trail(time, width, color, end_width=0.0):
    col = list(color) + ([1.0] if len(color) == 3 else [])
    return {"type": "TrailRenderer", "time": r4(time), "startWidth": r4(width), "endWidth": r4(end_width),
            "startColor": vec(col), "endColor": vec(col[:3] + [0])}


def path_mover(path, speed, loop=True, start_on_enable=True, fixed_step=False, turn_speed=0):
    """path: object paths from the top of the file the mover is written in, or [x, y, z] world points.
    fixed_step: move in the physics steps (a mover that carries trigger volumes)."""
    c = {"type": "PathMover", "path": list(path), "speed": r4(speed), "loop": bool(loop),
         "startOnEnable": bool(start_on_enable)}
    if fixed_step:
        c["updateMode"] = 1
    if turn_speed:
        c["turnSpeed"] = r4(turn_speed)
    return c


def animator(graph=None, skeleton=None):
    """An Animator; `skeleton` maps the humanoid bone slots (hips, spine, chest, head, leftFoot...) to object paths
    for the inverse-kinematics goals."""
    c = {"type": "Animator"}
    if graph:
        c["graph"] = graph
    if skeleton:
        c["skeleton"] = dict(skeleton)
    return c


def clip(name, length, bones, loop=False, events=None):
    """An inline animation clip: bones maps a path below the animated object ("" for itself) to {"pos": keys,
    "rot": keys}, keys [t, x, y, z] with t the normalised time (rot in Euler degrees)."""
    c = {"name": name, "length": r4(length), "loop": bool(loop), "bones": bones}
    if events:
        c["events"] = events
    return c


def clip_player(clips=None, default=None, play_automatically=True, wrap_mode=0):
    c = {"type": "ClipPlayer"}
    if clips:
        c["clips"] = list(clips)
    if default:
        c["defaultClip"] = default
    if not play_automatically:
        c["playAutomatically"] = False
    if wrap_mode:
        c["wrapMode"] = int(wrap_mode)
    return c


def _component_json(c):
    return _clean(c)


# ---------------------------------------------------------------------------------------------------------------
# Objects.


class Obj:
    """One scene object: name, tag, layer, active flag, local pose, components and children."""

    def __init__(self, name, pos=(0, 0, 0), rot=(0, 0, 0), scale=(1, 1, 1), tag=None, layer=0, active=True,
                 components=None):
        self.name = name
        self.pos = tuple(pos)
        self.rot = tuple(rot)
        self.scale = tuple(scale)
        self.tag = tag
        self.layer = layer
        self.active = active
        self.components = list(components or [])
        self.children = []
        self.keep = False  # kept by bake() even when it draws nothing and holds nothing (a marker)

    def add(self, child):
        """Appends a child and returns it."""
        self.children.append(child)
        return child

    def comp(self, *components):
        """Appends components and returns self."""
        self.components.extend(components)
        return self

    def walk(self, path=""):
        """Yields (path, obj) for this object and every descendant, depth first in file order."""
        p = path + "/" + self.name
        yield p, self
        for c in self.children:
            yield from c.walk(p)

    def find(self, name):
        for _, o in self.walk():
            if o.name == name:
                return o
        return None

    def to_json(self):
        j = {"name": self.name}
        if self.tag:
            j["tag"] = self.tag
        if self.layer:
            j["layer"] = int(self.layer)
        if not self.active:
            j["active"] = False
        if any(self.pos):
            j["position"] = vec(self.pos)
        if any(self.rot):
            j["rotation"] = vec(self.rot)
        if self.scale != (1, 1, 1):
            j["scale"] = vec(self.scale)
        if self.components:
            j["components"] = [_component_json(c) for c in self.components]
        if self.children:
            j["children"] = [c.to_json() for c in self.children]
        return j


class PrefabUse:
    """A use of another prefab file inside a scene or prefab, with optional overrides by relative path."""

    def __init__(self, prefab, name, pos=(0, 0, 0), rot=(0, 0, 0), scale=None, tag=None, layer=None, active=None,
                 overrides=None):
        self.prefab = prefab
        self.name = name
        self.pos = tuple(pos)
        self.rot = tuple(rot)
        self.scale = scale
        self.tag = tag
        self.layer = layer
        self.active = active
        self.overrides = overrides or {}
        self.children = []  # a use has no children of its own in the file

    def override(self, where, type_name, **fields):
        """Sets fields of the component `type_name` on the object at `where` (a path below the prefab's root, ""
        for the root itself)."""
        self.overrides.setdefault(where, {}).setdefault(type_name, {}).update(fields)
        return self

    def walk(self, path=""):
        yield path + "/" + self.name, self

    def find(self, name):
        return self if self.name == name else None

    def to_json(self):
        j = {"prefab": self.prefab, "name": self.name}
        if self.tag is not None:
            j["tag"] = self.tag
        if self.layer is not None:
            j["layer"] = int(self.layer)
        if self.active is not None:
            j["active"] = bool(self.active)
        if any(self.pos):
            j["position"] = vec(self.pos)
        if any(self.rot):
            j["rotation"] = vec(self.rot)
        if self.scale is not None:
            j["scale"] = vec(self.scale)
        if self.overrides:
            j["overrides"] = _clean(self.overrides)
        return j


def part(name, kind, size, material, pos=(0, 0, 0), rot=(0, 0, 0), collider=None, tag=None, layer=0,
         cast_shadows=True, skinned=False, active=True):
    """A primitive drawn at `size` metres. collider: None, "box", "sphere", "capsule" or "trigger"."""
    mesh, base = BUILTIN[kind]
    scale = tuple(s / b for s, b in zip(size, base))
    o = Obj(name, pos, rot, scale, tag=tag, layer=layer, active=active)
    o.comp(mesh_renderer(mesh, material, cast_shadows=cast_shadows, skinned=skinned))
    if collider == "box":
        o.comp(box_collider())
    elif collider == "trigger":
        o.comp(box_collider(trigger=True))
    elif collider == "sphere":
        o.comp(sphere_collider(0.5))
    elif collider == "capsule":
        o.comp(capsule_collider(0.5, base[1], direction=1))
    elif collider is not None:
        raise ValueError(collider)
    return o


def box(name, size, material, pos=(0, 0, 0), rot=(0, 0, 0), collider=False, **kw):
    return part(name, "box", size, material, pos, rot, "box" if collider else None, **kw)


def empty(name, pos=(0, 0, 0), rot=(0, 0, 0), **kw):
    return Obj(name, pos, rot, **kw)


# ---------------------------------------------------------------------------------------------------------------
# Writing.


def _fmt(value, indent):
    """JSON with objects that have children spread over lines and everything else on one line."""
    pad = "  " * indent
    if isinstance(value, dict) and ("children" in value or "objects" in value):
        items = []
        for k, v in value.items():
            if k in ("children", "objects"):
                inner = ",\n".join(pad + "    " + _fmt(c, indent + 2) for c in v)
                items.append('%s  "%s": [\n%s\n%s  ]' % (pad, k, inner, pad))
            else:
                items.append("%s  %s: %s" % (pad, json.dumps(k), json.dumps(v, separators=(", ", ": "))))
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    return json.dumps(value, separators=(", ", ": "))


def prefab_text(root, prefab_name=None):
    doc = {"prefab": prefab_name or root.name, "objects": [root.to_json()]}
    return _fmt(doc, 0) + "\n"


class Output:
    """Collects generated files (paths relative to assets/) and writes them, or checks them against the tree."""

    def __init__(self, owned_dirs):
        self.owned_dirs = list(owned_dirs)
        self.files = {}

    def prefab(self, rel, root, prefab_name=None):
        self.files[rel] = prefab_text(root, prefab_name).encode()

    def text(self, rel, text):
        self.files[rel] = text.encode()

    def binary(self, rel, data):
        self.files[rel] = bytes(data)

    def finish(self, argv=None):
        argv = sys.argv[1:] if argv is None else argv
        check = "--check" in argv
        stale = []
        for d in self.owned_dirs:
            full = os.path.join(ASSETS, d)
            if not os.path.isdir(full):
                continue
            for f in sorted(os.listdir(full)):
                rel = d + "/" + f
                if os.path.isfile(os.path.join(full, f)) and rel not in self.files:
                    stale.append(rel)
        return commit_files(self.files, stale, check)


def commit_files(files, stale, check):
    """Writes every generated file whose bytes differ from the committed one and removes the stale ones (with
    `check`: changes nothing); prints a summary. Returns 1 when `check` found a difference, else 0."""
    changed = []
    for rel, data in sorted(files.items()):
        path = os.path.join(ASSETS, rel)
        old = None
        if os.path.exists(path):
            with open(path, "rb") as fh:
                old = fh.read()
        if old != data:
            changed.append(rel)
            if not check:
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "wb") as fh:
                    fh.write(data)
    if not check:
        for rel in stale:
            os.remove(os.path.join(ASSETS, rel))
    total = sum(len(d) for d in files.values())
    what = "differ from the generator" if check else "written"
    print("%d files (%d KB), %d %s, %d stale%s" % (len(files), total // 1024, len(changed), what, len(stale),
                                                    " removed" if stale and not check else ""))
    for rel in changed + stale:
        print("  " + rel)
    return 1 if check and (changed or stale) else 0


def count_objects(root):
    return sum(1 for _ in root.walk())


# ---------------------------------------------------------------------------------------------------------------
# Baking: static groups of primitives become one mesh file made of parts (the renderer's "parts" meshes), so a
# block's lamps, trees and benches draw as a handful of sub-meshes instead of one renderer each. Plain lit colours
# share the material "props" and keep their colour as vertex colour; textured, unlit and blended materials keep
# their own sub-mesh.

BAKED = {}  # asset name -> mesh file text


def _euler_matrix(rot):
    px, py, pz = (math.radians(a) for a in rot)
    cx, sx, cy, sy, cz, sz = math.cos(px), math.sin(px), math.cos(py), math.sin(py), math.cos(pz), math.sin(pz)
    rx = [[1, 0, 0], [0, cx, -sx], [0, sx, cx]]
    ry = [[cy, 0, sy], [0, 1, 0], [-sy, 0, cy]]
    rz = [[cz, -sz, 0], [sz, cz, 0], [0, 0, 1]]

    def mul(a, b):
        return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]

    return mul(ry, mul(rx, rz))


def _matrix_euler(m):
    """Inverse of _euler_matrix (yaw, pitch, roll applied roll first)."""
    sx = max(-1.0, min(1.0, -m[1][2]))
    x = math.asin(sx)
    if abs(math.cos(x)) > 1e-6:
        y = math.atan2(m[0][2], m[2][2])
        z = math.atan2(m[1][0], m[1][1])
    else:
        y = math.atan2(-m[2][0], m[0][0])
        z = 0.0
    return tuple(math.degrees(a) for a in (x, y, z))


def _mat_mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


def _mat_vec(m, v):
    return tuple(sum(m[i][k] * v[k] for k in range(3)) for i in range(3))


def _hex(c):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(x * 255)))) for x in c[:3])


def _droppable(o):
    return isinstance(o, Obj) and o.active and not o.components and not o.children and not o.keep


def bake(group, prefix, cast_shadows=True):
    """Turns every active mesh renderer below `group` into a part of one mesh file and adds the object "Baked"
    that draws it. Objects keep their colliders (and their transforms, so the colliders keep their size); objects
    left with nothing are dropped. Returns the number of parts baked."""
    from palette import bake_target

    parts = []  # (submesh material, part json)

    def visit(o, rot_m, pos):
        if not isinstance(o, Obj) or not o.active:
            return
        lm = _euler_matrix(o.rot)
        m = _mat_mul(rot_m, lm)
        p = tuple(a + b for a, b in zip(pos, _mat_vec(rot_m, o.pos)))
        keep = []
        for c in o.components:
            if c["type"] == "MeshRenderer" and c["mesh"].startswith("builtin:"):
                mat, colour = bake_target(c["material"][len("materials/"):-len(".json")])
                part = {"mesh": c["mesh"], "position": vec(p), "rotation": vec(_matrix_euler(m)),
                        "scale": vec(o.scale)}
                if colour[:3] != [1.0, 1.0, 1.0]:
                    part["color"] = _hex(colour)
                parts.append((material_name(mat), part))
            else:
                keep.append(c)
        o.components = keep
        if o.children and o.scale != (1, 1, 1):
            raise ValueError("bake: %s is scaled and has children" % o.name)
        for ch in o.children:
            visit(ch, m, p)
        o.children = [ch for ch in o.children if not _droppable(ch)]

    for ch in group.children:
        visit(ch, _euler_matrix((0, 0, 0)), (0.0, 0.0, 0.0))
    group.children = [ch for ch in group.children if not _droppable(ch)]
    if not parts:
        return 0
    order = []
    for mat, _ in parts:
        if mat not in order:
            order.append(mat)
    out = []
    for mat, part in parts:
        part["submesh"] = order.index(mat)
        out.append(part)
    text = json.dumps({"parts": [_clean(p) for p in out]}, separators=(",", ":")) + "\n"
    name = "meshes/baked/%s.json" % prefix
    if name in BAKED:
        raise ValueError("bake: %s baked twice" % prefix)
    BAKED[name] = text
    b = Obj("Baked")
    b.comp(mesh_renderer(name, [m for m in order], cast_shadows=cast_shadows))
    group.children.insert(0, b)
    return len(parts)


def add_baked(output):
    """Adds every baked mesh file to an Output."""
    for name, text in sorted(BAKED.items()):
        output.text(name, text)


# ---------------------------------------------------------------------------------------------------------------
# The game's own behaviours that the generated characters carry, wired to the characters' parts. Object and
# component references are paths from the top of the prefab file.


def character_manager(player, gun=None, gun1=None, launcher=None, dust=None, minigun=None, minigun1=None,
                      death_scene=None):
    c = {"type": "CharacterManager", "Player": player}
    for key, value in (("Gun", gun), ("Gun1", gun1), ("DeathScene", death_scene), ("RocketLauncherHandler", launcher),
                       ("DustParticals", dust), ("MiniGunfireHandler", minigun), ("MiniGunfireHandler1", minigun1)):
        if value:
            c[key] = value
    return c


HERO_GRAPH_SLOTS = (("baseC", "base"), ("climb", "climb"), ("swim", "swim"), ("fly", "fly"),
                    ("baseCWithPersonInHand", "base_carry"), ("flyWithPersonInHand", "fly_carry"))


def hero_ctrl(form=None, root_bone=None, weapons=None, dive_tilt_axis=None):
    """The hero controller; `form` ("robot" or "lion") names its six graphs anim/hero/<form>_<slot>.json."""
    c = {"type": "HeroCtrl"}
    if form:
        c["animCtrl"] = {slot: "anim/hero/%s_%s.json" % (form, suffix) for slot, suffix in HERO_GRAPH_SLOTS}
    if root_bone:
        c["rootBone"] = root_bone
    if weapons:
        c["weapons"] = dict(weapons)
    if dive_tilt_axis:
        c["diveTiltAxis"] = vec(dive_tilt_axis)
    return c


def hero_extension(health=100, minigun=None, minigun2=None, launcher=None, fly_particles=()):
    c = {"type": "HeroControllerExtension", "healthLeft": r4(health), "totalHealth": r4(health)}
    if minigun:
        c["miniGun"] = minigun
    if minigun2:
        c["miniGun2"] = minigun2
    if launcher:
        c["rocketLauncher"] = launcher
    if fly_particles:
        c["flyParticles"] = list(fly_particles)
    return c


def hero_camera():
    return {"type": "HeroCamera"}


def minigun_script(gun_one):
    return {"type": "MiniGun_FireScript_Handler", "gunOne": bool(gun_one)}


def launcher_script():
    return {"type": "LauncherMechanics_Handler"}


def homing_missile(velocity):
    """velocity: metres per frame (the missile moves by it every frame, not scaled by time)."""
    return {"type": "HomingMissile_Launcher", "velocity": r4(velocity)}
