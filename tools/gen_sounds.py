#!/usr/bin/env python3
"""Generates Metroform's sound effects into assets/sounds/<name>.wav (mono, 16-bit, 44.1 kHz).

Every sound is synthesised here from oscillators, filtered noise and envelopes (the "ouch" voice comes from
espeak-ng); sox adds room reverb to a few. Output is deterministic: each sound seeds its own random generator.

    python3 tools/gen_sounds.py             # all sounds
    python3 tools/gen_sounds.py coin blast  # just these
    python3 tools/gen_sounds.py --check     # print level and loop-seam figures of the committed files

Needs the Debian packages sox and espeak-ng.
"""
import math
import os
import random
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from mfgen import audio as A  # noqa: E402
from mfgen.tooling import require  # noqa: E402

SR = 44100
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "assets", "sounds")
PEAK_DB = -3.0


def n_of(seconds):
    return int(round(seconds * SR))


# ---------------------------------------------------------------------------------------------- building blocks


def thump(f0, f1, dur, decay, pitch_tau=0.04, attack=0.001):
    """A sine whose pitch falls from f0 to f1: kicks, thuds, booms."""
    n = n_of(dur)
    out = [0.0] * n
    p = 0.0
    for i in range(n):
        t = i / SR
        f = f1 + (f0 - f1) * math.exp(-t / pitch_tau)
        p += f / SR
        a = min(1.0, t / attack) * math.exp(-t / decay)
        out[i] = math.sin(A.TAU * p) * a
    return out


def burst(rng, dur, cutoff, decay, mode="lp", q=0.707, attack=0.0005):
    """A filtered noise burst with an exponential decay."""
    n = n_of(dur)
    x = A.svf(A.noise(n, rng), SR, cutoff, q, mode)
    return A.mul(x, A.env_exp(n, SR, decay, attack))


def modal(partials, dur, phase_rng=None):
    """Sum of decaying sines (freq Hz, amplitude, decay s): bells, clangs, chimes."""
    n = n_of(dur)
    out = [0.0] * n
    for (f, amp, dec) in partials:
        ph = phase_rng.random() if phase_rng else 0.0
        w = A.TAU * f / SR
        for i in range(n):
            t = i / SR
            out[i] += amp * math.sin(w * i + A.TAU * ph) * math.exp(-t / dec) * min(1.0, t / 0.0008)
    return out


def clang(rng, base, dur=0.8, bright=1.0):
    """A struck metal object: inharmonic modes around `base`."""
    ratios = [1.0, 1.59, 2.14, 2.83, 3.61, 4.33, 5.4]
    parts = []
    for k, r in enumerate(ratios):
        f = base * r * rng.uniform(0.97, 1.03)
        parts.append((f, rng.uniform(0.5, 1.0) / (1 + k * 0.6 / bright), dur * rng.uniform(0.25, 0.6) / (1 + k * 0.3)))
    return modal(parts, dur, rng)


def bell(freq, dur, decay=0.4, bright=0.35):
    """A small glassy bell: fundamental plus the classic 2.76 and 5.4 partials."""
    return modal([(freq, 1.0, decay), (freq * 2.0, 0.35 * bright, decay * 0.6), (freq * 2.76, 0.5 * bright, decay * 0.4),
                  (freq * 5.4, 0.25 * bright, decay * 0.2)], dur)


def tone(kind, freq, dur, a=0.005, d=0.08, s=0.6, r=0.06, cutoff=None, pw=0.5, vibrato=0.0, vib_rate=5.5):
    n = n_of(dur)
    if vibrato:
        freq = [freq * (1.0 + vibrato * math.sin(A.TAU * vib_rate * i / SR) * min(1.0, i / (0.25 * SR))) for i in range(n)]
    x = A.osc(kind, freq, n, SR, pw=pw)
    if cutoff:
        x = A.svf(x, SR, cutoff, 0.8)
    return A.mul(x, A.env_adsr(n, SR, a, d, s, r))


def reverb(x, amount=40, room=50, damping=50, tail=0.6):
    """Room reverb through sox (wet and dry mixed)."""
    y = A.sox(x + A.silence(n_of(tail)), SR, ["reverb", str(amount), str(damping), str(room)])
    return y


