#!/usr/bin/env python3
"""Drives the real game in a real X window, the way a player would.

Each run starts a private Xvfb (the server picks a free display number and
reports it through -displayfd), so nothing depends on a display that other
tests or people are using, and keyboard focus cannot be stolen by them. The
game runs in a temporary working directory holding a copy of the generated
data, so its save file lands there.

Screens are recognised from screenshots compared, scaled down, with the
pictures the game draws them from: tolerant to antialiasing, moving pieces
and highlight arrows, yet strict enough to tell every screen apart.

Cases:
  play     answer "Full Screen?" No, check the menu, play mode A (difficulty
           screen, countdown, pause and continue, drops, pause and quit),
           store the options, leave through the exit item: exit code 0 and a
           112-byte save file.
  sigterm  SIGTERM to the game sitting in the menu ends it with exit code 0.
  countdown  the ready countdown of mode A: the count, "ready" and the
           difficulty label never share a pixel, nothing but the count is
           drawn in the count's square, and at full strength the count is the
           brightest thing on the screen.
  chain    a repeatable game of mode A (VERTIL_SEED) dropped until a pair
           explodes over a bright block: the score pop-up is white inside a
           dark edge, over a bright block; then on to game over, where the
           caption keeps its contrast at every height of the rising water and
           the new-best ribbon is readable over the full water.
  modes    the title, and modes B and C (opened with the unlock chord) with
           pieces in the well.
  replay   mode A dropped to game over and back to the menu; button 3 (C)
           plays that best game back with its "REPLAY" tag in the well's
           top-left corner; Escape goes back to the menu at once; save.dat
           and the kept replays are byte for byte what they were.
  demo     a newcomer (no save file, no replays): button 3 (C) on the menu
           plays mode A's demo from data/demos/ with the "REPLAY" tag;
           Escape goes back to the menu at once; the save file, the replays
           and the demos are as they were (none recorded, none stored).
  controls with left bound to J in data/controls.ini: Return and the arrows
           still run every menu, C on the options opens the controls screen
           and Escape leaves it (storing the file, J still on left), and in
           mode A J takes the piece to the left wall.

With --screenshots DIR the cases that photograph the game for the README
write their pictures there (title.png, chain-a.png, mode-b.png, mode-c.png,
countdown.png, gameover.png).

Usage: real_window.py CASE --game PATH --data DIR [--keep DIR] [--screenshots DIR]
Only the Python standard library, Xvfb, xdotool, xwininfo and ImageMagick.
"""

import argparse
import itertools
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SCALED_W, SCALED_H = 160, 120
SAVE_SIZE = 112

# Slow, shared machines and sanitizer builds stretch every step; these are
# upper bounds, never fixed waits.
START_TIMEOUT = 60.0
SCREEN_TIMEOUT = 45.0
EXIT_TIMEOUT = 60.0
# A key must be held across at least one input sample of the game (one per
# frame, 33 ms or more); X auto-repeat starts far later than this.
KEY_HOLD = 0.25
KEY_GAP = 0.25

# Scaled root-mean-square distance (0..1) under which a screenshot counts
# as its nearest reference. Measured: about 0.03 for the menu, difficulty
# and options screens, 0.07 for the pause over a game, 0.13-0.15 for the
# stage with pieces in the well; screens differ from each other by 0.15 or
# more (the stage from the menu by about 0.29).
MATCH_LIMIT = 0.20
# A black or uniform window: the game did not draw. The menu measures a mean
# of about 0.17 and a deviation of about 0.16.
MIN_MEAN = 0.05
MIN_STDDEV = 0.05
# Two shots of a screen at rest differ by less than this (blinking highlight
# arrows measure well below it); a running fade changes far more between
# shots. On the stage only the counters beside the well are compared, as
# the falling piece never rests.
SETTLED = 0.02


class Failure(Exception):
    pass


def log(message):
    print(f"[{time.strftime('%H:%M:%S')}] {message}", flush=True)


def run(args, env=None, timeout=30.0, check=True, binary=False):
    result = subprocess.run(args, env=env, timeout=timeout, capture_output=True,
                            text=not binary)
    if check and result.returncode != 0:
        raise Failure(f"{' '.join(args)} failed ({result.returncode}): {result.stderr}")
    return result


class Xvfb:
    def __init__(self, screen="1024x768x24", extra_args=()):
        self.proc = None
        self.display = None
        self.screen = screen
        self.extra_args = list(extra_args)

    def start(self):
        if shutil.which("Xvfb") is None:
            raise Failure("Xvfb is not installed (scripts/install-deps.sh installs it)")
        read_end, write_end = os.pipe()
        try:
            self.proc = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.screen,
                 "-nolisten", "tcp", "-noreset"] + self.extra_args,
                pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        finally:
            os.close(write_end)
        number = b""
        deadline = time.monotonic() + START_TIMEOUT
        try:
            while not number.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or self.proc.poll() is not None:
                    raise Failure("Xvfb did not report a display")
                ready, _, _ = select.select([read_end], [], [], left)
                if ready:
                    chunk = os.read(read_end, 16)
                    if not chunk:
                        raise Failure("Xvfb closed its display pipe")
                    number += chunk
        finally:
            os.close(read_end)
        self.display = ":" + number.decode().strip()
        log(f"Xvfb on {self.display} (pid {self.proc.pid})")

    def stop(self):
        if self.proc is not None and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


