#!/usr/bin/env python3
"""The game's first minutes on a fresh machine, in a real X window.

Each case starts its own Xvfb (no window manager), like real_window.py,
whose helpers it uses. Xvfb started with "-fp built-ins" has no X core
fonts, so SDL's system message box cannot open whatever is installed, and
the game must ask in its own window; without that option the core fonts
of the machine (Debian's xfonts-base) let the system box open.

The box drawn in the window is found by its plain colours (the same as the
kit draws it with), its words are read with tesseract, and the game picture
is cut out of the window where the whole-number scaling rule puts it.

Cases:
  question_return   the question in the window (no core fonts) is read on
                    screen and answered with Return: full screen covers a
                    1920 x 1080 display, the picture twice as large, centred,
                    every screen pixel one 2 x 2 square, black around.
  question_escape   Escape: a 640 x 480 window with the menu, and the
                    generated icon on the window.
  question_click_yes, question_click_no
                    a click on each button: full screen, or a window.
  question_close    the window's close button (WM_DELETE_WINDOW): No, and
                    the game goes on in its window; closed again from the
                    menu, the game ends (code 0).
  question_sigterm  SIGTERM while the question waits ends the game (code 0).
  system_box        with core fonts the system box opens instead (no window
                    of the game yet) and its Return answers Yes.
  load_error        a picture and a sound removed: "GraphLoadError" and then
                    "SoundLoadError" shown in the window with their paths,
                    dismissed by a click on OK and by Return; the game starts.
  window_sizes      900 x 500 and 1000 x 800 windows show the 640 x 480
                    picture unscaled and centred (pixel for pixel the menu
                    picture), 1300 x 1000 shows it doubled in even squares.
  alt_enter         a 900 x 500 window at 50, 60: Alt+Enter covers the
                    display, Alt+Enter again brings the window back there.

Usage: first_run.py CASE --game PATH --data DIR [--keep DIR]
Only the Python standard library, Xvfb, xdotool, xwininfo, xprop,
ImageMagick, tesseract and libX11 (through ctypes).
"""

import sys

# Run from the source tree, it must leave no compiled files there.
sys.dont_write_bytecode = True

import ctypes
import os
import re
import signal
import subprocess
import tempfile
import time

from real_window import (SCALED_H, SCALED_W, START_TIMEOUT, Failure, Session, Xvfb, log,
                         parse_arguments, run, run_case)

# The message panel's plain colours, as the kit draws them.
PANEL = (0x22, 0x26, 0x3A)
BAR = (0x38, 0x42, 0x62)
BUTTON = (0x3C, 0x44, 0x60)

# A picture shown unscaled must be the menu picture pixel for pixel, but for
# what moves over it: measured about 0.99 of the pixels; any resampling
# leaves almost none.
SAME_PIXELS = 0.90

NO_CORE_FONTS = ["-fp", "built-ins"]


class Picture:
    """An RGB screenshot."""

    def __init__(self, width, height, pixels):
        self.width = width
        self.height = height
        self.pixels = pixels

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.pixels[i:i + 3])

    def crop(self, x, y, w, h):
        rows = [self.pixels[((y + r) * self.width + x) * 3:((y + r) * self.width + x + w) * 3]
                for r in range(h)]
        return Picture(w, h, b"".join(rows))

    def regions(self, colour, min_area):
        """Bounding boxes (x, y, w, h) of the areas of one colour larger than
        min_area, left to right. Areas are found from runs of at least 8
        pixels of the colour, rows whose runs overlap joining one box: text
        over an area only punches holes in it."""
        needle = bytes(colour) * 8
        boxes = []  # [x0, y0, x1, y1], inclusive
        for y in range(self.height):
            row = self.pixels[y * self.width * 3:(y + 1) * self.width * 3]
            at = 0
            while True:
                i = row.find(needle, at)
                if i < 0:
                    break
                if i % 3 != 0:
                    at = i + 1
                    continue
                end = i + len(needle)
                while row[end:end + 3] == bytes(colour):
                    end += 3
                x0, x1 = i // 3, end // 3 - 1
                for box in boxes:
                    if box[3] >= y - 2 and box[0] <= x1 and x0 <= box[2]:
                        box[0], box[2], box[3] = min(box[0], x0), max(box[2], x1), y
                        break
                else:
                    boxes.append([x0, y, x1, y])
                at = end
        found = [(b[0], b[1], b[2] - b[0] + 1, b[3] - b[1] + 1) for b in boxes]
        return sorted(b for b in found if b[2] * b[3] >= min_area)

    def save(self, path):
        subprocess.run(["convert", "-size", f"{self.width}x{self.height}", "-depth", "8",
                        "rgb:-", path], input=self.pixels, check=True, timeout=30)