def finish(x, loop=False):
    """DC removal, -3 dBFS peak and, for one-shots, trimming and click-free ends."""
    if loop:
        x = A.dc_block(x, SR, 15.0, circular=True)
        return A.normalize(x, PEAK_DB)
    x = A.remove_dc(x)
    x = A.trim_tail(x, 10 ** (-62 / 20.0) * max(abs(v) for v in x))
    x = A.fade(x, SR, 0.001, 0.02)
    return A.normalize(x, PEAK_DB)


# ---------------------------------------------------------------------------------------------- sounds


def s_rocketFire():
    rng = random.Random(101)
    n = n_of(1.5)
    out = A.silence(n)
    # Ignition: a hard crack and a low kick.
    A.add_into(out, burst(rng, 0.08, 2500, 0.012, "hp"), 0, 0.9)
    A.add_into(out, thump(160, 50, 0.25, 0.07), 0, 0.9)
    # Motor whoosh: band-passed noise with a sweeping centre, fluttering like a flame.
    sweep = A.env_points([(0.0, 500), (0.18, 2600), (0.6, 1500), (1.5, 700)], n, SR)
    whoosh = A.svf(A.noise(n, rng), SR, sweep, 0.9, "bp")
    flutter = A.svf(A.noise(n, rng), SR, 40, 0.7, "lp")
    fl_peak = max(abs(v) for v in flutter) or 1.0
    amp = A.env_points([(0.0, 0.0), (0.06, 0.7), (0.22, 1.0), (0.7, 0.55), (1.5, 0.0)], n, SR, 1.0)
    whoosh = [w * a * (0.75 + 0.25 * f / fl_peak) for w, a, f in zip(whoosh, amp, flutter)]
    A.add_into(out, whoosh, 0, 1.1)
    rumble = A.svf(A.noise(n, rng), SR, 220, 0.8, "lp")
    A.add_into(out, A.mul(rumble, amp), 0, 1.6)
    return reverb(A.softclip(out, 1.3), 25, 40, 50, 0.4)


def s_miniGunFire():
    # 24 shots in exactly one second, mixed into a circular buffer so the loop has no seam.
    rng = random.Random(202)
    n = n_of(1.0)
    out = A.silence(n)
    shots = 24
    for k in range(shots):
        start = int(k * n / shots) + rng.randint(-40, 40)
        g = rng.uniform(0.85, 1.0)
        shot = A.silence(n_of(0.12))
        A.add_into(shot, burst(rng, 0.01, 4000, 0.0015, "hp"), 0, 1.0)
        A.add_into(shot, burst(rng, 0.08, rng.uniform(1000, 1400), 0.011, "bp", 0.8), 0, 1.4)
        A.add_into(shot, thump(rng.uniform(150, 180), 70, 0.06, 0.011, 0.008), 0, 0.7)
        A.add_into(shot, burst(rng, 0.03, 5000, 0.006, "hp"), n_of(0.022), 0.25)  # case ejection rattle
        A.add_into(out, shot, start, g, wrap=True)
    # The barrel motor whirs under the shots: 150 Hz (whole cycles per second) with a metal edge.
    whir = A.osc("saw", 150.0, n, SR)
    whir = A.svf(whir, SR, 900, 1.5, "lp", circular=True)
    A.add_into(out, whir, 0, 0.08)
    out = A.softclip(out, 1.6)
    return out


def s_blast(seed=303, length=2.4):
    rng = random.Random(seed)
    n = n_of(length)
    out = A.silence(n)
    A.add_into(out, burst(rng, 0.06, 3000, 0.01, "hp"), 0, 0.7)
    A.add_into(out, thump(90, 28, 1.4, 0.45, 0.12, 0.003), 0, 1.4)
    sweep = A.env_points([(0.0, 3500), (0.25, 1200), (length, 150)], n, SR, 1.0)
    body = A.svf(A.noise(n, rng), SR, sweep, 0.6, "lp")
    A.add_into(out, A.mul(body, A.env_exp(n, SR, 0.45, 0.004)), 0, 2.2)
    # Debris crackling off as the fireball rolls.
    deb = A.silence(n)
    for _ in range(70):
        t = rng.uniform(0.05, 1.4) ** 1.5
        A.add_into(deb, burst(rng, 0.03, rng.uniform(1500, 5000), rng.uniform(0.002, 0.006), "bp", 1.2),
                   n_of(t), rng.uniform(0.2, 0.6) * math.exp(-t / 0.8))
    A.add_into(out, deb, 0, 0.8)
    out = A.softclip(out, 2.0)
    return reverb(out, 45, 70, 40, 0.8)


