#!/usr/bin/env python3
"""Byte-for-byte state dumps of whole runs, kept as golden files.

Each case runs vertil-headless in a fresh working directory (the build's data
files linked in, no save file) and compares every dumped frame with the kept
dump. The simulation is deterministic, so any change in what the game does,
however small, shows up here as the first frame that differs.

Rewrite the kept dumps on purpose, after a change that is meant to alter the
game, with VERTIL_REWRITE_GOLDEN=1 (then look at the diff before committing).

Usage: golden_dumps.py CASE --runner PATH --data DIR
       golden_dumps.py --list
"""

import argparse
import gzip
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

DEMOS = os.path.join(os.path.dirname(os.path.dirname(HERE)), "tools", "demos")

# name: runner arguments. The autoplay runs play modes A, B and C in turn,
# with pauses, quits, the options screen and chains of up to eight. The
# planned scripts are long single games that keep the well nearly full: mode
# A to level 20 until the well fills (the shipped demo's script), mode B to
# its par (an earlier planner game, kept here: it runs longer than the demo's
# and holds more blocks). The planner case
# plays mode C live, thinking ahead on copies of the scene every piece.
CASES = {
    "autoplay_1": ["--seed", "1", "--autoplay", "1", "--frames", "60000", "--dump-every", "2000"],
    "autoplay_2": ["--seed", "2", "--autoplay", "2", "--frames", "60000", "--dump-every", "2000"],
    "autoplay_3": ["--seed", "3", "--autoplay", "3", "--frames", "60000", "--dump-every", "2000"],
    "autoplay_4": ["--seed", "4", "--autoplay", "4", "--frames", "60000", "--dump-every", "2000"],
    "autoplay_5": ["--seed", "5", "--autoplay", "5", "--frames", "60000", "--dump-every", "2000"],
    "planned_a": ["--seed", "24", "--frames", "7700", "--input",
                  os.path.join(DEMOS, "mode_a.txt"), "--dump-every", "200"],
    "planned_b": ["--seed", "1", "--frames", "7700", "--input",
                  os.path.join(HERE, "planned_b.txt"), "--dump-every", "200"],
    "planner_c": ["--seed", "3", "--planner", "3", "--planner-mode", "C", "--games", "1",
                  "--frames", "5500", "--dump-every", "200"],
}


def golden_path(case):
    return os.path.join(HERE, f"{case}.jsonl.gz")


def link_data(source, workdir):
    """A data directory of links to the build's files, without a save file."""
    data = os.path.join(workdir, "data")
    os.mkdir(data)
    for name in sorted(os.listdir(source)):
        # The run's own files stay in its own directory: a replay written
        # through a link would land in the build's data.
        if name in ("replays", "controls.ini") or name == "save.dat" or name.startswith("save.dat."):
            continue
        os.symlink(os.path.join(os.path.abspath(source), name), os.path.join(data, name))


def run_case(case, runner, data):
    with tempfile.TemporaryDirectory(prefix="vertil-golden-") as workdir:
        link_data(data, workdir)
        out = os.path.join(workdir, "dumps.jsonl")
        args = [runner, "--workdir", workdir, "--out", out] + CASES[case]
        result = subprocess.run(args, capture_output=True, text=True, timeout=900)
        if result.returncode != 0:
            raise SystemExit(f"{case}: runner exited {result.returncode}: {result.stderr}")
        with open(out, "rb") as f:
            return f.read()


def first_difference(kept, made):
    kept_lines = kept.split(b"\n")
    made_lines = made.split(b"\n")
    for i, (a, b) in enumerate(zip(kept_lines, made_lines)):
        if a != b:
            frame = json.loads(a)["frame"] if a else "?"
            col = next((j for j, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
            lo = max(0, col - 120)
            return (f"dump {i} (frame {frame}) differs at byte {col}:\n"
                    f"  kept: ...{a[lo:col + 120].decode(errors='replace')}...\n"
                    f"  made: ...{b[lo:col + 120].decode(errors='replace')}...")
    return f"{len(kept_lines)} dumps kept, {len(made_lines)} made"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", nargs="?")
    parser.add_argument("--runner")
    parser.add_argument("--data")
    parser.add_argument("--list", action="store_true")
    args = parser.parse_args()
    if args.list:
        print(";".join(CASES))
        return 0
    if args.case not in CASES or not args.runner or not args.data:
        parser.error("a case, --runner and --data are needed")
    made = run_case(args.case, args.runner, args.data)
    path = golden_path(args.case)
    if os.environ.get("VERTIL_REWRITE_GOLDEN") == "1":
        with gzip.GzipFile(path, "wb", mtime=0) as f:
            f.write(made)
        print(f"{args.case}: rewrote {path} ({len(made)} bytes of dumps)")
        return 0
    if not os.path.exists(path):
        print(f"{args.case}: no kept dump at {path}; run with VERTIL_REWRITE_GOLDEN=1", file=sys.stderr)
        return 1
    with gzip.open(path, "rb") as f:
        kept = f.read()
    if kept != made:
        print(f"{args.case}: the run differs from the kept dump: {first_difference(kept, made)}",
              file=sys.stderr)
        return 1
    dumps = len(made.splitlines())
    print(f"{args.case}: {dumps} dumps identical")
    return 0


if __name__ == "__main__":
    sys.exit(main())