def placement(window_w, window_h):
    """Where the kit shows the 640 x 480 screen: (x, y, factor)."""
    factor = min(window_w // 640, window_h // 480)
    if factor < 1:
        raise Failure(f"a {window_w} x {window_h} window is smaller than the screen")
    return (window_w - 640 * factor) // 2, (window_h - 480 * factor) // 2, factor


def read_text(picture, lines="many"):
    """The words tesseract reads in a light-on-dark picture."""
    with tempfile.TemporaryDirectory(prefix="vertil-ocr-") as tmp:
        source = os.path.join(tmp, "in.png")
        ready = os.path.join(tmp, "ocr.png")
        picture.save(source)
        run(["convert", source, "-resize", "400%", "-colorspace", "Gray", "-negate",
             "-level", "15%,65%", ready])
        psm = "7" if lines == "one" else "11"
        out = run(["tesseract", ready, "-", "--psm", psm], timeout=60).stdout
    return " ".join(out.split())


def send_close(display, window):
    """What a window manager sends when the close button is pressed."""
    x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                    ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                    ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("client", ClientMessage), ("pad", ctypes.c_long * 24)]

    dpy = x11.XOpenDisplay(display.encode())
    if not dpy:
        raise Failure(f"cannot open {display} to close the window")
    try:
        event = Event()
        event.client.type = 33  # ClientMessage
        event.client.window = int(window, 16)
        event.client.message_type = x11.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
        event.client.format = 32
        event.client.data[0] = x11.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
        event.client.data[1] = 0  # CurrentTime
        if x11.XSendEvent(dpy, int(window, 16), 0, 0, ctypes.byref(event)) == 0:
            raise Failure("XSendEvent refused the close message")
        x11.XFlush(dpy)
    finally:
        x11.XCloseDisplay(dpy)