def s_enemyDie():
    rng = random.Random(404)
    n = n_of(0.9)
    out = A.silence(n)
    # A short groan: a falling buzzy voice through two vowel formants ("uh" sliding to "oh").
    gn = n_of(0.55)
    f = A.env_points([(0.0, 170), (0.12, 150), (0.55, 85)], gn, SR)
    f = [v * (1.0 + 0.02 * math.sin(A.TAU * 7 * i / SR)) for i, v in enumerate(f)]
    src = A.osc("saw", f, gn, SR)
    f1 = A.env_points([(0.0, 700), (0.55, 450)], gn, SR)
    f2 = A.env_points([(0.0, 1200), (0.55, 850)], gn, SR)
    voice = [a + 0.6 * b for a, b in zip(A.svf(src, SR, f1, 5, "bp"), A.svf(src, SR, f2, 6, "bp"))]
    voice = A.mul(voice, A.env_points([(0.0, 0.0), (0.03, 1.0), (0.3, 0.8), (0.55, 0.0)], gn, SR))
    A.add_into(out, A.softclip(voice, 2.0), 0, 0.9)
    # The body hits the ground.
    A.add_into(out, thump(120, 45, 0.3, 0.07), n_of(0.5), 1.0)
    A.add_into(out, burst(rng, 0.15, 900, 0.03, "lp"), n_of(0.5), 0.7)
    return out


def s_enemyFire():
    rng = random.Random(505)
    n = n_of(0.35)
    out = A.silence(n)
    A.add_into(out, burst(rng, 0.02, 3000, 0.003, "hp"), 0, 1.0)
    A.add_into(out, burst(rng, 0.3, 900, 0.05, "bp", 0.7), 0, 1.4)
    A.add_into(out, thump(180, 60, 0.2, 0.04, 0.01), 0, 1.0)
    out = A.softclip(out, 2.2)
    return reverb(out, 30, 30, 60, 0.35)


def s_buttonClick():
    rng = random.Random(606)
    n = n_of(0.07)
    out = A.silence(n)
    A.add_into(out, thump(2400, 1500, 0.06, 0.01, 0.006, 0.0003), 0, 0.8)
    A.add_into(out, burst(rng, 0.01, 5000, 0.0015, "hp"), 0, 0.6)
    A.add_into(out, thump(500, 350, 0.05, 0.008, 0.01, 0.0005), 0, 0.5)
    return out


def s_robotDeath():
    rng = random.Random(707)
    n = n_of(3.0)
    out = A.silence(n)
    A.add_into(out, clang(rng, 210, 1.2), 0, 0.8)
    A.add_into(out, clang(rng, 330, 1.0), n_of(0.14), 0.6)
    A.add_into(out, s_blast(708, 2.2), n_of(0.05), 0.9)
    # The power cells whine down.
    wn = n_of(1.8)
    f = [60 + 700 * math.exp(-(i / SR) / 0.5) for i in range(wn)]
    whine = A.osc("saw", f, wn, SR)
    whine = A.svf(whine, SR, 2200, 1.2, "lp")
    whine = A.mul(whine, A.env_points([(0.0, 0.0), (0.05, 0.5), (0.8, 0.35), (1.8, 0.0)], wn, SR))
    A.add_into(out, whine, n_of(0.35), 0.9)
    return out


def s_ignitionFailure():
    # A starter motor turns an engine that will not catch: three laboured cranks, slowing, then the relay
    # clicks off.
    rng = random.Random(808)
    dur = 1.55
    n = n_of(dur)
    out = A.silence(n)
    crank_end = 1.25
    # Cranking rate slows from 6 to 4 compressions per second as the battery sags.
    phase = 0.0
    motor_f = []
    amp = []
    for i in range(n):
        t = i / SR
        rate = 6.0 - 2.0 * min(1.0, t / crank_end)
        phase += rate / SR
        c = phase - math.floor(phase)
        # Each compression stroke loads the motor: its pitch dips and the sound swells.
        load = math.sin(math.pi * c) ** 2
        running = 1.0 if t < crank_end else max(0.0, 1.0 - (t - crank_end) / 0.05)
        motor_f.append((115 - 25 * load) * (1.0 - 0.15 * t / dur))
        amp.append((0.45 + 0.55 * load) * running * min(1.0, t / 0.02))
    motor = A.osc("square", motor_f, n, SR, pw=0.3)
    motor = A.svf(motor, SR, 1300, 1.0, "lp")
    gear = A.svf(A.noise(n, rng), SR, 2600, 2.0, "bp")
    body = [(m * 0.8 + g * 0.35) * a for m, g, a in zip(motor, gear, amp)]
    A.add_into(out, body, 0, 1.0)
    # Solenoid clunk at the start and the relay click at the end.
    A.add_into(out, clang(rng, 900, 0.12), 0, 0.35)
    A.add_into(out, thump(300, 120, 0.08, 0.015), 0, 0.5)
    A.add_into(out, burst(rng, 0.04, 4000, 0.004, "hp"), n_of(crank_end + 0.02), 0.6)
    A.add_into(out, clang(rng, 1200, 0.15), n_of(crank_end + 0.02), 0.25)
    return out


