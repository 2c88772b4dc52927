#!/usr/bin/env python3
"""Generates Metroform's district: assets/prefabs/city/*.json and the street textures in assets/textures/city/.

    python3 tools/city/gen_city.py           write the files
    python3 tools/city/gen_city.py --check   exit 1 when the committed files differ from what this would write

The district prefab (city/district.json) is made of pieces, each its own prefab file:
  streets.json       ground, roads, junctions, lane marks, crossings (one static batch root)
  quarter_*.json     the four quarters' blocks: pavements, buildings, landmarks, park, street furniture, climbing
                     objects and beams (one static batch root each)
  backdrop.json      the ring of tall buildings outside the outer streets and the invisible boundary
  traffic.json       the traffic cars on their lane loops and the walking civilians on their pavement loops
  markers.json       named points for every level (start, pick-up, final spot, spawns, set pieces)
Everything is deterministic: the random choices come from a seeded generator per block.
"""

import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "characters"))

import gen_vehicles  # noqa: E402
import meshgen  # noqa: E402
import scenegen as sg  # noqa: E402
from layout import (BLOCK_KIND, CROSSING_D, CROSSING_GAP, CURB_H, FACE_YAW, FLOOR_H, LANE_W, LINES,  # noqa: E402
                    PAVE_W, ROAD_TOP, ROAD_W, block_bounds, block_centre, face_point, face_width, lot_bounds,
                    quarter_of)
from pngwrite import png_rgba  # noqa: E402

FACADES = ["facade_brick", "facade_concrete", "facade_modern", "facade_office", "facade_plaster", "facade_rose",
           "facade_sand", "facade_teal"]
SHOPFRONTS = ["shopfront_0", "shopfront_1"]
SHOP_H = 4.4
# Metres covered by one repeat of each textured material (u, v).
for _m in FACADES + ["facade_hospital", "facade_police"]:
    meshgen.set_tile(_m, 13.6, 13.6)
for _m in SHOPFRONTS:
    meshgen.set_tile(_m, 8.0, SHOP_H)
for _m, _t in (("roof", 8.0), ("pavement", 3.0), ("grass", 6.0), ("ground", 8.0), ("asphalt", 10.0),
               ("plaza", 4.0), ("water", 6.0), ("pond_bed", 6.0), ("dirt", 6.0)):
    meshgen.set_tile(_m, _t, _t)

# The surfaces of the piece being built (a block, the streets, the backdrop) go into two meshes: what stands up
# and casts shadows (facades, roofs), and the ground that only receives them.
GROUND_MATS = {"pavement", "curb", "grass", "ground", "plaza", "dirt", "asphalt", "water", "pond_bed"}
_MB = [None, None]


def surf(x0, x1, y0, y1, z0, z1, mat, faces=("south", "north", "east", "west", "top"), v_top=None):
    """Box faces drawn as part of the current piece's mesh (no object of their own)."""
    mb = _MB[1] if mat in GROUND_MATS else _MB[0]
    # Variants draw as their base material tinted per vertex, keeping their own texture scale.
    from palette import bake_target

    target, colour = bake_target(sg.material_name(mat))
    tile = meshgen.TILE.get(mat, meshgen.TILE.get(target, (1.0, 1.0)))
    mb.box(sg.material_name(target), (min(x0, x1), y0, min(z0, z1)), (max(x0, x1), y1, max(z0, z1)), faces, v_top,
           tile=tile, color=colour)


def begin_mesh():
    _MB[0], _MB[1] = meshgen.MeshBuilder(), meshgen.MeshBuilder()


def end_mesh(out, parent, file):
    """Writes the current piece's meshes, adds the objects that draw them, and bakes the piece's props."""
    for mb, suffix, name, cast in ((_MB[1], "_ground", "Ground", False), (_MB[0], "", "Surfaces", True)):
        if mb.empty():
            continue
        rel = "meshes/city/%s%s.json" % (file, suffix)
        out.text(rel, mb.to_json())
        o = sg.Obj(name)
        o.comp(sg.mesh_renderer(rel, mb.materials(), cast_shadows=cast))
        parent.children.insert(0, o)
    _MB[0] = _MB[1] = None
    sg.bake(parent, file, cast_shadows=file != "streets")

WORLD_EDGE = 300.0
BOUNDARY = 240.0

# Every solid footprint (x0, x1, z0, z1, bottom, top) and every building, for the marker checks and the report.
SOLIDS = []
BUILDINGS = []  # dicts: name, block, cx, cz, w, d, h
CLIMB = []  # (name, path-ish label, x, y, z)
STATS = {"ladders": 0, "beams": 0}


