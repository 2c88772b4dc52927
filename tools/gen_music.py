#!/usr/bin/env python3
"""Generates Metroform's three music loops into assets/music/<name>.ogg (mono Ogg Vorbis, 44.1 kHz).

A small step sequencer drives a few synthesised instruments (detuned saws, squares, bells, noise drums). Notes
are mixed into a circular buffer, so a tail that rings past the end of the loop continues at its start, and the
reverb runs over three copies of the loop of which the middle one is kept: every loop joins without a seam.

    python3 tools/gen_music.py                 # all three
    python3 tools/gen_music.py music_menu      # one
    python3 tools/gen_music.py --wav DIR       # also keep the WAV masters in DIR (for listening or checks)

Needs the Debian packages sox and vorbis-tools (oggenc).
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
OUT = os.path.join(ROOT, "assets", "music")
OGG_QUALITY = "3"

# ---------------------------------------------------------------------------------------------- instruments
# Each instrument renders one note: (frequency Hz, length in samples of the held part, velocity 0..1) -> samples
# (the returned list may be longer than the held part: that is the release tail).


def _detuned(kind, freq, n, cents, pw=0.5):
    out = [0.0] * n
    for c in cents:
        x = A.osc(kind, freq * 2 ** (c / 1200.0), n, SR, phase=(abs(c) * 0.137) % 1.0, pw=pw)
        for i in range(n):
            out[i] += x[i]
    g = 1.0 / len(cents)
    return [v * g for v in out]


def _with_release(hold, release):
    return hold + int(release * SR)


def inst_brass(freq, hold, vel):
    n = _with_release(hold, 0.18)
    vib = [freq * (1.0 + 0.004 * math.sin(A.TAU * 5.2 * i / SR) * min(1.0, max(0.0, i / SR - 0.15) / 0.2))
           for i in range(n)]
    x = [0.0] * n
    for c in (-7, 0, 7):
        y = A.osc("saw", [v * 2 ** (c / 1200.0) for v in vib], n, SR, phase=(c + 7) * 0.09)
        x = [a + b / 3 for a, b in zip(x, y)]
    sub = A.osc("square", [v * 0.5 for v in vib], n, SR)
    x = [a + 0.2 * b for a, b in zip(x, sub)]
    cut = A.env_points([(0.0, 500), (0.06, 900 + 2600 * vel), (0.35, 1500 + 600 * vel), (n / SR, 1100)], n, SR)
    x = A.svf(x, SR, cut, 1.1)
    return A.mul(x, A.env_adsr(n, SR, 0.03, 0.2, 0.78, 0.18, gate=hold / SR))


def inst_strings(freq, hold, vel):
    n = _with_release(hold, 0.5)
    x = _detuned("saw", freq, n, (-9, -3, 4, 10))
    x = A.svf(x, SR, 1700 + 400 * vel, 0.7)
    trem = [1.0 + 0.05 * math.sin(A.TAU * 4.0 * i / SR + freq) for i in range(n)]
    return A.mul(A.mul(x, trem), A.env_adsr(n, SR, 0.28, 0.3, 0.85, 0.5, gate=hold / SR))


def inst_gallop_bass(freq, hold, vel):
    n = _with_release(hold, 0.05)
    x = [a + 0.5 * b for a, b in zip(A.osc("saw", freq, n, SR), A.osc("square", freq * 0.5, n, SR))]
    cut = A.env_points([(0.0, 300 + 1600 * vel), (0.12, 320), (n / SR, 300)], n, SR)
    x = A.svf(x, SR, cut, 1.3)
    return A.mul(x, A.env_adsr(n, SR, 0.003, 0.12, 0.6, 0.05, gate=hold / SR))


def inst_drive_bass(freq, hold, vel):
    n = _with_release(hold, 0.04)
    x = [a + 0.6 * b for a, b in zip(_detuned("saw", freq, n, (-6, 6)), A.osc("sine", freq * 0.5, n, SR))]
    cut = A.env_points([(0.0, 400 + 2200 * vel), (0.09, 450), (n / SR, 380)], n, SR)
    x = A.svf(x, SR, cut, 1.6)
    return A.softclip(A.mul(x, A.env_adsr(n, SR, 0.002, 0.08, 0.7, 0.04, gate=hold / SR)), 1.5)


def inst_round_bass(freq, hold, vel):
    n = _with_release(hold, 0.08)
    x = [a + 0.7 * b for a, b in zip(A.osc("tri", freq, n, SR), A.osc("sine", freq, n, SR))]
    x = A.svf(x, SR, 900, 0.8)
    return A.mul(x, A.env_adsr(n, SR, 0.004, 0.15, 0.7, 0.08, gate=hold / SR))


def inst_pluck(freq, hold, vel):
    n = int(0.45 * SR)
    x = A.osc("square", freq, n, SR, pw=0.3)
    cut = [700 + (3500 * vel) * math.exp(-(i / SR) / 0.07) for i in range(n)]
    x = A.svf(x, SR, cut, 1.2)
    return A.mul(x, A.env_exp(n, SR, 0.14, 0.002))


def inst_bell(freq, hold, vel):
    n = int(1.4 * SR)
    out = [0.0] * n
    for ratio, amp, dec in ((1.0, 1.0, 0.7), (2.0, 0.3, 0.4), (2.76, 0.35, 0.25), (5.4, 0.15, 0.1)):
        w = A.TAU * freq * ratio / SR
        for i in range(n):
            out[i] += amp * math.sin(w * i) * math.exp(-(i / SR) / dec)
    return A.fade(out, SR, 0.001, 0.01)


def inst_lead(freq, hold, vel):
    n = _with_release(hold, 0.1)
    x = [0.6 * a + 0.5 * b for a, b in zip(A.osc("square", freq, n, SR, pw=0.42),
                                           A.osc("saw", freq * 2 ** (9 / 1200.0), n, SR))]
    cut = A.env_points([(0.0, 1200), (0.02, 2500 + 2500 * vel), (0.25, 2200), (n / SR, 1800)], n, SR)
    x = A.svf(x, SR, cut, 1.4)
    return A.mul(x, A.env_adsr(n, SR, 0.005, 0.12, 0.7, 0.1, gate=hold / SR))


def inst_stab(freq, hold, vel):
    n = int(0.3 * SR)
    x = _detuned("saw", freq, n, (-12, 0, 12))
    cut = [600 + 3000 * math.exp(-(i / SR) / 0.06) for i in range(n)]
    x = A.svf(x, SR, cut, 1.0)
    return A.mul(x, A.env_exp(n, SR, 0.09, 0.003))


def inst_arp(freq, hold, vel):
    n = int(0.2 * SR)
    x = A.osc("saw", freq, n, SR)
    cut = [500 + 2500 * math.exp(-(i / SR) / 0.04) for i in range(n)]
    return A.mul(A.svf(x, SR, cut, 2.0), A.env_exp(n, SR, 0.06, 0.002))


# Drums ignore the frequency unless they are tuned (tom, timpani); each uses its own seeded noise.


def _noise_hit(seed, dur, cutoff, decay, mode, q=0.7, attack=0.0008):
    rng = random.Random(seed)
    n = int(dur * SR)
    return A.mul(A.svf(A.noise(n, rng), SR, cutoff, q, mode), A.env_exp(n, SR, decay, attack))


def _sweep(f0, f1, dur, decay, tau):
    n = int(dur * SR)
    out = [0.0] * n
    p = 0.0
    for i in range(n):
        t = i / SR
        p += (f1 + (f0 - f1) * math.exp(-t / tau)) / SR
        out[i] = math.sin(A.TAU * p) * math.exp(-t / decay) * min(1.0, t / 0.001)
    return out


def drum_kick(freq, hold, vel):
    x = _sweep(160, 46, 0.45, 0.2, 0.03)
    A.add_into(x, _noise_hit(11, 0.01, 3000, 0.002, "hp"), 0, 0.3)
    return A.softclip(x, 1.5)


def drum_snare(freq, hold, vel):
    x = _sweep(240, 180, 0.3, 0.05, 0.02)
    x = [0.6 * v for v in x]
    A.add_into(x, _noise_hit(12, 0.3, 2600, 0.11, "bp", 0.5), 0, 1.1)
    A.add_into(x, _noise_hit(13, 0.2, 6000, 0.06, "hp"), 0, 0.5)
    return x


def drum_clap(freq, hold, vel):
    x = A.silence(int(0.3 * SR))
    for k, d in enumerate((0.0, 0.011, 0.022)):
        A.add_into(x, _noise_hit(20 + k, 0.25, 1400, 0.008 if k < 2 else 0.09, "bp", 0.9), int(d * SR), 1.0)
    return x


def drum_hat(freq, hold, vel):
    return _noise_hit(30, 0.08, 8000, 0.022, "hp")


def drum_open_hat(freq, hold, vel):
    return _noise_hit(31, 0.4, 7500, 0.14, "hp")


def drum_shaker(freq, hold, vel):
    return _noise_hit(32, 0.08, 6500, 0.03, "bp", 1.2, 0.008)


def drum_crash(freq, hold, vel):
    x = _noise_hit(33, 2.0, 5000, 0.7, "hp")
    A.add_into(x, _noise_hit(34, 2.0, 9000, 0.5, "bp", 0.6), 0, 0.5)
    return x


def drum_tom(freq, hold, vel):
    x = _sweep(freq * 1.4, freq, 0.5, 0.22, 0.05)
    A.add_into(x, _noise_hit(35, 0.05, 1500, 0.01, "lp"), 0, 0.3)
    return x


def drum_timpani(freq, hold, vel):
    x = _sweep(freq * 1.06, freq, 1.4, 0.55, 0.08)
    A.add_into(x, [0.5 * v for v in _sweep(freq * 2.01, freq * 2.0, 1.0, 0.3, 0.1)], 0, 1.0)
    A.add_into(x, _noise_hit(36, 0.3, 700, 0.06, "lp"), 0, 0.5)
    return x


# ---------------------------------------------------------------------------------------------- sequencer


class Song:
    """A loop of `bars` bars of 16 steps at `bpm`; tracks hold (step, length in steps, midi, velocity)."""

    def __init__(self, name, bpm, bars):
        self.name, self.bpm, self.bars = name, bpm, bars
        self.step = 60.0 / bpm / 4
        self.length = int(round(bars * 16 * self.step * SR))
        self.tracks = []  # (instrument, gain, stem, events)

    def track(self, inst, gain, stem="wet"):
        events = []
        self.tracks.append((inst, gain, stem, events))
        return events

    def render(self):
        stems = {"dry": A.silence(self.length), "wet": A.silence(self.length)}
        cache = {}
        for inst, g, stem, events in self.tracks:
            for step, ln, midi, vel in events:
                hold = int(round(ln * self.step * SR))
                key = (inst.__name__, midi, hold, round(vel, 2))
                if key not in cache:
                    cache[key] = inst(A.midi_hz(midi) if midi else 0.0, hold, vel)
                start = int(round(step * self.step * SR))
                A.add_into(stems[stem], cache[key], start, g * vel, wrap=True)
        return stems


def chord_tones(root, quality):
    return [root + i for i in {"maj": (0, 4, 7), "min": (0, 3, 7), "sus4": (0, 5, 7)}[quality]]


def voicing(root, quality, low=50, high=67):
    """A close voicing of the triad with every tone folded into [low, high]."""
    notes = []
    for t in chord_tones(root, quality):
        while t < low:
            t += 12
        while t > high:
            t -= 12
        notes.append(t)
    return sorted(notes)


NOTE = {"C": 0, "C#": 1, "Db": 1, "D": 2, "D#": 3, "Eb": 3, "E": 4, "F": 5, "F#": 6, "Gb": 6, "G": 7, "G#": 8,
        "Ab": 8, "A": 9, "A#": 10, "Bb": 10, "B": 11}


def n(name):
    """'D5' -> MIDI 74 (C4 = 60)."""
    pitch, octave = name[:-1], int(name[-1])
    return 12 * (octave + 1) + NOTE[pitch]


def melody(events, bar, spec, vel=0.9, offset=0):
    """Appends a bar of melody written as 'D5:4 F5:2 -:2 ...' (note:steps, '-' is a rest)."""
    step = bar * 16 + offset
    for tok in spec.split():
        name, ln = tok.split(":")
        ln = float(ln)
        if name != "-":
            events.append((step, ln * 0.95, n(name), vel))
        step += ln
    assert step - bar * 16 - offset <= 16.0001, (bar, spec)


def parse_chords(text):
    out = []
    for tok in text.split():
        if tok.endswith("m") and tok != "m":
            out.append((NOTE[tok[:-1]], "min"))
        elif tok.endswith("sus4"):
            out.append((NOTE[tok[:-4]], "sus4"))
        else:
            out.append((NOTE[tok], "maj"))
    return out


# ---------------------------------------------------------------------------------------------- the three songs


def song_menu():
    """Main menu: heroic D minor at 100 BPM, galloping bass, brass theme over strings and timpani."""
    s = Song("music_menu", 100, 16)
    chords = parse_chords("Dm Bb F C Dm Bb Gm A Dm Bb F C Gm Bb Gm A")
    strings = s.track(inst_strings, 0.30)
    bass = s.track(inst_gallop_bass, 0.28, "dry")
    brass = s.track(inst_brass, 0.50)
    brass_low = s.track(inst_brass, 0.22)
    timp = s.track(drum_timpani, 0.55)
    kick = s.track(drum_kick, 0.7, "dry")
    snare = s.track(drum_snare, 0.70)
    hat = s.track(drum_hat, 0.20, "dry")
    crash = s.track(drum_crash, 0.22)
    tom = s.track(drum_tom, 0.45)
    for bar, (root, q) in enumerate(chords):
        b = bar * 16
        for t in voicing(root + 48, q, 53, 70):
            strings.append((b, 16, t, 0.8))
        low = root + 36 if root + 36 >= 36 else root + 48
        for st, ln in ((0, 2), (2, 1), (3, 1), (4, 2), (6, 1), (7, 1), (8, 2), (10, 1), (11, 1), (12, 2), (14, 1),
                       (15, 1)):
            bass.append((b + st, ln * 0.9, low + (12 if st in (8, 10, 11) and bar % 2 else 0),
                         1.0 if st % 4 == 0 else 0.75))
        timp.append((b, 4, low, 1.0 if bar % 4 == 0 else 0.7))
        kick.append((b, 1, 0, 1.0))
        kick.append((b + 8, 1, 0, 0.9))
        if bar % 2 == 1:
            kick.append((b + 10, 1, 0, 0.7))
        snare.append((b + 4, 1, 0, 0.9))
        fill = bar in (7, 15)
        snare.append((b + 12, 1, 0, 0.95))
        for st in range(0, 16, 2):
            hat.append((b + st, 1, 0, 0.9 if st % 4 == 2 else 0.55))
        if fill:
            for k, st in enumerate((12, 13, 14, 15)):
                tom.append((b + st, 1, (57, 52, 48, 43)[k], 0.9))
        if bar in (0, 8):
            crash.append((b, 1, 0, 1.0))
    theme = [
        "A4:4 D5:6 E5:2 F5:4", "D5:8 F5:2 E5:2 D5:4", "C5:6 A4:2 C5:4 F5:4", "E5:12 G4:2 C5:2",
        "D5:4 A5:6 G5:2 F5:4", "F5:2 E5:2 D5:4 F5:8", "G5:6 F5:2 D5:4 Bb4:4", "A4:8 C#5:4 E5:4",
        "D5:4 F5:4 A5:8", "Bb5:6 A5:2 G5:4 F5:4", "A5:8 G5:4 F5:4", "E5:6 F5:2 G5:8",
        "Bb5:4 A5:4 G5:4 D5:4", "F5:8 D5:4 F5:4", "D5:6 E5:2 F5:4 G5:4", "A5:12 -:4",
    ]
    for bar, spec in enumerate(theme):
        melody(brass, bar, spec, 0.9 if bar < 8 else 1.0)
        if bar >= 8:
            # The second half doubles the theme an octave down for weight.
            melody(brass_low, bar, " ".join(_transpose(tok, -12) for tok in spec.split()), 0.8)
    return s


def _transpose(tok, semis):
    name, ln = tok.split(":")
    if name == "-":
        return tok
    m = n(name) + semis
    names = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]
    return "%s%d:%s" % (names[m % 12], m // 12 - 1, ln)


def song_select():
    """Selection screens: lighter G major at 118 BPM; plucked arpeggios, bells, a round bass and claps."""
    s = Song("music_select", 118, 16)
    chords = parse_chords("G D Em C G D C C Em C G D Em C D D")
    pluck = s.track(inst_pluck, 0.22)
    bass = s.track(inst_round_bass, 0.32, "dry")
    bells = s.track(inst_bell, 0.30)
    pad = s.track(inst_strings, 0.20)
    kick = s.track(drum_kick, 0.50, "dry")
    clap = s.track(drum_clap, 0.80)
    shaker = s.track(drum_shaker, 0.30, "dry")
    crash = s.track(drum_crash, 0.12)
    for bar, (root, q) in enumerate(chords):
        b = bar * 16
        tones = voicing(root + 60, q, 62, 76)
        arp = [tones[0], tones[1], tones[2], tones[0] + 12, tones[2], tones[1]]
        for st in range(16):
            pluck.append((b + st, 1, arp[st % 6], 0.85 if st % 4 == 0 else 0.6))
        for t in voicing(root + 48, q, 52, 67):
            pad.append((b, 16, t, 0.6))
        lo = root + 36 if root + 36 >= 40 else root + 48
        for st, ln, oc in ((0, 3, 0), (3, 3, 0), (6, 2, 12), (8, 3, 0), (11, 3, 0), (14, 2, 7)):
            bass.append((b + st, ln * 0.85, lo + oc, 0.9))
        kick.append((b, 1, 0, 1.0))
        kick.append((b + 8, 1, 0, 0.85))
        if bar % 4 == 3:
            kick.append((b + 14, 1, 0, 0.6))
        clap.append((b + 4, 1, 0, 0.9))
        clap.append((b + 12, 1, 0, 0.9))
        for st in range(0, 16, 2):
            shaker.append((b + st + 1, 1, 0, 0.9 if st % 4 == 2 else 0.6))
            shaker.append((b + st, 1, 0, 0.4))
        if bar in (0, 8):
            crash.append((b, 1, 0, 0.8))
    tune = [
        None, None, None, None,
        "B4:4 D5:4 G5:6 F#5:2", "F#5:4 E5:2 D5:2 A4:8", "C5:4 E5:4 G5:4 E5:4", "D5:12 -:4",
        "E5:4 G5:4 B5:6 A5:2", "G5:4 E5:4 C5:8", "D5:4 G5:4 B5:4 A5:4", "F#5:8 E5:4 D5:4",
        "E5:6 F#5:2 G5:4 B5:4", "A5:6 G5:2 E5:8", "F#5:4 A5:4 D5:4 F#5:4", "A5:12 -:4",
    ]
    for bar, spec in enumerate(tune):
        if spec:
            melody(bells, bar, spec, 0.9)
    return s


def song_gameplay():
    """Missions: driving E minor at 140 BPM; eighth-note bass, a synth riff, stabs and a busy kit."""
    s = Song("music_gameplay", 140, 16)
    chords = parse_chords("Em Em C D Em Em C B Em G C D Am C B B")
    bass = s.track(inst_drive_bass, 0.32, "dry")
    lead = s.track(inst_lead, 0.30)
    stab = s.track(inst_stab, 0.30)
    arp = s.track(inst_arp, 0.16)
    pad = s.track(inst_strings, 0.13)
    kick = s.track(drum_kick, 0.60, "dry")
    snare = s.track(drum_snare, 0.75)
    hat = s.track(drum_hat, 0.25, "dry")
    ohat = s.track(drum_open_hat, 0.18)
    crash = s.track(drum_crash, 0.20)
    tom = s.track(drum_tom, 0.45)
    for bar, (root, q) in enumerate(chords):
        b = bar * 16
        lo = root + 36 if root + 36 >= 38 else root + 48
        for st in range(0, 16, 2):
            bass.append((b + st, 1.7, lo + (12 if st in (6, 14) else 0), 1.0 if st % 4 == 0 else 0.8))
        for t in voicing(root + 48, q, 52, 67):
            pad.append((b, 16, t, 0.7))
        fill = bar in (7, 15)
        kick.append((b, 1, 0, 1.0))
        kick.append((b + 6, 1, 0, 0.8))
        kick.append((b + 8, 1, 0, 1.0))
        if bar % 2 == 1 and not fill:
            kick.append((b + 11, 1, 0, 0.7))
        snare.append((b + 4, 1, 0, 1.0))
        if fill:
            for st in (8, 10, 12, 13, 14, 15):
                snare.append((b + st, 1, 0, 0.55 + 0.03 * st))
            if bar == 15:
                for k, st in enumerate((12, 13, 14, 15)):
                    tom.append((b + st, 1, (59, 55, 50, 45)[k], 0.8))
        else:
            snare.append((b + 12, 1, 0, 1.0))
        for st in range(16):
            if st % 8 == 6:
                ohat.append((b + st, 1, 0, 0.9))
            else:
                hat.append((b + st, 1, 0, 0.9 if st % 4 == 2 else (0.6 if st % 2 == 0 else 0.4)))
        if bar in (0, 8):
            crash.append((b, 1, 0, 1.0))
        tones = voicing(root + 60, q, 64, 79)
        if bar >= 8:
            for st in (2, 6, 10, 14):
                for t in tones:
                    stab.append((b + st, 1, t, 0.8))
            seq = [tones[0], tones[1], tones[2], tones[1] + 12]
            for st in range(16):
                arp.append((b + st, 1, seq[st % 4] + 12, 0.7 if st % 2 else 0.9))
        else:
            for st in (3, 11):
                for t in tones:
                    stab.append((b + st, 1, t, 0.6))
    riff = [
        "E5:2 E5:1 D5:1 E5:2 G5:2 E5:2 D5:2 B4:4", "E5:2 E5:1 D5:1 E5:2 G5:2 A5:4 G5:2 F#5:2",
        "E5:4 C5:2 E5:2 G5:4 E5:4", "F#5:4 D5:2 F#5:2 A5:6 F#5:2",
        "E5:2 E5:1 D5:1 E5:2 G5:2 E5:2 D5:2 B4:4", "E5:2 E5:1 D5:1 E5:2 G5:2 A5:4 G5:2 F#5:2",
        "E5:4 C5:2 E5:2 G5:4 E5:4", "D#5:4 F#5:4 B5:8",
        "B5:8 G5:4 E5:4", "D5:8 B4:4 D5:4", "E5:6 G5:2 E5:4 C5:4", "D5:8 F#5:4 A5:4",
        "C6:8 B5:4 A5:4", "G5:8 E5:4 G5:4", "F#5:6 D#5:2 F#5:4 A5:4", "B5:8 -:8",
    ]
    for bar, spec in enumerate(riff):
        melody(lead, bar, spec, 0.95)
    return s


SONGS = {"music_menu": song_menu, "music_select": song_select, "music_gameplay": song_gameplay}


def master(stems, length):
    """Reverb on the wet stem (run over three copies, middle kept), gentle saturation, -3 dBFS peak."""
    wet = stems["wet"]
    tiled = wet * 3
    verb = A.sox(tiled, SR, ["reverb", "28", "50", "75", "100", "12"])
    scale = max(abs(v) for v in wet) / 0.5  # A.sox scales its input to a 0.5 peak
    verb = [v * scale for v in verb[length:2 * length]]
    mix = [d + w for d, w in zip(stems["dry"], verb)]
    mix = A.dc_block(mix, SR, 15.0, circular=True)
    mix = A.normalize(mix, 0.0)
    mix = A.softclip(mix, 1.4)
    return A.normalize(mix, -3.0)


def main(argv):
    wav_dir = None
    if "--wav" in argv:
        i = argv.index("--wav")
        if i + 1 >= len(argv):
            sys.stderr.write("gen_music: --wav needs a folder\n")
            return 2
        wav_dir = argv[i + 1]
        argv = argv[:i] + argv[i + 2:]
    names = [a for a in argv if not a.startswith("-")] or list(SONGS)
    unknown = [a for a in names if a not in SONGS]
    if unknown:
        sys.stderr.write("gen_music: unknown song(s): %s; known: %s\n" % (", ".join(unknown), ", ".join(SONGS)))
        return 2
    require("sox", "sox", "gen_music")
    require("oggenc", "vorbis-tools", "gen_music")
    os.makedirs(OUT, exist_ok=True)
    for name in names:
        song = SONGS[name]()
        mix = master(song.render(), song.length)
        s = A.stats(mix, SR, loop=True)
        with tempfile.TemporaryDirectory() as d:
            wav = os.path.join(wav_dir or d, name + ".wav")
            if wav_dir:
                os.makedirs(wav_dir, exist_ok=True)
            A.write_wav(wav, mix, SR)
            ogg = os.path.join(OUT, name + ".ogg")
            subprocess.run(["oggenc", "-Q", "-q", OGG_QUALITY, "--serial", "1", "-t", name, "-a", "Metroform",
                            "-o", ogg, wav], check=True)
        print("wrote assets/music/%s.ogg: %.2f s at %d BPM, peak %.1f dB, rms %.1f dB, seam %.4f (p99 step %.4f), "
              "%d kB" % (name, s["seconds"], song.bpm, s["peak_db"], s["rms_db"], s["seam"], s["step_p99"],
                         os.path.getsize(ogg) // 1024))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
