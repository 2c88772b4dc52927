#!/usr/bin/env python3
"""Generates Metroform's UI art into assets/ui/ (RGBA PNG).

Icons (icons/<name>.png, 128 px) are white on transparent so the HUD can tint them; the button background and
the panel are white-to-grey so a tint keeps their shading. The stamps, the badge, the gold coin and the logo are
in full colour. Shapes are polygons rasterised with 4 x 4 supersampling.

    python3 tools/gen_ui.py            # everything
    python3 tools/gen_ui.py icon_fire  # one item (see --list)

Standard library only.
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from mfgen import font as F  # noqa: E402
from mfgen import raster as R  # noqa: E402
from mfgen import tex as T  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "assets", "ui")
H = R.hexrgb
WHITE = (1.0, 1.0, 1.0)
SZ = 128

# ---------------------------------------------------------------------------------------------- icon shapes
# Each icon function returns (paint shapes, erase shapes) in a 128 x 128 box; erasing cuts gaps and holes.


def _arrow_head(x, y, ang, size):
    a = math.radians(ang)
    tip = (x + math.cos(a) * size, y + math.sin(a) * size)
    l = (x + math.cos(a + 2.3) * size * 0.8, y + math.sin(a + 2.3) * size * 0.8)
    r = (x + math.cos(a - 2.3) * size * 0.8, y + math.sin(a - 2.3) * size * 0.8)
    return [tip, r, l]


def arc_stroke(cx, cy, r, a0, a1, width):
    return R.arc_band(cx, cy, r - width / 2, r + width / 2, a0, a1)


def icon_punch():
    p = [R.rrect(34, 30, 104, 88, 16),                       # knuckles and fingers
         R.rrect(50, 92, 92, 114, 6)]                         # wrist cuff
    e = [R.rect(50.5, 26, 54.5, 60), R.rect(67.5, 26, 71.5, 60), R.rect(84.5, 26, 88.5, 60),
         R.rrect(30, 58, 84, 86, 14)]                         # around the thumb
    p2 = [R.rrect(34, 62, 80, 82, 10)]                        # thumb
    lines = [R.capsule(8, 44, 24, 44, 7), R.capsule(4, 60, 24, 60, 7), R.capsule(8, 76, 24, 76, 7)]
    return [("p", p), ("e", e), ("p", p2 + lines)]


def icon_kick():
    # A figure in a side kick, the foot striking with a small burst.
    body = [R.circle(38, 24, 12), R.capsule(42, 40, 50, 70, 15), R.capsule(50, 70, 36, 114, 13),
            R.capsule(50, 70, 104, 58, 13), R.capsule(44, 46, 20, 62, 10), R.capsule(46, 46, 74, 34, 10)]
    burst = [R.capsule(116, 44, 122, 36, 6), R.capsule(118, 60, 126, 60, 6), R.capsule(116, 76, 122, 84, 6)]
    return [("p", body + burst)]


def icon_rocket():
    body = [R.rrect(53, 34, 75, 88, 5), R.ellipse(64, 36, 11, 26)]
    fins = [[(53, 66), (38, 92), (38, 100), (53, 90)], [(75, 66), (90, 92), (90, 100), (75, 90)]]
    window = [R.circle(64, 50, 5)]
    flame = [[(57, 96), (64, 124), (71, 96), (64, 104)]]
    shapes = [("p", [R.xform(s, rot=40, cx=64, cy=66) for s in body + fins]),
              ("e", [R.xform(s, rot=40, cx=64, cy=66) for s in window]),
              ("p", [R.xform(s, rot=40, cx=64, cy=66) for s in flame])]
    return shapes


def icon_fly():
    jet = [R.capsule(64, 14, 64, 100, 14),
           [(64, 44), (114, 84), (114, 94), (64, 78), (14, 94), (14, 84)],
           [(64, 92), (88, 110), (88, 117), (64, 108), (40, 117), (40, 110)]]
    return [("p", jet)]


def icon_land():
    shaft = [R.bar(64, 10, 64, 56, 16)]
    head = [[(34, 52), (94, 52), (64, 86)]]
    ground = [R.rrect(14, 100, 114, 112, 6)]
    dust = [R.capsule(22, 90, 32, 84, 6), R.capsule(106, 90, 96, 84, 6)]
    return [("p", shaft + head + ground + dust)]


def icon_equip():
    # Two arrows chasing each other round a bullet: cycle the weapon.
    arcs = [arc_stroke(64, 64, 44, 200, 330, 11), arc_stroke(64, 64, 44, 20, 150, 11)]
    heads = [_arrow_head(64 + 44 * math.cos(math.radians(330)), 64 + 44 * math.sin(math.radians(330)), 330 + 90, 18),
             _arrow_head(64 + 44 * math.cos(math.radians(150)), 64 + 44 * math.sin(math.radians(150)), 150 + 90, 18)]
    bullet = [R.rrect(56, 52, 72, 86, 3), R.ellipse(64, 52, 8, 14)]
    band = [R.rect(54, 74, 74, 77)]
    return [("p", arcs + heads + bullet), ("e", band)]


def icon_pickup():
    palm = [R.rrect(30, 78, 98, 108, 12)]
    fingers = [R.capsule(38 + 14 * k, 82, 38 + 14 * k, 70 - (4 if k in (1, 2) else 0), 11) for k in range(4)]
    thumb = [R.capsule(96, 96, 114, 80, 11)]
    arrow = [R.bar(64, 54, 64, 22, 12), [(44, 30), (64, 6), (84, 30)]]
    gaps = [R.rect(43.5 + 14 * k, 64, 46.5 + 14 * k, 84) for k in range(3)]
    return [("p", palm + fingers + thumb), ("e", gaps), ("p", arrow)]


def icon_fire():
    ring = R.ring(64, 64, 30, 40)
    ticks = [R.rrect(59, 6, 69, 36, 4), R.rrect(59, 92, 69, 122, 4), R.rrect(6, 59, 36, 69, 4), R.rrect(92, 59, 122, 69, 4)]
    dot = [R.circle(64, 64, 9)]
    return [("p", [ring] + ticks + dot)]


def icon_pause():
    return [("p", [R.rrect(30, 20, 54, 108, 7), R.rrect(74, 20, 98, 108, 7)])]


def icon_play():
    return [("p", [R.circle(64, 64, 56)]), ("e", [[(50, 36), (94, 64), (50, 92)]])]


def icon_video():
    body = [R.rrect(8, 34, 86, 96, 12)]
    lens = [[(90, 58), (120, 38), (120, 92), (90, 72)]]
    play = [[(36, 48), (62, 65), (36, 82)]]
    return [("p", body + lens), ("e", play)]


def icon_lock():
    shackle = [R.arc_band(64, 52, 20, 32, 180, 360), R.rect(32, 50, 44, 64), R.rect(84, 50, 96, 64)]
    body = [R.rrect(22, 58, 106, 118, 12)]
    hole = [R.circle(64, 82, 9), [(59, 84), (69, 84), (72, 104), (56, 104)]]
    return [("p", shackle + body), ("e", hole)]


def icon_coin():
    return [("p", [R.circle(64, 64, 56)]), ("e", [R.ring(64, 64, 43, 48)]),
            ("e", [R.star(64, 66, 30, 13)])]


def icon_arrow_left():
    return [("p", [R.capsule(82, 16, 38, 64, 22), R.capsule(38, 64, 82, 112, 22)])]


def icon_arrow_right():
    return [("p", [R.capsule(46, 16, 90, 64, 22), R.capsule(90, 64, 46, 112, 22)])]


def icon_back():
    arc = [arc_stroke(70, 68, 32, -90, 90, 16), R.bar(70, 36, 44, 36, 16), R.bar(70, 100, 40, 100, 16)]
    head = [[(12, 36), (46, 8), (46, 64)]]
    return [("p", arc + head)]


def icon_settings():
    teeth = []
    for k in range(8):
        a = k * 45
        teeth.append(R.xform(R.rrect(55, 4, 73, 30, 4), rot=a, cx=64, cy=64))
    return [("p", [R.circle(64, 64, 44)] + teeth), ("e", [R.circle(64, 64, 18)])]


def icon_close():
    return [("p", [R.capsule(26, 26, 102, 102, 22), R.capsule(102, 26, 26, 102, 22)])]


def icon_star():
    return [("p", [R.star(64, 68, 60, 25)])]


# Form glyphs (animal paw, robot head, bike), used big for the target and small for the source.


def glyph_paw(cx, cy, s):
    k = s / 100.0
    pad = [(cx + x * k, cy + y * k) for x, y in
           [(-30, 10), (-18, -8), (0, -14), (18, -8), (30, 10), (26, 30), (10, 36), (0, 32), (-10, 36), (-26, 30)]]
    toes = [R.ellipse(cx + dx * k, cy + dy * k, 11 * k, 14 * k) for dx, dy in ((-38, -18), (-14, -40), (14, -40), (38, -18))]
    return [pad] + toes, []


def glyph_robot(cx, cy, s):
    k = s / 100.0
    head = [R.chamfer_rect(cx - 36 * k, cy - 30 * k, cx + 36 * k, cy + 34 * k, 12 * k)]
    ears = [R.rrect(cx - 46 * k, cy - 10 * k, cx - 34 * k, cy + 16 * k, 3 * k),
            R.rrect(cx + 34 * k, cy - 10 * k, cx + 46 * k, cy + 16 * k, 3 * k)]
    antenna = [R.bar(cx, cy - 30 * k, cx, cy - 44 * k, 6 * k), R.circle(cx, cy - 46 * k, 7 * k)]
    visor = [R.rrect(cx - 26 * k, cy - 14 * k, cx - 6 * k, cy + 2 * k, 3 * k),
             R.rrect(cx + 6 * k, cy - 14 * k, cx + 26 * k, cy + 2 * k, 3 * k),
             R.rect(cx - 18 * k, cy + 14 * k, cx + 18 * k, cy + 20 * k)]
    return head + ears + antenna, visor


def glyph_bike(cx, cy, s):
    k = s / 100.0
    wheels = [R.ring(cx - 30 * k, cy + 14 * k, 10 * k, 20 * k), R.ring(cx + 32 * k, cy + 14 * k, 10 * k, 20 * k)]
    frame = [[(cx - 30 * k, cy + 14 * k), (cx - 10 * k, cy - 12 * k), (cx + 18 * k, cy - 12 * k), (cx + 32 * k, cy + 14 * k),
              (cx + 22 * k, cy + 14 * k), (cx + 6 * k, cy + 6 * k), (cx - 12 * k, cy + 8 * k)],
             R.rrect(cx - 18 * k, cy - 22 * k, cx + 12 * k, cy - 10 * k, 5 * k),      # seat and tank
             R.bar(cx + 18 * k, cy - 12 * k, cx + 28 * k, cy - 30 * k, 7 * k),        # fork
             R.bar(cx + 20 * k, cy - 32 * k, cx + 38 * k, cy - 32 * k, 6 * k)]        # handlebar
    return wheels + frame, []


GLYPHS = {"animal": glyph_paw, "robot": glyph_robot, "bike": glyph_bike}


def icon_form(src, dst):
    """Form change, read left to right: the source form small, an arrow, the target form large."""
    out = []
    for fn, cx, cy, size in ((GLYPHS[src], 20, 64, 38), (GLYPHS[dst], 88, 66, 72)):
        p, e = fn(cx, cy, size)
        out += [("p", p), ("e", e)]
    out.append(("p", [[(40, 52), (52, 64), (40, 76), (40, 70), (34, 70), (34, 58), (40, 58)]]))
    return out


ICONS = {
    "punch": icon_punch, "kick": icon_kick, "rocket": icon_rocket, "fly": icon_fly, "land": icon_land,
    "equip": icon_equip, "pickup": icon_pickup, "fire": icon_fire, "pause": icon_pause, "play": icon_play,
    "video": icon_video, "lock": icon_lock, "coin": icon_coin, "arrow_left": icon_arrow_left,
    "arrow_right": icon_arrow_right, "back": icon_back, "settings": icon_settings, "close": icon_close,
    "star": icon_star,
    "animal_to_robot": lambda: icon_form("animal", "robot"), "robot_to_animal": lambda: icon_form("robot", "animal"),
    "robot_to_bike": lambda: icon_form("robot", "bike"), "bike_to_robot": lambda: icon_form("bike", "robot"),
}


def render_icon(fn, size=SZ):
    m = R.Mask(size, size, 4)
    for op, shapes in fn():
        for s in shapes:
            if op == "p":
                m.paint(s)
            else:
                m.erase(s)
    img = R.Image(size, size, WHITE, 0.0)
    img.comp(m.coverage(), WHITE)
    return img


# ---------------------------------------------------------------------------------------------- backgrounds


def button_round():
    """Round button background (256 px): a white disc shading to light grey, with a darker rim."""
    s = 256
    img = R.Image(s, s, WHITE, 0.0)
    outer = R.shape_cov(s, s, [R.circle(128, 128, 124)])
    img.comp(outer, H("#b8bcc4"))
    inner = R.shape_cov(s, s, [R.circle(128, 128, 112)])
    img.comp(inner, lambda x, y: R.mix(WHITE, H("#d9dce2"), min(1.0, max(0.0, (y - 20) / 216.0))))
    gloss = R.shape_cov(s, s, [R.ellipse(128, 78, 86, 50)])
    img.comp(R.cov_mul(gloss, inner), WHITE, 0.35)
    return img


def panel():
    """Rounded dialog panel for 9-slice drawing (128 px; corners 40 px): white body, grey rim, soft shadow."""
    s = 128
    img = R.Image(s, s, WHITE, 0.0)
    shadow = R.blur(R.shape_cov(s, s, [R.rrect(6, 10, 122, 124, 26)]), s, s, 4, 3)
    img.comp(shadow, (0.0, 0.0, 0.0), 0.35)
    img.comp(R.shape_cov(s, s, [R.rrect(4, 4, 124, 120, 28)]), H("#c3c7ce"))
    img.comp(R.shape_cov(s, s, [R.rrect(10, 10, 118, 114, 22)]), WHITE)
    return img


def keycap():
    """Small key cap behind a desktop key letter (64 px)."""
    s = 64
    img = R.Image(s, s, WHITE, 0.0)
    img.comp(R.shape_cov(s, s, [R.rrect(2, 4, 62, 62, 12)]), H("#9aa0aa"))
    img.comp(R.shape_cov(s, s, [R.rrect(6, 4, 58, 52, 9)]), WHITE)
    return img


def bar_frame():
    """Frame of a meter (health, stamina, timer) for 9-slice drawing (128 x 32; ends 16 px)."""
    w, h = 128, 32
    img = R.Image(w, h, WHITE, 0.0)
    img.comp(R.shape_cov(w, h, [R.rrect(1, 1, 127, 31, 15)]), H("#20242b"), 0.75)
    img.comp(R.shape_cov(w, h, [R.rrect(4, 4, 124, 28, 12)]), WHITE)
    return img


# ---------------------------------------------------------------------------------------------- stamps, badge, logo


STAMP_RED = H("#cc1f2c")


def stamp(text, seed):
    """A red rubber stamp (512 x 256): double border and block letters, tilted, with worn ink."""
    w, h = 512, 256
    rng = random.Random(seed)
    rot = -7.0
    cx, cy = w / 2, h / 2
    m = R.Mask(w, h, 4)
    outer = R.xform(R.rrect(24, 40, 488, 216, 22), rot=rot, cx=cx, cy=cy)
    inner_cut = R.xform(R.rrect(36, 52, 476, 204, 14), rot=rot, cx=cx, cy=cy)
    ring2 = R.xform(R.rrect(46, 62, 466, 194, 10), rot=rot, cx=cx, cy=cy)
    ring2_cut = R.xform(R.rrect(51, 67, 461, 189, 7), rot=rot, cx=cx, cy=cy)
    m.paint([outer, list(reversed(inner_cut))])
    m.paint([ring2, list(reversed(ring2_cut))])
    height = min(84.0, 380.0 / F.text_width(text, 1.2) * 10.0)
    paint, erase = F.layout(text, cx, cy, height, 1.2)
    tm = R.Mask(w, h, 4)
    for s in paint:
        tm.paint(R.xform(s, rot=rot, cx=cx, cy=cy))
    for s in erase:
        tm.erase(R.xform(s, rot=rot, cx=cx, cy=cy))
    m.buf = bytearray((int.from_bytes(m.buf, "little") | int.from_bytes(tm.buf, "little")).to_bytes(len(m.buf), "little"))
    m.row_lo, m.row_hi = 0, h - 1
    cov = m.coverage()
    # Worn ink: uneven density and small bare specks.
    dens = T.fbm(w, h, 16, 3, seed)
    specks = R.shape_cov(w, h, [R.circle(rng.uniform(0, w), rng.uniform(0, h), rng.uniform(0.8, 2.6), 8)
                                for _ in range(320)], 2)
    alpha = [c * (0.62 + 0.38 * d) * (1.0 - 0.85 * s) for c, d, s in zip(cov, dens, specks)]
    img = R.Image(w, h, STAMP_RED, 0.0)
    img.comp(alpha, STAMP_RED)
    return img


def badge_daily():
    """Daily-award badge (256 px): a gold rosette with a star, ribbon tails and a "DAILY" banner."""
    s = 256
    img = R.Image(s, s, WHITE, 0.0)
    tails = R.shape_cov(s, s, [[(92, 150), (124, 160), (104, 246), (88, 226), (68, 236)],
                               [(164, 150), (132, 160), (152, 246), (168, 226), (188, 236)]])
    img.comp(tails, H("#c62f3b"))
    rose = R.shape_cov(s, s, [R.star(128, 110, 100, 86, 24, -90)])
    shadow = R.blur(rose, s, s, 4, 2)
    img.comp(R.offset_cov(shadow, s, s, 0, 4), (0, 0, 0), 0.3)
    img.comp(rose, H("#d99a1e"))
    disc = R.shape_cov(s, s, [R.circle(128, 110, 74)])
    img.comp(disc, lambda x, y: R.mix(H("#ffe27a"), H("#e8a417"), min(1.0, max(0.0, (y - 36) / 148.0))))
    rim = R.cov_sub(disc, R.shape_cov(s, s, [R.circle(128, 110, 66)]))
    img.comp(rim, H("#fff2b8"), 0.8)
    star = R.shape_cov(s, s, [R.star(128, 104, 46, 20)])
    img.comp(R.offset_cov(star, s, s, 0, 3), H("#a86a06"), 0.6)
    img.comp(star, WHITE)
    banner = [(20, 150), (236, 150), (224, 170), (236, 190), (20, 190), (32, 170)]
    bc = R.shape_cov(s, s, [banner])
    img.comp(R.offset_cov(bc, s, s, 0, 3), (0, 0, 0), 0.3)
    img.comp(bc, H("#c62f3b"))
    img.comp(F.text_cov(s, s, "DAILY", 128, 170, 26, 1.3), WHITE)
    return img


def coin_gold():
    """The coin in colour (128 px) for coin badges and totals."""
    s = 128
    img = R.Image(s, s, WHITE, 0.0)
    img.comp(R.shape_cov(s, s, [R.circle(64, 66, 58)]), H("#b8770c"))
    img.comp(R.shape_cov(s, s, [R.circle(64, 62, 58)]),
             lambda x, y: R.mix(H("#ffe488"), H("#f0a81c"), min(1.0, max(0.0, (y - 4) / 116.0))))
    ring = R.shape_cov(s, s, [R.ring(64, 62, 43, 48)])
    img.comp(ring, H("#c98512"))
    star = R.shape_cov(s, s, [R.star(64, 64, 30, 13)])
    img.comp(R.offset_cov(star, s, s, 0, 2), H("#b06f06"), 0.7)
    img.comp(star, H("#fff6cf"))
    gloss = R.shape_cov(s, s, [R.ellipse(46, 32, 24, 12)])
    img.comp(gloss, WHITE, 0.35)
    return img


def logo():
    """Title logo (1024 x 256): chrome-blue italic block letters, a navy outline, an orange underline, a shadow."""
    w, h = 1024, 256
    img = R.Image(w, h, WHITE, 0.0)
    text, cx, cy, th, slant = "METROFORM", 512, 112, 116, 0.18
    outline = F.text_cov(w, h, text, cx, cy, th, 1.0, slant, 4, grow=7)
    face = F.text_cov(w, h, text, cx, cy, th, 1.0, slant, 4)
    shadow = R.blur(outline, w, h, 8, 2)
    img.comp(R.offset_cov(shadow, w, h, 6, 10), (0.0, 0.0, 0.0), 0.45)
    img.comp(outline, H("#0f1d3a"))
    top, mid, low, bot = H("#ffffff"), H("#b9d7f2"), H("#3f79b8"), H("#9fd0ff")
    y0, y1 = cy - th / 2, cy + th / 2

    def chrome(x, y):
        t = (y - y0) / (y1 - y0)
        if t < 0.5:
            return R.mix(top, mid, max(0.0, t) / 0.5)
        return R.mix(low, bot, min(1.0, (t - 0.5) / 0.5))
    img.comp(face, chrome)
    # A thin bright horizon line across the chrome split.
    horizon = R.shape_cov(w, h, [R.rect(0, cy - 1, w, cy + 2)])
    img.comp(R.cov_mul(horizon, face), WHITE, 0.8)
    bar = R.shape_cov(w, h, [[(120, 196), (920, 196), (900, 216), (100, 216)]])
    img.comp(R.offset_cov(R.blur(bar, w, h, 4, 2), w, h, 4, 6), (0, 0, 0), 0.35)
    img.comp(bar, lambda x, y: R.mix(H("#ffb23d"), H("#e2540f"), (y - 196) / 20.0))
    return img


# ---------------------------------------------------------------------------------------------- registry

ITEMS = {"icons/" + k: (lambda fn=v: render_icon(fn)) for k, v in ICONS.items()}
ITEMS.update({
    "button_round": button_round, "panel": panel, "keycap": keycap, "bar_frame": bar_frame,
    "stamp_timeup": lambda: stamp("TIME UP", 7001), "stamp_destroyed": lambda: stamp("DESTROYED", 7002),
    "badge_daily": badge_daily, "coin_gold": coin_gold, "logo": logo,
})


def main(argv):
    if "--list" in argv:
        print("\n".join(ITEMS))
        return 0
    names = [a for a in argv if not a.startswith("-")] or list(ITEMS)
    names = [("icons/" + a[5:]) if a.startswith("icon_") else a for a in names]
    unknown = [a for a in names if a not in ITEMS]
    if unknown:
        sys.stderr.write("gen_ui: unknown item(s): %s (see --list)\n" % ", ".join(unknown))
        return 2
    os.makedirs(os.path.join(OUT, "icons"), exist_ok=True)
    for name in names:
        img = ITEMS[name]()
        path = os.path.join(OUT, name + ".png")
        img.save(path, "RGBA")
        print("wrote assets/ui/%s.png (%dx%d, %d kB)" % (name, img.w, img.h, os.path.getsize(path) // 1024))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
