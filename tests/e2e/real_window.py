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

Usage: real_window.py CASE --game PATH --data DIR [--keep DIR]
Only the Python standard library, Xvfb, xdotool, xwininfo and ImageMagick.
"""

import argparse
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

    def __init__(self, game, data, workdir, display, keep):
        self.game = game
        self.workdir = workdir
        self.keep = keep
        self.shots = 0
        self.env = dict(os.environ)
        self.env["DISPLAY"] = display
        self.env.pop("XAUTHORITY", None)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env["SDL_AUDIODRIVER"] = "dummy"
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
                args += [os.path.join(image, layer + ".png"), "-composite"]
            args += ["-scale", f"{SCALED_W}x{SCALED_H}!", "-depth", "8", "rgb:-"]
            return run(args, binary=True).stdout

        # Each screen as the pictures it is drawn from, overlays on top.
        self.references = {
            "menu": scaled("menu"),
            "difficulty": scaled("menu", "asetting"),
            "options": scaled("menu", "option"),
            "stage": scaled("aback"),
            "pause": scaled("aback", "apause"),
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


def well_region(pixels):
    return crop(pixels, 32, 64, 416, 448)


def counters_region(pixels):
    """The stage's level, block, score and chain counters: still while a
    piece falls, covered while the pause picture fades."""
    return crop(pixels, 456, 240, 640, 480)


def case_play(s):
    s.launch()
    s.answer_full_screen_no()
    s.find_game_window()
    s.wait_for_screen("menu")

    # Mode A through the difficulty screen (difficulty 1 as offered).
    s.press("z")
    s.wait_for_screen("difficulty")
    s.press("z")
    s.wait_for_screen("stage", settle=None)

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


CASES = {"play": case_play, "sigterm": case_sigterm}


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
    """CASE --game PATH --data DIR [--keep DIR]; None (after saying which)
    when one of the tools is missing."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("case", choices=sorted(cases))
    parser.add_argument("--game", required=True, help="the vertil executable")
    parser.add_argument("--data", required=True, help="the generated data directory")
    parser.add_argument("--keep", help="directory for full-size screenshots")
    args = parser.parse_args()
    for tool in tools:
        if shutil.which(tool) is None:
            print(f"FAIL: {tool} is not installed (scripts/install-deps.sh installs it)")
            return None
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
    return args


def main():
    args = parse_arguments(__doc__.splitlines()[0], CASES,
                           ("xdotool", "xwininfo", "import", "convert"))
    if args is None:
        return 1

    xvfb = Xvfb()
    data = os.path.abspath(args.data)
    return run_case(args.case, CASES[args.case], xvfb,
                    lambda workdir: Session(os.path.abspath(args.game), data, workdir,
                                            xvfb.display, args.keep), data)

if __name__ == "__main__":
    sys.exit(main())
