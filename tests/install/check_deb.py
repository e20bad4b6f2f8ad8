#!/usr/bin/env python3
"""Checks the Debian package the way an archive and a player would meet it.

- its control fields (`dpkg-deb -I`): name, version, architecture, section
  games, a maintainer with an address, the libraries the programs need
  computed from them, a synopsis and a long description;
- its contents (`dpkg-deb -c`): the install layout, all of it under /usr and
  owned by root, every program executable, no save file or log of a build's
  run;
- `lintian`: no error, and no warning besides those listed in ACCEPTED;
- the package installed by dpkg into a scratch root with a package database
  of its own (`dpkg --root`; nothing changes on this machine): its menu
  entry starts the launcher; the launcher, run with a fresh HOME through the
  headless runner, stores a 112-byte save file in the player's directory and
  writes nothing into the installation; `dpkg --remove` then leaves no file
  behind, and the player's save file as it was.

Usage: check_deb.py PACKAGE.deb
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

from staged_install import MUSIC_OFF, SAVE_SIZE, snapshot
# Lintian tags left on purpose, each with why.
ACCEPTED = {
    # The change log of a package that is not uploaded to Debian: there is
    # no bug asking for it to close.
    "initial-upload-closes-no-bugs",
}
NEEDED_LIBRARIES = ("libsdl2-2.0-0", "libpng16-16", "libjpeg62-turbo", "libmpg123-0",
                    "libvorbisfile3", "libsdl2-ttf-2.0-0", "libc6", "libstdc++6")
# The kit mixes its own sound: SDL2_mixer would bring back some twenty
# libraries the game never uses (MIDI synthesis and its helpers), 2 MB of
# resident memory.
# Pictures are decoded by libpng and libjpeg directly: SDL2_image would
# bring TIFF and WebP and what they need, 0.5 MB.
UNWANTED_LIBRARIES = ("libsdl2-mixer-2.0-0", "libfluidsynth3", "libsdl2-image-2.0-0", "libtiff6")


class Failure(Exception):
    pass


def run(args, **kwargs):
    result = subprocess.run(args, capture_output=True, text=True, **kwargs)
    if result.returncode != 0:
        raise Failure(f"{' '.join(args)} failed ({result.returncode}): {result.stderr}")
    return result.stdout


def control_fields(deb):
    text = run(["dpkg-deb", "-f", deb])
    fields = {}
    name = None
    for line in text.splitlines():
        if line.startswith(" ") and name:
            fields[name] += "\n" + line
        else:
            name, _, value = line.partition(":")
            fields[name] = value.strip()
    return fields


def check_control(deb):
    info = run(["dpkg-deb", "-I", deb])
    print(info)
    fields = control_fields(deb)
    expected = {"Package": "vertil", "Section": "games", "Priority": "optional",
                "Architecture": run(["dpkg", "--print-architecture"]).strip()}
    for name, value in expected.items():
        if fields.get(name) != value:
            raise Failure(f"{name} is {fields.get(name)!r}, not {value!r}")
    if not re.fullmatch(r"\d+\.\d+\.\d+-\d+", fields.get("Version", "")):
        raise Failure(f"Version {fields.get('Version')!r} is not upstream-revision")
    if not re.fullmatch(r"[^<>]+ <[^@<>\s]+@[^@<>\s]+>", fields.get("Maintainer", "")):
        raise Failure(f"Maintainer {fields.get('Maintainer')!r} has no address")
    depends = fields.get("Depends", "")
    for library in NEEDED_LIBRARIES:
        if not re.search(rf"(^|, ){re.escape(library)} \(>= [^)]+\)", depends):
            raise Failure(f"Depends does not ask for {library} with a version: {depends!r}")
    for library in UNWANTED_LIBRARIES:
        if re.search(rf"(^|, ){re.escape(library)}\b", depends):
            raise Failure(f"Depends asks for {library}, which the game does not need: {depends!r}")
    synopsis, _, long = fields.get("Description", "").partition("\n")
    if not synopsis or len(synopsis) > 80 or len(long.splitlines()) < 3:
        raise Failure(f"the description is not a synopsis and a long text: "
                      f"{fields.get('Description')!r}")


def check_contents(deb):
    listing = run(["dpkg-deb", "-c", deb]).splitlines()
    paths = {}
    for line in listing:
        parts = line.split(None, 5)
        mode, owner, path = parts[0], parts[1], parts[5].split(" -> ")[0]
        if owner != "root/root":
            raise Failure(f"{path} is owned by {owner}")
        paths[path.lstrip(".").rstrip("/") or "/"] = mode
    for path in paths:
        if path not in ("/", "/usr") and not path.startswith("/usr/"):
            raise Failure(f"{path} is outside /usr")
        if re.search(r"(^|/)(save\.dat[^/]*|core\.log)$", path):
            raise Failure(f"the package holds {path}, a file of a run")
    wanted_programs = ["/usr/games/vertil", "/usr/libexec/vertil/vertil",
                       "/usr/libexec/vertil/vertil-headless"]
    for program in wanted_programs:
        if not paths.get(program, "").startswith("-rwxr-xr-x"):
            raise Failure(f"{program} is missing or not executable: {paths.get(program)}")
    apps = [p for p in paths if re.fullmatch(r"/usr/share/applications/[^/]+\.desktop", p)]
    if len(apps) != 1:
        raise Failure(f"menu entries: {apps}")
    ident = apps[0].rsplit("/", 1)[1][:-len(".desktop")]
    wanted = [f"/usr/share/metainfo/{ident}.metainfo.xml",
              "/usr/share/man/man6/vertil.6.gz",
              "/usr/share/doc/vertil/copyright", "/usr/share/doc/vertil/README.md",
              "/usr/share/doc/vertil/changelog.Debian.gz",
              "/usr/share/vertil/data/back.jpg", "/usr/share/vertil/data/image/aback.png",
              "/usr/share/vertil/data/icon/64x64/vertil.png"]
    wanted += [f"/usr/share/vertil/data/demos/demo-{mode}.replay" for mode in "abc"]
    wanted += [f"/usr/share/icons/hicolor/{s}x{s}/apps/{ident}.png"
               for s in (16, 32, 48, 64, 128, 256)]
    for path in wanted:
        if path not in paths:
            raise Failure(f"the package lacks {path}")
    for folder in ("image", "sound", "music"):
        if not any(p.startswith(f"/usr/share/vertil/data/{folder}/") for p in paths):
            raise Failure(f"the package holds no data/{folder}/ files")
    print(f"{len(paths)} entries, the layout as installed")
    return ident


def check_lintian(deb):
    result = subprocess.run(["lintian", "--tag-display-limit", "0", "--display-info", deb],
                            capture_output=True, text=True)
    print(result.stdout + result.stderr)
    for line in result.stdout.splitlines():
        match = re.match(r"([EWIXPO]): vertil[^:]*: (\S+)", line)
        if not match:
            continue
        kind, tag = match.groups()
        if kind in "EW" and tag not in ACCEPTED:
            raise Failure(f"lintian: {line}")
    if result.returncode not in (0, 1) or "internal error" in result.stderr.lower():
        raise Failure(f"lintian did not run ({result.returncode})")


def check_installed(deb):
    """Installs into a scratch root with its own package database, plays,
    removes."""
    root = tempfile.mkdtemp(prefix="vertil-deb-")
    try:
        tree = os.path.join(root, "tree")
        for folder in ("info", "updates", "triggers"):
            os.makedirs(os.path.join(tree, "var", "lib", "dpkg", folder))
        open(os.path.join(tree, "var", "lib", "dpkg", "status"), "w").close()
        # The libraries it depends on are this machine's, not the scratch
        # root's: only their records are missing there.
        dpkg = ["dpkg", f"--root={tree}", "--log=/dev/null", "--force-not-root"]
        run(dpkg + ["--force-depends", "--install", deb], cwd=root)
        installed = snapshot(os.path.join(tree, "usr"))

        apps = os.path.join(tree, "usr", "share", "applications")
        for name in os.listdir(apps):
            with open(os.path.join(apps, name)) as f:
                execs = [line.strip()[5:] for line in f if line.startswith("Exec=")]
            if execs != ["/usr/games/vertil"]:
                raise Failure(f"{name} starts {execs}, not the launcher /usr/games/vertil")
        home = os.path.join(root, "home")
        os.makedirs(home)
        script = os.path.join(root, "in.txt")
        with open(script, "w") as f:
            f.write(MUSIC_OFF)
        env = {k: v for k, v in os.environ.items()
               if k not in ("XDG_DATA_HOME", "DISPLAY", "WAYLAND_DISPLAY")}
        env.update(HOME=home, SDL_AUDIODRIVER="dummy")
        run([os.path.join(tree, "usr", "games", "vertil"), "--headless", "--seed", "1",
             "--frames", "80", "--input", script, "--out", os.devnull], env=env, cwd=root,
            timeout=300)
        save = os.path.join(home, ".local", "share", "vertil", "data", "save.dat")
        with open(save, "rb") as f:
            stored = f.read()
        if len(stored) != SAVE_SIZE or stored[0] != 1:
            raise Failure(f"{save} does not hold the {SAVE_SIZE}-byte record with music off")
        if snapshot(os.path.join(tree, "usr")) != installed:
            raise Failure("playing the installed game wrote into the installation")
        print(f"the installed launcher stored {save}")

        run(dpkg + ["--remove", "vertil"], cwd=root)
        left = [os.path.relpath(os.path.join(folder, name), tree)
                for folder, dirs, files in os.walk(tree) for name in dirs + files]
        left = [path for path in left if path != "var" and not path.startswith("var/")]
        if left:
            raise Failure(f"the removal left {left[:10]}")
        with open(save, "rb") as f:
            if f.read() != stored:
                raise Failure("the removal changed the player's save file")
        print("removed without a trace; the player's save file stays")
    finally:
        shutil.rmtree(root, ignore_errors=True)


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    deb = os.path.abspath(sys.argv[1])
    try:
        check_control(deb)
        check_contents(deb)
        check_lintian(deb)
        check_installed(deb)
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