class Session:
    """The game process and the X tools that look at and type into it."""

    def __init__(self, game, data, workdir, display, keep, screenshots=None, seed=None):
        self.game = game
        self.data = data
        self.screenshots = screenshots
        self.workdir = workdir
        self.keep = keep
        self.shots = 0
        self.env = dict(os.environ)
        self.env["DISPLAY"] = display
        self.env.pop("XAUTHORITY", None)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env["SDL_AUDIODRIVER"] = "dummy"
        if seed is not None:
            self.env["VERTIL_SEED"] = str(seed)
        shutil.copytree(data, os.path.join(workdir, "data"))
        # The game must create the save file itself.
        save = self.save_path()
        if os.path.exists(save):
            os.remove(save)
        self.proc = None
        self.window = None
        self.references = {}

    def save_path(self):
        return os.path.join(self.workdir, "data", "save.dat")

    # --- the game process ---------------------------------------------------

    def launch(self):
        self.log_file = open(os.path.join(self.workdir, "game.log"), "wb")
        self.proc = subprocess.Popen([self.game], cwd=self.workdir, env=self.env,
                                     stdout=self.log_file, stderr=subprocess.STDOUT)
        log(f"game started (pid {self.proc.pid})")

    def game_output(self):
        self.log_file.flush()
        with open(os.path.join(self.workdir, "game.log"), "rb") as f:
            return f.read().decode(errors="replace")

    def expect_running(self, doing):
        if self.proc.poll() is not None:
            raise Failure(f"the game ended with code {self.proc.returncode} while {doing}")

    def wait_exit(self):
        try:
            return self.proc.wait(EXIT_TIMEOUT)
        except subprocess.TimeoutExpired:
            raise Failure(f"the game did not end within {EXIT_TIMEOUT:.0f} s")

    def stop(self):
        if self.proc is not None and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()

    # --- windows ------------------------------------------------------------

    def windows(self):
        """(id, name, width, height) of every window below the root."""
        out = run(["xwininfo", "-root", "-tree"], env=self.env).stdout
        found = []
        for line in out.splitlines():
            m = re.match(r'\s*(0x[0-9a-f]+) "(.*)": \(.*\)\s+(\d+)x(\d+)[+-]', line)
            if m:
                found.append((m.group(1), m.group(2), int(m.group(3)), int(m.group(4))))
        return found

    def viewable(self, window):
        out = run(["xwininfo", "-id", window], env=self.env, check=False).stdout
        return "IsViewable" in out

    def answer_full_screen_no(self):
        """Finds the "Full Screen?" box and answers it with Escape (No)."""
        deadline = time.monotonic() + START_TIMEOUT
        box = None
        while box is None:
            self.expect_running("waiting for the Full Screen? box")
            if time.monotonic() > deadline:
                raise Failure(f"no message box named Vertil within {START_TIMEOUT:.0f} s")
            for window, name, _, _ in self.windows():
                if name == "Vertil" and self.viewable(window):
                    box = window
            if box is None:
                time.sleep(0.2)
        log(f"message box {box}")
        # The box may be mapped before it reads its keys: repeat until it goes.
        # The X server may hand the box's window number on to the game
        # window, which is 640 x 480; the box is smaller.
        while any(w == box and (width, height) != (640, 480)
                  for w, _, width, height in self.windows()):
            self.expect_running("answering the Full Screen? box")
            if time.monotonic() > deadline:
                raise Failure("the message box did not take Escape")
            run(["xdotool", "key", "--window", box, "Escape"], env=self.env, check=False)
            time.sleep(1.0)
        log("answered No")

    def find_game_window(self):
        deadline = time.monotonic() + START_TIMEOUT
        while True:
            self.expect_running("waiting for the game window")
            for window, name, width, height in self.windows():
                if name == "Vertil" and (width, height) == (640, 480) and self.viewable(window):
                    self.window = window
                    title = run(["xdotool", "getwindowname", window], env=self.env).stdout
                    if title.strip() != "Vertil":
                        raise Failure(f"window title is {title.strip()!r}, not 'Vertil'")
                    log(f"game window {window}, 640 x 480, titled Vertil")
                    # The typed keys go to the focused window.
                    run(["xdotool", "windowfocus", window], env=self.env, check=False)
                    return
            if time.monotonic() > deadline:
                raise Failure(f"no 640 x 480 window titled Vertil within "
                              f"{START_TIMEOUT:.0f} s; windows: {self.windows()}")
            time.sleep(0.2)

    # --- keys ---------------------------------------------------------------

    def press(self, key, hold=KEY_HOLD):
        self.expect_running(f"pressing {key}")
        run(["xdotool", "keydown", key], env=self.env)
        time.sleep(hold)
        run(["xdotool", "keyup", key], env=self.env)
        time.sleep(KEY_GAP)

    # --- pictures -----------------------------------------------------------

    def load_references(self, data):
        image = os.path.join(data, "image")

        def scaled(*layers):
            args = ["convert", "-size", "640x480", "xc:black"]
            for layer in layers:
                if layer == "back":  # mode C's backdrop, under its stage at alpha 64
                    args += [os.path.join(data, "back.jpg"), "-composite", "(",
                             os.path.join(image, "cback.png"), "-channel", "A", "-evaluate",
                             "multiply", "0.25", "+channel", ")", "-composite"]
                    continue
                args += [os.path.join(image, layer + ".png"), "-composite"]
            args += ["-scale", f"{SCALED_W}x{SCALED_H}!", "-depth", "8", "rgb:-"]
            return run(args, binary=True).stdout

        # Each screen as the pictures it is drawn from, overlays on top.
        self.references = {
            "menu": scaled("menu"),
            "difficulty": scaled("menu", "asetting"),
            "options": scaled("menu", "option"),
            "controls": scaled("menu", "option", "controls"),
            "stage": scaled("aback"),
            "pause": scaled("aback", "apause"),
            "pause_b": scaled("bback", "bpause"),
            "pause_c": scaled("back", "cstageinfo", "cpause"),
        }
        for name, pixels in self.references.items():
            if len(pixels) != SCALED_W * SCALED_H * 3:
                raise Failure(f"reference {name}: {len(pixels)} bytes")

    def screenshot(self, label):
        self.expect_running("taking a screenshot")
        # import grabs the server while it reads the window; if that ever
        # stalls, one bounded retry before giving up.
        try:
            shot = run(["import", "-silent", "-window", self.window, "miff:-"], env=self.env,
                       binary=True, timeout=15.0).stdout
        except subprocess.TimeoutExpired:
            log("screenshot timed out; retrying")
            shot = run(["import", "-silent", "-window", self.window, "miff:-"], env=self.env,
                       binary=True, timeout=15.0).stdout
        scaled = subprocess.run(["convert", "miff:-", "-scale", f"{SCALED_W}x{SCALED_H}!",
                                 "-depth", "8", "rgb:-"], input=shot, capture_output=True,
                                timeout=30)
        pixels = scaled.stdout
        if scaled.returncode != 0 or len(pixels) != SCALED_W * SCALED_H * 3:
            raise Failure(f"screenshot {label}: {len(pixels)} bytes, {scaled.stderr!r}")
        if self.keep:
            self.shots += 1
            path = os.path.join(self.keep, f"{self.shots:02d}-{label}.png")
            subprocess.run(["convert", "miff:-", path], input=shot, capture_output=True,
                           timeout=30)
        return pixels

    def pictures(self, *names):
        image = os.path.join(self.data, "image")
        return {name: Picture(os.path.join(image, name + ".png")) for name in names}

    def grab(self):
        """The window at full size, as fast as the X server gives it."""
        self.expect_running("taking a screenshot")
        return Shot(run(["import", "-silent", "-window", self.window, "-depth", "8", "rgb:-"],
                        env=self.env, binary=True, timeout=15.0).stdout)

    def keep_full(self, shot, label):
        """Writes a full-size screenshot into --keep, when given."""
        if self.keep:
            self.shots += 1
            shot.save(os.path.join(self.keep, f"{self.shots:02d}-{label}.png"))

    def keep_shot(self, shot, name):
        """Writes a screenshot for the README when --screenshots is given."""
        if self.screenshots:
            path = os.path.join(self.screenshots, name + ".png")
            shot.save(path)
            log(f"wrote {path}")

    @staticmethod
    def distance(a, b):
        total = sum((x - y) * (x - y) for x, y in zip(a, b))
        return (total / len(a)) ** 0.5 / 255.0

    @staticmethod
    def brightness(pixels):
        n = len(pixels)
        mean = sum(pixels) / n
        var = sum((p - mean) * (p - mean) for p in pixels) / n
        return mean / 255.0, var ** 0.5 / 255.0

    def classify(self, pixels):
        scores = sorted((self.distance(pixels, ref), name) for name, ref in self.references.items())
        return scores[0][1], scores[0][0], scores

    def wait_for_screen(self, expected, timeout=SCREEN_TIMEOUT, settle=SETTLED,
                        region=lambda pixels: pixels):
        """Polls screenshots until the nearest reference is `expected` and,
        with `settle`, two shots in a row differ by less than that within
        `region`: fades ignore input, so keys are only pressed once a screen
        has come to rest."""
        deadline = time.monotonic() + timeout
        previous = None
        last = None
        while True:
            pixels = self.screenshot(expected)
            mean, stddev = self.brightness(pixels)
            name, dist, scores = self.classify(pixels)
            last = (mean, stddev, scores)
            shown = (name == expected and dist < MATCH_LIMIT and mean > MIN_MEAN
                     and stddev > MIN_STDDEV)
            if shown and settle is None:
                log(f"screen {expected}: distance {dist:.3f}, mean {mean:.3f}, "
                    f"deviation {stddev:.3f}")
                return pixels
            if shown and previous is not None:
                moved = self.distance(region(previous), region(pixels))
                if moved < settle:
                    log(f"screen {expected}: distance {dist:.3f}, mean {mean:.3f}, "
                        f"deviation {stddev:.3f}, settled ({moved:.3f})")
                    return pixels
            previous = pixels if shown else None
            if time.monotonic() > deadline:
                table = ", ".join(f"{n} {d:.3f}" for d, n in last[2])
                raise Failure(f"screen {expected} not shown within {timeout:.0f} s: "
                              f"mean {last[0]:.3f}, deviation {last[1]:.3f}, distances {table}")
            time.sleep(0.3)


