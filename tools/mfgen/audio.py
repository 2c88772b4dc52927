"""Sample-level synthesis helpers: oscillators, envelopes, filters, mixing, WAV output and checks.

Everything works on plain Python lists of floats (nominal range -1..1) at a fixed sample rate and is
deterministic: noise comes from `random.Random` objects seeded by the caller.
"""
import math
import os
import random
import struct
import subprocess
import tempfile
import wave

TAU = 2.0 * math.pi


def midi_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def silence(n):
    return [0.0] * int(n)


# ---------------------------------------------------------------------------------------------- oscillators


def _blep(t, dt):
    # Polynomial band-limited step: removes most of the aliasing of saw and square edges.
    if t < dt:
        t /= dt
        return t + t - t * t - 1.0
    if t > 1.0 - dt:
        t = (t - 1.0) / dt
        return t * t + t + t + 1.0
    return 0.0


def osc(kind, freq, n, sr, phase=0.0, pw=0.5):
    """One oscillator over n samples; `freq` is a number or a list of per-sample frequencies."""
    out = [0.0] * n
    fl = isinstance(freq, list)
    f = freq
    p = phase
    for i in range(n):
        if fl:
            f = freq[i]
        dt = f / sr
        if kind == "sine":
            v = math.sin(TAU * p)
        elif kind == "saw":
            v = 2.0 * p - 1.0 - _blep(p, dt)
        elif kind == "square":
            v = (1.0 if p < pw else -1.0) + _blep(p, dt) - _blep((p - pw) % 1.0, dt)
        elif kind == "tri":
            v = 4.0 * abs(p - 0.5) - 1.0
        else:
            raise ValueError(kind)
        out[i] = v
        p += dt
        p -= math.floor(p)
    return out


def noise(n, rng):
    g = rng.random
    return [g() * 2.0 - 1.0 for _ in range(n)]


def crackle(n, rng, density):
    """Sparse random impulses: `density` impulses per sample on average."""
    out = [0.0] * n
    for i in range(n):
        if rng.random() < density:
            out[i] = rng.uniform(-1.0, 1.0)
    return out


# ---------------------------------------------------------------------------------------------- envelopes


def env_points(points, n, sr, curve=1.0):
    """Piecewise envelope through (time s, level) points; after the last point it holds the last level."""
    out = [0.0] * n
    pts = sorted(points)
    j = 0
    for i in range(n):
        t = i / sr
        while j < len(pts) - 2 and t >= pts[j + 1][0]:
            j += 1
        t0, v0 = pts[j]
        t1, v1 = pts[min(j + 1, len(pts) - 1)]
        if t <= t0:
            out[i] = v0 if j == 0 else v0
        elif t >= t1:
            out[i] = v1
        else:
            u = (t - t0) / (t1 - t0)
            if curve != 1.0:
                u = u ** curve
            out[i] = v0 + (v1 - v0) * u
    return out


def env_adsr(n, sr, a=0.005, d=0.1, s=0.7, r=0.1, gate=None):
    """ADSR; the release starts at `gate` seconds (default: n minus the release time)."""
    gate = (n / sr - r) if gate is None else gate
    out = [0.0] * n
    for i in range(n):
        t = i / sr
        if t < a:
            v = t / a
        elif t < a + d:
            v = 1.0 - (1.0 - s) * (t - a) / d
        else:
            v = s
        if t >= gate:
            # Release from the level held at the gate.
            tg = gate
            if tg < a:
                lv = tg / a
            elif tg < a + d:
                lv = 1.0 - (1.0 - s) * (tg - a) / d
            else:
                lv = s
            v = lv * max(0.0, 1.0 - (t - gate) / r)
        out[i] = v
    return out


def env_exp(n, sr, decay, attack=0.002):
    """Fast linear attack, exponential decay with time constant `decay` seconds."""
    out = [0.0] * n
    for i in range(n):
        t = i / sr
        a = min(1.0, t / attack) if attack > 0 else 1.0
        out[i] = a * math.exp(-t / decay)
    return out


# ---------------------------------------------------------------------------------------------- filters


def svf(x, sr, cutoff, q=0.707, mode="lp", circular=False):
    """Topology-preserving state-variable filter; `cutoff` is a number or a per-sample list.

    With `circular` the signal is run through twice and the second pass kept, so a loop stays seamless.
    """
    n = len(x)
    cl = isinstance(cutoff, list)
    k = 1.0 / q
    ic1 = ic2 = 0.0
    out = [0.0] * n
    passes = 2 if circular else 1
    g = a1 = a2 = a3 = 0.0
    last_fc = None
    for _ in range(passes):
        for i in range(n):
            fc = cutoff[i] if cl else cutoff
            if fc != last_fc:
                fcc = min(max(fc, 10.0), sr * 0.45)
                g = math.tan(math.pi * fcc / sr)
                a1 = 1.0 / (1.0 + g * (g + k))
                a2 = g * a1
                a3 = g * a2
                last_fc = fc
            v0 = x[i]
            v3 = v0 - ic2
            v1 = a1 * ic1 + a2 * v3
            v2 = ic2 + a2 * ic1 + a3 * v3
            ic1 = 2.0 * v1 - ic1
            ic2 = 2.0 * v2 - ic2
            if mode == "lp":
                out[i] = v2
            elif mode == "bp":
                out[i] = v1 * k
            elif mode == "hp":
                out[i] = v0 - k * v1 - v2
            else:
                raise ValueError(mode)
    return out


