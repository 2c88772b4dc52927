"""Minimal PNG writer and reader (8-bit greyscale, RGB or RGBA), standard library only.

Rows are filtered with the adaptive heuristic libpng uses (the filter with the smallest sum of absolute
values wins), which keeps smooth procedural textures small.
"""
import struct
import zlib

_CHANNELS = {"L": 1, "LA": 2, "RGB": 3, "RGBA": 4}
_COLOR_TYPE = {"L": 0, "LA": 4, "RGB": 2, "RGBA": 6}


def _chunk(tag, data):
    body = tag + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def _filter_rows(raw, width, height, bpp):
    stride = width * bpp
    out = bytearray()
    prev = bytes(stride)
    for y in range(height):
        row = raw[y * stride:(y + 1) * stride]
        left = bytes(bpp) + row[:-bpp]
        upleft = bytes(bpp) + prev[:-bpp]
        cands = []
        # 0 none, 1 sub, 2 up, 3 average, 4 paeth
        cands.append((0, row))
        cands.append((1, bytes((a - b) & 255 for a, b in zip(row, left))))
        cands.append((2, bytes((a - b) & 255 for a, b in zip(row, prev))))
        cands.append((3, bytes((a - ((b + c) >> 1)) & 255 for a, b, c in zip(row, left, prev))))
        paeth = bytearray(stride)
        for i in range(stride):
            a = left[i]
            b = prev[i]
            c = upleft[i]
            p = a + b - c
            pa = abs(p - a)
            pb = abs(p - b)
            pc = abs(p - c)
            if pa <= pb and pa <= pc:
                pr = a
            elif pb <= pc:
                pr = b
            else:
                pr = c
            paeth[i] = (row[i] - pr) & 255
        cands.append((4, bytes(paeth)))
        best = min(cands, key=lambda c: sum(v if v < 128 else 256 - v for v in c[1]))
        out.append(best[0])
        out += best[1]
        prev = row
    return bytes(out)


def encode(width, height, pixels, mode="RGBA"):
    """Returns PNG bytes; `pixels` is a bytes-like of width*height*channels 8-bit values, rows top to bottom."""
    bpp = _CHANNELS[mode]
    if len(pixels) != width * height * bpp:
        raise ValueError("pixel buffer is %d bytes, expected %d" % (len(pixels), width * height * bpp))
    raw = bytes(pixels)
    ihdr = struct.pack(">IIBBBBB", width, height, 8, _COLOR_TYPE[mode], 0, 0, 0)
    data = zlib.compress(_filter_rows(raw, width, height, bpp), 9)
    return b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", ihdr) + _chunk(b"IDAT", data) + _chunk(b"IEND", b"")


def write(path, width, height, pixels, mode="RGBA"):
    with open(path, "wb") as f:
        f.write(encode(width, height, pixels, mode))


def read(path):
    """Reads an 8-bit non-interlaced PNG written by this module (or similar); returns (w, h, mode, bytes)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s: not a PNG file" % path)
    pos = 8
    idat = b""
    width = height = ctype = None
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        tag = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if tag == b"IHDR":
            width, height, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or interlace != 0:
                raise ValueError("%s: only 8-bit non-interlaced PNGs are supported" % path)
        elif tag == b"IDAT":
            idat += body
        elif tag == b"IEND":
            break
    mode = {v: k for k, v in _COLOR_TYPE.items()}[ctype]
    bpp = _CHANNELS[mode]
    raw = zlib.decompress(idat)
    stride = width * bpp
    out = bytearray()
    prev = bytearray(stride)
    p = 0
    for _ in range(height):
        ft = raw[p]
        row = bytearray(raw[p + 1:p + 1 + stride])
        p += 1 + stride
        for i in range(stride):
            a = row[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if ft == 1:
                row[i] = (row[i] + a) & 255
            elif ft == 2:
                row[i] = (row[i] + b) & 255
            elif ft == 3:
                row[i] = (row[i] + ((a + b) >> 1)) & 255
            elif ft == 4:
                pp = a + b - c
                pa, pb, pc = abs(pp - a), abs(pp - b), abs(pp - c)
                pr = a if (pa <= pb and pa <= pc) else (b if pb <= pc else c)
                row[i] = (row[i] + pr) & 255
        out += row
        prev = row
    return width, height, mode, bytes(out)