def bbox(name, x0, x1, y0, y1, z0, z1, mat, collider=False, tag=None, layer=0, cast=True, solid=None):
    """A box given by its bounds. Solid colliders are recorded for the marker checks."""
    o = sg.box(name, (x1 - x0, y1 - y0, z1 - z0), mat, ((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2),
               collider=collider, tag=tag, layer=layer, cast_shadows=cast)
    if collider and (solid if solid is not None else y1 > 0.6):
        SOLIDS.append((min(x0, x1), max(x0, x1), min(z0, z1), max(z0, z1), y0, y1))
    return o


def collider_only(name, centre, size, yaw=0.0, layer=0, tag=None, trigger=False):
    """An invisible collider object: the climbable volumes, the water, the boundary."""
    o = sg.Obj(name, centre, (0, yaw, 0), size, tag=tag, layer=layer)
    o.comp(sg.box_collider(trigger=trigger))
    return o


# ---------------------------------------------------------------------------------------------------------------
# Textures


def texture_files(out):
    # White paint on a clear background: the marks are drawn blended over the asphalt.
    asphalt = (236, 236, 230, 0)
    white = (236, 236, 230, 235)

    # Zebra crossing: ten white stripes across the 14 m road; u runs across the road.
    def crossing(x, y):
        return white if ((x - 8) % 24) < 12 and 8 <= x < 248 else asphalt

    out.binary("textures/city/crossing.png", png_rgba(256, 4, crossing))

    # Lane divider: eight 3 m dashes with 5 m gaps along 64 m; v runs along the lane.
    def dash(x, y):
        return white if (y % 16) < 6 and 1 <= x < 3 else asphalt

    out.binary("textures/city/lane_dash.png", png_rgba(4, 128, dash))


# ---------------------------------------------------------------------------------------------------------------
# Streets


def segment_spans():
    """(lo, hi) of each road segment between junctions along a line, and the two stubs into the fog."""
    h = ROAD_W / 2
    spans = [(LINES[k] + h, LINES[k + 1] - h) for k in range(len(LINES) - 1)]
    return spans, [(-WORLD_EDGE + 20, LINES[0] - h), (LINES[-1] + h, WORLD_EDGE - 20)]


def road_piece(name, along_x, line, lo, hi, marks=True):
    """A road segment along X (at z = line) or along Z (at x = line) from lo to hi, with its marks."""
    h = ROAD_W / 2
    g = sg.Obj(name)

    def rect(nm, a0, a1, c0, c1, y0, y1, mat):
        # a: along the road, c: across it
        if along_x:
            return bbox(nm, a0, a1, y0, y1, line + c0, line + c1, mat, cast=False)
        return bbox(nm, line + c0, line + c1, y0, y1, a0, a1, mat, cast=False)

    if along_x:
        surf(lo, hi, -0.1, ROAD_TOP, line - h, line + h, "asphalt", ("top",))
    else:
        surf(line - h, line + h, -0.1, ROAD_TOP, lo, hi, "asphalt", ("top",))
    if not marks:
        return g
    m0, m1 = lo + CROSSING_GAP + CROSSING_D + 2.0, hi - CROSSING_GAP - CROSSING_D - 2.0
    top = ROAD_TOP + 0.012
    g.add(rect("CentreLine.L", m0, m1, -0.28, -0.16, ROAD_TOP, top, "lane_yellow"))
    g.add(rect("CentreLine.R", m0, m1, 0.16, 0.28, ROAD_TOP, top, "lane_yellow"))
    for side, c in (("L", -LANE_W), ("R", LANE_W)):
        # The dash texture's v runs along the box's length: a box along X is the same box turned by 90 degrees.
        length = m1 - m0
        mid = (m0 + m1) / 2
        if along_x:
            pos, rot = (mid, (ROAD_TOP + top) / 2, line + c), (0, 90, 0)
        else:
            pos, rot = (line + c, (ROAD_TOP + top) / 2, mid), (0, 0, 0)
        g.add(sg.box("LaneDash." + side, (0.6, top - ROAD_TOP, length), "lane_dash", pos, rot, cast_shadows=False))
    # Crossings and stop lines at both ends. Traffic keeps right: the lanes arriving at the far end lie on the
    # positive side of a road along +Z and on the negative side of a road along +X.
    for end, a in (("A", lo + CROSSING_GAP + CROSSING_D / 2), ("B", hi - CROSSING_GAP - CROSSING_D / 2)):
        if along_x:
            pos, rot = (a, (ROAD_TOP + top) / 2, line), (0, 90, 0)
        else:
            pos, rot = (line, (ROAD_TOP + top) / 2, a), (0, 0, 0)
        g.add(sg.box("Crossing." + end, (ROAD_W, top - ROAD_TOP, CROSSING_D), "crossing", pos, rot,
                     cast_shadows=False))
        arriving_positive = (end == "B") != along_x
        c0, c1 = (0.3, h - 0.3) if arriving_positive else (-h + 0.3, -0.3)
        s = a - (CROSSING_D / 2 + 0.8) if end == "B" else a + (CROSSING_D / 2 + 0.8)
        g.add(rect("StopLine." + end, s - 0.25, s + 0.25, c0, c1, ROAD_TOP, top, "lane_white"))
    return g


def streets(pond, out):
    root = sg.Obj("Streets")
    begin_mesh()
    # Ground: one slab with a hole for the pond, three metres deep so the basin has walls.
    ground = root.add(sg.Obj("Ground"))
    E = WORLD_EDGE
    px0, px1, pz0, pz1 = pond
    for nm, b in (("Ground.S", (-E, E, -E, pz0)), ("Ground.N", (-E, E, pz1, E)), ("Ground.W", (-E, px0, pz0, pz1)),
                  ("Ground.E", (px1, E, pz0, pz1))):
        ground.add(collider_only(nm, ((b[0] + b[1]) / 2, -1.5, (b[2] + b[3]) / 2), (b[1] - b[0], 3.0, b[3] - b[2]),
                                 tag=sg.TAG_ENV))
        surf(b[0], b[1], -3.0, -0.005, b[2], b[3], "ground", ("top",))
    # Beyond the world's edge the ground runs on into the fog, so the horizon is never the bare sky.
    far = 3000.0
    for b in ((-far, far, -far, -E), (-far, far, E, far), (-far, -E, -E, E), (E, far, -E, E)):
        surf(b[0], b[1], -3.0, -0.005, b[2], b[3], "ground", ("top",))
    spans, stubs = segment_spans()
    h = ROAD_W / 2
    roads = root.add(sg.Obj("Roads"))
    for li, line in enumerate(LINES):
        for k, (lo, hi) in enumerate(spans):
            roads.add(road_piece("RoadX_%d_%d" % (li, k), True, line, lo, hi))
            roads.add(road_piece("RoadZ_%d_%d" % (li, k), False, line, lo, hi))
        for k, (lo, hi) in enumerate(stubs):
            surf(lo, hi, -0.1, ROAD_TOP, line - h, line + h, "asphalt", ("top",))
            surf(line - h, line + h, -0.1, ROAD_TOP, lo, hi, "asphalt", ("top",))
    for a, xa in enumerate(LINES):
        for b, zb in enumerate(LINES):
            surf(xa - h, xa + h, -0.1, ROAD_TOP, zb - h, zb + h, "asphalt", ("top",))
    end_mesh(out, root, "streets")
    return root


# ---------------------------------------------------------------------------------------------------------------
# Buildings


def building(name, block, cx, cz, w, d, floors, facade, rng, roof_box=True, shop=None):
    """A flat-roofed building: shop fronts on the ground floor, the facade texture's window grid above, a roof
    that carries a landing robot. Its faces join the piece's mesh; the object holds the collider and the roof top
    details."""
    h = SHOP_H + floors * FLOOR_H
    g = sg.Obj(name, (cx, 0, cz))
    g.add(collider_only("Body", (0, h / 2, 0), (w, h, d), tag=sg.TAG_ENV))
    SOLIDS.append((cx - w / 2, cx + w / 2, cz - d / 2, cz + d / 2, 0.0, h))
    x0, x1, z0, z1 = cx - w / 2, cx + w / 2, cz - d / 2, cz + d / 2
    sides = ("south", "north", "east", "west")
    surf(x0, x1, 0, SHOP_H, z0, z1, shop or rng.choice(SHOPFRONTS), sides, v_top=SHOP_H)
    surf(x0, x1, SHOP_H, h, z0, z1, facade, sides, v_top=h)
    surf(x0, x1, h - 0.01, h, z0, z1, "roof", ("top",))
    # A ledge over the shops that reads as the ground floor's cornice, and a parapet line round the roof.
    g.add(bbox("Cornice", -w / 2 - 0.25, w / 2 + 0.25, SHOP_H - 0.1, SHOP_H + 0.25, -d / 2 - 0.25, d / 2 + 0.25,
               "trim_dark", cast=False))
    c = 0.35
    for nm, b in (("Coping.S", (-w / 2 - 0.1, w / 2 + 0.1, -d / 2 - 0.1, -d / 2 + c)),
                  ("Coping.N", (-w / 2 - 0.1, w / 2 + 0.1, d / 2 - c, d / 2 + 0.1)),
                  ("Coping.W", (-w / 2 - 0.1, -w / 2 + c, -d / 2 + c, d / 2 - c)),
                  ("Coping.E", (w / 2 - c, w / 2 + 0.1, -d / 2 + c, d / 2 - c))):
        g.add(bbox(nm, b[0], b[1], h, h + 0.25, b[2], b[3], "trim_dark", cast=False))
    if roof_box and w > 12 and d > 12:
        bx = rng.uniform(-w / 2 + 4, w / 2 - 4)
        bz = rng.uniform(-d / 2 + 4, d / 2 - 4)
        g.add(sg.box("RoofHouse", (4, 2.8, 3.5), "metal" if rng.random() < 0.5 else "paint_grey", (bx, h + 1.4, bz),
                     collider=True, tag=sg.TAG_ENV))
    BUILDINGS.append({"name": name, "block": block, "cx": cx, "cz": cz, "w": w, "d": d, "h": h})
    return g


def ladder(g, cx, cz, w, d, face, along, top, name="FireLadder"):
    """A ladder up a building face to its roof: two rails, rungs, the climbable volume and the ledge at the top.

    The climbable volumes look into the wall (their +Z points at the face), so a hero facing the wall has its right
    axis along theirs."""
    x, z = face_point(cx, cz, w, d, face, along, 0.25)
    yaw = FACE_YAW[face]
    lad = g.add(sg.Obj(name, (x, 0, z), (0, yaw, 0)))
    lad.add(sg.box("Rail.L", (0.08, top, 0.08), "metal", (-0.4, top / 2, 0)))
    lad.add(sg.box("Rail.R", (0.08, top, 0.08), "metal", (0.4, top / 2, 0)))
    y = 0.4
    rungs = lad.add(sg.Obj("Rungs"))
    while y < top - 0.2:
        rungs.add(sg.box("Rung", (0.8, 0.05, 0.05), "metal", (0, y, 0), cast_shadows=False))
        y += 0.9
    lad.add(collider_only("climbObject", (0, (2.6 + top - 1.0) / 2, 0.05), (0.9, top - 1.0 - 2.6, 0.3),
                          layer=sg.LAYER_CLIMB))
    lad.add(collider_only("climbObjectTop", (0, top - 0.45, 0.1), (1.2, 0.9, 0.4), layer=sg.LAYER_CLIMB))
    CLIMB.append(("climbObject", name, x, top / 2, z))
    CLIMB.append(("climbObjectTop", name, x, top, z))
    STATS["ladders"] += 1


def ledges_around(g, x0, x1, z0, z1, top, name):
    """climbObjectTop ledges along the four top edges of a low box (a kiosk, a wall): the hero pulls itself up."""
    grp = g.add(sg.Obj(name))
    cx, cz, w, d = (x0 + x1) / 2, (z0 + z1) / 2, x1 - x0, z1 - z0
    for face in ("south", "north", "east", "west"):
        x, z = face_point(cx, cz, w, d, face, 0, -0.15)
        grp.add(collider_only("climbObjectTop", (x, top - 0.3, z), (face_width(w, d, face) - 0.6, 0.6, 0.3),
                              FACE_YAW[face], layer=sg.LAYER_CLIMB))
        CLIMB.append(("climbObjectTop", name, x, top, z))


def kiosk(g, name, x, z, w, d, h, mat):
    """A one-storey shop whose roof edge is a ledge to climb."""
    k = g.add(sg.Obj(name))
    k.add(bbox("Body", x - w / 2, x + w / 2, 0, h, z - d / 2, z + d / 2, mat, collider=True, tag=sg.TAG_ENV))
    k.add(bbox("Roof", x - w / 2 - 0.3, x + w / 2 + 0.3, h, h + 0.3, z - d / 2 - 0.3, z + d / 2 + 0.3, "trim_dark",
               collider=True, tag=sg.TAG_ENV))
    k.add(bbox("Window", x - w / 2 - 0.06, x + w / 2 + 0.06, 0.9, 2.6, z - d / 2 - 0.06, z + d / 2 + 0.06, "glass",
               cast=False))
    ledges_around(k, x - w / 2 - 0.3, x + w / 2 + 0.3, z - d / 2 - 0.3, z + d / 2 + 0.3, h + 0.3, "Ledges")
    return k


def regular_block(g, i, j, rng, lot=None, tall=1.0):
    """Two to four buildings on a lot, in one of a few arrangements, one of them with a fire ladder."""
    x0, x1, z0, z1 = lot or lot_bounds(i, j)
    W, D = x1 - x0, z1 - z0
    pattern = rng.choice(["quad", "slabs", "tower", "strips"]) if lot is None else "slabs"
    spots = []  # (cx, cz, w, d, floors)
    gap = 6.0

    def floors(lo, hi):
        return max(2, int(rng.randint(lo, hi) * tall))

    if pattern == "quad":
        bw, bd = (W - gap) / 2, (D - gap) / 2
        for a in range(2):
            for b in range(2):
                sw, sd = bw - rng.uniform(0, 4), bd - rng.uniform(0, 4)
                cx = x0 + sw / 2 if a == 0 else x1 - sw / 2
                cz = z0 + sd / 2 if b == 0 else z1 - sd / 2
                spots.append((cx, cz, sw, sd, floors(3, 10)))
    elif pattern == "slabs":
        along_x = rng.random() < 0.5
        depth = (D if along_x else W) * 0.36
        for b in range(2):
            if along_x:
                cz = z0 + depth / 2 if b == 0 else z1 - depth / 2
                spots.append(((x0 + x1) / 2, cz, W - rng.uniform(0, 6), depth, floors(4, 9)))
            else:
                cx = x0 + depth / 2 if b == 0 else x1 - depth / 2
                spots.append((cx, (z0 + z1) / 2, depth, D - rng.uniform(0, 6), floors(4, 9)))
    elif pattern == "tower":
        tw = W * 0.48
        corner = rng.randrange(4)
        tx = x0 + tw / 2 if corner in (0, 2) else x1 - tw / 2
        tz = z0 + tw / 2 if corner in (0, 1) else z1 - tw / 2
        spots.append((tx, tz, tw, tw, floors(12, 18)))
        # Two low buildings on the opposite half and the remaining corner.
        ox = x1 - (W - tw - gap) / 2 if corner in (0, 2) else x0 + (W - tw - gap) / 2
        spots.append((ox, (z0 + z1) / 2, W - tw - gap, D, floors(3, 6)))
        oz = z1 - (D - tw - gap) / 2 if corner in (0, 1) else z0 + (D - tw - gap) / 2
        spots.append((tx, oz, tw, D - tw - gap, floors(2, 5)))
    else:  # strips
        along_x = rng.random() < 0.5
        n = 3
        depth = ((D if along_x else W) - gap * (n - 1)) / n
        for b in range(n):
            o = b * (depth + gap) + depth / 2
            if along_x:
                spots.append(((x0 + x1) / 2, z0 + o, W - rng.uniform(0, 8), depth, floors(3, 12)))
            else:
                spots.append((x0 + o, (z0 + z1) / 2, depth, D - rng.uniform(0, 8), floors(3, 12)))
    made = []
    for k, (cx, cz, w, d, fl) in enumerate(spots):
        name = "Building_%d%d_%d" % (i, j, k)
        g.add(building(name, (i, j), cx, cz, w, d, fl, rng.choice(FACADES), rng))
        made.append((cx, cz, w, d, SHOP_H + fl * FLOOR_H))
    return made


def add_ladder_to_some(g, made, i, j, rng):
    """A fire ladder on the street side of one building of the block."""
    x0, x1, z0, z1 = lot_bounds(i, j)
    best = None
    for cx, cz, w, d, h in made:
        for face in ("south", "north", "east", "west"):
            fx, fz = face_point(cx, cz, w, d, face, 0, 0)
            edge = {"south": fz - z0, "north": z1 - fz, "east": x1 - fx, "west": fx - x0}[face]
            if edge < 2.5 and 9 < h < 40:
                key = (h, face)
                if best is None or key < best[0]:
                    best = (key, cx, cz, w, d, h, face)
    if best:
        _, cx, cz, w, d, h, face = best
        ladder(g, cx, cz, w, d, face, face_width(w, d, face) * 0.3, h + 0.25)


# ---------------------------------------------------------------------------------------------------------------
# Street furniture


def lamp(name, x, z, yaw):
    """A street lamp; +Z of the lamp points over the road."""
    o = sg.Obj(name, (x, CURB_H, z), (0, yaw, 0))
    o.add(sg.part("Pole", "cylinder", (0.18, 7.0, 0.18), "trim_dark", (0, 3.5, 0), collider="box", tag=sg.TAG_ENV))
    o.add(sg.box("Arm", (0.1, 0.1, 1.8), "trim_dark", (0, 6.9, 0.85)))
    o.add(sg.box("Head", (0.45, 0.18, 0.9), "lamp_light", (0, 6.82, 1.7), cast_shadows=False))
    return o


def tree(name, x, z, rng, y=CURB_H, big=1.0):
    s = big * rng.uniform(0.85, 1.2)
    o = sg.Obj(name, (x, y, z))
    o.add(sg.part("Trunk", "cylinder", (0.35 * s, 3.2 * s, 0.35 * s), "tree_trunk", (0, 1.6 * s, 0),
                  collider="box"))
    leaf = "foliage" if rng.random() < 0.6 else "foliage_light"
    o.add(sg.part("Crown", "sphere", (3.6 * s, 3.2 * s, 3.6 * s), leaf, (0, 4.3 * s, 0)))
    o.add(sg.part("CrownTop", "sphere", (2.4 * s, 2.2 * s, 2.4 * s), leaf, (0.3 * s, 5.6 * s, -0.2 * s)))
    return o


def bench(name, x, z, yaw, y=CURB_H):
    o = sg.Obj(name, (x, y, z), (0, yaw, 0))
    o.add(sg.box("Seat", (1.8, 0.08, 0.5), "wood", (0, 0.45, 0), collider=True))
    o.add(sg.box("Back", (1.8, 0.45, 0.08), "wood", (0, 0.75, -0.24)))
    o.add(sg.box("Legs", (1.6, 0.42, 0.4), "trim_dark", (0, 0.21, 0)))
    return o


def furnish_pavement(g, i, j, rng, trees=True, skip=()):
    """Lamps every 26 m along the block's four pavements, trees between them, a bench now and then."""
    x0, x1, z0, z1 = block_bounds(i, j)
    cx, cz = block_centre(i, j)
    w, d = x1 - x0, z1 - z0
    fur = g.add(sg.Obj("StreetFurniture"))
    n = 0
    for face in ("south", "north", "east", "west"):
        if face in skip:
            continue
        for along in (-26.0, 0.0, 26.0):
            x, z = face_point(cx, cz, w, d, face, along, -0.6)
            # The lamp looks out over the road: away from the block.
            fur.add(lamp("Lamp%02d" % n, x, z, FACE_YAW[face] + 180))
            n += 1
        if trees:
            for along in (-13.0, 13.0):
                x, z = face_point(cx, cz, w, d, face, along, -1.4)
                fur.add(tree("Tree%02d" % n, x, z, rng))
                n += 1
                if rng.random() < 0.35:
                    bx, bz = face_point(cx, cz, w, d, face, along + 3.0, -2.9)
                    fur.add(bench("Bench%02d" % n, bx, bz, FACE_YAW[face] + 180))
                    n += 1


def pavement(g, i, j, inner_mat=None):
    """The raised pavement of a block with its curb; with inner_mat, only a ring round a lot of that surface."""
    x0, x1, z0, z1 = block_bounds(i, j)
    p = g.add(sg.Obj("Pavement"))

    def slab(nm, a0, a1, b0, b1):
        p.add(collider_only(nm, ((a0 + a1) / 2, (CURB_H - 0.1) / 2, (b0 + b1) / 2), (a1 - a0, CURB_H + 0.1, b1 - b0),
                            tag=sg.TAG_ENV))
        surf(a0, a1, 0, CURB_H, b0, b1, "pavement", ("top",))

    if inner_mat is None:
        slab("Slab", x0, x1, z0, z1)
    else:
        # Only the ring: the lot inside brings its own ground.
        l0, l1, m0, m1 = lot_bounds(i, j)
        for nm, b in (("Slab.S", (x0, x1, z0, m0)), ("Slab.N", (x0, x1, m1, z1)), ("Slab.W", (x0, l0, m0, m1)),
                      ("Slab.E", (l1, x1, m0, m1))):
            slab(nm, *b)
    surf(x0, x1, -0.1, CURB_H, z0, z1, "curb", ("south", "north", "east", "west"))
    return p


def parked(name, kind, x, z, yaw, paint=None, y=ROAD_TOP):
    """A parked vehicle, built in place so that the block bakes it with everything else."""
    car = gen_vehicles.parked(kind, paint)
    car.name, car.pos, car.rot = name, (x, y, z), (0, yaw, 0)
    SOLIDS.append((x - 1.2, x + 1.2, z - 1.2, z + 1.2, 0.0, 1.5))
    return car


# ---------------------------------------------------------------------------------------------------------------
# Landmarks


def park_block(g, i, j, rng, pond):
    x0, x1, z0, z1 = lot_bounds(i, j)
    cx, cz = block_centre(i, j)
    pavement(g, i, j, inner_mat="grass")
    px0, px1, pz0, pz1 = pond
    park = g.add(sg.Obj("Park"))
    lawn = park.add(sg.Obj("Lawn"))
    for nm, b in (("Grass.S", (x0, x1, z0, pz0)), ("Grass.N", (x0, x1, pz1, z1)), ("Grass.W", (x0, px0, pz0, pz1)),
                  ("Grass.E", (px1, x1, pz0, pz1))):
        lawn.add(collider_only(nm, ((b[0] + b[1]) / 2, (CURB_H - 0.1) / 2, (b[2] + b[3]) / 2),
                               (b[1] - b[0], CURB_H + 0.1, b[3] - b[2]), tag=sg.TAG_ENV))
        surf(b[0], b[1], -0.1, CURB_H, b[2], b[3], "grass", ("top",))
    # The pond: a basin 2.6 m deep, water 0.25 m below the lawn, steps out at the west end.
    surface = -0.25
    bed = -2.4
    pondg = park.add(sg.Obj("Pond"))
    pondg.add(collider_only("Bed", ((px0 + px1) / 2, (bed - 3.0) / 2, (pz0 + pz1) / 2), (px1 - px0, 3.0 + bed, pz1 - pz0),
                            tag=sg.TAG_ENV))
    surf(px0, px1, -3.0, bed, pz0, pz1, "pond_bed", ("top",))
    e = 0.01
    surf(px0 - e, px0, bed, CURB_H, pz0, pz1, "pond_bed", ("east",))
    surf(px1, px1 + e, bed, CURB_H, pz0, pz1, "pond_bed", ("west",))
    surf(px0, px1, bed, CURB_H, pz0 - e, pz0, "pond_bed", ("north",))
    surf(px0, px1, bed, CURB_H, pz1, pz1 + e, "pond_bed", ("south",))
    surf(px0, px1, surface - 0.02, surface, pz0, pz1, "water", ("top",))
    # The surface object marks the water line for anyone who needs it (the swim volume's top is the same height).
    water_line = pondg.add(sg.Obj("Water", ((px0 + px1) / 2, surface, (pz0 + pz1) / 2)))
    water_line.keep = True
    for k in range(4):
        top = bed + (k + 1) * (surface + 0.2 - bed) / 4
        pondg.add(bbox("Step%d" % k, px0, px0 + 1.2 * (4 - k), bed, top, pz0 + 3, pz0 + 7, "plaza", collider=True,
                       tag=sg.TAG_ENV, solid=False))
    for nm, b in (("Rim.S", (px0 - 0.4, px1 + 0.4, pz0 - 0.4, pz0)), ("Rim.N", (px0 - 0.4, px1 + 0.4, pz1, pz1 + 0.4)),
                  ("Rim.W", (px0 - 0.4, px0, pz0, pz1)), ("Rim.E", (px1, px1 + 0.4, pz0, pz1))):
        pondg.add(bbox(nm, b[0], b[1], 0.0, CURB_H + 0.2, b[2], b[3], "curb", collider=True, cast=False, solid=False))
    # The swim volume: covers the water from the bed up to the surface, so its top is the water line.
    pondg.add(collider_only("WaterTrigger", ((px0 + px1) / 2, (bed + surface) / 2, (pz0 + pz1) / 2),
                            (px1 - px0, surface - bed, pz1 - pz0), trigger=True))
    # Paths: one east-west south of the pond, one north-south east of it.
    surf(x0, x1, CURB_H, CURB_H + 0.012, pz0 - 9, pz0 - 5, "plaza", ("top",))
    surf(px1 + 5, px1 + 9, CURB_H, CURB_H + 0.012, z0, z1, "plaza", ("top",))
    # Trees away from the pond and the paths.
    trees = park.add(sg.Obj("Trees"))
    n = 0
    tries = 0
    while n < 22 and tries < 400:
        tries += 1
        x, z = rng.uniform(x0 + 3, x1 - 3), rng.uniform(z0 + 3, z1 - 3)
        if px0 - 4 < x < px1 + 4 and pz0 - 4 < z < pz1 + 4:
            continue
        if pz0 - 11 < z < pz0 - 3 or px1 + 3 < x < px1 + 11:
            continue
        if x > px1 + 12 and z > pz0 - 2:  # the climbing corner
            continue
        trees.add(tree("Tree%02d" % n, x, z, rng, big=1.15))
        n += 1
    benches = park.add(sg.Obj("Benches"))
    for k, bx in enumerate((x0 + 10, x0 + 22, px1 - 6)):
        benches.add(bench("Bench%d" % k, bx, pz0 - 10.2, 0))
    for k, bz in enumerate((z0 + 12, z1 - 12)):
        benches.add(bench("BenchNS%d" % k, px1 + 10.2, bz, 270))
    lamps = park.add(sg.Obj("Lamps"))
    for k, lx in enumerate((x0 + 16, x0 + 40, x1 - 6)):
        lamps.add(lamp("Lamp%d" % k, lx, pz0 - 4.4, 0))
    # Climbing corner, north-east: a climbing wall, a climbing frame, balance beams and a garden wall with a ledge.
    climb = park.add(sg.Obj("ClimbingCorner"))
    wx, wz = x1 - 8, z1 - 10
    wall = climb.add(sg.Obj("ClimbingWall", (wx, CURB_H, wz), (0, 0, 0)))
    wall.add(sg.box("Panel", (6, 7, 0.5), "paint_grey", (0, 3.5, 0.25), collider=True, tag=sg.TAG_ENV))
    for k in range(14):
        gx, gy = rng.uniform(-2.6, 2.6), rng.uniform(0.6, 6.6)
        wall.add(sg.part("Grip%02d" % k, "sphere", (0.22, 0.18, 0.12), "climb_grip", (gx, gy, -0.02)))
    # The climbing wall faces south; its volume looks north, into the panel.
    wall.add(collider_only("climbWall", (0, 4.3, 0.1), (5.6, 5.2, 0.3), layer=sg.LAYER_CLIMB))
    wall.add(collider_only("climbObjectTop", (0, 6.8, 0.25), (5.6, 0.4, 0.5), layer=sg.LAYER_CLIMB))
    SOLIDS.append((wx - 3, wx + 3, wz, wz + 0.5, 0.0, 7.2))
    CLIMB.append(("climbWall", "Park/ClimbingWall", wx, 3.5, wz))
    CLIMB.append(("climbObjectTop", "Park/ClimbingWall", wx, 7.0, wz))
    fx, fz = x1 - 22, z1 - 12
    frame = climb.add(sg.Obj("ClimbingFrame", (fx, CURB_H, fz)))
    for a in (-2, 2):
        for b in (-2, 2):
            frame.add(sg.part("Post", "cylinder", (0.15, 4.0, 0.15), "construction", (a, 2.0, b), collider="box"))
    for y in (1.3, 2.6, 3.9):
        for a in (-2, 2):
            frame.add(sg.box("BarX", (4.1, 0.1, 0.1), "construction", (0, y, a)))
            frame.add(sg.box("BarZ", (0.1, 0.1, 4.1), "construction", (a, y, 0)))
    for face, yaw in (("south", 0), ("north", 180), ("east", 270), ("west", 90)):
        x, z = face_point(0, 0, 4, 4, face, 0, 0)
        frame.add(collider_only("climbArea", (x, 2.4, z), (3.8, 3.2, 0.2), yaw, layer=sg.LAYER_CLIMB))
    frame.add(collider_only("climbObjectTop", (0, 3.95, 0), (4.2, 0.2, 4.2), layer=sg.LAYER_CLIMB))
    CLIMB.append(("climbArea", "Park/ClimbingFrame", fx, 2.0, fz))
    beams = climb.add(sg.Obj("BalanceBeams"))
    for k, (bx, bz, y, length, yaw) in enumerate(((x1 - 30, z1 - 24, 0.5, 8, 90), (x1 - 12, z1 - 26, 0.5, 7, 0),
                                                  (x1 - 20, z1 - 30, 3.0, 10, 90))):
        beams.add(sg.part("Beam%d" % k, "box", (0.25 if yaw == 0 else length, 0.25, length if yaw == 0 else 0.25),
                          "wood", (bx, CURB_H + y, bz), collider="box", layer=sg.LAYER_CLIMB))
        STATS["beams"] += 1
        for s in (-1, 1):
            ox, oz = (s * (length / 2 - 0.2), 0) if yaw == 90 else (0, s * (length / 2 - 0.2))
            beams.add(sg.part("Post%d" % k, "cylinder", (0.2, y, 0.2), "tree_trunk",
                              (bx + ox, CURB_H + y / 2 - 0.12, bz + oz), collider="box"))
    # A garden wall along the north edge with a ledge on top.
    gw = climb.add(sg.Obj("GardenWall"))
    gx0, gx1 = x1 - 44, x1 - 30
    gw.add(bbox("Wall", gx0, gx1, 0, 3.3, z1 - 3, z1 - 2.4, "paint_brick", collider=True, tag=sg.TAG_ENV))
    gw.add(collider_only("climbObjectTop", ((gx0 + gx1) / 2, 3.0, z1 - 2.7), (gx1 - gx0 - 0.4, 0.6, 0.3), 0,
                         layer=sg.LAYER_CLIMB))
    CLIMB.append(("climbObjectTop", "Park/GardenWall", (gx0 + gx1) / 2, 3.3, z1 - 2.7))
    # A pavilion by the pond: its roof edge is an overhang to hang from and a ledge to climb over.
    vx, vz = px0 + 6, pz1 + 9
    pav = park.add(sg.Obj("Pavilion", (vx, CURB_H, vz)))
    for a in (-3.5, 3.5):
        for b in (-3.5, 3.5):
            pav.add(sg.part("Column", "cylinder", (0.35, 3.6, 0.35), "paint_white", (a, 1.8, b), collider="box",
                            tag=sg.TAG_ENV))
    pav.add(sg.box("Roof", (8.6, 0.5, 8.6), "paint_brick", (0, 3.85, 0), collider=True, tag=sg.TAG_ENV))
    pav.add(collider_only("climbObjectOh", (0, 3.5, -4.2), (7.6, 0.3, 0.3), 0, layer=sg.LAYER_CLIMB))
    pav.add(collider_only("climbObjectTopOh", (0, 4.0, 4.2), (7.6, 0.3, 0.3), 180, layer=sg.LAYER_CLIMB))
    SOLIDS.append((vx - 3.7, vx + 3.7, vz - 3.7, vz + 3.7, 0.0, 4.1))
    CLIMB.append(("climbObjectOh", "Park/Pavilion", vx, 3.5, vz - 4.2))
    CLIMB.append(("climbObjectTopOh", "Park/Pavilion", vx, 4.0, vz + 4.2))
    furnish_pavement(g, i, j, rng, trees=False)


def police_block(g, i, j, rng):
    x0, x1, z0, z1 = lot_bounds(i, j)  # 101..169 x 11..79
    pavement(g, i, j)
    ps = g.add(sg.Obj("PoliceStation"))
    sx0, sx1, sz0, sz1 = 132.0, 167.0, 28.0, 66.0
    st = building("Station", (i, j), (sx0 + sx1) / 2, (sz0 + sz1) / 2, sx1 - sx0, sz1 - sz0, 3, "facade_police", rng,
                  roof_box=False)
    ps.add(st)
    # A blue band round the first floor and the sign over the door (the door faces the yard, west).
    ps.add(bbox("BlueBand", sx0 - 0.15, sx1 + 0.15, 3.3, 4.1, sz0 - 0.15, sz1 + 0.15, "police_blue", cast=False))
    ps.add(bbox("Sign", sx0 - 0.6, sx0 - 0.2, 4.4, 5.8, 40, 54, "police_blue"))
    ps.add(bbox("SignText", sx0 - 0.7, sx0 - 0.6, 4.8, 5.4, 41, 53, "sign_white", cast=False))
    ps.add(bbox("Door", sx0 - 0.12, sx0 + 0.1, 0.15, 2.8, 45.5, 48.5, "trim_dark", cast=False))
    ps.add(bbox("Beacon", sx0 + 4, sx0 + 5, 10.8, 11.6, 46.5, 47.5, "siren_blue", cast=False))
    # Yard walls with a gate on the street side; their tops are ledges.
    yx0, yx1, yz0, yz1 = x0 + 2, sx0, z0 + 4, z1 - 4
    yard = ps.add(sg.Obj("Yard"))
    surf(yx0, yx1, CURB_H, CURB_H + 0.01, yz0, yz1, "plaza", ("top",))
    wh = 3.2
    gate0, gate1 = 39.0, 53.0
    walls = [("Wall.S", yx0, yx1, yz0 - 0.4, yz0), ("Wall.N", yx0, yx1, yz1, yz1 + 0.4),
             ("Wall.W1", yx0 - 0.4, yx0, yz0, gate0), ("Wall.W2", yx0 - 0.4, yx0, gate1, yz1)]
    for nm, a0, a1, b0, b1 in walls:
        yard.add(bbox(nm, a0, a1, 0, wh, b0, b1, "paint_white", collider=True, tag=sg.TAG_ENV))
        yard.add(bbox(nm + ".Band", a0 - 0.02, a1 + 0.02, wh - 0.7, wh - 0.25, b0 - 0.02, b1 + 0.02, "police_blue"))
        face = "south" if nm == "Wall.S" else "north" if nm == "Wall.N" else "west"
        cx, cz = (a0 + a1) / 2, (b0 + b1) / 2
        # Ledges on the outside face, looking into the wall.
        x, z = face_point(cx, cz, a1 - a0, b1 - b0, face, 0, -0.1)
        yard.add(collider_only("climbObjectTop", (x, wh - 0.3, z), (face_width(a1 - a0, b1 - b0, face) - 0.4, 0.6,
                                                                     0.3), FACE_YAW[face], layer=sg.LAYER_CLIMB))
        CLIMB.append(("climbObjectTop", "PoliceStation/" + nm, x, wh, z))
    yard.add(bbox("GatePost.S", yx0 - 0.6, yx0 + 0.2, 0, 3.8, gate0 - 0.8, gate0, "police_blue", collider=True))
    yard.add(bbox("GatePost.N", yx0 - 0.6, yx0 + 0.2, 0, 3.8, gate1, gate1 + 0.8, "police_blue", collider=True))
    yard.add(sg.part("FlagPole", "cylinder", (0.15, 10, 0.15), "metal", (yx0 + 5, CURB_H + 5, gate1 + 4),
                     collider="box"))
    yard.add(sg.box("Flag", (0.05, 1.2, 2.0), "police_blue", (yx0 + 5, CURB_H + 9.2, gate1 + 5.1)))
    # A carport on the north side of the yard; its roof edge is an overhang.
    cp = yard.add(sg.Obj("Carport"))
    cp.add(bbox("Roof", yx0 + 4, yx0 + 20, 3.6, 3.9, yz1 - 8, yz1, "police_blue", collider=True, tag=sg.TAG_ENV))
    for px in (yx0 + 4.3, yx0 + 19.7):
        cp.add(bbox("Post", px - 0.15, px + 0.15, 0, 3.6, yz1 - 7.9, yz1 - 7.6, "metal", collider=True))
    cp.add(collider_only("climbObjectOh", (yx0 + 12, 3.45, yz1 - 8.1), (15, 0.3, 0.3), 180, layer=sg.LAYER_CLIMB))
    CLIMB.append(("climbObjectOh", "PoliceStation/Carport", yx0 + 12, 3.45, yz1 - 8.1))
    cars = yard.add(sg.Obj("PoliceCars"))
    for k, cx in enumerate((yx0 + 7, yx0 + 12, yx0 + 17)):
        cars.add(parked("PoliceCar%d" % k, "police_car", cx, yz1 - 4, 180, y=CURB_H))
    # The rest of the block: an office at the back.
    made = [building("Building_%d%d_0" % (i, j), (i, j), (sx0 + sx1) / 2, (z0 + sz0 - 3) / 2, sx1 - sx0,
                     sz0 - 3 - z0, 6, "facade_sand", rng),
            building("Building_%d%d_1" % (i, j), (i, j), (sx0 + sx1) / 2, (sz1 + 3 + z1) / 2, sx1 - sx0,
                     z1 - sz1 - 3, 9, "facade_concrete", rng)]
    for b in made:
        g.add(b)
    furnish_pavement(g, i, j, rng, skip=("west",))


def hospital_block(g, i, j, rng):
    x0, x1, z0, z1 = lot_bounds(i, j)  # -169..-101 x -79..-11
    pavement(g, i, j)
    hs = g.add(sg.Obj("Hospital"))
    mx0, mx1, mz0, mz1 = -166.0, -130.0, -76.0, -14.0
    main = building("MainWing", (i, j), (mx0 + mx1) / 2, (mz0 + mz1) / 2, mx1 - mx0, mz1 - mz0, 7, "facade_hospital",
                    rng, roof_box=False)
    hs.add(main)
    h = SHOP_H + 7 * FLOOR_H
    # Red crosses on the east face and on the roof, a helipad.
    cross = hs.add(sg.Obj("Cross", (mx1 + 0.2, h - 5, (mz0 + mz1) / 2)))
    cross.add(sg.box("Bar.V", (0.3, 5, 1.6), "hospital_red", cast_shadows=False))
    cross.add(sg.box("Bar.H", (0.3, 1.6, 5), "hospital_red", cast_shadows=False))
    pad = hs.add(sg.Obj("Helipad", ((mx0 + mx1) / 2, h + 0.25, (mz0 + mz1) / 2 - 8)))
    pad.add(sg.part("Disc", "cylinder", (13, 0.06, 13), "trim_dark", (0, 0.03, 0), cast_shadows=False))
    pad.add(sg.box("H.L", (0.8, 0.02, 6), "sign_yellow", (-1.8, 0.07, 0), cast_shadows=False))
    pad.add(sg.box("H.R", (0.8, 0.02, 6), "sign_yellow", (1.8, 0.07, 0), cast_shadows=False))
    pad.add(sg.box("H.M", (3.0, 0.02, 0.8), "sign_yellow", (0, 0.07, 0), cast_shadows=False))
    hs.add(bbox("Entrance", mx1 - 0.1, mx1 + 0.12, 0.15, 3.0, -41, -35, "trim_dark", cast=False))
    wing = building("SideWing", (i, j), -117.0, -68.0, 24.0, 16.0, 3, "facade_hospital", rng)
    hs.add(wing)
    # The ambulance bay: a canopy on four posts in front of the entrance, with its markings.
    bay = hs.add(sg.Obj("AmbulanceBay"))
    bx0, bx1, bz0, bz1 = -128.0, -106.0, -50.0, -26.0
    bay.add(bbox("Canopy", bx0, bx1, 4.6, 5.0, bz0, bz1, "paint_white", collider=True, tag=sg.TAG_ENV))
    bay.add(bbox("CanopyBand", bx0 - 0.05, bx1 + 0.05, 4.6, 4.85, bz0 - 0.05, bz1 + 0.05, "hospital_red",
                 cast=False))
    for px in (bx0 + 0.5, bx1 - 0.5):
        for pz in (bz0 + 0.5, bz1 - 0.5):
            if px < bx0 + 1:
                continue  # the building side holds the canopy
            bay.add(bbox("Post", px - 0.2, px + 0.2, 0, 4.6, pz - 0.2, pz + 0.2, "metal", collider=True))
    for nm, zz in (("Line.S", bz0 + 6), ("Line.N", bz1 - 6)):
        bay.add(bbox(nm, bx0 + 3, bx1 - 1, CURB_H, CURB_H + 0.012, zz - 0.1, zz + 0.1, "sign_yellow", cast=False))
    bay.add(bbox("Box", bx0 + 8, bx1 - 3, CURB_H, CURB_H + 0.01, bz0 + 9, bz1 - 9, "hospital_red", cast=False))
    bay.add(collider_only("climbObjectTopOh", (bx1 + 0.1, 4.8, (bz0 + bz1) / 2), (0.3, 0.3, bz1 - bz0 - 1), 270,
                          layer=sg.LAYER_CLIMB))
    CLIMB.append(("climbObjectTopOh", "Hospital/AmbulanceBay", bx1, 4.8, (bz0 + bz1) / 2))
    bay.add(parked("ParkedAmbulance", "ambulance", -117.0, bz1 - 3.2, 90, y=CURB_H))
    # Parking in the south-east corner.
    lot = hs.add(sg.Obj("CarPark"))
    for k in range(4):
        lot.add(parked("Car%d" % k, "sedan", -124.0 + k * 4.5, -16.5, 0,
                       ["car_silver", "car_blue", "car_white", "car_red"][k], y=CURB_H))
    furnish_pavement(g, i, j, rng, skip=("east",))


def petrol_block(g, i, j, rng):
    x0, x1, z0, z1 = lot_bounds(i, j)  # 11..79 x -169..-101
    pavement(g, i, j)
    pt = g.add(sg.Obj("PetrolStation"))
    cx0, cx1, cz0, cz1 = 16.0, 52.0, -132.0, -106.0
    top = 5.2
    surf(x0, 54, CURB_H, CURB_H + 0.01, -136, z1, "plaza", ("top",))
    pt.add(bbox("Canopy", cx0, cx1, top, top + 0.7, cz0, cz1, "paint_white", collider=True, tag=sg.TAG_ENV))
    pt.add(bbox("CanopyBand", cx0 - 0.05, cx1 + 0.05, top + 0.05, top + 0.6, cz0 - 0.05, cz1 + 0.05, "petrol_green",
                cast=False))
    for px in (cx0 + 3, cx1 - 3):
        for pz in (cz0 + 4, cz1 - 4):
            pt.add(bbox("Column", px - 0.3, px + 0.3, 0, top, pz - 0.3, pz + 0.3, "paint_white", collider=True,
                        tag=sg.TAG_ENV))
    # Canopy edges: hang under the street-side edge and pull over it.
    pt.add(collider_only("climbObjectTopOh", ((cx0 + cx1) / 2, top + 0.35, cz1 + 0.1), (cx1 - cx0 - 1, 0.4, 0.3),
                         180, layer=sg.LAYER_CLIMB))
    pt.add(collider_only("climbObjectOh", ((cx0 + cx1) / 2, top + 0.2, cz0 - 0.1), (cx1 - cx0 - 1, 0.3, 0.3), 0,
                         layer=sg.LAYER_CLIMB))
    CLIMB.append(("climbObjectTopOh", "PetrolStation/Canopy", (cx0 + cx1) / 2, top, cz1))
    CLIMB.append(("climbObjectOh", "PetrolStation/Canopy", (cx0 + cx1) / 2, top, cz0))
    pumps = pt.add(sg.Obj("Pumps"))
    n = 1
    for iz, pz in enumerate((-115.0, -123.0)):
        pumps.add(bbox("Island%d" % iz, 22, 46, CURB_H, CURB_H + 0.25, pz - 1.0, pz + 1.0, "curb", collider=True,
                       solid=False))
        for px in (28.0, 40.0):
            p = pumps.add(sg.Obj("Pump%d" % n, (px, CURB_H + 0.25, pz)))
            p.add(sg.box("Body", (1.2, 1.9, 0.7), "petrol_green", (0, 0.95, 0), collider=True, tag=sg.TAG_ENV))
            p.add(sg.box("Display", (1.0, 0.5, 0.72), "sign_white", (0, 1.5, 0), cast_shadows=False))
            p.add(sg.box("Hose", (0.1, 0.9, 0.1), "trim_dark", (0.7, 0.9, 0)))
            SOLIDS.append((px - 0.6, px + 0.6, pz - 0.35, pz + 0.35, 0.0, 2.2))
            n += 1
    pt.add(parked("Car0", "sedan", 34.0, -127.5, 90, "car_yellow", y=CURB_H))
    # The shop and the price sign.
    k = kiosk(pt, "Shop", 66.0, -119.0, 20.0, 20.0, 4.2, "paint_sand")
    k.add(bbox("Sign", 55.7, 55.9, 3.0, 3.9, -126, -112, "petrol_green", cast=False))
    sign = pt.add(sg.Obj("PriceSign", (x0 + 2, CURB_H, z1 - 2)))
    sign.add(sg.box("Post", (0.4, 7, 0.4), "trim_dark", (0, 3.5, 0), collider=True))
    sign.add(sg.box("Board", (0.4, 3.0, 2.4), "petrol_green", (0, 6.5, 0)))
    sign.add(sg.box("Prices", (0.45, 1.6, 2.0), "sign_yellow", (0, 6.3, 0), cast_shadows=False))
    regular_block(g, i, j, rng, lot=(x0, x1, z0, -142.0), tall=0.8)
    furnish_pavement(g, i, j, rng, skip=("north",))


def construction_block(g, i, j, rng):
    x0, x1, z0, z1 = lot_bounds(i, j)  # -79..-11 x -169..-101
    pavement(g, i, j)
    cs = g.add(sg.Obj("ConstructionSite"))
    surf(x0, -30, CURB_H, CURB_H + 0.01, z0, z1, "dirt", ("top",))
    # An unfinished frame: four floor slabs on columns.
    fx0, fx1, fz0, fz1 = -74.0, -50.0, -164.0, -140.0
    frame = cs.add(sg.Obj("Frame"))
    for lvl in range(1, 5):
        y = lvl * 4.0
        frame.add(bbox("Slab%d" % lvl, fx0, fx1, y - 0.3, y, fz0, fz1, "paint_grey", collider=True, tag=sg.TAG_ENV,
                       solid=False))
        for px in (fx0 + 0.4, (fx0 + fx1) / 2, fx1 - 0.4):
            for pz in (fz0 + 0.4, (fz0 + fz1) / 2, fz1 - 0.4):
                frame.add(bbox("Column", px - 0.3, px + 0.3, y - 4.0, y - 0.3, pz - 0.3, pz + 0.3, "paint_grey",
                               collider=True, tag=sg.TAG_ENV, solid=False))
    SOLIDS.append((fx0, fx1, fz0, fz1, 0.0, 16.0))
    # Ledges on every slab edge of the north face and a ladder up the east face.
    for lvl in range(1, 5):
        frame.add(collider_only("climbObjectTop", ((fx0 + fx1) / 2, lvl * 4.0 - 0.15, fz1 - 0.1),
                                (fx1 - fx0 - 1, 0.3, 0.3), 180, layer=sg.LAYER_CLIMB))
        CLIMB.append(("climbObjectTop", "ConstructionSite/Frame", (fx0 + fx1) / 2, lvl * 4.0, fz1))
    ladder(frame, (fx0 + fx1) / 2, (fz0 + fz1) / 2, fx1 - fx0, fz1 - fz0, "east", 6.0, 16.0, "FrameLadder")
    # A scaffold tower east of the frame, joined to it by steel beams at 8 m and 12 m.
    tx, tz = -38.0, -152.0
    tower = cs.add(sg.Obj("ScaffoldTower", (tx, CURB_H, tz)))
    for a in (-2, 2):
        for b in (-2, 2):
            tower.add(sg.box("Pole", (0.12, 16.2, 0.12), "construction", (a, 8.1, b), collider=True))
    for y in (4.0, 8.0, 12.0, 16.0):
        tower.add(sg.box("Deck", (4.2, 0.15, 4.2), "wood", (0, y, 0), collider=True, tag=sg.TAG_ENV))
    ladder(tower, 0, 0, 4.2, 4.2, "west", 1.2, 16.0, "TowerLadder")
    SOLIDS.append((tx - 2.1, tx + 2.1, tz - 2.1, tz + 2.1, 0.0, 16.2))
    beams = cs.add(sg.Obj("SteelBeams"))
    for k, y in enumerate((8.0, 12.0)):
        bx0, bx1 = fx1, tx - 2.1
        beams.add(sg.part("Beam%d" % k, "box", (bx1 - bx0, 0.3, 0.3), "construction",
                          ((bx0 + bx1) / 2, CURB_H + y - 0.15 + 0.15, tz - 1.0 + k * 2.0), collider="box",
                          layer=sg.LAYER_CLIMB))
        STATS["beams"] += 1
    # An overhead pipe to hang from, across the yard.
    pipe = cs.add(sg.Obj("Pipe"))
    pipe.add(sg.part("Pipe", "cylinder", (0.4, 14, 0.4), "metal", (-44, 4.6, -128), (0, 0, 90)))
    for px in (-51.0, -37.0):
        pipe.add(sg.box("Stand", (0.3, 4.6, 0.3), "metal", (px, 2.3, -128), collider=True))
    pipe.add(collider_only("climbObjectOh", (-44, 4.6, -128), (13.4, 0.4, 0.4), 0, layer=sg.LAYER_CLIMB))
    CLIMB.append(("climbObjectOh", "ConstructionSite/Pipe", -44, 4.6, -128))
    # A fence along the north edge that can be climbed (a climb area), with a gap at the gate.
    fence = cs.add(sg.Obj("Fence"))
    for nm, a0, a1 in (("Fence.W", x0, -52.0), ("Fence.E", -44.0, -30.0)):
        fence.add(sg.box(nm, (a1 - a0, 2.6, 0.08), "metal", ((a0 + a1) / 2, 1.3 + CURB_H, z1 - 1.0), collider=True))
        fence.add(collider_only("climbArea", ((a0 + a1) / 2, 2.1, z1 - 0.9), (a1 - a0 - 0.4, 1.4, 0.2), 180,
                                layer=sg.LAYER_CLIMB))
        SOLIDS.append((a0, a1, z1 - 1.05, z1 - 0.95, 0.0, 2.75))
        CLIMB.append(("climbArea", "ConstructionSite/" + nm, (a0 + a1) / 2, 2.1, z1 - 1.0))
    # A crane: a tall mast with a jib, the landmark of the south side.
    crane = cs.add(sg.Obj("Crane", (-60.0, CURB_H, -130.0)))
    crane.add(sg.box("Mast", (1.6, 40, 1.6), "construction", (0, 20, 0), collider=True, tag=sg.TAG_ENV))
    crane.add(sg.box("Jib", (30, 1.2, 1.2), "construction", (8, 40.6, 0), collider=True, tag=sg.TAG_ENV))
    crane.add(sg.box("Counterweight", (4, 2.5, 2.5), "paint_grey", (-6, 39.5, 0), collider=True))
    crane.add(sg.box("Cab", (2.2, 2.2, 2.2), "sign_yellow", (1.5, 38.6, 0), collider=True))
    crane.add(sg.part("Cable", "cylinder", (0.06, 20, 0.06), "trim_dark", (20, 30.6, 0)))
    SOLIDS.append((-60.8, -59.2, -130.8, -129.2, 0.0, 40))
    cont = cs.add(sg.Obj("Containers"))
    for k, (cx, cz, yaw, mat) in enumerate(((-70, -118, 0, "car_blue"), (-70, -124, 0, "car_red"),
                                            (-44, -108, 90, "petrol_green"))):
        cont.add(sg.box("Container%d" % k, (6, 2.6, 2.5), mat, (cx, CURB_H + 1.3, cz), (0, yaw, 0), collider=True,
                        tag=sg.TAG_ENV))
        SOLIDS.append((cx - 3, cx + 3, cz - 3, cz + 3, 0.0, 2.7))
    cs.add(parked("Van", "van", -36.0, -116.0, 0, y=CURB_H))
    g.add(building("Building_%d%d_0" % (i, j), (i, j), -20.0, -155.0, 18.0, 28.0, 8, "facade_teal", rng))
    g.add(building("Building_%d%d_1" % (i, j), (i, j), -20.0, -116.0, 18.0, 26.0, 5, "facade_plaster", rng))
    furnish_pavement(g, i, j, rng)


def plaza_block(g, i, j, rng):
    x0, x1, z0, z1 = lot_bounds(i, j)  # 11..79 x -79..-11
    cx, cz = block_centre(i, j)
    pavement(g, i, j)
    pl = g.add(sg.Obj("Plaza"))
    surf(x0, x1, CURB_H, CURB_H + 0.01, z0, z1, "plaza", ("top",))
    f = pl.add(sg.Obj("Fountain", (cx, CURB_H, cz)))
    f.add(sg.part("Basin", "cylinder", (10, 0.6, 10), "paint_white", (0, 0.3, 0), collider="box", tag=sg.TAG_ENV))
    f.add(sg.part("Water", "cylinder", (9.0, 0.04, 9.0), "water", (0, 0.62, 0), cast_shadows=False))
    f.add(sg.part("Column", "cylinder", (1.0, 3.2, 1.0), "paint_white", (0, 1.6, 0), collider="box"))
    f.add(sg.part("Bowl", "cylinder", (3.0, 0.4, 3.0), "paint_white", (0, 3.2, 0)))
    f.add(sg.Obj("Spray", (0, 3.5, 0), (-90, 0, 0)).comp(sg.particles(60, 1.2, 3.5, 0.25, (0.85, 0.93, 1.0, 0.6),
                                                                        gravity=0.6, cone_angle=20, additive=False)))
    SOLIDS.append((cx - 5, cx + 5, cz - 5, cz + 5, 0.0, 3.4))
    # Low walls with ledges at two corners, for cover in a fight and for climbing.
    for k, (wx, wz, yaw) in enumerate(((x0 + 10, z0 + 10, 0), (x1 - 10, z1 - 10, 180), (x0 + 10, z1 - 10, 90),
                                       (x1 - 10, z0 + 10, 270))):
        w = pl.add(sg.Obj("CoverWall%d" % k, (wx, CURB_H, wz), (0, yaw, 0)))
        w.add(sg.box("Wall", (8, 2.8, 0.8), "paint_sand", (0, 1.4, 0), collider=True, tag=sg.TAG_ENV))
        w.add(collider_only("climbObjectTop", (0, 2.5, -0.3), (7.6, 0.6, 0.3), 0, layer=sg.LAYER_CLIMB))
        SOLIDS.append((wx - 4, wx + 4, wz - 4, wz + 4, 0.0, 2.95))
        CLIMB.append(("climbObjectTop", "Plaza/CoverWall%d" % k, wx, 2.8, wz))
    statue = pl.add(sg.Obj("Statue", (cx, CURB_H, z1 - 6)))
    statue.add(sg.box("Plinth", (3, 2, 3), "paint_grey", (0, 1, 0), collider=True, tag=sg.TAG_ENV))
    statue.add(sg.part("Figure", "capsule", (1.0, 3.2, 1.0), "metal", (0, 3.6, 0)))
    SOLIDS.append((cx - 1.5, cx + 1.5, z1 - 7.5, z1 - 4.5, 0.0, 5.2))
    trees = pl.add(sg.Obj("Trees"))
    for k in range(6):
        trees.add(tree("Tree%d" % k, x0 + 4 + k * 12, z0 + 3, rng))
    benches = pl.add(sg.Obj("Benches"))
    for k, (bx, bz, yaw) in enumerate(((cx - 9, cz, 90), (cx + 9, cz, 270), (cx, cz - 9, 0), (cx, cz + 9, 180))):
        benches.add(bench("Bench%d" % k, bx, bz, yaw))
    furnish_pavement(g, i, j, rng)


# ---------------------------------------------------------------------------------------------------------------
# The backdrop ring and the boundary


def backdrop(rng, out):
    root = sg.Obj("Backdrop")
    begin_mesh()
    h = ROAD_W / 2
    spans_ns = [(-230.0, LINES[0] - h - PAVE_W)] + [(LINES[k] + h + PAVE_W, LINES[k + 1] - h - PAVE_W)
                                                   for k in range(4)] + [(LINES[-1] + h + PAVE_W, 230.0)]
    spans_ew = [(LINES[k] + h + PAVE_W, LINES[k + 1] - h - PAVE_W) for k in range(4)]
    edge0 = LINES[-1] + h + PAVE_W  # 191
    n = 0
    ring = root.add(sg.Obj("Ring"))
    for side in ("south", "north", "west", "east"):
        spans = spans_ns if side in ("south", "north") else spans_ew
        for a0, a1 in spans:
            a = a0
            while a1 - a > 8:
                w = min(a1 - a, rng.uniform(18, 34))
                if a1 - (a + w) < 10:
                    w = a1 - a
                d = rng.uniform(18, 30)
                fl = rng.randint(6, 16)
                c = a + w / 2
                off = edge0 + d / 2
                if side == "south":
                    cx, cz, bw, bd = c, -off, w - 1.5, d
                elif side == "north":
                    cx, cz, bw, bd = c, off, w - 1.5, d
                elif side == "west":
                    cx, cz, bw, bd = -off, c, d, w - 1.5
                else:
                    cx, cz, bw, bd = off, c, d, w - 1.5
                ring.add(building("Backdrop%03d" % n, None, cx, cz, bw, bd, fl, rng.choice(FACADES), rng,
                                  roof_box=False))
                n += 1
                a += w
    # Outer pavement strips in front of the ring.
    strips = root.add(sg.Obj("OuterPavement"))
    e0, e1 = LINES[-1] + h, LINES[-1] + h + PAVE_W
    for side in ("south", "north", "west", "east"):
        spans = spans_ns if side in ("south", "north") else spans_ew
        for k, (a0, a1) in enumerate(spans):
            a0, a1 = a0 - PAVE_W, a1 + PAVE_W
            if side == "south":
                b = (a0, a1, -e1, -e0)
            elif side == "north":
                b = (a0, a1, e0, e1)
            elif side == "west":
                b = (-e1, -e0, a0, a1)
            else:
                b = (e0, e1, a0, a1)
            strips.add(collider_only("Strip_%s%d" % (side, k), ((b[0] + b[1]) / 2, (CURB_H - 0.1) / 2,
                                                             (b[2] + b[3]) / 2), (b[1] - b[0], CURB_H + 0.1,
                                                                                  b[3] - b[2]), tag=sg.TAG_ENV))
            surf(b[0], b[1], 0, CURB_H, b[2], b[3], "pavement", ("top",))
            surf(b[0], b[1], -0.1, CURB_H, b[2], b[3], "curb", ("south", "north", "east", "west"))
    bound = root.add(sg.Obj("Boundary"))
    for nm, c, s in (("Boundary.S", (0, 50, -BOUNDARY), (2 * BOUNDARY, 100, 1)),
                     ("Boundary.N", (0, 50, BOUNDARY), (2 * BOUNDARY, 100, 1)),
                     ("Boundary.W", (-BOUNDARY, 50, 0), (1, 100, 2 * BOUNDARY)),
                     ("Boundary.E", (BOUNDARY, 50, 0), (1, 100, 2 * BOUNDARY)),
                     ("Ceiling", (0, 160, 0), (2 * BOUNDARY, 1, 2 * BOUNDARY))):
        bound.add(collider_only(nm, c, s))
    end_mesh(out, root, "backdrop")
    return root


# ---------------------------------------------------------------------------------------------------------------
# Traffic


def loop_points(x0, x1, z0, z1, clockwise, lane, radius=7.0):
    """Points of a car loop round the rectangle of street centre lines, on the right-hand lane `lane` metres from
    the centre line, with rounded corners. Returned in driving order."""
    # Driving on the right: anticlockwise loops run outside the centre lines, clockwise ones inside.
    o = -lane if clockwise else lane
    X0, X1, Z0, Z1 = x0 - o, x1 + o, z0 - o, z1 + o
    # Corners in anticlockwise order starting at the south-west corner, heading east.
    corners = [(X0, Z0), (X1, Z0), (X1, Z1), (X0, Z1)]
    if clockwise:
        corners = [(X0, Z0), (X0, Z1), (X1, Z1), (X1, Z0)]
    pts = []
    n = len(corners)
    for k in range(n):
        px, pz = corners[k - 1]
        cx, cz = corners[k]
        nx, nz = corners[(k + 1) % n]
        din = ((cx - px) / abs(cx - px + cz - pz), (cz - pz) / abs(cx - px + cz - pz))
        dout = ((nx - cx) / abs(nx - cx + nz - cz), (nz - cz) / abs(nx - cx + nz - cz))
        a = (cx - din[0] * radius, cz - din[1] * radius)
        b = (cx + dout[0] * radius, cz + dout[1] * radius)
        # A point on the arc between a and b: the corner pulled towards the arc's centre.
        ctr = (cx - din[0] * radius + dout[0] * radius, cz - din[1] * radius + dout[1] * radius)
        m = (ctr[0] + (cx - ctr[0]) * (1 / math.sqrt(2)), ctr[1] + (cz - ctr[1]) * (1 / math.sqrt(2)))
        pts += [a, m, b]
    return pts


LOOPS = [
    # name, rectangle of centre lines, clockwise, lane offset, cars, speed
    ("LoopA", (-90.0, 90.0, -90.0, 90.0), False, LANE_W * 1.5, 2, 11.0),
    ("LoopB", (-180.0, 180.0, -180.0, 180.0), True, LANE_W * 0.5, 2, 12.0),
    ("LoopC", (-180.0, 0.0, 0.0, 180.0), False, LANE_W * 0.5, 2, 10.0),
    ("LoopD", (0.0, 180.0, -180.0, 0.0), True, LANE_W * 1.5, 2, 10.0),
]
CAR_COLOURS = ["car_red", "car_blue", "car_white", "car_yellow", "car_green", "car_silver", "car_black", "car_orange"]

WALKS = [(1, 1), (2, 2), (0, 2), (3, 1), (2, 3), (1, 3)]
WALKER_LOOKS = [("skin_light", "cloth_red", "cloth_denim"), ("skin_dark", "cloth_yellow", "cloth_dark"),
                ("skin_mid", "cloth_green", "cloth_khaki"), ("skin_light", "cloth_white", "cloth_dark"),
                ("skin_mid", "cloth_blue", "cloth_denim"), ("skin_dark", "cloth_red", "cloth_khaki")]


def heading(a, b):
    return math.degrees(math.atan2(b[0] - a[0], b[1] - a[1]))


def traffic():
    root = sg.Obj("Traffic")
    paths = root.add(sg.Obj("Paths"))
    cars = root.add(sg.Obj("Cars"))
    n = 0
    for name, (x0, x1, z0, z1), cw, lane, count, speed in LOOPS:
        pts = loop_points(x0, x1, z0, z1, cw, lane)
        pg = paths.add(sg.Obj(name))
        refs = []
        for k, (x, z) in enumerate(pts):
            pg.add(sg.Obj("P%02d" % k, (x, ROAD_TOP, z)))
            refs.append("/Traffic/Paths/%s/P%02d" % (name, k))
        for c in range(count):
            # Cars of one loop start half a loop apart, each at the end of a corner.
            start = (c * len(pts) // count + 2) % len(pts)
            order = refs[start + 1:] + refs[:start + 1]
            here, nxt = pts[start], pts[(start + 1) % len(pts)]
            car = sg.PrefabUse("prefabs/vehicles/traffic_car.json", "Car%d" % n, (here[0], ROAD_TOP, here[1]),
                               (0, heading(here, nxt), 0))
            car.override("", "PathMover", path=order, speed=speed)
            for path in ("Body", "Cabin"):
                car.override(path, "MeshRenderer", material=sg.material_asset(CAR_COLOURS[n % len(CAR_COLOURS)]))
            cars.add(car)
            n += 1
    # Walking civilians, one loop round each of a few blocks along the middle of the pavement.
    walkers = root.add(sg.Obj("Civilians"))
    wp = paths.add(sg.Obj("Walks"))
    for k, (i, j) in enumerate(WALKS):
        x0, x1, z0, z1 = block_bounds(i, j)
        m = PAVE_W / 2 + 0.3
        corners = [(x0 + m, z0 + m), (x1 - m, z0 + m), (x1 - m, z1 - m), (x0 + m, z1 - m)]
        if k % 2:
            corners.reverse()
        grp = wp.add(sg.Obj("Walk%d" % k))
        refs = []
        for c, (x, z) in enumerate(corners):
            grp.add(sg.Obj("P%d" % c, (x, CURB_H, z)))
            refs.append("/Traffic/Paths/Walks/Walk%d/P%d" % (k, c))
        sx = (corners[0][0] + corners[1][0]) / 2
        sz = (corners[0][1] + corners[1][1]) / 2
        walker = sg.PrefabUse("prefabs/people/walking_person.json", "Civilian%d" % k, (sx, CURB_H, sz),
                              (0, heading(corners[0], corners[1]), 0))
        walker.override("", "PathMover", path=refs[1:] + refs[:1], speed=1.3)
        skin, shirt, legs = WALKER_LOOKS[k]
        for path, mat in (("Hips/Spine/Chest/Torso", shirt), ("Hips/Pelvis", legs),
                          ("Hips/Spine/Chest/Neck/Head/Face", skin)):
            walker.override(path, "MeshRenderer", material=sg.material_asset(mat))
        walkers.add(walker)
    return root, n


# ---------------------------------------------------------------------------------------------------------------
# Markers


def ground_y(x, z):
    for i in range(4):
        for j in range(4):
            x0, x1, z0, z1 = block_bounds(i, j)
            if x0 <= x <= x1 and z0 <= z <= z1:
                return CURB_H
    return ROAD_TOP


def look_rotation(frm, to):
    dx, dy, dz = to[0] - frm[0], to[1] - frm[1], to[2] - frm[2]
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return (pitch, yaw, 0)


def building_named(name):
    for b in BUILDINGS:
        if b["name"] == name:
            return b
    raise KeyError(name)


def roof_of(b, dx=0.0, dz=0.0):
    return (b["cx"] + dx, b["h"] + 0.05, b["cz"] + dz)


def level_markers():
    """Every level's named points: {level: [(name, (x, y, z) or (x, None, z), yaw or look-at point)]}.

    y None means "on the ground here" (road or pavement height)."""
    bay = (-117.0, None, -37.0)  # under the hospital's ambulance canopy
    fire_b = max((b for b in BUILDINGS if b["block"] == (2, 2)), key=lambda b: b["h"] if b["h"] < 32 else 0)
    tut_b = min((b for b in BUILDINGS if b["block"] == (1, 1)), key=lambda b: abs(b["cx"] + 25) + abs(b["cz"] + 25))
    L = {}
    # 0: training. Walk east along the street, then fly up to the roof.
    L[0] = [("Start", (-62, None, -9.5), 90), ("WalkPoint", (-30, None, -9.5), 90),
            ("Final", roof_of(tut_b), 0)]
    # 1: car accident at the central crossing; carry the dying person to the hospital.
    L[1] = [("Start", (-40, None, -9.5), 90), ("SlowCar0", (1.75, None, -60), 0), ("SlowCar1", (1.75, None, -10), 0),
            ("SlowCar2", (1.75, None, 0), 0), ("SlowCar3", (1.75, None, 12), 0),
            ("FastCar0", (-70, None, -1.75), 90), ("FastCar1", (-10, None, -1.75), 90),
            ("FastCar2", (1.0, None, -1.75), 90), ("Crash", (1.5, None, -1.5), 45),
            ("DamagedCar", (2.5, None, -0.5), 40), ("Person", (5.5, None, -4.5), 120), ("Pickup", (7.0, None, -5.5), 300),
            ("Final", bay, 90), ("CutSceneCam", (-16, 6.5, -18), (1.5, 0.5, -1.5))]
    # 2: the ambulance breaks down on the east avenue; carry the patient to the hospital.
    L[2] = [("Start", (72, None, 8.5), 90), ("Ambulance0", (91.75, None, -60), 0), ("Ambulance1", (91.75, None, 10), 0),
            ("AmbulanceStop", (91.75, None, 25), 0), ("Patient", (94.8, None, 17.5), 90), ("Driver", (95.5, None, 24), 270),
            ("Pickup", (96.6, None, 16.2), 315), ("Final", bay, 90), ("CutSceneCam", (80, 7, 4), (92, 1, 22))]
    # 3: robot battle on the plaza.
    L[3] = [("Start", (45, None, -76), 0), ("CutSceneCam", (45, 12, -86), (45, 1, -45))]
    L[3] += [("Spawn%d" % (k + 1), p, 180) for k, p in enumerate(
        [(25, None, -28), (65, None, -28), (25, None, -62), (65, None, -62), (45, None, -20), (30, None, -45),
         (60, None, -45)])]
    # 4: a person hit by a car on the south avenue.
    L[4] = [("Start", (-75, None, -81), 180), ("Walk0", (-45, None, -99.5), 0), ("Walk1", (-45, None, -92.5), 0),
            ("Walk2", (-45, None, -80), 0), ("Car", (-47.5, None, -91.75), 90), ("Person", (-44.5, None, -93.3), 80),
            ("Pickup", (-43.5, None, -95.2), 330), ("Final", bay, 90), ("CutSceneCam", (-60, 5, -80), (-45, 0.5, -92))]
    # 5: bike ride along the south ring road, criminals at the construction site.
    L[5] = [("Start", (-150, None, -181.75), 90)]
    L[5] += [("Spawn%d" % (k + 1), p, 0) for k, p in enumerate(
        [(-72, None, -112), (-62, None, -112), (-42, None, -120), (-36, None, -136), (-62, None, -170.5),
         (-45, None, -168), (-48, None, -104), (-78, None, -150)])]
    # 6: roof-top fire: fly up, pick the person up, carry it down to the ambulance.
    bx, bz, w, d, h = fire_b["cx"], fire_b["cz"], fire_b["w"], fire_b["d"], fire_b["h"]
    L[6] = [("Start", (42, None, 9.5), 0), ("Fire", roof_of(fire_b, -w * 0.2, 0), 0),
            ("Person", roof_of(fire_b, w * 0.2, d * 0.15), 0), ("Pickup", roof_of(fire_b, w * 0.2, d * 0.15 - 1.6), 0),
            ("Ambulance", (91.75, None, bz + 8), 180), ("FireEngine", (91.75, None, bz - 6), 180),
            ("Final", (96.5, None, bz + 13), 270), ("CutSceneCam", (100, 14, bz - 30), roof_of(fire_b))]
    # 7: petrol-pump blast.
    L[7] = [("Start", (10, None, -84), 180), ("Explosion", (40, 1.0, -119), 0), ("DamagedCar", (34, None, -119), 90),
            ("RepairedCar", (34, None, -119), 90), ("Person", (44, None, -108), 200), ("Pickup", (44.8, None, -106.4), 200),
            ("Ambulance", (45, None, -88.25), 270), ("Final", (45, None, -84.5), 180),
            ("CutSceneCam", (8, 7, -98), (36, 1, -119))]
    # 8: police-station raid, the campaign finale.
    police = [("Start", (88.25, None, -20), 0), ("CutSceneCam", (84, 9, 22), (118, 1, 46))]
    raid_spawns = [(108, None, 20), (108, None, 70), (124, None, 22), (124, None, 60), (95, None, 36),
                   (95, None, 56), (117, None, 46), (126, None, 34), (112, None, 34), (112, None, 58)]
    officers = [(128, None, 44), (128, None, 50), (120, None, 40), (120, None, 54)]
    L[8] = police + [("Spawn%d" % (k + 1), p, 270) for k, p in enumerate(raid_spawns)]
    L[8] += [("Officer%d" % (k + 1), p, 270) for k, p in enumerate(officers)]
    # 9: rescue in the park.
    L[9] = [("Start", (-45, None, 3.5), 0), ("Person", (-20, None, 60), 45), ("Pickup", (-21.5, None, 58.4), 45),
            ("Final", bay, 90)]
    # 10: free roam; the meteor zone covers the plaza.
    L[10] = [("Start", (0, None, -45), 90), ("MeteorZone", (45, None, -30), 0), ("MeteorSpawn", (45, 70, -45), 0)]
    # 11: trios on the north-west avenue: criminals, two people, two pick-ups with a fade between.
    L[11] = [("Start", (-160, None, 81), 90), ("CutSceneCam", (-150, 6, 80), (-134, 1, 91)),
             ("Criminal1", (-140, None, 92), 90), ("Criminal2", (-132, None, 93.5), 200),
             ("Criminal3", (-128, None, 88), 270), ("Run0", (-120, None, 90), 90), ("Run1", (-104, None, 90), 90),
             ("Run2", (-90, None, 110), 0), ("Civilian1", (-136, None, 89), 0), ("Civilian2", (-126, None, 91.5), 0),
             ("Person1", (-136, None, 89), 0), ("Pickup1", (-136, None, 87.4), 0),
             ("Person2", (-60, None, 98.8), 0), ("Pickup2", (-60, None, 97.2), 0), ("Final", bay, 90)]
    for k, p in enumerate([(-140, None, 92), (-132, None, 93.5), (-128, None, 88)]):
        L[11].append(("Spawn%d" % (k + 1), p, 90))
    # 12 and 13: police-station raid with an officer to rescue.
    for lv in (12, 13):
        shift = 0 if lv == 12 else 6
        L[lv] = list(police) + [("Spawn%d" % (k + 1), (p[0], None, p[2] + (shift if k % 2 else -shift)), 270)
                                for k, p in enumerate(raid_spawns[:8])]
        L[lv] += [("Officer%d" % (k + 1), p, 270) for k, p in enumerate(officers[:3])]
        L[lv] += [("Person", (126, None, 47), 90), ("Pickup", (124.4, None, 47), 90),
                  ("Ambulance", (88.25, None, 60), 180), ("Final", (84.0, None, 56), 90)]
    # 14 and 15: trios with two people lying, one carried.
    L[14] = [("Start", (99, None, -165), 0), ("CutSceneCam", (78, 6, -150), (90, 1, -132)),
             ("Criminal1", (87, None, -128), 180), ("Criminal2", (93, None, -130), 180),
             ("Criminal3", (90, None, -124), 180), ("Run0", (90, None, -120), 0), ("Run1", (90, None, -105), 0),
             ("Run2", (110, None, -90), 90), ("Civilian1", (86.5, None, -138), 0), ("Civilian2", (93.5, None, -140), 0),
             ("Person1", (86.5, None, -138), 90), ("Person2", (93.5, None, -140), 270),
             ("Pickup1", (86.5, None, -136.4), 180), ("Pickup2", (93.5, None, -138.4), 180), ("Final", bay, 90)]
    L[15] = [("Start", (-99, None, 165), 180), ("CutSceneCam", (-78, 6, 150), (-90, 1, 132)),
             ("Criminal1", (-93, None, 128), 0), ("Criminal2", (-87, None, 130), 0),
             ("Criminal3", (-90, None, 124), 0), ("Run0", (-90, None, 120), 180), ("Run1", (-90, None, 105), 180),
             ("Run2", (-70, None, 90), 90), ("Civilian1", (-93.5, None, 140), 0), ("Civilian2", (-86.5, None, 142), 0),
             ("Person1", (-93.5, None, 140), 90), ("Person2", (-86.5, None, 142), 270),
             ("Pickup1", (-93.5, None, 138.4), 0), ("Pickup2", (-86.5, None, 140.4), 0), ("Final", bay, 90)]
    # 16: a person hit by a car at the north-west crossing, two people lying.
    L[16] = [("Start", (-110, None, 81), 90), ("Walk0", (-86.5, None, 99), 180), ("Walk1", (-86.5, None, 91.5), 180),
             ("Walk2", (-86.5, None, 80), 180), ("Car", (-88.25, None, 93), 0),
             ("Person1", (-85.6, None, 94.5), 30), ("Person2", (-92.5, None, 96), 200),
             ("Pickup", (-84.2, None, 95.6), 230), ("Final", bay, 90), ("CutSceneCam", (-104, 5, 104), (-88, 0.5, 94))]
    # 17: the battle arena on the plaza; every wave heals.
    L[17] = [("Start", (45, None, -14), 180), ("CutSceneCam", (45, 12, -4), (45, 1, -45))]
    L[17] += [("Spawn%d" % (k + 1), p, 0) for k, p in enumerate(
        [(30, None, -70), (60, None, -70), (15, None, -45), (75, None, -45), (45, None, -62), (33, None, -56),
         (57, None, -56), (45, None, -30)])]
    return L


def markers():
    root = sg.Obj("Markers")
    table = level_markers()
    problems = []
    names = {}
    for lv in range(18):
        grp = root.add(sg.Obj("Level%02d" % lv))
        names[lv] = []
        for nm, p, aim in table[lv]:
            x, y, z = p
            on_ground = y is None
            if on_ground:
                y = ground_y(x, z)
            rot = look_rotation((x, y, z), aim) if isinstance(aim, tuple) else (0, aim, 0)
            full = "Level%02d_%s" % (lv, nm)
            grp.add(sg.Obj(full, (x, y, z), rot))
            names[lv].append(full)
            if on_ground:
                for s in SOLIDS:
                    if s[0] < x < s[1] and s[2] < z < s[3] and s[5] > y + 0.5 and s[4] < y + 1.8:
                        problems.append("%s at (%.1f, %.1f) stands inside a solid %s" % (full, x, z, s))
    return root, names, problems


# ---------------------------------------------------------------------------------------------------------------


def sun():
    o = sg.Obj("Sun", (0, 80, 0), (48, -35, 0))
    o.comp(sg.light_directional((1.0, 0.95, 0.84), 1.15, shadows=True))
    return o


def pond_rect():
    cx, cz = block_centre(1, 2)
    return (cx - 19.0, cx + 9.0, cz - 2.0, cz + 16.0)


def build():
    pond = pond_rect()
    out = sg.Output(["prefabs/city", "textures/city", "meshes/city", "meshes/baked"])
    texture_files(out)
    quarters = {q: sg.Obj("Quarter_" + q) for q in ("SW", "SE", "NW", "NE")}
    for j in range(4):
        for i in range(4):
            rng = random.Random(1000 + i * 17 + j * 131)
            kind = BLOCK_KIND.get((i, j), "regular")
            g = quarters[quarter_of(i, j)].add(sg.Obj("Block_%d_%d" % (i, j)))
            begin_mesh()
            if kind == "park":
                park_block(g, i, j, rng, pond)
            elif kind == "police":
                police_block(g, i, j, rng)
            elif kind == "hospital":
                hospital_block(g, i, j, rng)
            elif kind == "petrol":
                petrol_block(g, i, j, rng)
            elif kind == "construction":
                construction_block(g, i, j, rng)
            elif kind == "plaza":
                plaza_block(g, i, j, rng)
            else:
                pavement(g, i, j)
                made = regular_block(g, i, j, rng)
                add_ladder_to_some(g, made, i, j, rng)
                furnish_pavement(g, i, j, rng)
            end_mesh(out, g, "block_%d_%d" % (i, j))
    st = streets(pond, out)
    bd = backdrop(random.Random(77), out)
    tr, car_count = traffic()
    mk, marker_names, problems = markers()
    if problems:
        for p in problems:
            print("marker problem: " + p, file=sys.stderr)
        raise SystemExit(1)

    district = sg.Obj("District")
    district.comp(sg.render_settings())
    district.add(sun())
    # Everything that never moves sits under one static batch root: the renderer merges it by material into a
    # few large meshes (one map cell holds the whole district; the ring of backdrop buildings spills into the next).
    static = district.add(sg.Obj("Static").comp(sg.static_batch_root(400)))
    pieces = [("streets", st, static), ("quarter_sw", quarters["SW"], static), ("quarter_se", quarters["SE"], static),
              ("quarter_nw", quarters["NW"], static), ("quarter_ne", quarters["NE"], static),
              ("backdrop", bd, static), ("traffic", tr, district), ("markers", mk, district)]
    counts = {}
    for file, root, parent in pieces:
        out.prefab("prefabs/city/%s.json" % file, root)
        parent.add(sg.PrefabUse("prefabs/city/%s.json" % file, root.name))
        counts[file] = sg.count_objects(root)
    out.prefab("prefabs/city/district.json", district)
    sg.add_baked(out)
    out.prefab("prefabs/city/cutscene_camera.json", cutscene_camera())
    return out, counts, marker_names, car_count


def cutscene_camera():
    o = sg.Obj("CutSceneCam")
    o.comp(sg.camera(fov=50, near=0.3, far=500, depth=1))
    return o


def main():
    out, counts, names, cars = build()
    rc = out.finish()
    if "--quiet" not in sys.argv:
        total = sum(counts.values())
        print("objects: %s, total %d; buildings %d; climbables %d; ladders %d; beams %d; traffic cars %d" % (
            ", ".join("%s %d" % kv for kv in counts.items()), total, len(BUILDINGS), len(CLIMB), STATS["ladders"],
            STATS["beams"], cars))
    if "--markers" in sys.argv:
        for lv, ns in names.items():
            print("level %2d: %s" % (lv, ", ".join(ns)))
    return rc


if __name__ == "__main__":
    sys.exit(main())