def onepole_lp(x, sr, cutoff, circular=False):
    a = math.exp(-TAU * cutoff / sr)
    y = 0.0
    out = [0.0] * len(x)
    for _ in range(2 if circular else 1):
        for i, v in enumerate(x):
            y = v + a * (y - v)
            out[i] = y
    return out


def dc_block(x, sr, cutoff=20.0, circular=False):
    lp = onepole_lp(x, sr, cutoff, circular)
    return [a - b for a, b in zip(x, lp)]


# ---------------------------------------------------------------------------------------------- mixing


def mul(a, b):
    return [x * y for x, y in zip(a, b)]


def gain(a, g):
    return [x * g for x in a]


def add_into(dst, src, offset=0, g=1.0, wrap=False):
    """Adds src into dst starting at sample `offset`; with `wrap` the part past the end continues at the start."""
    n = len(dst)
    offset = int(offset)
    if wrap:
        for i, v in enumerate(src):
            dst[(offset + i) % n] += v * g
    else:
        end = min(n, offset + len(src))
        for i in range(max(0, offset), end):
            dst[i] += src[i - offset] * g
    return dst


def softclip(x, drive=1.0):
    t = math.tanh(drive)
    return [math.tanh(v * drive) / t for v in x]


def fade(x, sr, fin=0.003, fout=0.01):
    """Short fades at both ends so a one-shot starts and ends at zero without a click."""
    n = len(x)
    a = max(1, int(fin * sr))
    b = max(1, int(fout * sr))
    y = list(x)
    for i in range(min(a, n)):
        y[i] *= (i / a)
    for i in range(min(b, n)):
        y[n - 1 - i] *= (i / b)
    return y


def trim_tail(x, thresh=1e-4, keep=0.0):
    """Drops the silent end of a one-shot."""
    n = len(x)
    while n > 1 and abs(x[n - 1]) < thresh:
        n -= 1
    return x[:n]


def normalize(x, peak_db=-3.0):
    p = max(1e-9, max(abs(v) for v in x))
    g = 10.0 ** (peak_db / 20.0) / p
    return [v * g for v in x]


def remove_dc(x):
    m = sum(x) / len(x)
    return [v - m for v in x]


# ---------------------------------------------------------------------------------------------- files


def write_wav(path, x, sr):
    frames = bytearray()
    for v in x:
        s = int(round(v * 32767.0))
        s = -32768 if s < -32768 else (32767 if s > 32767 else s)
        frames += struct.pack("<h", s)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(sr)
        w.writeframes(bytes(frames))


def read_wav(path):
    with wave.open(path, "rb") as w:
        sr = w.getframerate()
        ch = w.getnchannels()
        sw = w.getsampwidth()
        raw = w.readframes(w.getnframes())
    if sw != 2:
        raise ValueError("%s: only 16-bit WAV is supported" % path)
    vals = struct.unpack("<%dh" % (len(raw) // 2), raw)
    if ch > 1:
        vals = [sum(vals[i:i + ch]) / ch for i in range(0, len(vals), ch)]
    return [v / 32768.0 for v in vals], sr


def sox(x, sr, effects, out_sr=None):
    """Runs the samples through sox effects (repeatable mode, no dither) and returns the result."""
    with tempfile.TemporaryDirectory() as d:
        src = os.path.join(d, "in.wav")
        dst = os.path.join(d, "out.wav")
        peak = max(1e-9, max(abs(v) for v in x))
        # Keep headroom for effects that add gain; the caller normalises afterwards.
        write_wav(src, [v * 0.5 / peak for v in x], sr)
        cmd = ["sox", "-R", "-D", "-q", src, "-b", "16", dst] + list(effects)
        if out_sr:
            cmd += ["rate", "-v", str(out_sr)]
        subprocess.run(cmd, check=True)
        y, _ = read_wav(dst)
        return y


# ---------------------------------------------------------------------------------------------- checks


def stats(x, sr, loop=False):
    peak = max(abs(v) for v in x)
    rms = math.sqrt(sum(v * v for v in x) / len(x))
    db = lambda v: 20.0 * math.log10(max(v, 1e-9))
    s = {
        "seconds": len(x) / sr,
        "peak_db": db(peak),
        "rms_db": db(rms),
        "dc": sum(x) / len(x),
        "start": abs(x[0]),
        "end": abs(x[-1]),
    }
    if loop:
        # A seam is clean when the jump from the last sample to the first is no bigger than typical steps.
        steps = sorted(abs(x[i + 1] - x[i]) for i in range(len(x) - 1))
        s["seam"] = abs(x[0] - x[-1])
        s["step_p99"] = steps[int(len(steps) * 0.99)]
    return s
