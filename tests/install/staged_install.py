#!/usr/bin/env python3
"""The installed game, staged under a DESTDIR and run as players would run it.

Each case installs the build into a fresh staging directory
(`cmake --install BUILD` with DESTDIR, at the prefix the build was configured
with) and runs the staged launcher, `STAGE/PREFIX/BINDIR/vertil`, with HOME
and XDG_DATA_HOME of its own (`--headless` for play, so no window is needed).

Cases:
  players    a first player (HOME only) stores an option: the save file is in
             ~/.local/share/vertil/data, and nothing under the staged prefix
             changed; a second player (XDG_DATA_HOME) stores another option
             in their own directory, and neither record touches the other.
  upgrade    an installed data file changes, one is added and one removed
             under an existing player directory: the player sees the new
             ones, loses the link to the removed one, and keeps the save file
             byte for byte.
  refusals   a data/ that is a file, a data/ that is a link to nowhere, a
             home that cannot be written, a missing installed data directory,
             for the game and for --headless: exit code 1, a message naming
             the path, and the player's files as they were.
  message_box  the game's refusal in a message box on a display: the box
             titled Vertil names the path; Return closes it; exit code 1.
  desktop_entry  desktop-file-validate passes on the menu entry, which
             starts the installed launcher by its path and names the
             installed icons.
  metainfo   appstreamcli validate passes on the AppStream file (without the
             network), whose id, desktop id and icons agree.
  manual_page  man reads vertil(6) without a warning, and the page names
             every option of the launcher.

Usage: staged_install.py CASE --build DIR [--keep DIR]
"""

import argparse
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from real_window import Failure, Xvfb, log, run  # noqa: E402

SAVE_SIZE = 112
# Into the options screen, one option switched, down to "Back" and out: one
# store. MUSIC_OFF switches the first option, EFFECTS_OFF the second.
MUSIC_OFF = "2 1\n3 0\n4 10\n5 0\n38 4\n39 0\n40 1\n41 0\n42 1\n43 0\n44 10\n45 0\n"
EFFECTS_OFF = "2 1\n3 0\n4 10\n5 0\n38 1\n39 0\n40 4\n41 0\n42 1\n43 0\n44 10\n45 0\n"
APP_ID_FILE = "app_id"


class Stage:
    """A staged installation and the players' homes beside it."""

    def __init__(self, build, root):
        self.build = build
        self.root = root
        self.destdir = os.path.join(root, "stage")
        cache = {}
        with open(os.path.join(build, "CMakeCache.txt")) as f:
            for line in f:
                name, _, value = line.rstrip("\n").partition("=")
                cache[name.split(":")[0]] = value
        self.installed_prefix = cache["CMAKE_INSTALL_PREFIX"]
        self.installed_launcher = os.path.join(self.installed_prefix,
                                               cache["CMAKE_INSTALL_BINDIR"], "vertil")
        self.prefix = self.destdir + self.installed_prefix
        env = dict(os.environ, DESTDIR=self.destdir)
        run(["cmake", "--install", build], env=env, timeout=300)
        self.launcher = self.destdir + self.installed_launcher
        self.data = os.path.join(self.prefix, "share", "vertil", "data")
        for path in (self.launcher, self.data):
            if not os.path.exists(path):
                raise Failure(f"the install did not make {path}")

    def home(self, name):
        path = os.path.join(self.root, name)
        os.makedirs(path, exist_ok=True)
        return path

    def launch(self, args, home=None, xdg=None, display=None, timeout=300):
        env = {k: v for k, v in os.environ.items()
               if k not in ("HOME", "XDG_DATA_HOME", "DISPLAY", "WAYLAND_DISPLAY")}
        if home is not None:
            env["HOME"] = home
        if xdg is not None:
            env["XDG_DATA_HOME"] = xdg
        if display is not None:
            env["DISPLAY"] = display
        env["SDL_AUDIODRIVER"] = "dummy"
        result = subprocess.run([self.launcher] + args, env=env, cwd=self.root,
                                capture_output=True, text=True, timeout=timeout)
        log(f"vertil {' '.join(args)} -> {result.returncode}"
            + (f": {result.stderr.strip()}" if result.stderr.strip() else ""))
        return result

    def store_option(self, script, home=None, xdg=None):
        script_path = os.path.join(self.root, "in.txt")
        with open(script_path, "w") as f:
            f.write(script)
        result = self.launch(["--headless", "--seed", "1", "--frames", "80",
                              "--input", script_path, "--out", os.devnull], home=home, xdg=xdg)
        if result.returncode != 0:
            raise Failure(f"the staged launcher failed ({result.returncode}): {result.stderr}")


