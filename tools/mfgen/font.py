"""Metroform's block display font: heavy, chamfered capitals built from polygons (for the logo, stamps, badge).

Glyphs live in a box 10 units tall; each is (width, paint shapes, erase shapes). `layout` places a string and
returns shapes in pixels, ready for `raster.Mask.paint` / `erase`.
"""
from . import raster as R

S = 2.9  # stroke
C = 1.6  # corner chamfer


def _chamfer_box(x0, y0, x1, y1, c=C, corners="1111"):
    """Rectangle with chamfered corners; `corners` flags top-left, top-right, bottom-right, bottom-left."""
    tl, tr, br, bl = (f == "1" for f in corners)
    # A chamfer wider than half the box would fold the outline over itself.
    c = min(c, (x1 - x0) * 0.45, (y1 - y0) * 0.45)
    pts = []
    pts += [(x0, y0 + c), (x0 + c, y0)] if tl else [(x0, y0)]
    pts += [(x1 - c, y0), (x1, y0 + c)] if tr else [(x1, y0)]
    pts += [(x1, y1 - c), (x1 - c, y1)] if br else [(x1, y1)]
    pts += [(x0 + c, y1), (x0, y1 - c)] if bl else [(x0, y1)]
    return pts


def _box_ring(x0, y0, x1, y1, c=C * 1.4, ci=C * 0.6, corners="1111"):
    return [_chamfer_box(x0, y0, x1, y1, c, corners),
            list(reversed(_chamfer_box(x0 + S, y0 + S, x1 - S, y1 - S, ci, corners)))]


def _glyphs():
    g = {}
    m = 5.0  # middle bar centre
    g["A"] = (7.4, [[(0, 10), (0, C * 1.4), (C * 1.4, 0), (7.4 - C * 1.4, 0), (7.4, C * 1.4), (7.4, 10), (7.4 - S, 10),
                     (7.4 - S, 6.6), (S, 6.6), (S, 10)]], [R.rect(S, S, 7.4 - S, 6.6 - S + 0.01)])
    g["B"] = (7.2, [_chamfer_box(0, 0, 7.2, 10, C, "0110")],
              [R.rect(S, S, 7.2 - S, m - S / 2 + 0.2), R.rect(S, m + S / 2 - 0.2, 7.2 - S, 10 - S),
               [(7.2, m - 0.6), (7.2 - 0.9, m), (7.2, m + 0.6)]])
    g["C"] = (6.8, [_chamfer_box(0, 0, 6.8, 10, C * 1.4)], [_chamfer_box(S, S, 7.5, 10 - S, C * 0.6, "1001")])
    g["D"] = (7.6, [_chamfer_box(0, 0, 7.6, 10, C * 1.8, "0110")], [_chamfer_box(S, S, 7.6 - S, 10 - S, C * 0.8, "0110")])
    g["E"] = (6.2, [R.rect(0, 0, S, 10), R.rect(0, 0, 6.2, S), R.rect(0, m - S / 2, 5.4, m + S / 2), R.rect(0, 10 - S, 6.2, 10)],
              [])
    g["F"] = (6.0, [R.rect(0, 0, S, 10), R.rect(0, 0, 6.0, S), R.rect(0, m - S / 2, 5.2, m + S / 2)], [])
    g["I"] = (S, [R.rect(0, 0, S, 10)], [])
    g["L"] = (5.8, [R.rect(0, 0, S, 10), R.rect(0, 10 - S, 5.8, 10)], [])
    w = 9.4
    g["M"] = (w, [[(0, 10), (0, 0), (S, 0), (w / 2, 4.6), (w - S, 0), (w, 0), (w, 10), (w - S, 10), (w - S, 4.4),
                   (w / 2, 8.4), (S, 4.4), (S, 10)]], [])
    g["N"] = (7.6, [[(0, 10), (0, 0), (S, 0), (7.6 - S, 6.0), (7.6 - S, 0), (7.6, 0), (7.6, 10), (7.6 - S, 10),
                     (S, 4.0), (S, 10)]], [])
    g["O"] = (8.0, [_chamfer_box(0, 0, 8.0, 10, C * 1.8)], [_chamfer_box(S, S, 8.0 - S, 10 - S, C * 0.7)])
    bowl = 7.0
    g["P"] = (7.0, [R.rect(0, 0, S, 10), _chamfer_box(0, 0, 7.0, bowl, C * 1.4, "0110")],
              [_chamfer_box(S, S, 7.0 - S, bowl - S, C * 0.5, "0110")])
    g["R"] = (7.4, [R.rect(0, 0, S, 10), _chamfer_box(0, 0, 7.4, bowl, C * 1.4, "0110"),
                    [(3.6, bowl - 0.01), (3.6 + S, bowl - 0.01), (7.4, 10), (7.4 - S * 1.05, 10)]],
              [_chamfer_box(S, S, 7.4 - S, bowl - S, C * 0.5, "0110")])
    g["S"] = (6.8, [_chamfer_box(0, 0, 6.8, S, C, "1100"), R.rect(0, 0, S, m + S / 2),
                    R.rect(0, m - S / 2, 6.8, m + S / 2), R.rect(6.8 - S, m - S / 2, 6.8, 10),
                    _chamfer_box(0, 10 - S, 6.8, 10, C, "0011")],
              [[(0, 0), (C * 1.2, 0), (0, C * 1.2)], [(6.8, 10), (6.8 - C * 1.2, 10), (6.8, 10 - C * 1.2)]])
    g["T"] = (7.0, [R.rect(0, 0, 7.0, S), R.rect(3.5 - S / 2, 0, 3.5 + S / 2, 10)], [])
    g["U"] = (7.2, [[(0, 0), (S, 0), (S, 10 - S), (7.2 - S, 10 - S), (7.2 - S, 0), (7.2, 0), (7.2, 10 - C * 1.8),
                     (7.2 - C * 1.8, 10), (C * 1.8, 10), (0, 10 - C * 1.8)]], [])
    g["Y"] = (7.6, [[(0, 0), (S * 1.05, 0), (3.8, 3.9), (7.6 - S * 1.05, 0), (7.6, 0), (3.8 + S / 2, 5.8),
                     (3.8 + S / 2, 10), (3.8 - S / 2, 10), (3.8 - S / 2, 5.8)]], [])
    g["+"] = (6.0, [R.rect(3.0 - S / 2, 2.0, 3.0 + S / 2, 8.0), R.rect(0.0, m - S / 2, 6.0, m + S / 2)], [])
    g["0"] = (6.8, [_chamfer_box(0, 0, 6.8, 10, C * 1.6)], [_chamfer_box(S, S, 6.8 - S, 10 - S, C * 0.6)])
    g["5"] = (6.6, [R.rect(0, 0, 6.6, S), R.rect(0, 0, S, m + S / 2), _chamfer_box(0, m - S / 2, 6.6, 10, C * 1.4, "0110")],
              [_chamfer_box(-1, m + S / 2, 6.6 - S, 10 - S, C * 0.5, "0110")])
    g[" "] = (3.4, [], [])
    return g


