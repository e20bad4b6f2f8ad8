#!/usr/bin/env python3
"""Watches the X server for the game's message box and its first frame.

Usage: await_frame.py [TIMEOUT_S] [--answer]      (DISPLAY names the server)

Prints "ready" once connected; then "box NS ID" when a top-level window named
"Vertil" exists (the "Full Screen?" box), and "frame NS ID" when a window
named "Vertil" of 640 x 480 shows a frame that is not black: the mean of the
red, green and blue values over the window (every 5th pixel), from 0 to 1,
above 0.05, the test bench/whole_process.sh used with ImageMagick before. NS
is the wall clock in nanoseconds (date +%s%N) when it was seen. Exits 1 on
timeout, 2 when the display or libX11 cannot be opened.

With --answer the watcher also answers the box itself, as a player would: it
sends Escape (a press and a release, as `xdotool key --window` does) to the
box and prints "answered NS" once the server has the key; while no frame
shows it sends it again every half second (a box that has not yet asked for
keys does not take the first) and prints the time again. The time a helper
program needs to start (40 to 85 ms for xdotool on a loaded machine) is then
not counted as the game's.

Everything runs in this one process, polling every 5 ms (one row of the
window, and the whole window once that row is not black): the moment is seen
within a poll, not within the start of a screenshot program (0.2 to 0.45 s
for ImageMagick's import on a loaded machine). Needs only Python and libX11.
"""
import ctypes
import sys
import time

THRESHOLD = 0.05
POLL_S = 0.005
PIXEL_STEP = 5
TITLE = b"Vertil"


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int),
                ("xoffset", ctypes.c_int), ("format", ctypes.c_int),
                ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class XTextProperty(ctypes.Structure):
    _fields_ = [("value", ctypes.c_void_p), ("encoding", ctypes.c_ulong),
                ("format", ctypes.c_int), ("nitems", ctypes.c_ulong)]


class XKeyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("root", ctypes.c_ulong),
                ("subwindow", ctypes.c_ulong), ("time", ctypes.c_ulong),
                ("x", ctypes.c_int), ("y", ctypes.c_int),
                ("x_root", ctypes.c_int), ("y_root", ctypes.c_int),
                ("state", ctypes.c_uint), ("keycode", ctypes.c_uint),
                ("same_screen", ctypes.c_int)]


class XEvent(ctypes.Union):
    # Xlib's XEvent is 24 longs whatever its kind.
    _fields_ = [("xkey", XKeyEvent), ("pad", ctypes.c_long * 24)]


KEY_PRESS, KEY_RELEASE = 2, 3
KEY_PRESS_MASK, KEY_RELEASE_MASK = 1 << 0, 1 << 1
XK_ESCAPE = 0xFF1B
ANSWER_EVERY_S = 0.5

ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
c_ulong_p = ctypes.POINTER(ctypes.c_ulong)


def load_x11():
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, c_ulong_p, c_ulong_p,
                               ctypes.POINTER(c_ulong_p), ctypes.POINTER(ctypes.c_uint)]
    x11.XGetWMName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XTextProperty)]
    x11.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong, c_ulong_p] + \
        [ctypes.POINTER(ctypes.c_int)] * 2 + [ctypes.POINTER(ctypes.c_uint)] * 4
    x11.XGetImage.restype = ctypes.POINTER(XImage)
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                              ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x11.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
    x11.XFree.argtypes = [ctypes.c_void_p]
    x11.XSetErrorHandler.argtypes = [ERROR_HANDLER]
    x11.XKeysymToKeycode.restype = ctypes.c_ubyte
    x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(XEvent)]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    return x11


def send_escape(x11, display, root, window):
    """Sends Escape's press and release to the window; returns once the
    server has handled both."""
    event = XEvent()
    key = event.xkey
    key.display = display
    key.window = window
    key.root = root
    key.same_screen = 1
    key.keycode = x11.XKeysymToKeycode(display, XK_ESCAPE)
    for kind, mask in ((KEY_PRESS, KEY_PRESS_MASK), (KEY_RELEASE, KEY_RELEASE_MASK)):
        key.type = kind
        x11.XSendEvent(display, window, 1, mask, ctypes.byref(event))
    x11.XSync(display, 0)


