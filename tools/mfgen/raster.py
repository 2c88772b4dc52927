"""Anti-aliased 2D rasterising for the UI and texture generators.

Shapes are polygons (lists of contours, each a list of (x, y) in output pixels, y down). A `Mask` paints them
into a supersampled 0/1 buffer (paint = union, erase = difference) and averages it down to a coverage map; an
`Image` composites coverage maps in a colour (or a colour function) with straight alpha.
"""
import math
import operator

from . import png


# ---------------------------------------------------------------------------------------------- geometry


def _segments(r, arc=2 * math.pi):
    # Enough sides that the chord error stays under a tenth of a pixel.
    if r <= 0:
        return 3
    n = int(math.ceil(arc / (2 * math.acos(max(-1.0, 1 - 0.08 / r))))) if r > 0.08 else 8
    return max(8, min(720, n))


def circle(cx, cy, r, n=None):
    n = n or _segments(r)
    return [(cx + r * math.cos(2 * math.pi * i / n), cy + r * math.sin(2 * math.pi * i / n)) for i in range(n)]


def ellipse(cx, cy, rx, ry, n=None):
    n = n or _segments(max(rx, ry))
    return [(cx + rx * math.cos(2 * math.pi * i / n), cy + ry * math.sin(2 * math.pi * i / n)) for i in range(n)]