def s_carEngine():
    # Two seconds of a four-cylinder engine at a fast idle: 36 firing pulses per second, whole pulses only,
    # mixed circularly so the loop has no seam.
    rng = random.Random(909)
    n = n_of(2.0)
    out = A.silence(n)
    fires = 72
    pulse_len = n_of(0.06)
    for k in range(fires):
        start = int(k * n / fires)
        g = rng.uniform(0.75, 1.0) * (1.15 if k % 2 == 0 else 0.9)
        pulse = A.mul(A.osc("saw", rng.uniform(68, 76), pulse_len, SR), A.env_exp(pulse_len, SR, 0.012, 0.0015))
        A.add_into(out, pulse, start, g, wrap=True)
    out = A.svf(out, SR, 520, 0.9, "lp", circular=True)
    # A half-order rumble and an exhaust hiss make it sound like a real block.
    rumble = A.osc("sine", 18.0, n, SR)
    A.add_into(out, rumble, 0, 0.25)
    hiss = A.svf(A.noise(n, rng), SR, 300, 1.5, "bp", circular=True)
    A.add_into(out, hiss, 0, 0.25)
    whine = A.osc("sine", 540.0, n, SR)
    A.add_into(out, whine, 0, 0.015)
    return A.softclip(out, 1.4)


def s_carCrash():
    rng = random.Random(1010)
    n = n_of(2.0)
    out = A.silence(n)
    A.add_into(out, thump(110, 35, 0.6, 0.16, 0.05, 0.002), 0, 1.3)
    A.add_into(out, burst(rng, 0.5, 1500, 0.09, "lp"), 0, 1.4)
    # Crumpling panels: a cluster of short metal hits.
    for _ in range(26):
        t = rng.uniform(0.0, 0.45) ** 1.3
        A.add_into(out, clang(rng, rng.uniform(250, 900), 0.25), n_of(t), rng.uniform(0.2, 0.45))
    # Breaking glass: bright tinkles scattering for most of a second.
    for _ in range(55):
        t = 0.04 + rng.uniform(0.0, 1.0) ** 2 * 0.9
        f = rng.uniform(2800, 7500)
        A.add_into(out, modal([(f, 1.0, rng.uniform(0.02, 0.07)), (f * 1.51, 0.5, 0.03)], 0.12, rng),
                   n_of(t), rng.uniform(0.08, 0.25))
    A.add_into(out, burst(rng, 0.4, 6000, 0.08, "hp"), n_of(0.03), 0.4)
    out = A.softclip(out, 1.8)
    return reverb(out, 35, 50, 50, 0.5)


def s_dialogueBox():
    n = n_of(0.6)
    out = A.silence(n)
    # A soft pop, then a two-note chime.
    pop = thump(260, 620, 0.06, 0.015, 0.01, 0.002)
    A.add_into(out, pop, 0, 0.6)
    A.add_into(out, bell(1318.5, 0.5, 0.18), n_of(0.02), 0.5)
    A.add_into(out, bell(1975.5, 0.5, 0.22), n_of(0.09), 0.45)
    return reverb(out, 30, 40, 30, 0.3)


def _jingle(notes, lead_kind="square", pw=0.25, cutoff=4500, bell_gain=0.25, tail=0.6):
    total = max(t + d for t, d, _ in notes) + tail
    out = A.silence(n_of(total))
    for t, d, midi in notes:
        for m in (midi if isinstance(midi, tuple) else (midi,)):
            f = A.midi_hz(m)
            A.add_into(out, tone(lead_kind, f, d, 0.004, 0.1, 0.55, min(0.25, d * 0.5), cutoff, pw), n_of(t), 0.35)
            A.add_into(out, bell(f * 2, d + 0.3, 0.25), n_of(t), bell_gain)
    return out


