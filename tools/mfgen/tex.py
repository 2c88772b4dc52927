"""Texture helpers: tileable value noise and the shading tricks the texture generator shares."""
import math
import random

from . import raster as R


def smooth(t):
    return t * t * (3.0 - 2.0 * t)


def vnoise(w, h, cells_x, cells_y, seed):
    """Value noise in [0, 1] with a lattice of cells_x x cells_y cells; tiles seamlessly."""
    rng = random.Random(seed)
    lat = [[rng.random() for _ in range(cells_x)] for _ in range(cells_y)]
    out = [0.0] * (w * h)
    sx = cells_x / w
    sy = cells_y / h
    xs = []
    for x in range(w):
        fx = x * sx
        ix = int(fx)
        xs.append((ix % cells_x, (ix + 1) % cells_x, smooth(fx - ix)))
    for y in range(h):
        fy = y * sy
        iy = int(fy)
        ty = smooth(fy - iy)
        r0 = lat[iy % cells_y]
        r1 = lat[(iy + 1) % cells_y]
        base = y * w
        for x in range(w):
            i0, i1, tx = xs[x]
            a = r0[i0] + (r0[i1] - r0[i0]) * tx
            b = r1[i0] + (r1[i1] - r1[i0]) * tx
            out[base + x] = a + (b - a) * ty
    return out


def fbm(w, h, cells, octaves, seed, gain=0.5, aspect=1.0):
    """Fractal sum of value noise, normalised to [0, 1]; `aspect` stretches the cells horizontally."""
    total = [0.0] * (w * h)
    amp = 1.0
    norm = 0.0
    c = cells
    for o in range(octaves):
        cx = max(1, int(round(c / aspect)))
        cy = max(1, int(c))
        n = vnoise(w, h, cx, cy, seed * 131 + o)
        total = [t + v * amp for t, v in zip(total, n)]
        norm += amp
        amp *= gain
        c *= 2
    lo, hi = min(total), max(total)
    k = 1.0 / (hi - lo if hi > lo else 1.0)
    return [(v - lo) * k for v in total]


def modulate(img, values, strength, center=0.5):
    """Brightens or darkens every pixel by (value - center) * strength."""
    for i, v in enumerate(values):
        f = 1.0 + (v - center) * strength
        img.r[i] *= f
        img.g[i] *= f
        img.b[i] *= f
    return img


def engrave(img, line_cov, depth=0.55, light=0.25, dx=1, dy=1):
    """Panel lines cut into the surface: dark in the groove, a bright lip below-right of it."""
    w, h = img.w, img.h
    lip = _shift_wrap(line_cov, w, h, dx, dy)
    for i in [k for k in range(w * h) if line_cov[k] > 0.0 or lip[k] > 0.0]:
        c = line_cov[i]
        l = max(0.0, lip[i] - c) * light
        f = (1.0 - depth * c)
        img.r[i] = img.r[i] * f + l
        img.g[i] = img.g[i] * f + l
        img.b[i] = img.b[i] * f + l
    return img


def raise_edges(img, cov, height=0.22, dx=1, dy=1):
    """Makes a covered shape look raised: a light top-left rim and a dark bottom-right rim."""
    w, h = img.w, img.h
    up = _shift_wrap(cov, w, h, -dx, -dy)
    down = _shift_wrap(cov, w, h, dx, dy)
    for i in [k for k, c in enumerate(cov) if c > 0.0]:
        hi = max(0.0, cov[i] - up[i])
        lo = max(0.0, cov[i] - down[i])
        f = 1.0 + height * hi - height * 1.3 * lo
        img.r[i] *= f
        img.g[i] *= f
        img.b[i] *= f
    return img


def _shift_wrap(cov, w, h, dx, dy):
    out = [0.0] * (w * h)
    for y in range(h):
        sy = (y - dy) % h
        row = cov[sy * w:(sy + 1) * w]
        dxm = dx % w
        out[y * w:(y + 1) * w] = row[-dxm:] + row[:-dxm] if dxm else row
    return out


def glow(img, cov, color, radius, strength=1.0, wrap=True):
    """Adds a soft light halo of `color` around the covered shape (additive)."""
    g = R.blur(cov, img.w, img.h, radius, 2, wrap)
    for i, v in enumerate(g):
        if v > 0.001:
            k = v * strength
            img.r[i] += color[0] * k
            img.g[i] += color[1] * k
            img.b[i] += color[2] * k
    return img


def rivet(cx, cy, r):
    return R.circle(cx, cy, r)


def rivets_cov(w, h, points, r, ss=4, wrap=True):
    """Coverage of the rivet heads and of their highlights (for a domed look)."""
    heads = R.shape_cov(w, h, [R.circle(x, y, r) for x, y in points], ss, wrap)
    spec = R.shape_cov(w, h, [R.circle(x - r * 0.35, y - r * 0.35, r * 0.38) for x, y in points], ss, wrap)
    return heads, spec


def add_rivets(img, points, r, color, ss=4):
    heads, spec = rivets_cov(img.w, img.h, points, r, ss)
    shadow = _shift_wrap(heads, img.w, img.h, 1, 1)
    img.comp(shadow, (0.0, 0.0, 0.0), 0.35)
    img.comp(heads, color)
    raise_edges(img, heads, 0.35)
    img.comp(spec, (1.0, 1.0, 1.0), 0.45)
    return img


def scratches(img, rng, count, length, color, opacity, ss=2):
    """Thin light wear marks, mostly near horizontal."""
    shapes = []
    for _ in range(count):
        x = rng.uniform(0, img.w)
        y = rng.uniform(0, img.h)
        a = rng.uniform(-0.5, 0.5) + (math.pi / 2 if rng.random() < 0.25 else 0.0)
        ln = rng.uniform(0.3, 1.0) * length
        shapes.append(R.bar(x, y, x + math.cos(a) * ln, y + math.sin(a) * ln, rng.uniform(0.5, 1.1)))
    cov = R.shape_cov(img.w, img.h, shapes, ss, True)
    img.comp(cov, color, opacity)
    return img


def quantize(img, levels=64):
    """Rounds channels to a coarser scale, which shrinks noisy PNGs without visible banding at these sizes."""
    q = float(levels - 1)
    for ch in (img.r, img.g, img.b):
        for i, v in enumerate(ch):
            v = 0.0 if v < 0.0 else (1.0 if v > 1.0 else v)
            ch[i] = round(v * q) / q
    return img
