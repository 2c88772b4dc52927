#!/usr/bin/env python3
"""Generates Metroform's textures into assets/textures/ (RGB PNG, power-of-two, every one tiles seamlessly).

Robot skins: four skins x four shared materials (robot, bike, animal_body, animal_mane). Each skin has its own
colours and its own panel pattern, so choosing a robot changes every form at once:

    0 Vanguard  crimson plates, gunmetal vent band, yellow pinstripes, rivets on a square plate grid
    1 Cobalt    deep blue hexagon plates, white chevrons with orange trim, silver rims
    2 Hornet    yellow plates cut on the diagonal, black hazard stripes and corner plates
    3 Phantom   graphite plates on a fine grid, glowing cyan circuit traces

City surfaces: facades, shop fronts, road, crossing, pavement, grass, water, roofs, concrete, bark, leaves, car
paint and a 1x1 white texture.

    python3 tools/gen_textures.py                # everything
    python3 tools/gen_textures.py robot_2 grass  # just these
    python3 tools/gen_textures.py --list         # the names

Standard library only.
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from mfgen import raster as R  # noqa: E402
from mfgen import tex as T  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "assets", "textures")
H = R.hexrgb

# ---------------------------------------------------------------------------------------------- skins

SKINS = [
    {"name": "Vanguard", "primary": H("#b81d24"), "secondary": H("#3b4048"), "accent": H("#f2b705"),
     "trim": H("#9aa2ad"), "dark": H("#1b1d21")},
    {"name": "Cobalt", "primary": H("#1d4fb8"), "secondary": H("#e4e8ee"), "accent": H("#ff7a1a"),
     "trim": H("#b9c2cf"), "dark": H("#0e1a33")},
    {"name": "Hornet", "primary": H("#f3c313"), "secondary": H("#1d1d1f"), "accent": H("#e2480e"),
     "trim": H("#5b5e63"), "dark": H("#141414")},
    {"name": "Phantom", "primary": H("#2a2e36"), "secondary": H("#454b57"), "accent": H("#26e3ff"),
     "trim": H("#6c7482"), "dark": H("#0c0e12")},
]


def base_plate(w, h, color, seed, grain=0.10, mottle=0.12):
    """A painted metal surface: the colour with a soft mottling and a faint brushed grain."""
    img = R.Image(w, h, color, 1.0)
    T.modulate(img, T.fbm(w, h, 4, 4, seed), mottle)
    T.modulate(img, T.fbm(w, h, 64, 1, seed + 7, aspect=8.0), grain * 0.5)
    return img


def lines_cov(w, h, segments, width, ss=4):
    return R.shape_cov(w, h, [R.bar(x0, y0, x1, y1, width) for x0, y0, x1, y1 in segments], ss, True)


def finish(img, seed, wear=40):
    rng = random.Random(seed)
    T.scratches(img, rng, wear, img.w * 0.06, (1.0, 1.0, 1.0), 0.12)
    T.modulate(img, T.fbm(img.w, img.h, 8, 3, seed + 99), 0.10)
    return img


def hazard(w, h, y0, y1, period, colors, angle=45.0, ss=4):
    """Coverage of the dark half of a diagonal hazard band between y0 and y1 (tiles horizontally)."""
    shapes = []
    k = math.tan(math.radians(angle)) * (y1 - y0)
    x = -period * 2
    while x < w + period * 2:
        shapes.append([(x, y1), (x + period / 2, y1), (x + period / 2 + k, y0), (x + k, y0)])
        x += period
    m = R.Mask(w, h, ss, True)
    for s in shapes:
        m.paint(s)
    return m.coverage()


def hex_rows(h, r):
    """Row spacing of a hexagon grid squashed or stretched slightly so that it tiles over h pixels."""
    return h / max(1, round(h / (math.sqrt(3) * r)))


def hex_lines(w, h, r, width, ss=4):
    """Flat-topped hexagon grid lines that tile in a w x h tile (w must be a multiple of 3r)."""
    segs = []
    dy = hex_rows(h, r)
    f = dy / (math.sqrt(3) * r)
    cols = int(round(w / (1.5 * r)))
    rows = int(round(h / dy))
    for c in range(-1, cols + 2):
        cx = c * 1.5 * r
        off = (dy / 2) if c % 2 else 0.0
        for rr in range(-1, rows + 2):
            cy = rr * dy + off
            pts = [(cx + r * math.cos(math.radians(60 * k)), cy + r * f * math.sin(math.radians(60 * k)))
                   for k in range(7)]
            for k in range(6):
                segs.append((pts[k][0], pts[k][1], pts[k + 1][0], pts[k + 1][1]))
    return R.shape_cov(w, h, [R.capsule(a, b, c, d, width) for a, b, c, d in segs], ss, False)


def circuit(w, h, rng, count, grid, width, pad_r, ss=4):
    """Circuit traces: orthogonal runs with 45-degree bends ending on round pads (coverage of lines, of pads)."""
    segs = []
    pads = []
    for _ in range(count):
        x = rng.randrange(0, w // grid) * grid + grid / 2
        y = rng.randrange(0, h // grid) * grid + grid / 2
        pads.append((x, y))
        d = rng.choice([(1, 0), (-1, 0), (0, 1), (0, -1)])
        for _ in range(rng.randint(2, 4)):
            ln = rng.randint(1, 4) * grid
            nx, ny = x + d[0] * ln, y + d[1] * ln
            segs.append((x, y, nx, ny))
            x, y = nx, ny
            # A diagonal jog, then turn.
            j = rng.choice([-1, 1]) * grid / 2
            if d[0]:
                nx, ny = x + d[0] * abs(j), y + j
            else:
                nx, ny = x + j, y + d[1] * abs(j)
            segs.append((x, y, nx, ny))
            x, y = nx, ny
            if rng.random() < 0.5:
                d = (d[1], d[0]) if rng.random() < 0.5 else (-d[1], -d[0])
        pads.append((x, y))
    lines = R.shape_cov(w, h, [R.capsule(a, b, c, d, width) for a, b, c, d in segs], ss, True)
    padc = R.shape_cov(w, h, [R.ring(x, y, pad_r * 0.45, pad_r) for x, y in pads], ss, True)
    return lines, padc


def grid_rivets(w, h, step, inset):
    pts = []
    for y in range(0, h, step):
        for x in range(0, w, step):
            pts.append((x + inset, y + inset))
    return pts


def robot_tex(s):
    """Armour plates of the humanoid form (512 px): each skin a different cut and marking."""
    sk = SKINS[s]
    w = h = 512
    seed = 1000 + s
    img = base_plate(w, h, sk["primary"], seed)
    rng = random.Random(seed)
    if s == 0:
        # Gunmetal vent band through the middle with yellow pinstripes, square plates above and below.
        band = R.shape_cov(w, h, [R.rect(0, 214, w, 298)], 4, True)
        img.comp(band, sk["secondary"])
        T.modulate(img, T.fbm(w, h, 32, 1, seed + 3, aspect=16.0), 0.06)
        T.raise_edges(img, band, 0.25, 2, 2)
        vents = R.shape_cov(w, h, [R.rrect(40 + 80 * k, 236, 100 + 80 * k, 276, 10) for k in range(6)], 4, True)
        img.comp(vents, sk["dark"])
        slats = R.shape_cov(w, h, [R.rect(40 + 80 * k, 240 + 9 * j, 100 + 80 * k, 243 + 9 * j)
                                   for k in range(6) for j in range(4)], 4, True)
        img.comp(R.cov_mul(slats, vents), sk["trim"], 0.5)
        T.engrave(img, vents, 0.0, 0.3, -1, -1)
        stripes = R.shape_cov(w, h, [R.rect(0, 204, w, 208), R.rect(0, 304, w, 308)], 4, True)
        img.comp(stripes, sk["accent"])
        seams = lines_cov(w, h, [(0, 0, w, 0), (0, 0, 0, 214), (256, 0, 256, 214), (0, 298, 0, h),
                                 (128, 298, 128, h), (384, 298, 384, h), (0, 214, w, 214), (0, 298, w, 298)], 3)
        T.engrave(img, seams, 0.6, 0.3)
        pts = [(x, y) for x in (16, 240, 272, 496) for y in (16, 188)] + \
              [(x, y) for x in (16, 112, 144, 240, 272, 368, 400, 496) for y in (324, 496)]
        T.add_rivets(img, pts, 5, sk["trim"])
        # A small yellow warning tab on the upper plate.
        tab = R.shape_cov(w, h, [R.chamfer_rect(300, 60, 460, 100, 8)], 4)
        img.comp(tab, sk["accent"])
        tab_st = R.cov_mul(tab, hazard(w, h, 60, 100, 24, None))
        img.comp(tab_st, sk["dark"])
        T.raise_edges(img, tab, 0.3)
    elif s == 1:
        # Hexagon plates, a white chevron with orange trim, silver rims top and bottom.
        hexes = hex_lines(w, h, 512 / 9, 3.0)
        T.engrave(img, hexes, 0.6, 0.35)
        chev = []
        for cy in (150, 390):
            chev.append([(40, cy - 70), (110, cy - 70), (256, cy + 10), (402, cy - 70), (472, cy - 70),
                         (256, cy + 70)])
        chev_c = R.shape_cov(w, h, chev, 4, True)
        trim_c = R.shape_cov(w, h, [R.xform(c, sx=1.06, sy=1.12, cx=256, cy=c[5][1] - 60) for c in chev], 4, True)
        img.comp(trim_c, sk["accent"])
        img.comp(chev_c, sk["secondary"])
        T.modulate(img, T.fbm(w, h, 6, 2, seed + 5), 0.05)
        T.raise_edges(img, trim_c, 0.25, 2, 2)
        rim = R.shape_cov(w, h, [R.rect(0, 0, w, 22), R.rect(0, h - 22, w, h)], 4, True)
        img.comp(rim, sk["trim"])
        T.modulate(img, T.fbm(w, h, 48, 1, seed + 9, aspect=12.0), 0.08)
        T.raise_edges(img, rim, 0.3, 2, 2)
        T.engrave(img, lines_cov(w, h, [(0, 11, w, 11)], 2), 0.5, 0.3)
        T.add_rivets(img, [(x, 11) for x in range(32, w, 64)], 4, sk["trim"])
    elif s == 2:
        # Diagonal plate cuts, black hazard band on top, black corner plates.
        segs = []
        for k in range(-4, 6):
            x = k * 128
            segs.append((x, h, x + h, 0))
        cuts = lines_cov(w, h, segs, 3)
        T.engrave(img, cuts, 0.55, 0.35)
        corner = R.shape_cov(w, h, [[(w - 150, h), (w, h - 150), (w, h)], [(0, 300), (0, 420), (120, 420)]], 4, True)
        img.comp(corner, sk["secondary"])
        T.raise_edges(img, corner, 0.35, 2, 2)
        band = R.shape_cov(w, h, [R.rect(0, 0, w, 70)], 4, True)
        img.comp(band, sk["primary"])
        img.comp(hazard(w, h, 0, 70, 64, None), sk["secondary"])
        T.engrave(img, lines_cov(w, h, [(0, 72, w, 72), (0, 0, w, 0)], 4), 0.7, 0.3)
        T.add_rivets(img, [(x, 90) for x in range(16, w, 64)], 5, sk["trim"])
        tag = R.shape_cov(w, h, [R.rrect(180, 200, 330, 236, 6)], 4)
        img.comp(tag, sk["accent"])
        T.raise_edges(img, tag, 0.3)
    else:
        # Fine panel grid on graphite, glowing cyan circuit traces.
        segs = [(x, 0, x, h) for x in range(0, w, 128)] + [(0, y, w, y) for y in range(0, h, 128)]
        T.engrave(img, lines_cov(w, h, segs, 2.5), 0.7, 0.18)
        plates = R.shape_cov(w, h, [R.rect(136 + 256 * (k % 2), 8 + 128 * k, 248 + 256 * (k % 2), 120 + 128 * k)
                                    for k in range(4)], 4, True)
        img.comp(plates, sk["secondary"], 0.6)
        T.raise_edges(img, plates, 0.25)
        lines, pads = circuit(w, h, rng, 14, 32, 3.0, 7)
        both = R.cov_max(lines, pads)
        T.glow(img, both, sk["accent"], 6, 0.8)
        img.comp(both, R.mix(sk["accent"], (1.0, 1.0, 1.0), 0.35))
    return finish(img, seed)


def bike_tex(s):
    """Bike bodywork (256 px): paint with racing stripes along the tile's U axis."""
    sk = SKINS[s]
    w = h = 256
    seed = 2000 + s
    img = base_plate(w, h, sk["primary"], seed, 0.06, 0.08)
    if s == 0:
        lower = R.shape_cov(w, h, [R.rect(0, 170, w, h)], 4, True)
        img.comp(lower, sk["secondary"])
        img.comp(R.shape_cov(w, h, [R.rect(0, 100, w, 106), R.rect(0, 114, w, 118)], 4, True), sk["accent"])
        T.engrave(img, lines_cov(w, h, [(0, 170, w, 170), (0, 0, w, 0), (128, 0, 128, 90)], 2), 0.6, 0.3)
    elif s == 1:
        band = R.shape_cov(w, h, [R.rect(0, 88, w, 168)], 4, True)
        edge = R.shape_cov(w, h, [R.rect(0, 80, w, 176)], 4, True)
        img.comp(edge, sk["accent"])
        img.comp(band, sk["secondary"])
        chev = [[(x, 100), (x + 18, 100), (x + 40, 128), (x + 18, 156), (x, 156), (x + 22, 128)] for x in (40, 110, 180)]
        img.comp(R.shape_cov(w, h, chev, 4, True), sk["primary"])
        T.engrave(img, lines_cov(w, h, [(0, 0, w, 0), (0, 0, 0, h)], 2), 0.5, 0.3)
    elif s == 2:
        img.comp(hazard(w, h, 0, 48, 48, None), sk["secondary"])
        # Tiger slashes.
        rng = random.Random(seed)
        slashes = []
        for k in range(7):
            x = 18 + k * 36 + rng.uniform(-6, 6)
            y0 = 70 + rng.uniform(0, 30)
            ln = rng.uniform(90, 160)
            slashes.append([(x, y0), (x + 14, y0 + 8), (x - 10 + ln * 0.25, y0 + ln), (x - 4, y0 + 10)])
        img.comp(R.shape_cov(w, h, slashes, 4, True), sk["secondary"])
        T.engrave(img, lines_cov(w, h, [(0, 50, w, 50), (0, 0, w, 0)], 2), 0.6, 0.3)
    else:
        rng = random.Random(seed)
        neon = R.shape_cov(w, h, [R.rect(0, 110, w, 113), R.rect(0, 143, w, 146)], 4, True)
        lines, pads = circuit(w, h, rng, 5, 32, 2.0, 5)
        both = R.cov_max(neon, R.cov_max(lines, pads))
        T.glow(img, both, sk["accent"], 4, 0.9)
        img.comp(both, R.mix(sk["accent"], (1.0, 1.0, 1.0), 0.3))
        T.engrave(img, lines_cov(w, h, [(0, 0, w, 0), (0, 0, 0, h)], 2), 0.6, 0.15)
    # The edge trims all skins share, so the bike always reads as panels.
    T.engrave(img, lines_cov(w, h, [(0, 220, w, 220)], 2), 0.5, 0.3)
    T.add_rivets(img, [(x, 236) for x in range(16, w, 32)], 3, sk["trim"])
    return finish(img, seed, 20)