def snapshot(top):
    """Every entry under `top` with what a write would change."""
    seen = {}
    for folder, dirs, files in os.walk(top):
        for name in dirs + files:
            path = os.path.join(folder, name)
            info = os.lstat(path)
            link = os.readlink(path) if stat.S_ISLNK(info.st_mode) else None
            seen[os.path.relpath(path, top)] = (info.st_mode, info.st_size, info.st_mtime_ns,
                                                link)
    return seen


def expect_unchanged(before, after, what):
    if before != after:
        changed = sorted(k for k in set(before) | set(after) if before.get(k) != after.get(k))
        raise Failure(f"{what} changed: {changed[:10]}")


def read_save(player_dir):
    path = os.path.join(player_dir, "data", "save.dat")
    if not os.path.isfile(path) or os.path.islink(path):
        raise Failure(f"no save file of the player's own at {path}")
    with open(path, "rb") as f:
        data = f.read()
    if len(data) != SAVE_SIZE:
        raise Failure(f"{path} holds {len(data)} bytes, not {SAVE_SIZE}")
    return data


def case_players(stage):
    before = snapshot(stage.destdir)
    first_home = stage.home("first")
    stage.store_option(MUSIC_OFF, home=first_home)
    first_dir = os.path.join(first_home, ".local", "share", "vertil")
    first = read_save(first_dir)
    if (first[0], first[1]) != (1, 0):
        raise Failure(f"the first player's options are {first[0]}, {first[1]}, not music off")
    if not os.path.isfile(os.path.join(first_dir, "data", "image", "aback.png")):
        raise Failure("the first player's data/ does not reach the installed pictures")
    for mode in "abc":
        if not os.path.isfile(os.path.join(first_dir, "data", "demos", f"demo-{mode}.replay")):
            raise Failure(f"the first player's data/ does not reach the demo of mode {mode}")

    second_home = stage.home("second")
    xdg = os.path.join(second_home, "xdg data")  # a space in the path
    stage.store_option(EFFECTS_OFF, home=second_home, xdg=xdg)
    second = read_save(os.path.join(xdg, "vertil"))
    if (second[0], second[1]) != (0, 1):
        raise Failure(f"the second player's options are {second[0]}, {second[1]}, "
                      "not effects off")
    if os.path.exists(os.path.join(second_home, ".local")):
        raise Failure("with XDG_DATA_HOME set the launcher still wrote under ~/.local")
    if read_save(first_dir) != first:
        raise Failure("the second player's store changed the first player's save file")
    expect_unchanged(before, snapshot(stage.destdir), "the staged installation")
    log("two players, two save files, the installation untouched")


def case_upgrade(stage):
    home = stage.home("player")
    player_dir = os.path.join(home, ".local", "share", "vertil")
    with open(os.path.join(stage.data, "leaving.txt"), "w") as f:
        f.write("a file the next version drops\n")
    stage.store_option(MUSIC_OFF, home=home)
    save = read_save(player_dir)
    data = os.path.join(player_dir, "data")
    if not os.path.islink(os.path.join(data, "leaving.txt")):
        raise Failure("the installed leaving.txt was not linked")

    # The upgrade, as the package manager does it: new files renamed into
    # place, a removed one gone.
    back = os.path.join(stage.data, "back.jpg")
    shutil.copyfile(os.path.join(stage.data, "image", "aback.png"), back + ".new")
    os.rename(back + ".new", back)
    with open(os.path.join(stage.data, "arrived.txt"), "w") as f:
        f.write("a file the new version brings\n")
    os.remove(os.path.join(stage.data, "leaving.txt"))

    result = stage.launch(["--headless", "--seed", "1", "--frames", "10", "--out", os.devnull],
                          home=home)
    if result.returncode != 0:
        raise Failure(f"the start after the upgrade failed: {result.stderr}")
    with open(os.path.join(data, "back.jpg"), "rb") as seen, open(back, "rb") as new:
        if seen.read() != new.read():
            raise Failure("the player's data/back.jpg is not the upgraded file")
    if not os.path.isfile(os.path.join(data, "arrived.txt")):
        raise Failure("the file the upgrade brought is not in the player's data/")
    if os.path.lexists(os.path.join(data, "leaving.txt")):
        raise Failure("the link to the file the upgrade removed is still there")
    if read_save(player_dir) != save:
        raise Failure("the upgrade changed the player's save file")
    log("the upgrade is seen, the save file kept")