def rect(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def rrect(x0, y0, x1, y1, r):
    r = max(0.0, min(r, (x1 - x0) / 2, (y1 - y0) / 2))
    if r == 0:
        return rect(x0, y0, x1, y1)
    pts = []
    n = max(2, _segments(r, math.pi / 2))
    for (cx, cy, a0) in ((x1 - r, y0 + r, -90), (x1 - r, y1 - r, 0), (x0 + r, y1 - r, 90), (x0 + r, y0 + r, 180)):
        for i in range(n + 1):
            a = math.radians(a0 + 90.0 * i / n)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def chamfer_rect(x0, y0, x1, y1, c):
    c = max(0.0, min(c, (x1 - x0) / 2, (y1 - y0) / 2))
    return [(x0 + c, y0), (x1 - c, y0), (x1, y0 + c), (x1, y1 - c), (x1 - c, y1), (x0 + c, y1), (x0, y1 - c),
            (x0, y0 + c)]


def capsule(x0, y0, x1, y1, width):
    """A line segment of the given width with round caps."""
    r = width / 2
    dx, dy = x1 - x0, y1 - y0
    a = math.atan2(dy, dx)
    n = max(4, _segments(r, math.pi))
    pts = []
    for i in range(n + 1):
        t = a + math.pi / 2 + math.pi * i / n
        pts.append((x0 + r * math.cos(t), y0 + r * math.sin(t)))
    for i in range(n + 1):
        t = a - math.pi / 2 + math.pi * i / n
        pts.append((x1 + r * math.cos(t), y1 + r * math.sin(t)))
    return pts


def bar(x0, y0, x1, y1, width):
    """A line segment of the given width with square (butt) ends."""
    dx, dy = x1 - x0, y1 - y0
    ln = math.hypot(dx, dy) or 1.0
    nx, ny = -dy / ln * width / 2, dx / ln * width / 2
    return [(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)]


def arc_band(cx, cy, r0, r1, a0, a1, n=None):
    """The part of a ring between angles a0 and a1 (degrees, clockwise on screen from +x)."""
    n = n or max(4, _segments(r1, math.radians(abs(a1 - a0))))
    outer = [(cx + r1 * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
              cy + r1 * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]
    inner = [(cx + r0 * math.cos(math.radians(a1 - (a1 - a0) * i / n)),
              cy + r0 * math.sin(math.radians(a1 - (a1 - a0) * i / n))) for i in range(n + 1)]
    return outer + inner


def ring(cx, cy, r0, r1):
    """Two contours; fill with the even-odd rule (the default)."""
    return [circle(cx, cy, r1), list(reversed(circle(cx, cy, r0)))]


def star(cx, cy, r_out, r_in, points=5, rot=-90.0):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + 180.0 * i / points)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def regular(cx, cy, r, sides, rot=-90.0):
    return [(cx + r * math.cos(math.radians(rot + 360.0 * i / sides)),
             cy + r * math.sin(math.radians(rot + 360.0 * i / sides))) for i in range(sides)]


def xform(pts, dx=0.0, dy=0.0, rot=0.0, sx=1.0, sy=None, cx=0.0, cy=0.0):
    """Scales and rotates (degrees) about (cx, cy), then translates; works on a contour or a list of contours."""
    if pts and isinstance(pts[0], list):
        return [xform(c, dx, dy, rot, sx, sy, cx, cy) for c in pts]
    sy = sx if sy is None else sy
    ca, sa = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    out = []
    for x, y in pts:
        x, y = (x - cx) * sx, (y - cy) * sy
        out.append((cx + x * ca - y * sa + dx, cy + x * sa + y * ca + dy))
    return out


# ---------------------------------------------------------------------------------------------- masks


class Mask:
    """A supersampled 0/1 coverage buffer of an output size w x h."""

    def __init__(self, w, h, ss=4, wrap=False):
        self.w, self.h, self.ss, self.wrap = w, h, ss, wrap
        self.sw, self.sh = w * ss, h * ss
        self.buf = bytearray(self.sw * self.sh)
        # Output rows touched so far; coverage() skips the rest.
        self.row_lo = self.h
        self.row_hi = -1

    def _contours(self, shape):
        if shape and isinstance(shape[0], tuple):
            return [shape]
        return shape

    def paint(self, shape, value=1, rule="evenodd"):
        contours = self._contours(shape)
        if not self.wrap:
            self._fill(contours, value, rule)
            return self
        xs = [p[0] for c in contours for p in c]
        ys = [p[1] for c in contours for p in c]
        for ox in (-self.w, 0, self.w):
            for oy in (-self.h, 0, self.h):
                if min(xs) + ox < self.w and max(xs) + ox > 0 and min(ys) + oy < self.h and max(ys) + oy > 0:
                    self._fill([[(x + ox, y + oy) for x, y in c] for c in contours], value, rule)
        return self

    def erase(self, shape, rule="evenodd"):
        return self.paint(shape, 0, rule)

    def _fill(self, contours, value, rule):
        ss, sw, sh = self.ss, self.sw, self.sh
        rows = {}
        for c in contours:
            n = len(c)
            for i in range(n):
                x0, y0 = c[i][0] * ss, c[i][1] * ss
                x1, y1 = c[(i + 1) % n][0] * ss, c[(i + 1) % n][1] * ss
                if y0 == y1:
                    continue
                wind = 1 if y1 > y0 else -1
                if y0 > y1:
                    x0, y0, x1, y1 = x1, y1, x0, y0
                # Scanlines through sample centres j + 0.5 with y0 <= j + 0.5 < y1.
                j0 = max(0, int(math.ceil(y0 - 0.5)))
                j1 = min(sh - 1, int(math.ceil(y1 - 0.5)) - 1)
                if j1 < j0:
                    continue
                k = (x1 - x0) / (y1 - y0)
                for j in range(j0, j1 + 1):
                    rows.setdefault(j, []).append((x0 + (j + 0.5 - y0) * k, wind))
        fillb = 1 if value else 0
        buf = self.buf
        if rows and value:
            self.row_lo = min(self.row_lo, min(rows) // ss)
            self.row_hi = max(self.row_hi, max(rows) // ss)
        for j, xs in rows.items():
            xs.sort()
            base = j * sw
            spans = []
            if rule == "evenodd":
                for i in range(0, len(xs) - 1, 2):
                    spans.append((xs[i][0], xs[i + 1][0]))
            else:
                acc = 0
                start = 0.0
                for x, w in xs:
                    prev = acc
                    acc += w
                    if prev == 0 and acc != 0:
                        start = x
                    elif prev != 0 and acc == 0:
                        spans.append((start, x))
            for xa, xb in spans:
                i0 = max(0, int(math.ceil(xa - 0.5)))
                i1 = min(sw, int(math.ceil(xb - 0.5)))
                if i1 > i0:
                    buf[base + i0:base + i1] = (b"\x01" if fillb else b"\x00") * (i1 - i0)

    def coverage(self):
        """Coverage per output pixel as floats in [0, 1], row-major."""
        ss, sw, w = self.ss, self.sw, self.w
        inv = 1.0 / (ss * ss)
        out = []
        buf = self.buf
        zero = [0.0] * w
        for oy in range(self.h):
            if oy < self.row_lo or oy > self.row_hi:
                out.extend(zero)
                continue
            acc = [0] * w
            for sub in range(ss):
                row = buf[(oy * ss + sub) * sw:(oy * ss + sub + 1) * sw]
                for k in range(ss):
                    acc = list(map(operator.add, acc, row[k::ss]))
            out.extend(v * inv for v in acc)
        return out


def shape_cov(w, h, shapes, ss=4, wrap=False, rule="evenodd"):
    """Coverage of the union of shapes."""
    m = Mask(w, h, ss, wrap)
    for s in shapes:
        m.paint(s, 1, rule)
    return m.coverage()


def cov_mul(a, b):
    return list(map(operator.mul, a, b))


def cov_sub(a, b):
    return [x - y if x > y else 0.0 for x, y in zip(a, b)]


def cov_max(a, b):
    return list(map(max, a, b))


def blur(values, w, h, radius, passes=3, wrap=False):
    """Approximate Gaussian blur of a float map by repeated box blurs."""
    r = int(radius)
    if r <= 0:
        return list(values)
    cur = list(values)
    for _ in range(passes):
        cur = _box(cur, w, h, r, wrap, horizontal=True)
        cur = _box(cur, w, h, r, wrap, horizontal=False)
    return cur


def _box(vals, w, h, r, wrap, horizontal):
    out = [0.0] * (w * h)
    n = 2 * r + 1
    inv = 1.0 / n
    lines = h if horizontal else w
    length = w if horizontal else h
    for li in range(lines):
        if horizontal:
            line = vals[li * w:(li + 1) * w]
        else:
            line = vals[li::w]
        if wrap:
            ext = line[-r:] + line + line[:r]
        else:
            ext = [line[0]] * r + line + [line[-1]] * r
        s = sum(ext[0:n])
        res = [0.0] * length
        for i in range(length):
            res[i] = s * inv
            if i + n < len(ext):
                s += ext[i + n] - ext[i]
        if horizontal:
            out[li * w:(li + 1) * w] = res
        else:
            out[li::w] = res
    return out


def offset_cov(cov, w, h, dx, dy):
    """Shifts a coverage map by whole pixels (zero fill)."""
    out = [0.0] * (w * h)
    for y in range(h):
        sy = y - dy
        if 0 <= sy < h:
            for x in range(w):
                sx = x - dx
                if 0 <= sx < w:
                    out[y * w + x] = cov[sy * w + sx]
    return out


# ---------------------------------------------------------------------------------------------- images


def hexrgb(s):
    s = s.lstrip("#")
    return tuple(int(s[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


class Image:
    """Straight-alpha float RGBA image."""

    def __init__(self, w, h, color=(0.0, 0.0, 0.0), alpha=0.0):
        self.w, self.h = w, h
        n = w * h
        self.r = [color[0]] * n
        self.g = [color[1]] * n
        self.b = [color[2]] * n
        self.a = [alpha] * n

    def comp(self, cov, color, opacity=1.0):
        """Composites `color` (an (r, g, b) tuple or a function (x, y) -> (r, g, b)) over the image by coverage."""
        w = self.w
        r, g, b, a = self.r, self.g, self.b, self.a
        fn = callable(color)
        if not fn:
            cr, cg, cb = color
        # Only visit the covered pixels.
        for i in [k for k, c in enumerate(cov) if c > 0.0]:
            c = cov[i]
            sa = c * opacity
            if fn:
                cr, cg, cb = color(i % w, i // w)
            da = a[i]
            oa = sa + da * (1.0 - sa)
            if oa <= 0.0:
                continue
            k = da * (1.0 - sa)
            r[i] = (cr * sa + r[i] * k) / oa
            g[i] = (cg * sa + g[i] * k) / oa
            b[i] = (cb * sa + b[i] * k) / oa
            a[i] = oa
        return self

    def fill(self, color):
        return self.comp([1.0] * (self.w * self.h), color)

    def multiply_alpha(self, cov):
        self.a = [x * c for x, c in zip(self.a, cov)]
        return self

    def shade(self, fn):
        """Applies fn(x, y, (r, g, b)) -> (r, g, b) to every pixel."""
        w = self.w
        for i in range(w * self.h):
            self.r[i], self.g[i], self.b[i] = fn(i % w, i // w, (self.r[i], self.g[i], self.b[i]))
        return self

    def to_bytes(self, mode="RGBA"):
        out = bytearray()
        cl = lambda v: 0 if v <= 0.0 else (255 if v >= 1.0 else int(v * 255.0 + 0.5))
        if mode == "RGBA":
            for r, g, b, a in zip(self.r, self.g, self.b, self.a):
                if a <= 0.0:
                    out += b"\x00\x00\x00\x00"
                else:
                    out += bytes((cl(r), cl(g), cl(b), cl(a)))
        else:
            for r, g, b in zip(self.r, self.g, self.b):
                out += bytes((cl(r), cl(g), cl(b)))
        return out

    def save(self, path, mode="RGBA"):
        png.write(path, self.w, self.h, self.to_bytes(mode), mode)