class FirstRun(Session):
    """A game session that also looks at whole windows and at the display."""

    def __init__(self, game, data, workdir, xvfb, keep):
        super().__init__(game, data, workdir, xvfb.display, keep)
        self.data = data
        self.screen_w, self.screen_h = (int(v) for v in xvfb.screen.split("x")[:2])

    def grab(self, target, label):
        """The window (or "root") as a Picture."""
        self.expect_running(f"taking a picture ({label})")
        args = ["import", "-silent", "-window", target, "-depth", "8", "rgb:-"]
        shot = run(args, env=self.env, binary=True, timeout=30.0).stdout
        w, h = self.size_of(target)
        if len(shot) != w * h * 3:
            raise Failure(f"picture {label}: {len(shot)} bytes for {w} x {h}")
        picture = Picture(w, h, shot)
        if self.keep:
            self.shots += 1
            picture.save(os.path.join(self.keep, f"{self.shots:02d}-{label}.png"))
        return picture

    def size_of(self, target):
        if target == "root":
            return self.screen_w, self.screen_h
        return self.geometry(target)[2:]

    def geometry(self, window):
        """(x, y, width, height) of a window on the display."""
        out = run(["xwininfo", "-id", window], env=self.env).stdout
        value = {}
        for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"):
            m = re.search(rf"{key}:\s+(-?\d+)", out)
            if not m:
                raise Failure(f"xwininfo gave no {key} for {window}")
            value[key] = int(m.group(1))
        return (value["Absolute upper-left X"], value["Absolute upper-left Y"], value["Width"],
                value["Height"])

    def screenshot(self, label):
        """The game picture cut out of the window and scaled down, for the
        screen comparisons of real_window.py."""
        shot = self.grab(self.window, label)
        x, y, factor = placement(shot.width, shot.height)
        picture = shot.crop(x, y, 640 * factor, 480 * factor)
        scaled = subprocess.run(["convert", "-size", f"{picture.width}x{picture.height}",
                                 "-depth", "8", "rgb:-", "-scale", f"{SCALED_W}x{SCALED_H}!",
                                 "-depth", "8", "rgb:-"], input=picture.pixels,
                                capture_output=True, timeout=30)
        return scaled.stdout

    # --- the game window and its question ---------------------------------

    def wait_for_window(self):
        """The game's own window, 640 x 480, titled Vertil."""
        self.find_game_window()
        return self.window

    def wait_for_window_any_size(self):
        """The game's window, whatever its size (after a full-screen answer)."""
        deadline = time.monotonic() + START_TIMEOUT
        while True:
            self.expect_running("waiting for the game window")
            for window, name, _, _ in self.windows():
                if name == "Vertil" and self.viewable(window):
                    self.window = window
                    run(["xdotool", "windowfocus", window], env=self.env, check=False)
                    return
            if time.monotonic() > deadline:
                raise Failure("no window titled Vertil")
            time.sleep(0.2)

    def caption_on_screen(self):
        """The caption of the panel in the window now, or None."""
        shot = self.grab(self.window, "panel?")
        bars = shot.regions(BAR, 500)
        if not shot.regions(PANEL, 2000) or not bars:
            return None
        return read_text(shot.crop(*bars[0]), lines="one")

    def wait_for_box_to_go(self, caption):
        deadline = time.monotonic() + START_TIMEOUT
        while self.caption_on_screen() == caption:
            if time.monotonic() > deadline:
                raise Failure(f"the {caption} box stayed after it was answered")
            time.sleep(0.3)

    def wait_for_panel(self, what):
        """Polls the window until the message panel is on it; returns the
        window picture and the panel's box."""
        deadline = time.monotonic() + START_TIMEOUT
        while True:
            shot = self.grab(self.window, what)
            panels = shot.regions(PANEL, 2000)
            if panels:
                return shot, panels[0]
            if time.monotonic() > deadline:
                raise Failure(f"no message panel in the window within {START_TIMEOUT:.0f} s "
                              f"({what})")
            time.sleep(0.3)

    def read_panel(self, what):
        """(caption, text, [(label, centre x, centre y)]) of the panel on
        screen, read as a player would."""
        shot, (px, py, pw, ph) = self.wait_for_panel(what)
        # The bar covers the top of the panel.
        bars = [b for b in shot.regions(BAR, 500)
                if b[1] + b[3] <= py + 2 and px - 2 <= b[0] <= px + pw]
        if not bars:
            raise Failure("the panel has no caption bar")
        bx, by, bw, bh = bars[0]
        buttons = [b for b in shot.regions(BUTTON, 800)
                   if px <= b[0] and b[0] + b[2] <= px + pw and py <= b[1] and b[1] < py + ph]
        if not buttons:
            raise Failure("the panel has no buttons")
        top = by + bh
        bottom = min(b[1] for b in buttons)
        caption = read_text(shot.crop(bx, by, bw, bh), lines="one")
        text = read_text(shot.crop(px, top, pw, bottom - top))
        labels = []
        for x, y, w, h in buttons:
            label = read_text(shot.crop(x, y, w, h), lines="one")
            labels.append((label, x + w // 2, y + h // 2))
        log(f"{what}: caption {caption!r}, text {text!r}, buttons {[l[0] for l in labels]}")
        return caption, text, labels

    def expect_question(self):
        caption, text, buttons = self.read_panel("the question")
        if caption != "Vertil" or text != "Full Screen?":
            raise Failure(f"the panel reads {caption!r} / {text!r}, not Vertil / Full Screen?")
        if [b[0] for b in buttons] != ["Yes", "No"]:
            raise Failure(f"the buttons read {[b[0] for b in buttons]}, not Yes, No")
        return {label: (x, y) for label, x, y in buttons}

    def click(self, x, y):
        run(["xdotool", "mousemove", "--window", self.window, str(x), str(y)], env=self.env)
        time.sleep(0.2)
        run(["xdotool", "click", "1"], env=self.env)

    def key(self, key):
        run(["xdotool", "key", "--window", self.window, key], env=self.env)

    def system_box_failure_said(self):
        return "the system message box did not open" in self.game_output()

    # --- where the window is ----------------------------------------------

    def wait_for_geometry(self, expected, doing):
        deadline = time.monotonic() + START_TIMEOUT
        while True:
            self.expect_running(doing)
            got = self.geometry(self.window)
            if got == expected:
                log(f"{doing}: window at {got[0]}, {got[1]}, {got[2]} x {got[3]}")
                return
            if time.monotonic() > deadline:
                raise Failure(f"{doing}: the window is {got}, not {expected}")
            time.sleep(0.2)

    def expect_full_screen(self):
        self.wait_for_geometry((0, 0, self.screen_w, self.screen_h), "full screen")
        self.wait_for_screen("menu")
        self.expect_even_picture(self.grab(self.window, "full-screen"))

    def expect_windowed(self):
        self.wait_for_geometry(((self.screen_w - 640) // 2, (self.screen_h - 480) // 2, 640, 480),
                               "a window")
        self.wait_for_screen("menu")

    def expect_even_picture(self, shot):
        """Black bars around the picture, and every screen pixel one square
        of factor x factor window pixels."""
        x0, y0, factor = placement(shot.width, shot.height)
        w, h = 640 * factor, 480 * factor
        for y in range(shot.height):
            row = shot.pixels[y * shot.width * 3:(y + 1) * shot.width * 3]
            if y < y0 or y >= y0 + h:
                if row.count(0) != len(row):
                    raise Failure(f"the bar above or below the picture is not black (row {y})")
                continue
            if row[:x0 * 3].count(0) != x0 * 3 or row[(x0 + w) * 3:].count(0) != len(
                    row[(x0 + w) * 3:]):
                raise Failure(f"the bars beside the picture are not black (row {y})")
            if factor > 1:
                first = shot.pixels[(((y - y0) // factor * factor + y0) * shot.width) * 3:][
                    :shot.width * 3]
                if row != first:
                    raise Failure(f"window row {y} differs from the first row of its square")
                for x in range(x0, x0 + w, factor):
                    cell = row[x * 3:(x + factor) * 3]
                    if cell != cell[:3] * factor:
                        raise Failure(f"the square at {x}, {y} is not one colour")
        log(f"picture {w} x {h} at {x0}, {y0} (factor {factor}): even, black around")

    def menu_picture(self):
        raw = run(["convert", os.path.join(self.data, "image", "menu.png"), "-background",
                   "black", "-flatten", "-depth", "8", "rgb:-"], binary=True).stdout
        return Picture(640, 480, raw)

    def expect_unscaled_menu(self, shot, label):
        """The picture cut out of the window, one sample per square, is the
        menu picture pixel for pixel (but for what moves over it)."""
        x0, y0, factor = placement(shot.width, shot.height)
        menu = self.menu_picture()
        same = 0
        for y in range(480):
            for x in range(640):
                if shot.at(x0 + x * factor, y0 + y * factor) == menu.at(x, y):
                    same += 1
        share = same / (640 * 480)
        log(f"{label}: {share:.3f} of the picture is the menu pixel for pixel")
        if share < SAME_PIXELS:
            raise Failure(f"{label}: only {share:.3f} of the picture matches the menu")


def start_game(s, answer):
    """Launches the game and answers the question asked in its window."""
    s.launch()
    s.wait_for_window()
    buttons = s.expect_question()
    if not s.system_box_failure_said():
        raise Failure("standard error does not say why the system box did not open")
    answer(s, buttons)


def case_question_return(s):
    start_game(s, lambda s, _: s.key("Return"))
    s.expect_full_screen()


def case_question_escape(s):
    start_game(s, lambda s, _: s.key("Escape"))
    s.expect_windowed()
    expect_icon(s)


def case_question_click_yes(s):
    start_game(s, lambda s, b: s.click(*b["Yes"]))
    s.expect_full_screen()


def case_question_click_no(s):
    start_game(s, lambda s, b: s.click(*b["No"]))
    s.expect_windowed()


def case_question_close(s):
    start_game(s, lambda s, _: send_close(s.env["DISPLAY"], s.window))
    s.expect_windowed()
    # The close answered the box; it did not end the game. Once the game
    # runs, the close button ends it.
    s.expect_running("after the close button answered the question")
    send_close(s.env["DISPLAY"], s.window)
    code = s.wait_exit()
    log(f"game ended with code {code} after the close button")
    if code != 0:
        raise Failure(f"exit code {code} after the close button")


def case_question_sigterm(s):
    s.launch()
    s.wait_for_window()
    s.expect_question()
    s.proc.send_signal(signal.SIGTERM)
    code = s.wait_exit()
    log(f"game ended with code {code} after SIGTERM")
    if code != 0:
        raise Failure(f"exit code {code} after SIGTERM")


def expect_icon(s):
    """The window's icon property holds the generated 64 x 64 icon."""
    out = run(["xprop", "-id", s.window, "-notype", "-f", "_NET_WM_ICON", "32c", "_NET_WM_ICON"],
              env=s.env).stdout
    numbers = [int(v) for v in re.findall(r"\d+", out.split("=", 1)[-1])]
    if len(numbers) < 2 or numbers[:2] != [64, 64]:
        raise Failure(f"no 64 x 64 icon on the window: {out[:120]!r}")
    raw = run(["convert", os.path.join(s.data, "icon", "64x64", "vertil.png"), "-depth", "8",
               "rgba:-"], binary=True).stdout
    expected = [(raw[i + 3] << 24) | (raw[i] << 16) | (raw[i + 1] << 8) | raw[i + 2]
                for i in range(0, len(raw), 4)]
    if numbers[2:2 + 64 * 64] != expected:
        raise Failure("the window's icon is not data/icon/64x64/vertil.png")
    log("the window shows the generated 64 x 64 icon")


def case_system_box(s):
    s.launch()
    deadline = time.monotonic() + START_TIMEOUT
    box = None
    while box is None:
        s.expect_running("waiting for the system box")
        if time.monotonic() > deadline:
            raise Failure("no window titled Vertil")
        for window, name, width, height in s.windows():
            if name == "Vertil" and s.viewable(window):
                if (width, height) == (640, 480):
                    raise Failure("the game asks in its own window: the system box did not "
                                  "open (are X core fonts, xfonts-base, installed?)")
                box, box_size = window, (width, height)
        time.sleep(0.2)
    text = read_text(s.grab(box, "system-box"))
    log(f"system box {box} reads {text!r}")
    if "Full Screen?" not in text:
        raise Failure(f"the system box reads {text!r}")
    deadline = time.monotonic() + START_TIMEOUT
    # The X server may hand the box's window number on to the game window,
    # which is larger.
    while any(w == box and (width, height) == box_size for w, _, width, height in s.windows()):
        s.expect_running("answering the system box")
        if time.monotonic() > deadline:
            raise Failure("the system box did not take Return")
        run(["xdotool", "key", "--window", box, "Return"], env=s.env, check=False)
        time.sleep(1.0)
    s.wait_for_window_any_size()
    if s.system_box_failure_said():
        raise Failure("the kit says the system box failed, yet it opened")
    s.expect_full_screen()


def case_load_error(s):
    removed = [("image", "clock.png", "GraphLoadError"), ("sound", "kati.wav", "SoundLoadError")]
    for folder, name, _ in removed:
        os.remove(os.path.join(s.workdir, "data", folder, name))
    start_game(s, lambda s, _: s.key("Escape"))
    for i, (folder, name, caption_expected) in enumerate(removed):
        caption, text, buttons = s.read_panel(caption_expected)
        path = f".\\data\\{folder}\\{name}"
        # The leading dot is too small for the reader to be sure of.
        if caption != caption_expected or text.lstrip(".") != path.lstrip("."):
            raise Failure(f"the box reads {caption!r} / {text!r}, not {caption_expected} / {path}")
        if [b[0] for b in buttons] != ["OK"]:
            raise Failure(f"the box's buttons read {[b[0] for b in buttons]}, not OK")
        if i == 0:
            s.click(buttons[0][1], buttons[0][2])
        else:
            s.key("Return")
        s.wait_for_box_to_go(caption)
    s.expect_windowed()


def case_window_sizes(s):
    start_game(s, lambda s, _: s.key("Escape"))
    s.expect_windowed()
    # In the top-left corner, so that the largest window stays on the display.
    run(["xdotool", "windowmove", s.window, "0", "0"], env=s.env)
    for width, height in ((900, 500), (1000, 800), (1300, 1000)):
        run(["xdotool", "windowsize", s.window, str(width), str(height)], env=s.env)
        s.wait_for_geometry((0, 0, width, height), f"{width} x {height}")
        s.wait_for_screen("menu")
        shot = s.grab(s.window, f"{width}x{height}")
        s.expect_even_picture(shot)
        s.expect_unscaled_menu(shot, f"{width} x {height}")


def case_alt_enter(s):
    start_game(s, lambda s, _: s.key("Escape"))
    s.expect_windowed()
    place = (50, 60, 900, 500)
    run(["xdotool", "windowsize", s.window, "900", "500"], env=s.env)
    run(["xdotool", "windowmove", s.window, "50", "60"], env=s.env)
    s.wait_for_geometry(place, "the player's window")
    s.wait_for_screen("menu")
    s.key("alt+Return")
    s.expect_full_screen()
    s.key("alt+Return")
    s.wait_for_geometry(place, "back from full screen")
    s.wait_for_screen("menu")
    s.expect_even_picture(s.grab(s.window, "back"))


# case: (function, Xvfb screen, Xvfb options)
CASES = {
    "question_return": (case_question_return, "1920x1080x24", NO_CORE_FONTS),
    "question_escape": (case_question_escape, "1024x768x24", NO_CORE_FONTS),
    "question_click_yes": (case_question_click_yes, "1024x768x24", NO_CORE_FONTS),
    "question_click_no": (case_question_click_no, "1024x768x24", NO_CORE_FONTS),
    "question_close": (case_question_close, "1024x768x24", NO_CORE_FONTS),
    "question_sigterm": (case_question_sigterm, "1024x768x24", NO_CORE_FONTS),
    "system_box": (case_system_box, "1024x768x24", []),
    "load_error": (case_load_error, "1024x768x24", NO_CORE_FONTS),
    "window_sizes": (case_window_sizes, "1600x1200x24", NO_CORE_FONTS),
    "alt_enter": (case_alt_enter, "1024x768x24", NO_CORE_FONTS),
}


def main():
    args = parse_arguments(__doc__.splitlines()[0], CASES,
                           ("xdotool", "xwininfo", "xprop", "import", "convert", "tesseract"))
    if args is None:
        return 1

    function, screen, options = CASES[args.case]
    xvfb = Xvfb(screen=screen, extra_args=options)
    game = os.path.abspath(args.game)
    data = os.path.abspath(args.data)
    return run_case(args.case, function, xvfb,
                    lambda workdir: FirstRun(game, data, workdir, xvfb, args.keep), data)

if __name__ == "__main__":
    sys.exit(main())
