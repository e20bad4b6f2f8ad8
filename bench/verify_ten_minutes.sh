#!/usr/bin/env bash
# Verifying a real 10-minute mode A game: the planning player's game kept as
# a pad script (bench/ten_minutes_a.txt, headed by the command that made it)
# is played through the headless runner from the title menu in a fresh
# working directory, which records it as data/replays/last-a.replay; then
# `vertil-headless --verify` plays that replay back, several times, each
# under /usr/bin/time. Prints the load average before and after, the verify
# line, the replay's size and each run's times.
#
# Usage: bench/verify_ten_minutes.sh [BUILD_DIR] [--runs N]
#   BUILD_DIR   a build holding vertil-headless and data/ (default: build);
#               take the figures from a Release build
#   --runs      verify runs (default 3)
#
# Exits 1 when the replay does not verify or is shorter than 10 minutes.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
runs=3
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) build=$(cd "$1" && pwd); shift ;;
  esac
done

script=$root/bench/ten_minutes_a.txt
# The game's seed and its length in runner frames (menus and end screen
# included), as the script's header gives them.
seed=3
frames=19463
ten_minutes=18000
runner=$build/vertil-headless
[ -x "$runner" ] || { echo "no $runner" >&2; exit 2; }
[ -d "$build/data" ] || { echo "no $build/data" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/data"
# A newcomer's data: the game's files without any player's.
for entry in "$build"/data/*; do
  case $(basename "$entry") in
    save.dat* | core.log | replays | demos) ;;
    *) ln -s "$entry" "$work/data/" ;;
  esac
done

"$runner" --workdir "$work" --seed "$seed" --frames "$frames" --input "$script" --out /dev/null
replay=$work/data/replays/last-a.replay
[ -f "$replay" ] || { echo "the script recorded no mode A game" >&2; exit 1; }

echo "load before: $(uptime)"
status=0
for run in $(seq 1 "$runs"); do
  line=$(/usr/bin/time -f "%e %U %S %M" -o "$work/time" "$runner" --verify "$replay" \
    --workdir "$work") || status=$?
  read -r wall user sys peak <"$work/time"
  echo "verify $run: ${wall} s wall, ${user} s user, ${sys} s system, ${peak} KiB peak"
done
echo "load after: $(uptime)"
echo "$line"
echo "replay: $(stat -c %s "$replay") bytes"
played=$(sed -n 's/.*game over in \([0-9]*\) frames; replayed.*/\1/p' <<<"$line")
echo "game: ${played:-?} frames ($(awk -v f="${played:-0}" 'BEGIN { printf "%.2f", f / 1800 }') minutes)"
if [ "$status" -ne 0 ] || [[ $line != *"; verified" ]]; then
  echo "the replay did not verify" >&2
  exit 1
fi
if [ -z "$played" ] || [ "$played" -lt "$ten_minutes" ]; then
  echo "the game is shorter than 10 minutes" >&2
  exit 1
fi