def s_levelComplete():
    # C major fanfare: a quick rising arpeggio, a skip, and a held chord.
    q = 0.11
    notes = [(0.0, q, 72), (q, q, 76), (2 * q, q, 79), (3 * q, q * 1.5, 84), (5 * q, q, 79), (6 * q, q, 84),
             (7 * q, 1.0, (72, 76, 79, 88))]
    out = _jingle(notes, tail=0.5)
    bass = A.silence(len(out))
    A.add_into(bass, tone("tri", A.midi_hz(48), 0.7, 0.005, 0.2, 0.6, 0.2), 0, 0.5)
    A.add_into(bass, tone("tri", A.midi_hz(48), 1.1, 0.005, 0.2, 0.6, 0.4), n_of(7 * q), 0.6)
    A.add_into(out, bass, 0, 1.0)
    sparkle = A.silence(len(out))
    for k, m in enumerate((96, 100, 103, 108)):
        A.add_into(sparkle, bell(A.midi_hz(m), 0.6, 0.15), n_of(7 * q + 0.05 + 0.06 * k), 0.12)
    A.add_into(out, sparkle, 0, 1.0)
    return reverb(out, 35, 40, 60, 0.6)


def s_levelFail():
    # Four falling "wah" notes, the last one long with a sagging vibrato.
    notes = [(0.0, 0.34, 67), (0.36, 0.34, 66), (0.72, 0.34, 65), (1.08, 1.0, 64)]
    total = 2.3
    out = A.silence(n_of(total))
    for k, (t, d, m) in enumerate(notes):
        nn = n_of(d)
        f0 = A.midi_hz(m)
        if k == 3:
            fr = [f0 * (1.0 + 0.018 * math.sin(A.TAU * 5.0 * i / SR) * min(1.0, i / (0.3 * SR))) *
                  (1.0 - 0.03 * i / nn) for i in range(nn)]
        else:
            fr = f0
        x = A.osc("saw", fr, nn, SR)
        wah = A.env_points([(0.0, 300), (0.12, 1600), (d, 500)], nn, SR)
        x = A.svf(x, SR, wah, 2.5, "lp")
        x = A.mul(x, A.env_adsr(nn, SR, 0.02, 0.1, 0.7, min(0.2, d * 0.4)))
        A.add_into(out, x, n_of(t), 0.7)
        A.add_into(out, tone("tri", A.midi_hz(m - 24), d, 0.01, 0.1, 0.6, 0.15), n_of(t), 0.35)
    return reverb(out, 35, 50, 60, 0.5)


def s_ouch():
    with tempfile.TemporaryDirectory() as d:
        p = os.path.join(d, "v.wav")
        subprocess.run(["espeak-ng", "-v", "en-us+m3", "-p", "62", "-s", "175", "-a", "180", "Ouch!", "-w", p],
                       check=True)
        # A touch of pitch bend and brightness makes the synthetic voice sound hurt rather than read out.
        y = A.sox(A.read_wav(p)[0], 22050, ["silence", "1", "0.01", "0.5%", "reverse", "silence", "1", "0.01",
                                             "0.5%", "reverse", "pitch", "250", "tempo", "1.25",
                                             "treble", "4", "overdrive", "6", "reverb", "15", "50", "20"],
                  out_sr=SR)
    return y + A.silence(n_of(0.1))


def s_flyTakeOff():
    rng = random.Random(1515)
    n = n_of(1.7)
    out = A.silence(n)
    amp = A.env_points([(0.0, 0.0), (0.08, 1.0), (0.45, 0.85), (1.7, 0.0)], n, SR)
    cut = A.env_points([(0.0, 500), (0.25, 4200), (0.8, 2200), (1.7, 900)], n, SR)
    roar = A.svf(A.noise(n, rng), SR, cut, 0.9, "lp")
    A.add_into(out, A.mul(roar, amp), 0, 1.4)
    rumble = A.svf(A.noise(n, rng), SR, 120, 0.9, "lp")
    A.add_into(out, A.mul(rumble, amp), 0, 2.0)
    wf = A.env_points([(0.0, 700), (0.5, 2600), (1.7, 2100)], n, SR)
    whine = A.mul(A.osc("sine", wf, n, SR), amp)
    A.add_into(out, whine, 0, 0.08)
    A.add_into(out, thump(120, 45, 0.3, 0.08), 0, 0.8)
    return reverb(A.softclip(out, 1.3), 25, 40, 60, 0.4)


