#!/usr/bin/env python3
"""The generated sound effects, measured with sox: none clips, none is
silent, their loudness stays within a few decibels of each other, the three
explosion ranks differ in pitch, and the countdown and start cues are short.

Usage: sound_levels_test.py DATA_DIR"""

import os
import re
import subprocess
import sys
import unittest

DATA = None  # set from the command line

EFFECTS = ["ef_kon.ogg", "ef_kpon.ogg", "levelup.ogg", "ready.ogg", "exploser1.wav",
           "exploser2.wav", "exploser3.wav", "kati.wav"]
PEAK_CEILING_DB = -0.5  # below clipping, with room for the decoder
RMS_RANGE_DB = (-22.0, -15.0)  # every effect about as loud as the others


def stats(path, *effects):
    """sox's `stats` of the file (after the given effects) as {name: value}."""
    result = subprocess.run(["sox", path, "-n", *effects, "stats"], capture_output=True,
                            text=True, timeout=60)
    if result.returncode != 0:
        raise AssertionError(f"sox failed on {path}: {result.stderr}")
    out = {}
    for line in result.stderr.splitlines():
        m = re.match(r"(.+?)\s{2,}(\S+)$", line.strip())
        if m:
            try:
                out[m.group(1)] = float(m.group(2))
            except ValueError:
                pass
    return out


def sound(name):
    return os.path.join(DATA, "sound", name)


class Levels(unittest.TestCase):
    def test_no_effect_clips_or_is_silent(self):
        for name in EFFECTS:
            with self.subTest(name):
                s = stats(sound(name))
                self.assertLess(s["Pk lev dB"], PEAK_CEILING_DB)
                self.assertGreater(s["RMS lev dB"], RMS_RANGE_DB[0])
                self.assertLess(s["RMS lev dB"], RMS_RANGE_DB[1])


class Character(unittest.TestCase):
    def deep_share_db(self, name):
        """How much of the sound lies below about 60 Hz (two passes of a
        low-pass filter), in dB against the whole."""
        path = sound(name)
        deep = stats(path, "lowpass", "60", "lowpass", "60")["RMS lev dB"]
        return deep - stats(path)["RMS lev dB"]

    def test_explosion_ranks_sink_in_pitch(self):
        shares = [self.deep_share_db(f"exploser{rank}.wav") for rank in (1, 2, 3)]
        # Each rank's boom settles lower: clearly more of it below 60 Hz.
        self.assertGreater(shares[1], shares[0] + 6, shares)
        self.assertGreater(shares[2], shares[1] + 6, shares)

    def test_explosion_ranks_grow_longer(self):
        lengths = [stats(sound(f"exploser{rank}.wav"))["Length s"] for rank in (1, 2, 3)]
        self.assertLess(lengths[0], lengths[1])
        self.assertLess(lengths[1], lengths[2])

    def test_countdown_and_start_are_short_cues(self):
        for name in ("ready.ogg", "ef_kpon.ogg"):
            with self.subTest(name):
                self.assertLessEqual(stats(sound(name))["Length s"], 0.4)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        print(__doc__)
        sys.exit(2)
    DATA = sys.argv.pop(1)
    unittest.main(verbosity=2)