def animal_body_tex(s):
    """Body plates of the animal form (512 px)."""
    sk = SKINS[s]
    w = h = 512
    seed = 3000 + s
    img = base_plate(w, h, sk["primary"], seed)
    rng = random.Random(seed)
    if s == 0:
        # Rib bands of gunmetal every 128 px, with rivets and red plates between.
        ribs = R.shape_cov(w, h, [R.rect(0, 100 + 128 * k, w, 128 + 128 * k) for k in range(4)], 4, True)
        img.comp(ribs, sk["secondary"])
        T.raise_edges(img, ribs, 0.3, 2, 2)
        img.comp(R.shape_cov(w, h, [R.rect(0, 92 + 128 * k, w, 95 + 128 * k) for k in range(4)], 4, True),
                 sk["accent"])
        T.engrave(img, lines_cov(w, h, [(x, 0, x, h) for x in (0, 256)], 3), 0.6, 0.3)
        T.add_rivets(img, [(x, 114 + 128 * k) for k in range(4) for x in range(32, w, 64)], 5, sk["trim"])
    elif s == 1:
        # White hexagon scales on the back half, blue below, orange seam.
        hexes = hex_lines(w, h, 512 / 12, 2.5)
        T.engrave(img, hexes, 0.55, 0.3)
        dots = []
        r = 512 / 12
        dy = hex_rows(h, r)
        f = dy / (math.sqrt(3) * r)
        for c in range(0, 8):
            for rr in range(0, 4):
                cx = c * 1.5 * r
                cy = rr * dy + (dy / 2 if c % 2 else 0.0)
                if rng.random() < 0.55:
                    dots.append(R.xform(R.regular(cx, cy, r * 0.72, 6, 0), sx=1.0, sy=f, cx=cx, cy=cy))
        cells = R.shape_cov(w, h, dots, 4, True)
        img.comp(cells, sk["secondary"])
        T.raise_edges(img, cells, 0.25)
        img.comp(R.shape_cov(w, h, [R.rect(0, 300, w, 308)], 4, True), sk["accent"])
    elif s == 2:
        # Tapered black tiger stripes growing from the spine (top edge) and the belly (bottom edge).
        stripes = []
        for k in range(18):
            down = k % 2 == 0
            x0 = (k // 2) * 56.9 + rng.uniform(-10, 10) + (0 if down else 28)
            ln = rng.uniform(170, 300)
            w0 = rng.uniform(11, 17)
            lean = rng.uniform(-40, 40)
            left, right = [], []
            steps = 12
            for j in range(steps + 1):
                t = j / steps
                y = t * ln
                cx = x0 + lean * t + math.sin(t * 5.0 + k) * 9
                hw = w0 * (1 - t) ** 0.8 + 0.5
                if not down:
                    y = h - y
                left.append((cx - hw, y))
                right.append((cx + hw, y))
            stripes.append(left + list(reversed(right)))
        img.comp(R.shape_cov(w, h, stripes, 4, True), sk["secondary"])
        T.engrave(img, lines_cov(w, h, [(0, y, w, y) for y in (0, 256)], 3), 0.6, 0.3)
        T.add_rivets(img, [(x, 16) for x in range(24, w, 48)] + [(x, 272) for x in range(24, w, 48)], 4, sk["trim"])
    else:
        # Graphite hide with branching cyan veins.
        veins = []
        for k in range(7):
            x, y = rng.uniform(0, w), rng.uniform(0, h)
            a = rng.uniform(0, 2 * math.pi)
            for _ in range(26):
                a += rng.uniform(-0.5, 0.5)
                nx, ny = x + math.cos(a) * 14, y + math.sin(a) * 14
                veins.append(R.capsule(x, y, nx, ny, 2.6))
                if rng.random() < 0.12:
                    b = a + rng.choice([-1, 1]) * 0.9
                    bx, by = x, y
                    for _ in range(5):
                        b += rng.uniform(-0.3, 0.3)
                        ex, ey = bx + math.cos(b) * 10, by + math.sin(b) * 10
                        veins.append(R.capsule(bx, by, ex, ey, 1.8))
                        bx, by = ex, ey
                x, y = nx, ny
        vc = R.shape_cov(w, h, veins, 4, True)
        T.glow(img, vc, sk["accent"], 6, 0.7)
        img.comp(vc, R.mix(sk["accent"], (1.0, 1.0, 1.0), 0.3))
        T.engrave(img, lines_cov(w, h, [(0, 0, w, 0), (0, 0, 0, h), (256, 0, 256, h), (0, 256, w, 256)], 2.5),
                  0.7, 0.15)
    return finish(img, seed)


def mane_tex(s):
    """Mane of the animal form (256 px): rows of overlapping pointed plates."""
    sk = SKINS[s]
    w = h = 256
    seed = 4000 + s
    plate = sk["primary"] if s == 3 else sk["secondary"]
    tip = sk["accent"]
    # Scales overlap in a cycle (each row over the next), which no painting order can close, so the plates are
    # painted on a canvas twice as tall and the middle half, where every overlap is right, is kept.
    hh = 2 * h
    img = R.Image(w, hh, R.mix(plate, (0, 0, 0), 0.55), 1.0)
    cols, rows = 8, 16
    pw, ph = w / cols, hh / rows
    for r in range(rows + 1, -2, -1):
        for c in range(-1, cols + 1):
            cx = c * pw + (pw / 2 if r % 2 else 0.0)
            cy = r * ph
            shape = [(cx - pw * 0.55, cy - ph * 0.2), (cx + pw * 0.55, cy - ph * 0.2), (cx + pw * 0.5, cy + ph * 0.7),
                     (cx, cy + ph * 1.25), (cx - pw * 0.5, cy + ph * 0.7)]
            cov = R.shape_cov(w, hh, [shape], 3, True)
            shade = 0.85 + 0.3 * ((c * 7 + (r % 8) * 3) % 8) / 7.0
            img.comp(cov, tuple(min(1.0, v * shade) for v in plate))
            inner = R.shape_cov(w, hh, [R.xform(shape, sx=0.8, sy=0.8, cx=cx, cy=cy + ph * 0.35)], 3, True)
            rim = R.cov_sub(cov, inner)
            if s == 3:
                img.comp(rim, R.mix(tip, (1, 1, 1), 0.2), 0.9)
            elif s == 2:
                img.comp(rim, SKINS[2]["primary"], 0.95)
            else:
                tipc = R.shape_cov(w, hh, [[(cx - pw * 0.25, cy + ph * 0.95), (cx + pw * 0.25, cy + ph * 0.95),
                                            (cx, cy + ph * 1.25)]], 3, True)
                img.comp(tipc, tip)
                img.comp(rim, (0.0, 0.0, 0.0), 0.35)
            T.raise_edges(img, cov, 0.25)
    out = R.Image(w, h, (0, 0, 0), 1.0)
    off = (h // 2) * w
    for ch_out, ch_in in ((out.r, img.r), (out.g, img.g), (out.b, img.b)):
        ch_out[:] = ch_in[off:off + w * h]
    T.modulate(out, T.fbm(w, h, 4, 3, seed), 0.12)
    return out


# ---------------------------------------------------------------------------------------------- registry

TEXTURES = {}
for _s in range(4):
    TEXTURES["robot_%d" % _s] = (lambda s=_s: robot_tex(s))
    TEXTURES["bike_%d" % _s] = (lambda s=_s: bike_tex(s))
    TEXTURES["animal_body_%d" % _s] = (lambda s=_s: animal_body_tex(s))
    TEXTURES["animal_mane_%d" % _s] = (lambda s=_s: mane_tex(s))


def main(argv):
    if "--list" in argv:
        print("\n".join(TEXTURES))
        return 0
    names = [a for a in argv if not a.startswith("-")] or list(TEXTURES)
    unknown = [a for a in names if a not in TEXTURES]
    if unknown:
        sys.stderr.write("gen_textures: unknown texture(s): %s (see --list)\n" % ", ".join(unknown))
        return 2
    os.makedirs(OUT, exist_ok=True)
    for name in names:
        img = TEXTURES[name]()
        path = os.path.join(OUT, name + ".png")
        img.save(path, "RGB")
        print("wrote assets/textures/%s.png (%dx%d, %d kB)" % (name, img.w, img.h, os.path.getsize(path) // 1024))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
