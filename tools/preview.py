#!/usr/bin/env python3
"""Draws contact sheets of the generated assets for a quick look (not committed; writes to /tmp by default).

    python3 tools/preview.py sounds [out.png]    # waveform and spectrogram of every sound and music loop
    python3 tools/preview.py sound NAME...       # just these sounds, to /tmp/preview_sound.png
    python3 tools/preview.py ui [out.png]        # every UI image on a dark and a light checker
    python3 tools/preview.py textures [out.png]  # every texture
    python3 tools/preview.py image PATH          # one image over a dark background, to /tmp/preview_image.png
    python3 tools/preview.py tile NAME...        # textures repeated 2 x 2, to /tmp/preview_tiled.png
"""
import cmath
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from mfgen import audio as A  # noqa: E402
from mfgen import png  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def fft(x):
    """In-place iterative radix-2 FFT of a list whose length is a power of two."""
    a = [complex(v) for v in x]
    n = len(a)
    j = 0
    for i in range(1, n):
        bit = n >> 1
        while j & bit:
            j ^= bit
            bit >>= 1
        j |= bit
        if i < j:
            a[i], a[j] = a[j], a[i]
    size = 2
    while size <= n:
        w = cmath.exp(-2j * math.pi / size)
        half = size // 2
        tw = [w ** k for k in range(half)]
        for start in range(0, n, size):
            for k in range(half):
                u = a[start + k]
                v = a[start + k + half] * tw[k]
                a[start + k] = u + v
                a[start + k + half] = u - v
        size *= 2
    return a