def s_flying():
    # A steady jet: roar and turbine whine; every periodic part has whole cycles in the 2-second loop.
    rng = random.Random(1616)
    n = n_of(2.0)
    roar = A.svf(A.noise(n, rng), SR, 1700, 0.8, "lp", circular=True)
    body = A.svf(A.noise(n, rng), SR, 180, 0.9, "lp", circular=True)
    out = [r * 1.0 + b * 1.6 for r, b in zip(roar, body)]
    # Slow flutter of the thrust at 1.5 Hz (3 cycles per loop).
    out = [v * (0.85 + 0.15 * math.sin(A.TAU * 1.5 * i / SR)) for i, v in enumerate(out)]
    wf = [2300.0 + 15.0 * math.sin(A.TAU * 3.0 * i / SR) for i in range(n)]
    whine = A.osc("sine", wf, n, SR)
    A.add_into(out, whine, 0, 0.05)
    return out


def s_coin():
    # Two bright notes, B5 then E6, with a glassy ring.
    out = A.silence(n_of(0.75))
    A.add_into(out, tone("square", 987.8, 0.08, 0.001, 0.02, 0.8, 0.01, 6000), 0, 0.35)
    A.add_into(out, bell(987.8, 0.1, 0.05), 0, 0.3)
    A.add_into(out, tone("square", 1318.5, 0.55, 0.001, 0.3, 0.3, 0.2, 6000), n_of(0.075), 0.35)
    A.add_into(out, bell(1318.5, 0.65, 0.3, 0.6), n_of(0.075), 0.55)
    return out


def s_stamp():
    rng = random.Random(1818)
    out = A.silence(n_of(0.45))
    A.add_into(out, thump(130, 45, 0.4, 0.09, 0.02, 0.001), 0, 1.3)
    A.add_into(out, burst(rng, 0.08, 1200, 0.018, "lp"), 0, 1.0)  # rubber slapping the paper
    A.add_into(out, burst(rng, 0.1, 420, 0.04, "bp", 2.0), 0, 0.9)  # the desk knocks
    out = A.softclip(out, 1.8)
    return reverb(out, 20, 60, 20, 0.2)


def s_warningBeep():
    # "Beep-beep ... beep-beep": two hard 990 Hz beeps then a rest, one second per cycle. The loop starts on a
    # beep's rising edge and ends in silence, so it joins without a seam.
    n = n_of(1.0)
    out = A.silence(n)
    for t0 in (0.0, 0.22):
        bn = n_of(0.14)
        x = A.osc("square", 990.0, bn, SR, pw=0.5)
        x = A.svf(x, SR, 3500, 0.8)
        x = [a + 0.4 * b for a, b in zip(x, A.osc("sine", 1980.0, bn, SR))]
        x = A.mul(x, A.env_adsr(bn, SR, 0.004, 0.02, 0.85, 0.012))
        A.add_into(out, x, n_of(t0), 1.0)
    return out


def s_robotOff():
    rng = random.Random(2020)
    n = n_of(1.9)
    out = A.silence(n)
    dn = n_of(1.55)
    f = [38 + 860 * math.exp(-(i / SR) / 0.42) for i in range(dn)]
    x = [a + 0.5 * b for a, b in zip(A.osc("saw", f, dn, SR), A.osc("square", [v * 0.5 for v in f], dn, SR))]
    cut = [200 + 5000 * math.exp(-(i / SR) / 0.5) for i in range(dn)]
    x = A.svf(x, SR, cut, 1.6, "lp")
    x = A.mul(x, A.env_points([(0.0, 0.0), (0.03, 1.0), (0.7, 0.7), (1.55, 0.0)], dn, SR))
    A.add_into(out, x, 0, 1.0)
    hum = A.mul(A.osc("saw", 100.0, dn, SR), A.env_points([(0.0, 0.3), (1.2, 0.1), (1.55, 0.0)], dn, SR))
    A.add_into(out, A.svf(hum, SR, 600, 0.7), 0, 0.5)
    # Relays drop out.
    A.add_into(out, thump(180, 60, 0.2, 0.04), n_of(1.5), 0.8)
    A.add_into(out, burst(rng, 0.05, 3500, 0.005, "hp"), n_of(1.5), 0.6)
    A.add_into(out, clang(rng, 700, 0.3), n_of(1.5), 0.2)
    return out


