#!/usr/bin/env python3
"""Checks the committed generated assets: every expected file is there and well formed, sounds are at level,
one-shots start and end at silence, loops join without a seam, textures are power-of-two, the audio fits its budget.

    python3 tools/check_assets.py   # prints one line per problem; exit status 1 when there is any

Standard library only (oggdec from vorbis-tools, when installed, adds a decode check of the music).
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_music  # noqa: E402
import gen_sounds  # noqa: E402
import gen_textures  # noqa: E402
import gen_ui  # noqa: E402
from mfgen import audio as A  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
AUDIO_BUDGET = 8 * 1024 * 1024


def png_info(path):
    """(width, height) after checking the signature, every chunk CRC and that the image data inflates."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, size = 8, b"", None
    while pos < len(data):
        if pos + 8 > len(data):
            raise ValueError("truncated chunk header")
        (ln,) = struct.unpack(">I", data[pos:pos + 4])
        tag = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + ln]
        if len(body) != ln or pos + 12 + ln > len(data):
            raise ValueError("truncated %s chunk" % tag.decode("latin-1"))
        (crc,) = struct.unpack(">I", data[pos + 8 + ln:pos + 12 + ln])
        if zlib.crc32(tag + body) & 0xFFFFFFFF != crc:
            raise ValueError("bad CRC in %s chunk" % tag.decode("latin-1"))
        if tag == b"IHDR":
            size = struct.unpack(">II", body[:8])
            ctype = body[9]
        elif tag == b"IDAT":
            idat += body
        pos += 12 + ln
    if size is None:
        raise ValueError("no IHDR chunk")
    ch = {0: 1, 2: 3, 4: 2, 6: 4}[ctype]
    raw = zlib.decompress(idat)
    if len(raw) != size[1] * (size[0] * ch + 1):
        raise ValueError("image data is %d bytes, expected %d" % (len(raw), size[1] * (size[0] * ch + 1)))
    return size, ch


def pot(v):
    return v > 0 and (v & (v - 1)) == 0


def main():
    problems = []
    audio_bytes = 0

    for name, (_, loop) in gen_sounds.SOUNDS.items():
        rel = "assets/sounds/%s.wav" % name
        path = os.path.join(ROOT, rel)
        if not os.path.exists(path):
            problems.append("%s: missing" % rel)
            continue
        audio_bytes += os.path.getsize(path)
        try:
            import wave
            with wave.open(path, "rb") as w:
                if w.getnchannels() != 1 or w.getsampwidth() != 2 or w.getframerate() not in (22050, 44100):
                    problems.append("%s: expected mono 16-bit at 22.05 or 44.1 kHz" % rel)
            x, sr = A.read_wav(path)
        except Exception as e:  # a broken file is reported, not raised
            problems.append("%s: unreadable (%s)" % (rel, e))
            continue
        s = A.stats(x, sr, loop)
        if not -4.0 <= s["peak_db"] <= -2.0:
            problems.append("%s: peak %.1f dBFS, expected about -3" % (rel, s["peak_db"]))
        if s["seconds"] > 4.0:
            problems.append("%s: %.1f s is long for an effect" % (rel, s["seconds"]))
        if loop and s["seam"] > max(0.02, 2 * s["step_p99"]):
            problems.append("%s: loop seam jumps by %.3f" % (rel, s["seam"]))
        if not loop and (s["start"] > 0.01 or s["end"] > 0.01):
            problems.append("%s: does not start and end at silence (%.3f, %.3f)" % (rel, s["start"], s["end"]))

    oggdec = shutil.which("oggdec")
    for name in gen_music.SONGS:
        rel = "assets/music/%s.ogg" % name
        path = os.path.join(ROOT, rel)
        if not os.path.exists(path):
            problems.append("%s: missing" % rel)
            continue
        audio_bytes += os.path.getsize(path)
        with open(path, "rb") as f:
            if f.read(4) != b"OggS":
                problems.append("%s: not an Ogg file" % rel)
                continue
        if oggdec:
            with tempfile.TemporaryDirectory() as d:
                wav = os.path.join(d, "m.wav")
                r = subprocess.run([oggdec, "-Q", "-o", wav, path])
                if r.returncode != 0:
                    problems.append("%s: does not decode" % rel)
                    continue
                x, sr = A.read_wav(wav)
            s = A.stats(x, sr, True)
            if not 20.0 <= s["seconds"] <= 40.0:
                problems.append("%s: %.1f s, expected 20 to 40" % (rel, s["seconds"]))
            if s["seam"] > max(0.03, 2 * s["step_p99"]):
                problems.append("%s: loop seam jumps by %.3f" % (rel, s["seam"]))
    if audio_bytes > AUDIO_BUDGET:
        problems.append("audio takes %.1f MB, over the %.0f MB budget" % (audio_bytes / 1048576, AUDIO_BUDGET / 1048576))

    images = [("assets/textures/%s.png" % n, True) for n in gen_textures.TEXTURES]
    images += [("assets/ui/%s.png" % n, False) for n in gen_ui.ITEMS]
    tex_bytes = 0
    for rel, is_texture in images:
        path = os.path.join(ROOT, rel)
        if not os.path.exists(path):
            problems.append("%s: missing" % rel)
            continue
        tex_bytes += os.path.getsize(path)
        try:
            (w, h), ch = png_info(path)
        except Exception as e:
            problems.append("%s: broken PNG (%s)" % (rel, e))
            continue
        if not (pot(w) and pot(h)):
            problems.append("%s: %dx%d is not power-of-two" % (rel, w, h))
        if is_texture and ch != 3:
            problems.append("%s: textures are RGB" % rel)
        if not is_texture and ch != 4:
            problems.append("%s: UI art has an alpha channel" % rel)

    for p in problems:
        print(p)
    print("%d sounds, %d music loops, %d images; audio %.2f MB, images %.2f MB; %s" % (
        len(gen_sounds.SOUNDS), len(gen_music.SONGS), len(images), audio_bytes / 1048576, tex_bytes / 1048576,
        "%d problem(s)" % len(problems) if problems else "all good"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
