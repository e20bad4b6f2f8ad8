#!/usr/bin/env python3
"""The colour-distance tool: its colour science, its picture reading, and its
verdict on the generated pieces and on pieces made to fail.

Usage: colour_distance_test.py DATA_DIR"""

import os
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.join(HERE, "..", "..", "tools", "colour_distance.py")
sys.path.insert(0, os.path.dirname(TOOL))
sys.dont_write_bytecode = True  # leave no cache in the source tree
import colour_distance  # noqa: E402

DATA = None  # set from the command line


def write_png(path, width, height, pixel):
    """An 8-bit RGBA PNG whose pixel (x, y) is pixel(x, y); rows use filter
    type 1 (sub) so the reader's unfiltering is exercised."""
    raw = bytearray()
    for y in range(height):
        raw.append(1)
        previous = (0, 0, 0, 0)
        for x in range(width):
            p = pixel(x, y)
            raw += bytes((p[i] - previous[i]) & 255 for i in range(4))
            previous = p
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw))))
        f.write(chunk(b"IEND", b""))


def write_pieces(folder, colours):
    """All nine piece pictures with flat 32 x 32 cells in the given colours,
    a transparent border and a black 4 x 4 mark in each cell's corner."""
    image = os.path.join(folder, "image")
    os.makedirs(image, exist_ok=True)
    cells = colours + [(128, 128, 128)] * (10 - len(colours))

    def pixel(x, y):
        cx, cy = x % 32, y
        if cx < 1 or cy < 1 or cx > 30 or cy > 30:
            return (0, 255, 0, 0)
        if cx < 6 and cy < 6:
            return (0, 0, 0, 255)
        return cells[x // 32] + (255,)

    for piece in colour_distance.PIECES:
        write_png(os.path.join(image, piece + ".png"), 320, 32, pixel)


def run_tool(folder):
    return subprocess.run([sys.executable, TOOL, folder], capture_output=True, text=True)


class ColourScience(unittest.TestCase):
    def test_reference_points(self):
        cases = {
            "white is L 100 without colour": ((255, 255, 255), (100.0, 0.0, 0.0)),
            "black is L 0": ((0, 0, 0), (0.0, 0.0, 0.0)),
            "sRGB red": ((255, 0, 0), (53.24, 80.09, 67.20)),
            "sRGB blue": ((0, 0, 255), (32.30, 79.19, -107.86)),
        }
        for name, (rgb, expected) in cases.items():
            with self.subTest(name):
                got = colour_distance.lab(colour_distance.simulate(rgb, "normal"))
                for g, e in zip(got, expected):
                    self.assertAlmostEqual(g, e, delta=0.1)

    def test_dichromats_lose_the_axis_they_lack(self):
        red, green = (200, 60, 40), (90, 150, 40)
        blue, green_blue = (40, 60, 200), (40, 130, 120)
        cases = {
            # name: (pair, vision, closer than under normal vision by at least)
            "deuteranopia merges red and green": ((red, green), "deuteranopia", 40),
            "protanopia merges red and green": ((red, green), "protanopia", 40),
            "tritanopia merges blue and blue-green": ((blue, green_blue), "tritanopia", 25),
        }
        for name, ((a, b), vision, drop) in cases.items():
            with self.subTest(name):
                normal = colour_distance.distance(a, b, "normal")
                self.assertLess(colour_distance.distance(a, b, vision), normal - drop)

    def test_grey_looks_the_same_to_everyone(self):
        for vision in colour_distance.VISIONS:
            with self.subTest(vision):
                self.assertLess(colour_distance.distance((128, 128, 128), (128, 128, 128), vision),
                                1e-9)
                grey = colour_distance.simulate((128, 128, 128), vision)
                self.assertAlmostEqual(max(grey) - min(grey), 0.0, delta=0.01)


class Verdict(unittest.TestCase):
    def test_generated_pieces_pass(self):
        result = run_tool(DATA)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("PASS", result.stdout)

    def test_reads_cells_by_their_inner_pixels(self):
        colours = [(200, 30, 40), (250, 210, 50), (150, 220, 120), (90, 215, 250),
                   (0, 46, 170), (190, 120, 250), (248, 243, 235)]
        with tempfile.TemporaryDirectory() as folder:
            write_pieces(folder, colours)
            measured = colour_distance.piece_colours(folder, "square32x32")
        self.assertEqual(measured, colours)

    def test_fails_on_colours_only_a_dichromat_confuses(self):
        # Far apart for normal vision, close under deuteranopia: a fault that
        # a check of normal vision alone would miss.
        colours = [(200, 60, 40), (90, 150, 40), (250, 210, 50), (90, 215, 250),
                   (0, 46, 170), (190, 120, 250), (248, 243, 235)]
        self.assertGreater(colour_distance.distance(colours[0], colours[1], "normal"), 40)
        with tempfile.TemporaryDirectory() as folder:
            write_pieces(folder, colours)
            result = run_tool(folder)
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertRegex(result.stdout, r"deuteranopia +closest 0-1 .*TOO CLOSE")
        self.assertIn("FAIL", result.stdout)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        print(__doc__)
        sys.exit(2)
    DATA = sys.argv.pop(1)
    unittest.main(verbosity=2)