GLYPHS = _glyphs()
SPACING = 1.1


def text_width(text, spacing=SPACING):
    ws = [GLYPHS[ch][0] for ch in text]
    return sum(ws) + spacing * (len(ws) - 1)


def layout(text, x, y, height, spacing=SPACING, slant=0.0, center=True):
    """Returns (paint shapes, erase shapes) for `text` with its box's top-left (or centre if `center`) at (x, y).

    `slant` shears the glyphs to the right by that many units per unit of height (italic)."""
    k = height / 10.0
    total = text_width(text, spacing) * k
    ox = x - total / 2 if center else x
    oy = y - height / 2 if center else y
    paint, erase = [], []
    cx = 0.0
    for ch in text:
        if ch not in GLYPHS:
            raise KeyError("the block font has no glyph for %r" % ch)
        w, ps, es = GLYPHS[ch]

        def place(shape, cx=cx):
            if shape and isinstance(shape[0], list):
                return [place(c) for c in shape]
            return [(ox + (cx + px + slant * (10 - py)) * k - slant * 5 * k, oy + py * k) for px, py in shape]

        paint += [place(s) for s in ps]
        erase += [place(s) for s in es]
        cx += w + spacing
    return paint, erase


def text_cov(w, h, text, x, y, height, spacing=SPACING, slant=0.0, ss=4, grow=0.0):
    """Coverage of the text; `grow` > 0 thickens it by painting offset copies (for outlines)."""
    import math
    m = R.Mask(w, h, ss)
    offsets = [(0.0, 0.0)]
    if grow > 0:
        offsets = [(grow * math.cos(a * math.pi / 8), grow * math.sin(a * math.pi / 8)) for a in range(16)] + [(0, 0)]
    for dx, dy in offsets:
        paint, erase = layout(text, x + dx, y + dy, height, spacing, slant)
        mm = R.Mask(w, h, ss)
        for s in paint:
            mm.paint(s)
        for s in erase:
            mm.erase(s)
        # Union of the offset copies (a bytewise OR through big integers, which is fast).
        n = len(m.buf)
        m.buf = bytearray((int.from_bytes(m.buf, "little") | int.from_bytes(mm.buf, "little")).to_bytes(n, "little"))
        m.row_lo = min(m.row_lo, mm.row_lo)
        m.row_hi = max(m.row_hi, mm.row_hi)
    return m.coverage()
