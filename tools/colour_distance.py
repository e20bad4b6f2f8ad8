#!/usr/bin/env python3
"""Measures how far apart the seven piece colours are, as people with normal
and with dichromatic colour vision see them.

For every piece picture in DATA/image (the nine shapes) it takes the colour
of each of the cells 0 to 6 (the per-channel median of the cell's inner
pixels: mostly the body, not the rim), simulates protanopia,
deuteranopia and tritanopia with the matrices of Machado, Oliveira and
Fernandes (2009) at full severity, applied to linear sRGB, converts to CIELAB
(D65 white) and prints the CIE 1976 distance of every pair. It exits with 1
when any pair of any picture under any vision is closer than --min (20).

Usage: colour_distance.py DATA_DIR [--min 20] [--table]
Only the Python standard library.
"""

import argparse
import itertools
import os
import struct
import sys
import zlib

PIECES = ["square32x32", "square32x64", "square64x64", "circle32x32", "circle64x64",
          "tri_up32x32", "tri_up32x64", "tri_up64x32", "tri_up64x64"]
CELLS = 10  # every piece picture holds ten cells side by side
COLOURS = 7  # cells 0 to 6 are the piece colours

# Machado, Oliveira and Fernandes, "A Physiologically-based Model for
# Simulation of Color Vision Deficiency" (2009), severity 1.0.
VISIONS = {
    "normal": ((1, 0, 0), (0, 1, 0), (0, 0, 1)),
    "protanopia": ((0.152286, 1.052583, -0.204868),
                   (0.114503, 0.786281, 0.099216),
                   (-0.003882, -0.048116, 1.051998)),
    "deuteranopia": ((0.367322, 0.860646, -0.227968),
                     (0.280085, 0.672501, 0.047413),
                     (-0.011820, 0.042940, 0.968881)),
    "tritanopia": ((1.255528, -0.076749, -0.178779),
                   (-0.078411, 0.930809, 0.147602),
                   (0.004733, 0.691367, 0.303900)),
}


class PngError(Exception):
    pass


def read_png(path):
    """(width, height, rows of RGBA byte tuples) of an 8-bit RGB or RGBA,
    non-interlaced PNG: what the generator writes."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise PngError(f"{path}: not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    if header is None:
        raise PngError(f"{path}: no header")
    width, height, depth, colour_type, _, _, interlace = header
    channels = {2: 3, 6: 4}.get(colour_type)
    if depth != 8 or channels is None or interlace != 0:
        raise PngError(f"{path}: only 8-bit RGB or RGBA without interlace is read")
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + pred) & 255
            elif kind != 0:
                raise PngError(f"{path}: bad filter {kind} in row {y}")
        previous = line
        if channels == 3:
            rows.append([(line[i], line[i + 1], line[i + 2], 255) for i in range(0, stride, 3)])
        else:
            rows.append([tuple(line[i:i + 4]) for i in range(0, stride, 4)])
    return width, height, rows


def cell_colour(rows, x0, x1):
    """Per-channel median of the cell's inner pixels (opaque, and opaque two
    pixels away in the four directions: the dark rim does not count)."""
    def opaque(x, y):
        return x0 <= x < x1 and 0 <= y < len(rows) and rows[y][x][3] == 255

    pixels = [rows[y][x] for y in range(len(rows)) for x in range(x0, x1)
              if opaque(x, y) and all(opaque(x + dx, y + dy)
                                      for dx, dy in ((2, 0), (-2, 0), (0, 2), (0, -2)))]
    if not pixels:
        raise PngError(f"no opaque pixel in columns {x0}..{x1}")
    return tuple(sorted(p[c] for p in pixels)[len(pixels) // 2] for c in range(3))


def to_linear(v):
    v /= 255.0
    return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4


def simulate(rgb, vision):
    lin = [to_linear(v) for v in rgb]
    m = VISIONS[vision]
    return [min(1.0, max(0.0, sum(m[r][c] * lin[c] for c in range(3)))) for r in range(3)]


def lab(linear):
    r, g, b = linear
    x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047
    y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b
    z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883

    def f(t):
        return t ** (1 / 3) if t > (6 / 29) ** 3 else t / (3 * (6 / 29) ** 2) + 4 / 29

    fx, fy, fz = f(x), f(y), f(z)
    return 116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)


def distance(a, b, vision):
    la, lb = lab(simulate(a, vision)), lab(simulate(b, vision))
    return sum((p - q) ** 2 for p, q in zip(la, lb)) ** 0.5


def pair_table(colours):
    """{vision: {(i, j): distance}} for every pair i < j."""
    return {vision: {(i, j): distance(colours[i], colours[j], vision)
                     for i, j in itertools.combinations(range(len(colours)), 2)}
            for vision in VISIONS}


def piece_colours(data_dir, piece):
    width, _, rows = read_png(os.path.join(data_dir, "image", piece + ".png"))
    cell = width // CELLS
    return [cell_colour(rows, i * cell, (i + 1) * cell) for i in range(COLOURS)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("data", help="the generated data directory")
    parser.add_argument("--min", type=float, default=20.0, help="smallest allowed distance")
    parser.add_argument("--table", action="store_true", help="print every pair, not only the closest")
    args = parser.parse_args()

    failures = 0
    for piece in PIECES:
        colours = piece_colours(args.data, piece)
        table = pair_table(colours)
        print(f"{piece}: " + " ".join("#%02x%02x%02x" % c for c in colours))
        for vision, pairs in table.items():
            (i, j), closest = min(pairs.items(), key=lambda kv: kv[1])
            verdict = "ok" if closest >= args.min else "TOO CLOSE"
            print(f"  {vision:13s} closest {i}-{j} {closest:6.1f} {verdict}")
            if closest < args.min:
                failures += 1
            if args.table:
                for (a, b), d in sorted(pairs.items()):
                    print(f"    {a}-{b} {d:6.1f}")
    if failures:
        print(f"FAIL: {failures} picture/vision combinations below {args.min}")
        return 1
    print(f"PASS: every pair of the seven colours at least {args.min} apart under every vision")
    return 0


if __name__ == "__main__":
    sys.exit(main())
