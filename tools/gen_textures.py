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


# ---------------------------------------------------------------------------------------------- city

SKY_TOP = H("#cfe6f7")
SKY_LOW = H("#5d86ad")


def glass(img, x0, y0, x1, y1, rng, tint=(1.0, 1.0, 1.0), curtains=0.3, ss=4):
    """A window pane reflecting the daytime sky, with a soft diagonal glint; some have blinds or curtains."""
    w, h = img.w, img.h
    cov = R.shape_cov(w, h, [R.rect(x0, y0, x1, y1)], ss, True)
    k = rng.uniform(0.85, 1.1)
    top = tuple(min(1.0, a * b * k) for a, b in zip(SKY_TOP, tint))
    low = tuple(min(1.0, a * b * k) for a, b in zip(SKY_LOW, tint))
    span = max(1.0, y1 - y0)
    img.comp(cov, lambda x, y: R.mix(top, low, min(1.0, max(0.0, ((y - y0) % h) / span)) ** 0.8))
    r = rng.random()
    if r < curtains * 0.5:
        # Blinds half way down.
        bl = R.shape_cov(w, h, [R.rect(x0, y0, x1, y0 + (y1 - y0) * rng.uniform(0.25, 0.6))], ss, True)
        img.comp(bl, H("#e8e2d0"), 0.85)
        slats = R.shape_cov(w, h, [R.rect(x0, yy, x1, yy + 1) for yy in range(int(y0) + 4, int(y0 + (y1 - y0) * 0.6), 5)],
                            2, True)
        img.comp(R.cov_mul(slats, bl), (0.5, 0.5, 0.45), 0.35)
    elif r < curtains:
        side = R.shape_cov(w, h, [R.rect(x0, y0, x0 + (x1 - x0) * 0.22, y1), R.rect(x1 - (x1 - x0) * 0.22, y0, x1, y1)],
                           ss, True)
        img.comp(side, rng.choice([H("#c45a4a"), H("#d9c27a"), H("#6f8fb5"), H("#e9e4da")]), 0.8)
    glint = [(x0 + (x1 - x0) * 0.15, y1), (x0 + (x1 - x0) * 0.45, y1), (x1, y0 + (y1 - y0) * 0.15),
             (x1, y0 - (y1 - y0) * 0.15)]
    img.comp(R.cov_mul(R.shape_cov(w, h, [glint], ss, True), cov), (1.0, 1.0, 1.0), 0.16)
    return cov


def frame(img, x0, y0, x1, y1, t, color, ss=4):
    outer = R.shape_cov(img.w, img.h, [R.rect(x0 - t, y0 - t, x1 + t, y1 + t)], ss, True)
    inner = R.shape_cov(img.w, img.h, [R.rect(x0, y0, x1, y1)], ss, True)
    ring = R.cov_sub(outer, inner)
    img.comp(ring, color)
    T.raise_edges(img, ring, 0.2)
    return ring


def facade_office():
    """Glass curtain wall: 4 floors x 4 bays per tile, dark spandrel bands between floors."""
    w = h = 512
    rng = random.Random(5001)
    img = R.Image(w, h, H("#3d4650"), 1.0)
    for f in range(4):
        y0 = f * 128
        for b in range(8):
            glass(img, b * 64 + 3, y0 + 30, b * 64 + 61, y0 + 125, rng, (0.9, 1.0, 1.05), 0.25)
        band = R.shape_cov(w, h, [R.rect(0, y0, w, y0 + 27)], 4, True)
        img.comp(band, H("#56606b"))
        T.raise_edges(img, band, 0.15)
    mull = R.shape_cov(w, h, [R.rect(b * 64 - 3, 0, b * 64 + 3, h) for b in range(8)], 4, True)
    img.comp(mull, H("#8b97a3"))
    T.raise_edges(img, mull, 0.2)
    T.modulate(img, T.fbm(w, h, 4, 3, 5001), 0.08)
    return img