def named_windows(x11, display, root):
    """(id, width, height) of the top-level windows named TITLE."""
    parent, root_back = ctypes.c_ulong(), ctypes.c_ulong()
    children, count = c_ulong_p(), ctypes.c_uint()
    if not x11.XQueryTree(display, root, ctypes.byref(root_back), ctypes.byref(parent),
                          ctypes.byref(children), ctypes.byref(count)):
        return []
    found = []
    for i in range(count.value):
        window = children[i]
        # The name in any encoding (SDL's boxes name theirs in UTF-8).
        name = XTextProperty()
        if x11.XGetWMName(display, window, ctypes.byref(name)) and name.value:
            if ctypes.string_at(name.value, name.nitems) == TITLE:
                x, y = ctypes.c_int(), ctypes.c_int()
                w, h, border, depth = (ctypes.c_uint() for _ in range(4))
                if x11.XGetGeometry(display, window, ctypes.byref(root_back), ctypes.byref(x),
                                    ctypes.byref(y), ctypes.byref(w), ctypes.byref(h),
                                    ctypes.byref(border), ctypes.byref(depth)):
                    found.append((window, w.value, h.value))
            x11.XFree(name.value)
    if children:
        x11.XFree(children)
    return found


def mean_of(x11, display, window, y, height):
    """Mean of red, green and blue (0 to 1) over rows y to y + height of the
    window, every PIXEL_STEP-th pixel; None when it cannot be read."""
    all_planes = (1 << 64) - 1
    z_pixmap = 2
    image = x11.XGetImage(display, window, 0, y, 640, height, all_planes, z_pixmap)
    if not image:
        return None
    img = image.contents
    mean = None
    if img.bits_per_pixel == 32:
        pixels = ctypes.string_at(img.data, img.bytes_per_line * img.height)
        step = 4 * PIXEL_STEP
        total = sum(pixels[0::step]) + sum(pixels[1::step]) + sum(pixels[2::step])
        count = 3 * len(pixels[0::step])
        mean = total / (255.0 * count) if count else None
    x11.XDestroyImage(image)
    return mean


def shows_a_frame(x11, display, window):
    # Reading the whole window every poll would load the server (and the
    # game sharing its processor) by hundreds of megabytes a second: one row
    # across its middle says whether anything is drawn at all first.
    row = mean_of(x11, display, window, 240, 1)
    if not row:
        return False
    whole = mean_of(x11, display, window, 0, 480)
    return whole is not None and whole > THRESHOLD


def main():
    args = [a for a in sys.argv[1:] if a != "--answer"]
    answer = "--answer" in sys.argv[1:]
    timeout = float(args[0]) if args else 60.0
    try:
        x11 = load_x11()
    except OSError:
        return 2
    # A window going away between two requests answers with an error;
    # Xlib's default handler would end the process.
    ignore = ERROR_HANDLER(lambda display, event: 0)
    x11.XSetErrorHandler(ignore)
    display = x11.XOpenDisplay(None)
    if not display:
        return 2
    root = x11.XDefaultRootWindow(display)
    print("ready", flush=True)
    deadline = time.monotonic() + timeout
    box = None
    answered_at = None
    while time.monotonic() < deadline:
        windows = named_windows(x11, display, root)
        if windows and box is None:
            box = windows[0][0]
            print("box %d %d" % (time.time_ns(), box), flush=True)
        if answer and box is not None and (answered_at is None or
                                           time.monotonic() - answered_at >= ANSWER_EVERY_S):
            if any(window == box for window, _, _ in windows):
                send_escape(x11, display, root, box)
                answered_at = time.monotonic()
                print("answered %d" % time.time_ns(), flush=True)
        for window, width, height in windows:
            if (width, height) == (640, 480) and shows_a_frame(x11, display, window):
                print("frame %d %d" % (time.time_ns(), window), flush=True)
                return 0
        time.sleep(POLL_S)
    return 1


if __name__ == "__main__":
    sys.exit(main())