def s_spark():
    # Two seconds of an arcing cable: a buzz, bursts of crackle and single snaps, all placed circularly.
    rng = random.Random(2121)
    n = n_of(2.0)
    out = A.silence(n)
    buzz = A.svf(A.osc("saw", 100.0, n, SR), SR, 1200, 2.0, "bp", circular=True)
    A.add_into(out, buzz, 0, 0.12)
    for _ in range(9):
        start = rng.randint(0, n - 1)
        ln = n_of(rng.uniform(0.04, 0.18))
        arc = A.crackle(ln, rng, rng.uniform(0.004, 0.02))
        # Impulses ring briefly so each crackle is a tiny snap, and the arc's loudness jitters.
        arc = A.svf(arc, SR, rng.uniform(2500, 5000), 3.0, "bp")
        jitter = A.svf(A.noise(ln, rng), SR, 60, 0.7)
        jp = max(1e-6, max(abs(v) for v in jitter))
        env = A.env_points([(0.0, 0.0), (0.005, 1.0), (ln / SR * 0.7, 0.8), (ln / SR, 0.0)], ln, SR)
        arc = [a * e * (0.4 + 0.6 * abs(j) / jp) for a, e, j in zip(arc, env, jitter)]
        A.add_into(out, arc, start, rng.uniform(2.0, 4.0), wrap=True)
    for _ in range(14):
        start = rng.randint(0, n - 1)
        A.add_into(out, burst(rng, 0.02, rng.uniform(2500, 6000), 0.003, "bp", 1.0), start,
                   rng.uniform(0.8, 1.6), wrap=True)
    out = A.svf(out, SR, 800, 0.7, "hp", circular=True)
    # Squash the snaps so the crackle carries at a normal effects volume.
    return A.softclip(A.normalize(out, 0.0), 3.5)


def s_claimReward():
    rng = random.Random(2222)
    out = A.silence(n_of(1.6))
    for k, m in enumerate((84, 88, 91, 96, 100, 103)):
        A.add_into(out, bell(A.midi_hz(m), 0.8, 0.3, 0.5), n_of(0.055 * k), 0.4)
    chord = A.silence(n_of(1.2))
    for m in (72, 76, 79, 84):
        A.add_into(chord, tone("square", A.midi_hz(m), 0.8, 0.01, 0.2, 0.5, 0.3, 3500, 0.3), 0, 0.16)
    A.add_into(out, chord, n_of(0.33), 1.0)
    shimmer = A.mul(A.svf(A.noise(n_of(1.0), rng), SR, 7000, 0.7, "hp"),
                    A.env_points([(0.0, 0.0), (0.3, 0.4), (1.0, 0.0)], n_of(1.0), SR))
    A.add_into(out, shimmer, n_of(0.2), 0.25)
    return reverb(out, 40, 30, 60, 0.5)


def s_scroll():
    # A prize wheel ratcheting past its pins, slowing to a stop.
    rng = random.Random(2323)
    out = A.silence(n_of(1.2))
    t = 0.0
    gap = 0.038
    while t < 1.05:
        tick = A.silence(n_of(0.03))
        A.add_into(tick, burst(rng, 0.02, 3200, 0.002, "bp", 1.5), 0, 1.0)
        A.add_into(tick, thump(1900, 1500, 0.03, 0.004, 0.005, 0.0003), 0, 0.5)
        A.add_into(out, tick, n_of(t), rng.uniform(0.85, 1.0))
        t += gap
        gap *= 1.13
    return out


def s_metal():
    rng = random.Random(2424)
    out = A.silence(n_of(1.0))
    A.add_into(out, modal([(420, 1.0, 0.45), (975, 0.7, 0.32), (1785, 0.5, 0.22), (2785, 0.35, 0.14),
                           (3940, 0.25, 0.09)], 1.0, rng), 0, 0.8)
    A.add_into(out, burst(rng, 0.05, 3000, 0.006, "hp"), 0, 0.6)
    A.add_into(out, thump(200, 90, 0.1, 0.02), 0, 0.5)
    return reverb(out, 20, 50, 30, 0.3)