def brick_wall(w, h, color, seed, bw=32, bh=12):
    rng = random.Random(seed)
    img = R.Image(w, h, H("#b9ad9c"), 1.0)
    shapes_by = {}
    for row in range(h // bh):
        off = (bw // 2) if row % 2 else 0
        for c in range(-1, w // bw + 1):
            x0 = c * bw + off + 1
            y0 = row * bh + 1
            k = rng.uniform(0.82, 1.12)
            key = round(k, 1)
            shapes_by.setdefault(key, []).append(R.rect(x0, y0, x0 + bw - 2, y0 + bh - 2))
    for k, shapes in shapes_by.items():
        img.comp(R.shape_cov(w, h, shapes, 2, True), tuple(min(1.0, c * k) for c in color))
    T.modulate(img, T.fbm(w, h, 32, 3, seed), 0.18)
    return img


def facade_brick():
    """Red brick with white-framed sash windows, stone sills and lintels: 4 floors x 4 bays."""
    w = h = 512
    rng = random.Random(5002)
    img = brick_wall(w, h, H("#9c4431"), 5002)
    for f in range(4):
        for b in range(4):
            x0, y0 = b * 128 + 34, f * 128 + 26
            x1, y1 = x0 + 60, y0 + 82
            lint = R.shape_cov(w, h, [R.rect(x0 - 8, y0 - 12, x1 + 8, y0 - 4)], 4, True)
            img.comp(lint, H("#d8cfbf"))
            T.raise_edges(img, lint, 0.25)
            sill = R.shape_cov(w, h, [R.rect(x0 - 8, y1 + 4, x1 + 8, y1 + 11)], 4, True)
            img.comp(R.offset_cov(sill, w, h, 0, 3), (0, 0, 0), 0.3)
            img.comp(sill, H("#ddd5c6"))
            T.raise_edges(img, sill, 0.25)
            glass(img, x0, y0, x1, y1, rng, (1.0, 1.0, 1.0), 0.45)
            frame(img, x0, y0, x1, y1, 4, H("#f1efe9"))
            bars = R.shape_cov(w, h, [R.rect(x0, (y0 + y1) / 2 - 2, x1, (y0 + y1) / 2 + 2),
                                      R.rect((x0 + x1) / 2 - 1.5, y0, (x0 + x1) / 2 + 1.5, y1)], 4, True)
            img.comp(bars, H("#f1efe9"))
    return img


def facade_concrete():
    """Beige concrete with continuous ribbon windows: 4 floors per tile."""
    w = h = 512
    rng = random.Random(5003)
    img = R.Image(w, h, H("#cbbfa8"), 1.0)
    T.modulate(img, T.fbm(w, h, 8, 4, 5003), 0.16)
    # Rain streaks under the window bands.
    streaks = []
    for _ in range(60):
        x = rng.uniform(0, w)
        f = rng.randrange(4)
        streaks.append(R.rect(x, f * 128 + 118, x + rng.uniform(1, 3), f * 128 + 118 + rng.uniform(10, 60)))
    img.comp(R.shape_cov(w, h, streaks, 2, True), H("#8a806f"), 0.18)
    for f in range(4):
        y0 = f * 128 + 40
        for b in range(8):
            glass(img, b * 64 + 2, y0, b * 64 + 62, y0 + 72, rng, (0.95, 1.0, 1.0), 0.3)
        band = R.shape_cov(w, h, [R.rect(0, y0 - 3, w, y0), R.rect(0, y0 + 72, w, y0 + 78)], 4, True)
        img.comp(band, H("#9aa0a6"))
        T.raise_edges(img, band, 0.3)
        mull = R.shape_cov(w, h, [R.rect(b * 64 - 2, y0, b * 64 + 2, y0 + 72) for b in range(8)], 4, True)
        img.comp(mull, H("#7d858c"))
    joints = R.shape_cov(w, h, [R.rect(0, f * 128, w, f * 128 + 1.5) for f in range(4)] +
                         [R.rect(x, f * 128, x + 1.5, f * 128 + 37) for f in range(4) for x in (0, 256)], 4, True)
    T.engrave(img, joints, 0.35, 0.2)
    return img


def facade_plaster():
    """Pastel plaster with shuttered windows and small balconies: 4 floors x 4 bays."""
    w = h = 512
    rng = random.Random(5004)
    img = R.Image(w, h, H("#e7cfa8"), 1.0)
    T.modulate(img, T.fbm(w, h, 16, 4, 5004), 0.12)
    for f in range(4):
        # A cornice line under each floor.
        cor = R.shape_cov(w, h, [R.rect(0, f * 128 + 120, w, f * 128 + 126)], 4, True)
        img.comp(cor, H("#f5ead8"))
        T.raise_edges(img, cor, 0.3)
        for b in range(4):
            x0, y0 = b * 128 + 42, f * 128 + 22
            x1, y1 = x0 + 44, y0 + 80
            glass(img, x0, y0, x1, y1, rng, (1.0, 0.98, 0.95), 0.5)
            frame(img, x0, y0, x1, y1, 3, H("#faf7f0"))
            col = H("#3f7a5a") if (b + f) % 3 else H("#2f6079")
            for sx in (x0 - 24, x1 + 3):
                sh = R.shape_cov(w, h, [R.rect(sx, y0 - 3, sx + 21, y1 + 3)], 4, True)
                img.comp(sh, col)
                louv = R.shape_cov(w, h, [R.rect(sx + 2, yy, sx + 19, yy + 1.5) for yy in range(y0 + 1, y1, 5)], 4, True)
                img.comp(louv, (0, 0, 0), 0.25)
                T.raise_edges(img, sh, 0.25)
            if (b + f) % 2 == 0:
                rail = [R.rect(x0 - 12, y1 - 16, x1 + 12, y1 - 13), R.rect(x0 - 12, y1 + 4, x1 + 12, y1 + 8)]
                rail += [R.rect(xx, y1 - 16, xx + 1.6, y1 + 4) for xx in range(int(x0 - 10), int(x1 + 12), 6)]
                rc = R.shape_cov(w, h, rail, 4, True)
                img.comp(R.offset_cov(rc, w, h, 2, 2), (0, 0, 0), 0.25)
                img.comp(rc, H("#2b2b2e"))
    return img


def facade_modern():
    """Dark slate cladding with tall narrow windows (vertical window bands)."""
    w = h = 512
    rng = random.Random(5005)
    img = R.Image(w, h, H("#4a4e55"), 1.0)
    panels = R.shape_cov(w, h, [R.rect(x, y, x + 1.5, y + 64) for x in range(0, w, 96) for y in range(0, h, 64)] +
                         [R.rect(0, y, w, y + 1.5) for y in range(0, h, 64)], 4, True)
    T.modulate(img, T.fbm(w, h, 8, 3, 5005), 0.1)
    T.engrave(img, panels, 0.4, 0.15)
    for b in range(4):
        x0 = b * 128 + 52
        for f in range(4):
            glass(img, x0, f * 128 + 10, x0 + 24, f * 128 + 118, rng, (0.85, 0.95, 1.05), 0.15)
        fin = R.shape_cov(w, h, [R.rect(x0 - 8, 0, x0 - 3, h), R.rect(x0 + 27, 0, x0 + 32, h)], 4, True)
        img.comp(fin, H("#c9a35c"))
        T.raise_edges(img, fin, 0.3)
    return img


def shop_front(kind):
    """A ground floor of shops (512 px, tiles horizontally): sign band, awning or canopy, display windows, door."""
    w = h = 512
    rng = random.Random(5100 + kind)
    sign_col, awn_a, awn_b = [(H("#1f5e3b"), H("#c8312b"), H("#f4efe6")), (H("#223f73"), H("#2f6fb3"), H("#f2f2f0"))][kind]
    img = R.Image(w, h, H("#d6cdbd") if kind == 0 else H("#b4b8bd"), 1.0)
    T.modulate(img, T.fbm(w, h, 8, 3, 5100 + kind), 0.1)
    # Sign band with a light panel and a pictogram on each shop.
    band = R.shape_cov(w, h, [R.rect(0, 20, w, 96)], 4, True)
    img.comp(band, sign_col)
    T.raise_edges(img, band, 0.2, 2, 2)
    for b in range(2):
        cx = b * 256 + 128
        plate = R.shape_cov(w, h, [R.rrect(cx - 90, 34, cx + 90, 82, 10)], 4, True)
        img.comp(plate, (0.96, 0.95, 0.9))
        icon = []
        if (kind * 2 + b) % 4 == 0:  # coffee cup
            icon = [R.rrect(cx - 70, 44, cx - 44, 72, 5), R.ring(cx - 40, 56, 3, 8)]
        elif (kind * 2 + b) % 4 == 1:  # shopping bag
            icon = [R.rect(cx - 72, 48, cx - 44, 74), R.arc_band(cx - 58, 49, 6, 9, 180, 360)]
        elif (kind * 2 + b) % 4 == 2:  # pizza slice
            icon = [[(cx - 74, 46), (cx - 40, 46), (cx - 57, 76)]]
        else:  # cross for a pharmacy
            icon = [R.rect(cx - 66, 46, cx - 52, 74), R.rect(cx - 73, 53, cx - 45, 67)]
        img.comp(R.shape_cov(w, h, icon, 4, True), sign_col)
        # "Lettering": rounded bars that read as a shop name from the street.
        letters = []
        x = cx - 30
        for _ in range(rng.randint(4, 6)):
            lw = rng.uniform(10, 16)
            letters.append(R.rrect(x, 48, x + lw, 70, 3))
            x += lw + 5
        img.comp(R.shape_cov(w, h, letters, 4, True), sign_col, 0.9)
    if kind == 0:
        # Striped awning with a scalloped edge.
        stripes = R.shape_cov(w, h, [[(x, 104), (x + 16, 104), (x + 23, 160), (x + 7, 160)] for x in range(0, w, 32)],
                              4, True)
        awn = R.shape_cov(w, h, [R.rect(0, 104, w, 150)] + [R.circle(x + 8, 150, 8) for x in range(0, w, 16)], 4, True)
        img.comp(R.offset_cov(awn, w, h, 0, 6), (0, 0, 0), 0.25)
        img.comp(awn, awn_b)
        img.comp(R.cov_mul(awn, stripes), awn_a)
        shade = [min(1.0, max(0.0, (y - 104) / 50.0)) for y in range(h) for _ in range(w)]
        for i, a in enumerate(awn):
            if a > 0:
                f = 1.0 - 0.18 * shade[i] * a
                img.r[i] *= f
                img.g[i] *= f
                img.b[i] *= f
        top = 162
    else:
        canopy = R.shape_cov(w, h, [R.rect(0, 104, w, 122)], 4, True)
        img.comp(R.offset_cov(canopy, w, h, 0, 8), (0, 0, 0), 0.3)
        img.comp(canopy, H("#8d949c"))
        T.raise_edges(img, canopy, 0.3, 2, 2)
        top = 134
    bottom = 462
    for b in range(2):
        x0 = b * 256 + 14
        # Display window, then the door.
        win = glass(img, x0, top, x0 + 150, bottom, rng, (0.95, 1.0, 1.0), 0.0)
        shelves = []
        for yy in (top + 120, top + 210):
            shelves.append(R.rect(x0 + 10, yy, x0 + 140, yy + 5))
            for _ in range(5):
                gx = x0 + rng.uniform(14, 120)
                gh = rng.uniform(14, 34)
                shelves.append(R.rrect(gx, yy - gh, gx + rng.uniform(10, 22), yy, 3))
        img.comp(R.shape_cov(w, h, shelves, 4, True), H("#41464d"), 0.55)
        frame(img, x0, top, x0 + 150, bottom, 5, H("#2e3338"))
        dx0 = x0 + 170
        door_open = kind == 1 and b == 1
        if door_open:
            # A roller shutter pulled most of the way down.
            sh_bottom = bottom - 80
            shut = R.shape_cov(w, h, [R.rect(dx0, top, dx0 + 64, sh_bottom)], 4, True)
            glass(img, dx0, sh_bottom, dx0 + 64, bottom, rng)
            img.comp(shut, H("#a7adb3"))
            ribs = R.shape_cov(w, h, [R.rect(dx0, yy, dx0 + 64, yy + 2) for yy in range(top, sh_bottom, 8)], 4, True)
            img.comp(ribs, (0, 0, 0), 0.25)
        else:
            glass(img, dx0, top, dx0 + 64, bottom, rng)
            handle = R.shape_cov(w, h, [R.rrect(dx0 + 52, top + 140, dx0 + 56, top + 190, 2)], 4, True)
            img.comp(handle, H("#d4d8dc"))
        frame(img, dx0, top, dx0 + 64, bottom, 5, H("#2e3338"))
    plinth = R.shape_cov(w, h, [R.rect(0, bottom + 6, w, h)], 4, True)
    img.comp(plinth, H("#7a7269"))
    T.modulate(img, T.fbm(w, h, 32, 2, 5150 + kind), 0.06)
    T.raise_edges(img, plinth, 0.25, 2, 2)
    return img


def asphalt(w, h, seed):
    img = R.Image(w, h, H("#4a4c50"), 1.0)
    T.modulate(img, T.fbm(w, h, 4, 3, seed), 0.16)
    T.modulate(img, T.fbm(w, h, 64, 2, seed + 1), 0.22)
    rng = random.Random(seed)
    # Light aggregate specks and a few dark tar patches.
    specks = R.shape_cov(w, h, [R.circle(rng.uniform(0, w), rng.uniform(0, h), rng.uniform(0.5, 1.2), 6)
                                for _ in range(w * h // 220)], 2, True)
    img.comp(specks, H("#8d8f93"), 0.5)
    patches = R.shape_cov(w, h, [R.ellipse(rng.uniform(0, w), rng.uniform(0, h), rng.uniform(20, 50), rng.uniform(10, 30))
                                 for _ in range(3)], 2, True)
    img.comp(R.blur(patches, w, h, 6, 2, True), H("#35373a"), 0.35)
    return img


def road_asphalt():
    return T.quantize(asphalt(512, 512, 6001), 128)


def road_lane():
    """Two-lane road across U (traffic along V): dashed centre line, solid edge lines, one dash per tile."""
    w = h = 512
    img = asphalt(w, h, 6002)
    worn = T.fbm(w, h, 16, 3, 6003)
    marks = R.shape_cov(w, h, [R.rect(w / 2 - 6, 64, w / 2 + 6, 320), R.rect(22, 0, 34, h), R.rect(w - 34, 0, w - 22, h)],
                        4, True)
    marks = [m * (0.75 + 0.25 * v) for m, v in zip(marks, worn)]
    img.comp(marks, H("#e9e7df"))
    return T.quantize(img, 128)


def road_crossing():
    """Zebra crossing patch: bars along V repeated across U, stop lines at both ends (traffic along V)."""
    w = h = 512
    img = asphalt(w, h, 6004)
    worn = T.fbm(w, h, 16, 3, 6005)
    bars = [R.rect(x + 8, 96, x + 40, 416) for x in range(0, w, 64)]
    bars += [R.rect(0, 60, w, 72), R.rect(0, 440, w, 452)]
    cov = R.shape_cov(w, h, bars, 4, True)
    cov = [m * (0.7 + 0.3 * v) for m, v in zip(cov, worn)]
    img.comp(cov, H("#eeede6"))
    return T.quantize(img, 128)


def pavement():
    """Square concrete paving slabs (4 x 4 per tile) with dark joints and per-slab shade."""
    w = h = 256
    rng = random.Random(6101)
    img = R.Image(w, h, H("#6f6c68"), 1.0)
    for y in range(4):
        for x in range(4):
            k = rng.uniform(0.9, 1.06)
            cov = R.shape_cov(w, h, [R.rrect(x * 64 + 1.5, y * 64 + 1.5, x * 64 + 62.5, y * 64 + 62.5, 2)], 4, True)
            img.comp(cov, tuple(c * k for c in H("#bdb8ae")))
            T.raise_edges(img, cov, 0.12)
    T.modulate(img, T.fbm(w, h, 8, 3, 6101), 0.1)
    T.modulate(img, T.fbm(w, h, 64, 1, 6102), 0.08)
    return T.quantize(img, 128)


def grass():
    w = h = 256
    rng = random.Random(6201)
    img = R.Image(w, h, H("#4f8a36"), 1.0)
    T.modulate(img, T.fbm(w, h, 4, 3, 6201), 0.3)
    blades = []
    for _ in range(1400):
        x, y = rng.uniform(0, w), rng.uniform(0, h)
        a = rng.uniform(-0.5, 0.5) - math.pi / 2
        ln = rng.uniform(3, 7)
        blades.append(R.bar(x, y, x + math.cos(a) * ln, y + math.sin(a) * ln, 1.0))
    light = R.shape_cov(w, h, blades[:700], 2, True)
    dark = R.shape_cov(w, h, blades[700:], 2, True)
    img.comp(dark, H("#2f5e22"), 0.55)
    img.comp(light, H("#8cc457"), 0.45)
    return T.quantize(img, 96)


def water():
    """Pond water: a deep blue-green with tileable ripple highlights."""
    w = h = 256
    img = R.Image(w, h, H("#2b6e8f"), 1.0)
    n1 = T.fbm(w, h, 4, 3, 6301)
    n2 = T.fbm(w, h, 8, 2, 6302)
    for i in range(w * h):
        x, y = i % w, i // w
        v = math.sin(2 * math.pi * (y / h * 6 + n1[i] * 2.2)) * 0.5 + 0.5
        u = math.sin(2 * math.pi * (x / w * 3 + y / h * 2 + n2[i] * 1.5)) * 0.5 + 0.5
        hl = max(0.0, v * u - 0.6) * 1.6
        f = 0.85 + 0.3 * n1[i]
        img.r[i] = img.r[i] * f + hl * 0.55
        img.g[i] = img.g[i] * f + hl * 0.6
        img.b[i] = img.b[i] * f + hl * 0.6
    return T.quantize(img, 128)


def roof():
    """Flat roof: grey membrane sheets with welded seams and fine gravel."""
    w = h = 256
    rng = random.Random(6401)
    img = R.Image(w, h, H("#77787a"), 1.0)
    T.modulate(img, T.fbm(w, h, 4, 3, 6401), 0.15)
    gravel = R.shape_cov(w, h, [R.circle(rng.uniform(0, w), rng.uniform(0, h), rng.uniform(0.6, 1.4), 6)
                                for _ in range(1800)], 2, True)
    img.comp(gravel, H("#a3a29d"), 0.5)
    seams = R.shape_cov(w, h, [R.rect(0, y, w, y + 3) for y in (0, 128)], 4, True)
    img.comp(seams, H("#5f6062"))
    T.raise_edges(img, seams, 0.2)
    return T.quantize(img, 128)


def roof_tiles():
    """Terracotta roof tiles in overlapping rows."""
    w = h = 256
    rng = random.Random(6402)
    img = R.Image(w, h, H("#6b2d1c"), 1.0)
    for r in range(8):
        for c in range(-1, 9):
            x0 = c * 32 + (16 if r % 2 else 0)
            y0 = r * 32
            k = rng.uniform(0.85, 1.1)
            cov = R.shape_cov(w, h, [R.rrect(x0 + 1, y0, x0 + 31, y0 + 34, 10)], 3, True)
            img.comp(R.offset_cov(cov, w, h, 0, 3), (0, 0, 0), 0.35)
            img.comp(cov, tuple(min(1.0, c * k) for c in H("#b9573a")))
            T.raise_edges(img, cov, 0.25)
    T.modulate(img, T.fbm(w, h, 8, 3, 6402), 0.15)
    return img


def concrete():
    w = h = 256
    rng = random.Random(6501)
    img = R.Image(w, h, H("#a9a7a2"), 1.0)
    T.modulate(img, T.fbm(w, h, 4, 4, 6501), 0.18)
    T.modulate(img, T.fbm(w, h, 64, 1, 6502), 0.08)
    pores = R.shape_cov(w, h, [R.circle(rng.uniform(0, w), rng.uniform(0, h), rng.uniform(0.5, 1.3), 6)
                               for _ in range(500)], 2, True)
    img.comp(pores, H("#6d6b67"), 0.6)
    ties = R.shape_cov(w, h, [R.circle(x, y, 3.5) for x in (32, 160) for y in (64, 192)], 4, True)
    img.comp(ties, H("#7d7b76"))
    T.engrave(img, ties, 0.2, 0.2, -1, -1)
    joints = R.shape_cov(w, h, [R.rect(0, 0, w, 1.5), R.rect(0, 0, 1.5, h)], 4, True)
    T.engrave(img, joints, 0.4, 0.15)
    return T.quantize(img, 128)


def bark():
    """Tree bark: vertical fibres and deep furrows (tiles in both directions)."""
    w = h = 256
    img = R.Image(w, h, H("#6a4d35"), 1.0)
    n = T.fbm(w, h, 16, 4, 6601, aspect=0.2)
    m = T.fbm(w, h, 4, 2, 6602)
    for i, v in enumerate(n):
        furrow = max(0.0, 0.45 - v) * 1.6
        f = 0.75 + 0.5 * v - furrow * 0.6 + (m[i] - 0.5) * 0.2
        img.r[i] *= f
        img.g[i] *= f
        img.b[i] *= f
    return T.quantize(img, 96)


def leaves():
    """Tree crown foliage: overlapping leaf shapes in several greens."""
    w = h = 256
    rng = random.Random(6701)
    img = R.Image(w, h, H("#23461c"), 1.0)
    greens = [H("#2f5d24"), H("#3d7430"), H("#4f8a38"), H("#66a243"), H("#80b955")]
    for layer, col in enumerate(greens):
        shapes = []
        for _ in range(160 - layer * 20):
            x, y = rng.uniform(0, w), rng.uniform(0, h)
            a = rng.uniform(0, 360)
            ln = rng.uniform(9, 15)
            leaf = [(-ln / 2, 0), (-ln / 4, -ln / 4.5), (ln / 4, -ln / 4.5), (ln / 2, 0), (ln / 4, ln / 4.5),
                    (-ln / 4, ln / 4.5)]
            shapes.append(R.xform(leaf, dx=x, dy=y, rot=a))
        cov = R.shape_cov(w, h, shapes, 3, True)
        img.comp(R.offset_cov(cov, w, h, 1, 2), (0.05, 0.12, 0.04), 0.4)
        img.comp(cov, col)
    T.modulate(img, T.fbm(w, h, 4, 2, 6702), 0.2)
    return T.quantize(img, 96)


def car_paint():
    """Near-white car body paint with a soft clear-coat sheen; the material colour tints it."""
    w = h = 256
    img = R.Image(w, h, (0.93, 0.93, 0.94), 1.0)
    for i in range(w * h):
        y = i // w
        f = 0.9 + 0.1 * math.cos(2 * math.pi * y / h)
        img.r[i] *= f
        img.g[i] *= f
        img.b[i] *= f
    T.modulate(img, T.fbm(w, h, 64, 1, 6801), 0.04)
    return T.quantize(img, 128)


def white():
    return R.Image(1, 1, (1.0, 1.0, 1.0), 1.0)


# ---------------------------------------------------------------------------------------------- registry

TEXTURES = {}
for _s in range(4):
    TEXTURES["robot_%d" % _s] = (lambda s=_s: robot_tex(s))
    TEXTURES["bike_%d" % _s] = (lambda s=_s: bike_tex(s))
    TEXTURES["animal_body_%d" % _s] = (lambda s=_s: animal_body_tex(s))
    TEXTURES["animal_mane_%d" % _s] = (lambda s=_s: mane_tex(s))
TEXTURES.update({
    "facade_office": facade_office, "facade_brick": facade_brick, "facade_concrete": facade_concrete,
    "facade_plaster": facade_plaster, "facade_modern": facade_modern,
    "shopfront_0": lambda: shop_front(0), "shopfront_1": lambda: shop_front(1),
    "road_asphalt": road_asphalt, "road_lane": road_lane, "road_crossing": road_crossing, "pavement": pavement,
    "grass": grass, "water": water, "roof": roof, "roof_tiles": roof_tiles, "concrete": concrete, "bark": bark,
    "leaves": leaves, "car_paint": car_paint, "white": white,
})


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