def refusal_cases(stage):
    """(name, arrange(home) -> path the message must name, check(home))"""
    def data_dir(home):
        return os.path.join(home, ".local", "share", "vertil", "data")

    def data_is_a_file(home):
        os.makedirs(os.path.dirname(data_dir(home)))
        with open(data_dir(home), "w") as f:
            f.write("my notes\n")
        return data_dir(home)

    def data_file_kept(home):
        with open(data_dir(home)) as f:
            if f.read() != "my notes\n":
                raise Failure("the file in data/'s place was changed")

    def data_links_to_nowhere(home):
        os.makedirs(os.path.dirname(data_dir(home)))
        os.symlink(os.path.join(home, "unplugged disk", "data"), data_dir(home))
        return data_dir(home)

    def link_kept(home):
        if os.readlink(data_dir(home)) != os.path.join(home, "unplugged disk", "data"):
            raise Failure("the link in data/'s place was changed")
        if os.path.exists(os.path.join(home, "unplugged disk")):
            raise Failure("the launcher made the link's target")

    # Permission bits do not bind the super-user, who meets the same refusal
    # under a directory of the kernel's.
    def home_not_writable(home):
        if os.geteuid() == 0:
            return "/proc/self/.local/share/vertil"
        os.chmod(home, 0o555)
        return os.path.join(home, ".local", "share", "vertil")

    def home_untouched(home):
        os.chmod(home, 0o755)
        if os.listdir(home):
            raise Failure(f"the launcher wrote into the home: {os.listdir(home)}")

    def installed_data_missing(home):
        os.makedirs(data_dir(home))
        with open(os.path.join(data_dir(home), "save.dat"), "wb") as f:
            f.write(bytes(range(SAVE_SIZE)))
        os.rename(stage.data, stage.data + ".away")
        return stage.data

    def save_kept(home):
        os.rename(stage.data + ".away", stage.data)
        with open(os.path.join(data_dir(home), "save.dat"), "rb") as f:
            if f.read() != bytes(range(SAVE_SIZE)):
                raise Failure("the save file was changed")

    return [("data_is_a_file", data_is_a_file, data_file_kept),
            ("data_links_to_nowhere", data_links_to_nowhere, link_kept),
            ("home_not_writable", home_not_writable, home_untouched),
            ("installed_data_missing", installed_data_missing, save_kept)]


def case_refusals(stage):
    for name, arrange, check in refusal_cases(stage):
        for mode, args in (("game", []), ("headless", ["--headless", "--seed", "1",
                                                        "--frames", "10"])):
            home = stage.home(f"{name}-{mode}")
            named = arrange(home)
            env_home = "/proc/self" if named.startswith("/proc/") else home
            result = stage.launch(args, home=env_home)
            check(home)
            if result.returncode != 1:
                raise Failure(f"{name} ({mode}): exit code {result.returncode}, not 1")
            if named not in result.stderr:
                raise Failure(f"{name} ({mode}): the message does not name {named}: "
                              f"{result.stderr!r}")
            log(f"{name} ({mode}): refused, naming {named}")


def case_message_box(stage):
    home = stage.home("player")
    player_dir = os.path.join(home, ".local", "share", "vertil")
    os.makedirs(player_dir)
    with open(os.path.join(player_dir, "data"), "w") as f:
        f.write("my notes\n")
    xvfb = Xvfb()
    xvfb.start()
    try:
        env = {k: v for k, v in os.environ.items() if k not in ("XAUTHORITY", "WAYLAND_DISPLAY")}
        env.update(HOME=home, DISPLAY=xvfb.display, SDL_AUDIODRIVER="dummy")
        env.pop("XDG_DATA_HOME", None)
        game = subprocess.Popen([stage.launcher], env=env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True)
        deadline = time.monotonic() + 60
        box = None
        while box is None:
            if game.poll() is not None:
                raise Failure(f"the launcher ended ({game.returncode}) without a box: "
                              f"{game.stderr.read()}")
            if time.monotonic() > deadline:
                raise Failure("no window titled Vertil")
            tree = run(["xwininfo", "-root", "-tree"], env=env).stdout
            for window in re.findall(r'^\s*(0x[0-9a-f]+) "Vertil":', tree, re.MULTILINE):
                if "IsViewable" in run(["xwininfo", "-id", window], env=env, check=False).stdout:
                    box = window
            time.sleep(0.2)
        # The box may be mapped a moment before it is drawn: read it again
        # until it says something.
        shot = os.path.join(tempfile.gettempdir(), f"vertil-launcher-box-{os.getpid()}.png")
        deadline = time.monotonic() + 30
        text = ""
        while "not a directory" not in text:
            if time.monotonic() > deadline:
                raise Failure(f"the box does not say what is wrong: {text!r}")
            time.sleep(0.5)
            run(["import", "-silent", "-window", box, shot], env=env)
            # Light letters on a dark box: larger, grey and negated for the reader.
            run(["convert", shot, "-resize", "400%", "-colorspace", "Gray", "-negate",
                 "-level", "15%,65%", shot])
            text = " ".join(run(["tesseract", shot, "-", "--psm", "11"], env=env,
                                check=False).stdout.split())
            os.remove(shot)
        log(f"the box reads {text!r}")
        deadline = time.monotonic() + 60
        while game.poll() is None:
            if time.monotonic() > deadline:
                raise Failure("the box did not take Return")
            run(["xdotool", "key", "--window", box, "Return"], env=env, check=False)
            time.sleep(1.0)
        stderr = game.stderr.read()
        if game.returncode != 1:
            raise Failure(f"exit code {game.returncode}, not 1")
        if os.path.join(player_dir, "data") not in stderr:
            raise Failure(f"standard error does not name the path: {stderr!r}")
        with open(os.path.join(player_dir, "data")) as f:
            if f.read() != "my notes\n":
                raise Failure("the file in data/'s place was changed")
    finally:
        xvfb.stop()