def s_transform():
    # Form change: two servo runs, hydraulic hiss and three locking clunks.
    rng = random.Random(2525)
    out = A.silence(n_of(1.7))
    for t0, f0, f1 in ((0.0, 300, 900), (0.5, 500, 1200)):
        sn = n_of(0.42)
        fr = A.env_points([(0.0, f0), (0.42, f1)], sn, SR)
        servo = A.osc("saw", fr, sn, SR)
        servo = A.svf(servo, SR, [v * 2.5 for v in fr], 2.0, "bp")
        servo = A.mul(servo, A.env_points([(0.0, 0.0), (0.04, 1.0), (0.35, 0.9), (0.42, 0.0)], sn, SR))
        A.add_into(out, servo, n_of(t0), 0.6)
    hiss = A.mul(A.svf(A.noise(n_of(0.9), rng), SR, 5000, 0.7, "hp"),
                 A.env_points([(0.0, 0.0), (0.05, 0.5), (0.9, 0.0)], n_of(0.9), SR))
    A.add_into(out, hiss, n_of(0.3), 0.4)
    for t0, base in ((0.42, 260), (0.92, 330), (1.3, 200)):
        A.add_into(out, thump(170, 55, 0.25, 0.05), n_of(t0), 0.9)
        A.add_into(out, clang(rng, base, 0.4), n_of(t0), 0.35)
    return reverb(A.softclip(out, 1.4), 20, 50, 40, 0.3)


# name -> (builder, loops)
SOUNDS = {
    "rocketFire": (s_rocketFire, False),
    "miniGunFire": (s_miniGunFire, True),
    "blast": (s_blast, False),
    "enemyDie": (s_enemyDie, False),
    "enemyFire": (s_enemyFire, False),
    "buttonClick": (s_buttonClick, False),
    "robotDeath": (s_robotDeath, False),
    "ignitionFailure": (s_ignitionFailure, False),
    "carEngine": (s_carEngine, True),
    "carCrash": (s_carCrash, False),
    "dialogueBox": (s_dialogueBox, False),
    "levelComplete": (s_levelComplete, False),
    "levelFail": (s_levelFail, False),
    "ouch": (s_ouch, False),
    "flyTakeOff": (s_flyTakeOff, False),
    "flying": (s_flying, True),
    "coin": (s_coin, False),
    "stamp": (s_stamp, False),
    "warningBeep": (s_warningBeep, True),
    "robotOff": (s_robotOff, False),
    "spark": (s_spark, True),
    "claimReward": (s_claimReward, False),
    "scroll": (s_scroll, False),
    "metal": (s_metal, False),
    "transform": (s_transform, False),
}


def check(names):
    bad = 0
    for name in names:
        path = os.path.join(OUT, name + ".wav")
        if not os.path.exists(path):
            print("%-16s missing" % name)
            bad += 1
            continue
        x, sr = A.read_wav(path)
        loop = SOUNDS[name][1]
        s = A.stats(x, sr, loop)
        line = "%-16s %5.2f s  peak %6.2f dB  rms %6.1f dB  dc %+.4f" % (name, s["seconds"], s["peak_db"],
                                                                         s["rms_db"], s["dc"])
        if loop:
            line += "  loop seam %.4f (p99 step %.4f)" % (s["seam"], s["step_p99"])
            if s["seam"] > max(0.02, 2 * s["step_p99"]):
                line += "  SEAM?"
                bad += 1
        else:
            line += "  ends %.4f/%.4f" % (s["start"], s["end"])
            if s["start"] > 0.01 or s["end"] > 0.01:
                line += "  CLICK?"
                bad += 1
        print(line + "  %d kB" % (os.path.getsize(path) // 1024))
    return bad


def main(argv):
    names = [a for a in argv if not a.startswith("-")] or list(SOUNDS)
    unknown = [a for a in names if a not in SOUNDS]
    if unknown:
        sys.stderr.write("gen_sounds: unknown sound(s): %s; known: %s\n" % (", ".join(unknown), ", ".join(SOUNDS)))
        return 2
    if "--check" in argv:
        return 1 if check(names) else 0
    require("sox", "sox", "gen_sounds")
    require("espeak-ng", "espeak-ng", "gen_sounds")
    os.makedirs(OUT, exist_ok=True)
    for name in names:
        fn, loop = SOUNDS[name]
        x = finish(fn(), loop)
        A.write_wav(os.path.join(OUT, name + ".wav"), x, SR)
        print("wrote assets/sounds/%s.wav (%.2f s%s)" % (name, len(x) / SR, ", loop" if loop else ""))
    return 1 if check(names) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