def sound_strip(x, sr, width=600, wave_h=50, spec_h=90):
    """RGB rows: a waveform (min/max per column) above a log-frequency spectrogram."""
    h = wave_h + spec_h
    img = bytearray(width * h * 3)
    n = len(x)
    for c in range(width):
        seg = x[c * n // width:max(c * n // width + 1, (c + 1) * n // width)]
        lo, hi = min(seg), max(seg)
        y0 = int((1 - hi) / 2 * (wave_h - 1))
        y1 = int((1 - lo) / 2 * (wave_h - 1))
        for y in range(wave_h):
            v = (90, 200, 255) if y0 <= y <= y1 else ((60, 60, 60) if y == wave_h // 2 else (20, 20, 28))
            img[(y * width + c) * 3:(y * width + c) * 3 + 3] = bytes(v)
    N = 1024
    win = [0.5 - 0.5 * math.cos(2 * math.pi * i / N) for i in range(N)]
    fmin, fmax = 40.0, sr / 2
    for c in range(width):
        start = int(c * (n - N) / width) if n > N else 0
        frame = x[start:start + N]
        frame = frame + [0.0] * (N - len(frame))
        spec = fft([a * b for a, b in zip(frame, win)])
        mags = [abs(v) for v in spec[:N // 2]]
        for y in range(spec_h):
            f = fmin * (fmax / fmin) ** (1 - y / (spec_h - 1))
            k = min(N // 2 - 1, int(f / sr * N))
            db = 20 * math.log10(mags[k] / (N / 4) + 1e-9)
            t = max(0.0, min(1.0, (db + 90) / 80))
            col = (int(255 * min(1, t * 1.6)), int(255 * max(0, t * 1.6 - 0.6)), int(255 * max(0, 1 - t * 2) * t * 2))
            yy = wave_h + y
            img[(yy * width + c) * 3:(yy * width + c) * 3 + 3] = bytes(col)
    return width, h, img


def sounds(out, only=None):
    rows = []
    files = []
    for d in ("assets/sounds", "assets/music"):
        p = os.path.join(ROOT, d)
        if os.path.isdir(p):
            files += [os.path.join(p, f) for f in sorted(os.listdir(p)) if f.endswith(".wav")]
    if only:
        files = [f for f in files if os.path.splitext(os.path.basename(f))[0] in only]
    for f in files:
        x, sr = A.read_wav(f)
        w, h, img = sound_strip(x, sr)
        rows.append((os.path.basename(f), w, h, img))
        print(os.path.basename(f))
    cols = 2 if len(rows) > 1 else 1
    W = rows[0][1] * cols + 10 * (cols - 1)
    H = ((len(rows) + cols - 1) // cols) * (rows[0][2] + 6)
    sheet = bytearray(W * H * 3)
    for idx, (_, w, h, img) in enumerate(rows):
        ox = (idx % cols) * (w + 10)
        oy = (idx // cols) * (h + 6)
        for y in range(h):
            sheet[((oy + y) * W + ox) * 3:((oy + y) * W + ox + w) * 3] = img[y * w * 3:(y + 1) * w * 3]
    png.write(out, W, H, bytes(sheet), "RGB")
    print("order:", ", ".join(r[0] for r in rows))


def images(folder, out, checker=True):
    p = os.path.join(ROOT, folder)
    files = sorted(os.path.join(dp, f) for dp, _, fs in os.walk(p) for f in fs if f.endswith(".png"))
    cell = 140
    cols = 8
    W = cols * cell
    H = ((len(files) + cols - 1) // cols) * cell
    sheet = bytearray(W * H * 3)
    for idx, f in enumerate(files):
        w, h, mode, data = png.read(f)
        ch = {"L": 1, "LA": 2, "RGB": 3, "RGBA": 4}[mode]
        s = max(w, h) / (cell - 12)
        ox = (idx % cols) * cell + 6
        oy = (idx // cols) * cell + 6
        for y in range(cell - 12):
            for x in range(cell - 12):
                sx, sy = int(x * s), int(y * s)
                if checker:
                    dark = (idx // cols) % 2 == 0
                    bg = (40, 44, 52) if dark else (200, 200, 200)
                    if ((x // 8) + (y // 8)) % 2:
                        bg = tuple(v + 14 for v in bg)
                else:
                    bg = (30, 30, 30)
                if sx < w and sy < h:
                    px = data[(sy * w + sx) * ch:(sy * w + sx) * ch + ch]
                    if ch >= 3:
                        r, g, b = px[0], px[1], px[2]
                    else:
                        r = g = b = px[0]
                    a = px[-1] / 255.0 if ch in (2, 4) else 1.0
                    col = tuple(int(c * a + bgc * (1 - a)) for c, bgc in zip((r, g, b), bg))
                else:
                    col = bg
                i = ((oy + y) * W + ox + x) * 3
                sheet[i:i + 3] = bytes(col)
        print(idx, os.path.relpath(f, p))
    png.write(out, W, H, bytes(sheet), "RGB")


def tiled(names, out="/tmp/preview_tiled.png"):
    """Each texture repeated 2 x 2 (at most 512 px a tile), side by side, to show the seams."""
    tiles = []
    for nm in names:
        w, h, mode, data = png.read(os.path.join(ROOT, "assets", "textures", nm + ".png"))
        ch = {"L": 1, "LA": 2, "RGB": 3, "RGBA": 4}[mode]
        step = max(1, w // 256)
        tw, th = w // step, h // step
        rows = []
        for y in range(0, h, step):
            row = bytearray()
            for x in range(0, w, step):
                px = data[(y * w + x) * ch:(y * w + x) * ch + ch]
                row += bytes(px[:3]) if ch >= 3 else bytes((px[0],) * 3)
            rows.append(bytes(row))
        tiles.append((tw, th, rows))
    W = sum(2 * t[0] + 8 for t in tiles)
    Hh = max(2 * t[1] for t in tiles)
    sheet = bytearray(W * Hh * 3)
    ox = 0
    for tw, th, rows in tiles:
        for y in range(2 * th):
            line = rows[y % th] * 2
            sheet[(y * W + ox) * 3:(y * W + ox) * 3 + len(line)] = line
        ox += 2 * tw + 8
    png.write(out, W, Hh, bytes(sheet), "RGB")


def flat(path, out="/tmp/preview_image.png", bg=(46, 52, 64)):
    """One image at full size over a flat background."""
    w, h, mode, data = png.read(path)
    ch = {"L": 1, "LA": 2, "RGB": 3, "RGBA": 4}[mode]
    res = bytearray()
    for i in range(w * h):
        px = data[i * ch:(i + 1) * ch]
        a = px[-1] / 255.0 if ch in (2, 4) else 1.0
        rgb = px[:3] if ch >= 3 else bytes((px[0],) * 3)
        res += bytes(int(c * a + b * (1 - a)) for c, b in zip(rgb, bg))
    png.write(out, w, h, bytes(res), "RGB")


if __name__ == "__main__":
    what = sys.argv[1] if len(sys.argv) > 1 else "sounds"
    out = sys.argv[2] if len(sys.argv) > 2 else "/tmp/preview_%s.png" % what
    if what == "sounds":
        sounds(out)
    elif what == "image":
        flat(sys.argv[2])
    elif what == "tile":
        tiled(sys.argv[2:])
    elif what == "sound":
        sounds("/tmp/preview_sound.png", sys.argv[2:])
    elif what == "ui":
        images("assets/ui", out)
    else:
        images("assets/textures", out, checker=False)