def app_id(stage):
    apps = os.path.join(stage.prefix, "share", "applications")
    entries = [n for n in os.listdir(apps) if n.endswith(".desktop")]
    if len(entries) != 1:
        raise Failure(f"share/applications holds {entries}, not one entry")
    return entries[0][:-len(".desktop")]


def expect_icons(stage, name):
    for size in (16, 32, 48, 64, 128, 256):
        icon = os.path.join(stage.prefix, "share", "icons", "hicolor", f"{size}x{size}", "apps",
                            f"{name}.png")
        info = run(["identify", "-format", "%w %h", icon]).stdout
        if info != f"{size} {size}":
            raise Failure(f"{icon} measures {info}")


def case_desktop_entry(stage):
    ident = app_id(stage)
    entry = os.path.join(stage.prefix, "share", "applications", f"{ident}.desktop")
    result = run(["desktop-file-validate", entry], check=False)
    if result.returncode != 0 or result.stdout.strip() or result.stderr.strip():
        raise Failure(f"desktop-file-validate: {result.stdout}{result.stderr}")
    fields = dict(line.split("=", 1) for line in open(entry) if "=" in line)
    if fields["Exec"].strip() != stage.installed_launcher:
        raise Failure(f"the entry runs {fields['Exec']!r}, not {stage.installed_launcher}")
    expect_icons(stage, fields["Icon"].strip())
    log(f"{ident}.desktop is valid and its icons are installed")


def case_metainfo(stage):
    ident = app_id(stage)
    meta = os.path.join(stage.prefix, "share", "metainfo", f"{ident}.metainfo.xml")
    result = run(["appstreamcli", "validate", "--no-net", "--pedantic", meta], check=False)
    log(result.stdout.strip())
    if result.returncode != 0:
        raise Failure(f"appstreamcli validate: {result.stdout}{result.stderr}")
    text = open(meta).read()
    for wanted in (f"<id>{ident}</id>", f">{ident}.desktop</launchable>", "<screenshot",
                   "<content_rating", "<release "):
        if wanted not in text:
            raise Failure(f"the metainfo lacks {wanted}")
    log(f"{ident}.metainfo.xml is valid")


def case_manual_page(stage):
    page = os.path.join(stage.prefix, "share", "man", "man6", "vertil.6.gz")
    env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8")
    result = run(["man", "--warnings", "-E", "UTF-8", "-l", page], env=env, check=False)
    if result.returncode != 0 or result.stderr.strip():
        raise Failure(f"man -l {page}: {result.stderr}")
    text = result.stdout.replace("\u2010", "-")
    for wanted in ("--headless", "--help", "--version", "save.dat", "XDG_DATA_HOME",
                   os.path.join(stage.installed_prefix, "share", "vertil", "data")):
        if wanted not in text:
            raise Failure(f"the manual page does not mention {wanted}")
    log("vertil(6) reads without a warning")


CASES = {
    "players": case_players,
    "upgrade": case_upgrade,
    "refusals": case_refusals,
    "message_box": case_message_box,
    "desktop_entry": case_desktop_entry,
    "metainfo": case_metainfo,
    "manual_page": case_manual_page,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("--build", required=True)
    parser.add_argument("--keep")
    args = parser.parse_args()
    root = tempfile.mkdtemp(prefix=f"vertil-install-{args.case}-")
    try:
        CASES[args.case](Stage(os.path.abspath(args.build), root))
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        if args.keep:
            shutil.copytree(root, args.keep, symlinks=True, dirs_exist_ok=True)
        return 1
    finally:
        for folder, dirs, _ in os.walk(root):
            for name in dirs:
                path = os.path.join(folder, name)
                if not os.path.islink(path):
                    os.chmod(path, 0o755)
        shutil.rmtree(root, ignore_errors=True)
    log("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