def crop(pixels, left, top, right, bottom):
    """A rectangle given in screen pixels, cut from a scaled screenshot."""
    out = bytearray()
    for y in range(top * SCALED_H // 480, bottom * SCALED_H // 480):
        row = y * SCALED_W * 3
        out += pixels[row + left * SCALED_W // 640 * 3: row + right * SCALED_W // 640 * 3]
    return bytes(out)


# --- full-size pictures -------------------------------------------------------

W, H = 640, 480
# The game draws in 16-bit colour: a channel may be off by up to 8 from the
# picture it was drawn from.
CHANNEL_TOLERANCE = 10
# Where the stage draws its countdown pictures (top-left corners).
READY_AT = (160, 224)
COUNT_AT = (208, 256)
LABEL_AT = (144, 240)
GAMEOVER_AT = (128, 224)
HISCORE_AT = (128, 256)
# Contrast ratio (WCAG) that body text needs; captions must keep it.
MIN_CONTRAST = 4.5


def relative_luminance(rgb):
    def linear(v):
        v /= 255.0
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4

    r, g, b = (linear(v) for v in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = relative_luminance(a), relative_luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def mean_colour(colours):
    n = len(colours)
    return tuple(sum(c[i] for c in colours) / n for i in range(3))


class Picture:
    """A generated picture, read as straight RGBA bytes."""

    def __init__(self, path):
        size = run(["identify", "-format", "%w %h", path]).stdout.split()
        self.w, self.h = int(size[0]), int(size[1])
        self.rgba = run(["convert", path, "-depth", "8", "rgba:-"], binary=True).stdout
        if len(self.rgba) != self.w * self.h * 4:
            raise Failure(f"{path}: {len(self.rgba)} bytes for {self.w} x {self.h}")

    def pixel(self, x, y):
        i = (y * self.w + x) * 4
        return tuple(self.rgba[i:i + 4])

    def ink(self, cell_x, cell_y, cell_w, cell_h, left, top):
        """Screen pixels that a cell drawn with its top-left at (left, top)
        makes visible: {(x, y): (r, g, b, a)}."""
        out = {}
        for y in range(cell_h):
            for x in range(cell_w):
                p = self.pixel(cell_x + x, cell_y + y)
                if p[3] > 0:
                    out[(left + x, top + y)] = p
        return out


class Shot:
    """A full-size screenshot of the game window."""

    def __init__(self, rgb):
        if len(rgb) != W * H * 3:
            raise Failure(f"screenshot of {len(rgb)} bytes, not {W * H * 3}")
        self.rgb = rgb

    def pixel(self, x, y):
        i = (y * W + x) * 3
        return tuple(self.rgb[i:i + 3])

    def luma(self, x, y):
        r, g, b = self.pixel(x, y)
        return 0.2126 * r + 0.7152 * g + 0.0722 * b

    def save(self, path):
        subprocess.run(["convert", "-size", f"{W}x{H}", "-depth", "8", "rgb:-", path],
                       input=self.rgb, capture_output=True, timeout=30, check=True)


def same_colour(a, b):
    return all(abs(p - q) <= CHANNEL_TOLERANCE for p, q in zip(a, b))


def well_region(pixels):
    return crop(pixels, 32, 64, 416, 448)


def counters_region(pixels):
    """The stage's level, block, score and chain counters: still while a
    piece falls, covered while the pause picture fades."""
    return crop(pixels, 456, 240, 640, 480)


def case_play(s):
    # Mode A through the difficulty screen (difficulty 1 as offered).
    enter_mode_a(s)

    # The pause opens only after the 96-frame countdown: keep asking until it
    # does, then continue with button 9 again.
    deadline = time.monotonic() + SCREEN_TIMEOUT
    time.sleep(3.0)
    while True:
        s.press("Escape")
        try:
            s.wait_for_screen("pause", timeout=3.0)
            break
        except Failure:
            if time.monotonic() > deadline:
                raise Failure("the pause never opened after the countdown")
    s.press("Escape")

    # Drop pieces: the well's contents must change.
    before = well_region(s.wait_for_screen("stage", region=counters_region))
    for _ in range(4):
        s.press("Up")
        time.sleep(0.5)
    after = well_region(s.wait_for_screen("stage", region=counters_region))
    change = Session.distance(before, after)
    log(f"well changed by {change:.3f} after four drops")
    if change < 0.02:
        raise Failure(f"the well did not change after dropping pieces ({change:.3f})")

    # Pause and quit: straight back to the menu, no end screen.
    s.press("Escape")
    s.wait_for_screen("pause")
    s.press("Down")
    s.press("z")
    s.wait_for_screen("menu")
    if os.path.exists(s.save_path()):
        raise Failure("a save file appeared before anything was stored")

    # Options, then back: the only store in this walk.
    s.press("Down")
    s.press("z")
    s.wait_for_screen("options")
    s.press("Down")
    s.press("Down")
    s.press("z")
    s.wait_for_screen("menu")
    deadline = time.monotonic() + 10.0
    while not os.path.exists(s.save_path()) and time.monotonic() < deadline:
        time.sleep(0.2)
    if not os.path.exists(s.save_path()):
        raise Failure("leaving the options did not write data/save.dat")

    # Back up to the play item, then down twice to exit.
    s.press("Up")
    s.press("Down")
    s.press("Down")
    s.press("z")
    code = s.wait_exit()
    log(f"game ended with code {code}")
    if code != 0:
        raise Failure(f"exit code {code}")
    size = os.path.getsize(s.save_path())
    if size != SAVE_SIZE:
        raise Failure(f"save.dat is {size} bytes, not {SAVE_SIZE}")
    log(f"save.dat is {size} bytes")


def enter_mode_a(s):
    """From a fresh start to the first frames of mode A's stage (difficulty
    as the difficulty screen offers it)."""
    s.launch()
    s.answer_full_screen_no()
    s.find_game_window()
    s.wait_for_screen("menu")
    s.press("z")
    s.wait_for_screen("difficulty")
    s.press("z")
    s.wait_for_screen("stage", settle=None)


def countdown_inks(pictures, difficulty):
    """Visible pixels of "ready", each count digit and the in-stage
    difficulty label, where the stage draws them."""
    inks = {"ready": pictures["ready"].ink(0, 0, 128, 32, *READY_AT)}
    for digit in (1, 2, 3):
        inks[f"count {digit}"] = pictures["count"].ink(32 * digit, 0, 32, 32, *COUNT_AT)
    inks["difficulty"] = pictures["difficulty"].ink(160 * difficulty, 32, 160, 32, *LABEL_AT)
    return inks


def inks_of_count(pictures, digit):
    return pictures["count"].ink(32 * digit, 0, 32, 32, *COUNT_AT)


def fit_count(shot, pictures):
    """Which digit the shot shows and at what strength: (digit, strength,
    worst channel error), or None when no digit fits. The stage draws the
    digit blended over the stage at a strength that falls during each
    count; every pixel of a digit that is not covered by anything else is
    then strength x picture + (1 - strength) x stage."""
    aback = pictures["aback"]
    best = None
    for digit in (1, 2, 3):
        ink = inks_of_count(pictures, digit)
        num = den = 0.0
        for (x, y), p in ink.items():
            if p[3] < 255:
                continue
            back = aback.pixel(x, y)
            for c in range(3):
                d = p[c] - back[c]
                num += (shot.pixel(x, y)[c] - back[c]) * d
                den += d * d
        if den == 0:
            continue
        strength = max(0.0, min(1.0, num / den))
        worst = 0.0
        for (x, y), p in ink.items():
            back = aback.pixel(x, y)
            k = strength * p[3] / 255.0
            for c in range(3):
                worst = max(worst, abs(shot.pixel(x, y)[c] - (k * p[c] + (1 - k) * back[c])))
        if strength > 0.1 and worst <= 3 * CHANNEL_TOLERANCE and (best is None or worst < best[2]):
            best = (digit, strength, worst)
    return best


def case_countdown(s):
    pictures = s.pictures("aback", "ready", "count", "difficulty")
    # The pictures themselves: drawn together, they never share a pixel, at
    # any difficulty.
    for difficulty in range(4):
        inks = countdown_inks(pictures, difficulty)
        for (a, pa), (b, pb) in itertools.combinations(inks.items(), 2):
            if a.startswith("count") and b.startswith("count"):
                continue  # one digit at a time
            shared = pa.keys() & pb.keys()
            if shared:
                raise Failure(f"difficulty {difficulty}: {a} and {b} share {len(shared)} "
                              f"pixels, e.g. {sorted(shared)[0]}")

    enter_mode_a(s)
    shots = []
    deadline = time.monotonic() + 4.5  # the countdown lasts 96 frames, 3.2 s
    while time.monotonic() < deadline:
        shots.append(s.grab())
    log(f"{len(shots)} screenshots of the countdown")

    count_ink = set()
    for digit in (1, 2, 3):
        count_ink |= inks_of_count(pictures, digit).keys()
    square = [(x, y) for y in range(COUNT_AT[1], COUNT_AT[1] + 32)
              for x in range(COUNT_AT[0], COUNT_AT[0] + 32)]
    aback = pictures["aback"]
    strongest = None
    for index, shot in enumerate(shots):
        # Around the digit the square shows the bare stage: no other picture
        # reaches into it.
        covered = [(x, y) for x, y in square if (x, y) not in count_ink
                   and not same_colour(shot.pixel(x, y), aback.pixel(x, y)[:3])]
        if covered:
            raise Failure(f"shot {index}: {len(covered)} pixels around the count are not the "
                          f"stage, e.g. {covered[0]} {shot.pixel(*covered[0])}")
        fit = fit_count(shot, pictures)
        if fit is not None and (strongest is None or fit[1] > strongest[1][1]):
            strongest = (shot, fit)
    if strongest is None:
        raise Failure("no screenshot shows a count digit")
    shot, (digit, strength, worst) = strongest
    log(f"count {digit} at strength {strength:.2f}, drawn as its picture within {worst:.0f}")
    if strength < 0.5:
        raise Failure(f"the count never showed at more than {strength:.2f} of its strength")
    # At full strength the digit is its picture: nothing else may be brighter.
    picture = inks_of_count(pictures, digit)
    peak = max(0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]
               for p in picture.values() if p[3] == 255)
    square_set = set(square)
    rival = max(((shot.luma(x, y), (x, y)) for y in range(H) for x in range(W)
                 if (x, y) not in square_set))
    log(f"count at full strength: luma {peak:.0f}; brightest elsewhere {rival[0]:.0f} at "
        f"{rival[1]}")
    if rival[0] >= peak:
        raise Failure(f"the count (luma {peak:.0f}) is not the brightest thing on the screen: "
                      f"{rival[0]:.0f} at {rival[1]}")
    s.keep_shot(shot, "countdown")


# A planned game of mode A at the offered difficulty (1), found with
# vertil-headless and the same seed: pieces go to the centre (C) or are
# held against the left (L) or right (R) wall, then dropped. The first and
# the eighth piece share a colour and meet at the centre; the ninth, a
# yellow triangle, lands on them and falls through their score pop-ups
# when they explode. Walls and drops make every landing place independent
# of how long a key is held, so the real window repeats the plan.
CHAIN_SEED = 8
CHAIN_PLAN = "CLRLRLRCC"
CHAIN_POPUPS = ((225, 431), (225, 398))  # centres of the two pop-ups
WALL_HOLD = 3.0  # seconds: from the centre to a wall even at slow frames


def wait_countdown_over(s, pictures):
    """Returns once "ready" has gone: the first piece has just entered."""
    ready = pictures["ready"].ink(0, 0, 128, 32, *READY_AT)
    aback = pictures["aback"]
    deadline = time.monotonic() + SCREEN_TIMEOUT
    while time.monotonic() < deadline:
        shot = s.grab()
        shown = sum(not same_colour(shot.pixel(x, y), aback.pixel(x, y)[:3])
                    for (x, y), p in ready.items() if p[3] == 255)
        if shown == 0:
            return
        time.sleep(0.05)
    raise Failure("the countdown did not end")


def drop_piece(s, where):
    if where != "C":
        s.press("Left" if where == "L" else "Right", hold=WALL_HOLD)
    s.press("Up")


def popup_in(shot, centre):
    """Measures a score pop-up around `centre`: (white letter pixels inside a
    dark edge, share of bright pixels around the text), or None. Bright is
    luma 150 or more: a light block shows so, an explosion's half-transparent
    fire over the dark well does not."""
    cx, cy = centre
    letters = []
    # The one-digit score sits within 7 pixels of the block's centre; the
    # white heat rings of a white block run at 12 and are left out.
    for y in range(cy - 7, cy + 8):
        for x in range(cx - 7, cx + 8):
            r, g, b = shot.pixel(x, y)
            if min(r, g, b) < 250:
                continue
            if any(shot.luma(x + dx, y + dy) < 60 for dx in (-2, 0, 2) for dy in (-2, 0, 2)):
                letters.append((x, y))
    if len(letters) < 10:
        return None
    around = [shot.luma(x, y) for y in range(cy - 12, cy + 13) for x in range(cx - 12, cx + 13)
              if abs(x - cx) > 7 or abs(y - cy) > 8]
    return len(letters), sum(luma >= 150 for luma in around) / len(around)


def caption_contrast(shot, picture, at, letter, plate):
    """Contrast ratio between the mean colours of the picture's letter and
    plate pixels as they show in the shot."""
    letters, plates = [], []
    for y in range(picture.h):
        for x in range(picture.w):
            p = picture.pixel(x, y)
            if p[3] < 240:  # edges and see-through parts mix with the game
                continue
            luma = 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]
            if letter(luma):
                letters.append(shot.pixel(at[0] + x, at[1] + y))
            elif plate(luma):
                plates.append(shot.pixel(at[0] + x, at[1] + y))
    return contrast(mean_colour(letters), mean_colour(plates))


def case_chain(s):
    pictures = s.pictures("aback", "ready", "gameover", "hiscore", "gameclear")
    enter_mode_a(s)
    wait_countdown_over(s, pictures)
    for where in CHAIN_PLAN[:8]:
        drop_piece(s, where)
        time.sleep(0.5)
    ignited = time.monotonic()  # the eighth piece ignites the pair
    drop_piece(s, CHAIN_PLAN[8])
    # They explode 119 frames (about 4 s, more on a slow machine) after the
    # ignition; their pop-ups last 36 frames.
    while time.monotonic() < ignited + 2.5:
        time.sleep(0.05)
    best = None
    missed = 0
    while time.monotonic() < ignited + 20.0 and missed < 3:
        shot = s.grab()
        seen = False
        for centre in CHAIN_POPUPS:
            found = popup_in(shot, centre)
            seen = seen or found is not None
            if found and (best is None or found[1] > best[1][1]):
                best = (shot, found, centre)
        if best is not None and not seen:
            missed += 1
    if best is None:
        raise Failure("no score pop-up showed where the planned pair exploded")
    shot, (letters, around), centre = best
    s.keep_full(shot, "popup")
    log(f"pop-up at {centre}: {letters} white letter pixels in a dark edge, "
        f"{around:.0%} of what is around it bright")
    if around < 0.25:
        raise Failure(f"the pop-up was never seen over a bright block (at best {around:.0%} of "
                      f"what is around it bright)")
    s.keep_shot(shot, "chain-a")

    # On to game over: drop at the centre until the caption shows.
    deadline = time.monotonic() + 90.0
    gameover = pictures["gameover"]
    while True:
        s.press("Up")
        shot = s.grab()
        plate_seen = sum(same_colour(shot.pixel(GAMEOVER_AT[0] + x, GAMEOVER_AT[1] + 16),
                                     gameover.pixel(x, 16)[:3]) for x in range(2, 190))
        if plate_seen > 150:
            break
        if time.monotonic() > deadline:
            raise Failure("the planned game never reached game over")
    # The water rises over the caption for 100 frames: the caption keeps its
    # contrast at every height.
    lowest = None
    deadline = time.monotonic() + SCREEN_TIMEOUT
    while True:
        water = s.grab()
        ratio = caption_contrast(water, gameover, GAMEOVER_AT, lambda l: l > 200, lambda l: l < 40)
        lowest = ratio if lowest is None else min(lowest, ratio)
        top = water.pixel(64, 70)  # inside the well, just under its top
        if top[1] > top[0] + 12 and top[1] > top[2] + 12:
            break  # green: the water is up
        if time.monotonic() > deadline:
            raise Failure(f"the water did not reach the top of the well: {top}")
    log(f"game-over caption: lowest contrast {lowest:.1f} over the rising water")
    if lowest < MIN_CONTRAST:
        raise Failure(f"the game-over caption fell to contrast {lowest:.1f} under the water")
    s.keep_shot(water, "gameover")
    # The first game is a new best: a press once the water is up shows the
    # ribbon.
    time.sleep(0.5)
    s.press("z")
    hiscore = crop_picture(pictures["hiscore"], 0, 0, 192, 32)
    opaque = [(x, y) for y in range(32) for x in range(192) if hiscore.pixel(x, y)[3] == 255]
    deadline = time.monotonic() + SCREEN_TIMEOUT
    while True:
        shot = s.grab()
        shown = sum(same_colour(shot.pixel(HISCORE_AT[0] + x, HISCORE_AT[1] + y),
                                hiscore.pixel(x, y)[:3]) for x, y in opaque)
        if shown > 0.9 * len(opaque):
            break
        if time.monotonic() > deadline:
            raise Failure(f"the new-best ribbon did not show ({shown} of {len(opaque)} pixels)")
    ratio = caption_contrast(shot, hiscore, HISCORE_AT, lambda l: l < 60, lambda l: l > 150)
    log(f"new-best ribbon over the water: contrast {ratio:.1f}")
    if ratio < MIN_CONTRAST:
        raise Failure(f"the new-best ribbon has contrast {ratio:.1f} over the water")
    s.keep_full(shot, "new-best")
    # The clear screen needs level 50, out of reach here: its six lines are
    # composed the way that screen draws them, over this frozen well under
    # white water at full height.
    clear = compose_clear_screen(water, pictures["gameclear"])
    for line in range(6):
        top = 96 + 48 * line
        ratio = caption_contrast(clear, crop_picture(pictures["gameclear"], 0, 32 * line, 384, 32),
                                 (32, top), lambda l: l < 110, lambda l: l > 200)
        if ratio < MIN_CONTRAST:
            raise Failure(f"game-clear line {line} has contrast {ratio:.1f} over white water")
    s.press("z")
    s.wait_for_screen("menu")


def crop_picture(picture, x0, y0, w, h):
    out = Picture.__new__(Picture)
    out.w, out.h = w, h
    rows = [picture.rgba[((y0 + y) * picture.w + x0) * 4:((y0 + y) * picture.w + x0 + w) * 4]
            for y in range(h)]
    out.rgba = b"".join(rows)
    return out


def compose_clear_screen(frozen, lines):
    """The game-clear screen as it draws itself: the frozen game, white water
    at alpha 128 from (32, 64) to (416, 448), then the six lines at
    (32, 96 + 48 i)."""
    pixels = bytearray(frozen.rgb)
    k = 128 / 255.0
    for y in range(64, 448):
        for x in range(32, 416):
            i = (y * W + x) * 3
            for c in range(3):
                pixels[i + c] = round(pixels[i + c] * (1 - k) + 255 * k)
    for line in range(6):
        for y in range(32):
            for x in range(384):
                p = lines.pixel(x, 32 * line + y)
                a = p[3] / 255.0
                i = ((96 + 48 * line + y) * W + 32 + x) * 3
                for c in range(3):
                    pixels[i + c] = round(pixels[i + c] * (1 - a) + p[c] * a)
    return Shot(bytes(pixels))


def region_matches(shot, picture, x0, y0, x1, y1):
    """Share of the opaque picture pixels in the rectangle that the shot
    shows unchanged."""
    opaque = [(x, y) for y in range(y0, y1) for x in range(x0, x1) if picture.pixel(x, y)[3] == 255]
    same = sum(same_colour(shot.pixel(x, y), picture.pixel(x, y)[:3]) for x, y in opaque)
    return same / max(1, len(opaque))


def play_mode_for_screenshot(s, rights, panel, pause, name):
    """Opens the mode `rights` steps right of the menu's current one, with the
    unlock chord (S and D held on the title menu), drops a few pieces, checks the mode's own side panel is shown, keeps a
    screenshot and quits through the pause menu."""
    run(["xdotool", "keydown", "s", "keydown", "d"], env=s.env)
    time.sleep(KEY_HOLD)
    run(["xdotool", "keyup", "s", "keyup", "d"], env=s.env)
    time.sleep(KEY_GAP)
    for _ in range(rights):
        s.press("Right")
    s.press("z")
    time.sleep(5.0)  # fade and countdown
    for where in "CLRCLRC":
        drop_piece(s, where)
        time.sleep(0.4)
    time.sleep(1.5)
    shot = s.grab()
    # The mode badge below the map: only this mode's panel has it there.
    share = region_matches(shot, panel, 500, 220, 588, 300)
    log(f"{name}: {share:.0%} of the side panel as drawn")
    if share < 0.8:
        raise Failure(f"{name}: the side panel is not the mode's own ({share:.0%})")
    s.keep_shot(shot, name)
    # A press can fall between two slow frames: ask until the pause opens.
    deadline = time.monotonic() + SCREEN_TIMEOUT
    while True:
        s.press("Escape")
        try:
            s.wait_for_screen(pause, timeout=3.0, settle=None)
            break
        except Failure:
            if time.monotonic() > deadline:
                raise
    s.press("Down")
    s.press("z")
    s.wait_for_screen("menu")


def case_modes(s):
    pictures = s.pictures("bback", "cstageinfo")
    s.launch()
    s.answer_full_screen_no()
    s.find_game_window()
    s.wait_for_screen("menu")
    s.keep_shot(s.grab(), "title")
    # The menu keeps the mode last played: one step right from A, then B.
    play_mode_for_screenshot(s, 1, pictures["bback"], "pause_b", "mode-b")
    play_mode_for_screenshot(s, 1, pictures["cstageinfo"], "pause_c", "mode-c")


def case_sigterm(s):
    s.launch()
    s.answer_full_screen_no()
    s.find_game_window()
    s.wait_for_screen("menu")
    s.proc.send_signal(signal.SIGTERM)
    code = s.wait_exit()
    log(f"game ended with code {code} after SIGTERM")
    if code != 0:
        raise Failure(f"exit code {code} after SIGTERM")
    if any(name == "Vertil" for _, name, _, _ in s.windows()):
        raise Failure("a Vertil window is still there after the game ended")


# Cases that play a planned game fix the random source.
CASE_SEEDS = {"chain": CHAIN_SEED, "replay": CHAIN_SEED}

# The tag's dark plate and its white letters, in the well's top-left corner.
REPLAY_TAG = (8, 4, 80, 26)


def replay_tag_letters(shot):
    """White letter pixels on the tag's plate; 0 when no tag is drawn."""
    x0, y0, x1, y1 = REPLAY_TAG
    white = sum(1 for y in range(y0, y1) for x in range(x0, x1) if min(shot.pixel(x, y)) > 230)
    dark = sum(1 for y in range(y0, y1) for x in range(x0, x1) if max(shot.pixel(x, y)) < 70)
    return white if dark > (x1 - x0) * (y1 - y0) // 3 else 0


def player_files(s):
    """Whatever is there of save.dat, the kept replays and the demos, by
    name, as bytes."""
    data = os.path.dirname(s.save_path())
    files = {}
    if os.path.exists(s.save_path()):
        files["save.dat"] = open(s.save_path(), "rb").read()
    for folder in ("replays", "demos"):
        path = os.path.join(data, folder)
        for name in sorted(os.listdir(path)) if os.path.isdir(path) else []:
            with open(os.path.join(path, name), "rb") as f:
                files[f"{folder}/{name}"] = f.read()
    return files


def watch_and_escape(s, what):
    """Button 3 (C) on the menu: waits for the "REPLAY" tag over what it
    plays (`what`: the replay, the demo), goes back to the menu with Escape
    and checks that the player's files are byte for byte as they were.
    Returns the tagged screenshot."""
    before = player_files(s)
    s.press("c")
    s.wait_for_screen("stage", settle=None)
    deadline = time.monotonic() + SCREEN_TIMEOUT
    while True:
        shot = s.grab()
        letters = replay_tag_letters(shot)
        if letters > 40:
            break
        if time.monotonic() > deadline:
            raise Failure(f"the {what} shows no REPLAY tag")
    log(f"REPLAY tag over the {what}: {letters} white letter pixels on its plate")
    s.keep_full(shot, what)
    left = time.monotonic()
    s.press("Escape")
    s.wait_for_screen("menu")
    log(f"back on the menu {time.monotonic() - left:.1f} s after Escape")
    after = player_files(s)
    if after != before:
        changed = [k for k in sorted(set(before) | set(after)) if before.get(k) != after.get(k)]
        raise Failure(f"watching the {what} changed {changed}")
    log(f"as before watching: {', '.join(sorted(after))}")
    return shot


def case_replay(s):
    pictures = s.pictures("gameover")
    enter_mode_a(s)
    deadline = time.monotonic() + 120.0
    gameover = pictures["gameover"]
    while True:
        s.press("Up")
        shot = s.grab()
        if replay_tag_letters(shot) > 0:
            raise Failure("a game being played shows the REPLAY tag")
        plate_seen = sum(same_colour(shot.pixel(GAMEOVER_AT[0] + x, GAMEOVER_AT[1] + 16),
                                     gameover.pixel(x, 16)[:3]) for x in range(2, 190))
        if plate_seen > 150:
            break
        if time.monotonic() > deadline:
            raise Failure("dropping at the centre never reached game over")
    # The water rises for 100 frames; a first best then takes two presses.
    deadline = time.monotonic() + SCREEN_TIMEOUT
    while True:
        top = s.grab().pixel(64, 70)
        if top[1] > top[0] + 12 and top[1] > top[2] + 12:
            break
        if time.monotonic() > deadline:
            raise Failure(f"the water did not reach the top of the well: {top}")
    time.sleep(0.5)
    s.press("z")
    time.sleep(0.5)
    s.press("z")
    s.wait_for_screen("menu")
    before = player_files(s)
    if "replays/best-a.replay" not in before or "replays/last-a.replay" not in before:
        raise Failure(f"the game left no best and last replay: {sorted(before)}")
    if "save.dat" not in before:
        raise Failure("the game left no save file")
    log(f"kept: {', '.join(f'{k} ({len(v)} bytes)' for k, v in before.items())}")
    s.keep_shot(watch_and_escape(s, "replay"), "replay")


def case_demo(s):
    s.launch()
    s.answer_full_screen_no()
    s.find_game_window()
    s.wait_for_screen("menu")
    before = player_files(s)
    if "demos/demo-a.replay" not in before:
        raise Failure(f"no demo of mode A in data/demos/: {sorted(before)}")
    if any(name.startswith("replays/") for name in before):
        raise Failure(f"a newcomer with replays: {sorted(before)}")
    watch_and_escape(s, "demo")


def changed_pixels(before, after, left, top, right, bottom):
    return sum(not same_colour(before.pixel(x, y), after.pixel(x, y))
               for y in range(top, bottom) for x in range(left, right))


# Where a piece lands when it is taken to the left wall and dropped: the
# bottom of the well's first column of 32 pixels.
LEFT_LANDING = (34, 420, 62, 446)


def case_controls(s):
    ini = os.path.join(s.workdir, "data", "controls.ini")
    with open(ini, "w") as f:
        f.write("[keys]\nleft = J\n")
    s.launch()
    s.answer_full_screen_no()
    s.find_game_window()
    s.wait_for_screen("menu")
    # The fixed menu keys: the arrows and Return.
    s.press("Down")
    s.press("Return")
    s.wait_for_screen("options")
    s.press("c")
    s.wait_for_screen("controls")
    s.keep_full(s.grab(), "controls")
    s.press("Escape")
    s.wait_for_screen("options")
    with open(ini) as f:
        stored = f.read()
    if "\nleft = J\n" not in stored or "\nbutton1 = Z\n" not in stored:
        raise Failure(f"leaving the controls screen stored:\n{stored}")
    s.press("Down")
    s.press("Down")
    s.press("Return")
    s.wait_for_screen("menu")
    s.press("Up")
    s.press("Return")
    s.wait_for_screen("difficulty")
    s.press("Return")
    s.wait_for_screen("stage", settle=None)
    pictures = s.pictures("ready", "aback")
    wait_countdown_over(s, pictures)
    before = s.grab()
    s.press("j", hold=WALL_HOLD)
    s.press("Up")
    time.sleep(1.0)
    after = s.grab()
    s.keep_full(after, "left-by-j")
    changed = changed_pixels(before, after, *LEFT_LANDING)
    area = (LEFT_LANDING[2] - LEFT_LANDING[0]) * (LEFT_LANDING[3] - LEFT_LANDING[1])
    log(f"{changed} of {area} pixels changed where a piece at the left wall lands")
    if changed < area // 2:
        raise Failure(f"J did not take the piece to the left wall ({changed} of {area} pixels)")


CASES = {"play": case_play, "sigterm": case_sigterm, "countdown": case_countdown,
         "chain": case_chain, "modes": case_modes, "replay": case_replay,
         "demo": case_demo, "controls": case_controls}


def run_case(name, case, xvfb, make_session, data):
    """Runs one case: starts the Xvfb, makes the game session with
    make_session(workdir) in a fresh temporary directory, loads the
    reference pictures from data and calls case(session). Prints PASS, or
    FAIL with the reason and the game's output; returns the exit code."""

    # A timeout kill from CTest must still tear down the game and the server.
    def on_signal(number, _frame):
        raise SystemExit(128 + number)

    signal.signal(signal.SIGTERM, on_signal)
    signal.signal(signal.SIGINT, on_signal)

    session = None
    with tempfile.TemporaryDirectory(prefix="vertil-e2e-") as workdir:
        try:
            xvfb.start()
            session = make_session(workdir)
            session.load_references(data)
            case(session)
        except (Failure, subprocess.TimeoutExpired) as e:
            print(f"FAIL: {e}", flush=True)
            if session is not None and session.proc is not None:
                print(f"game output:\n{session.game_output()}", flush=True)
            return 1
        finally:
            if session is not None:
                session.stop()
            xvfb.stop()
    print(f"PASS: {name}", flush=True)
    return 0


def parse_arguments(description, cases, tools):
    """CASE --game PATH --data DIR [--keep DIR] [--screenshots DIR]; None
    (after saying which) when one of the tools is missing."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("case", choices=sorted(cases))
    parser.add_argument("--game", required=True, help="the vertil executable")
    parser.add_argument("--data", required=True, help="the generated data directory")
    parser.add_argument("--keep", help="directory for full-size screenshots")
    parser.add_argument("--screenshots", help="directory for the README's screenshots")
    args = parser.parse_args()
    for tool in tools:
        if shutil.which(tool) is None:
            print(f"FAIL: {tool} is not installed (scripts/install-deps.sh installs it)")
            return None
    for folder in (args.keep, args.screenshots):
        if folder:
            os.makedirs(folder, exist_ok=True)
    return args


def main():
    args = parse_arguments(__doc__.splitlines()[0], CASES,
                           ("xdotool", "xwininfo", "import", "convert", "identify"))
    if args is None:
        return 1

    xvfb = Xvfb()
    data = os.path.abspath(args.data)
    return run_case(args.case, CASES[args.case], xvfb,
                    lambda workdir: Session(os.path.abspath(args.game), data, workdir,
                                            xvfb.display, args.keep, args.screenshots,
                                            CASE_SEEDS.get(args.case)), data)

if __name__ == "__main__":
    sys.exit(main())
