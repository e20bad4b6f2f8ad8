#!/usr/bin/env bash
# Whole-process figures of the real game under a private Xvfb:
#   - time from start to the first frame shown (the "Full Screen?" box is
#     answered No the moment it appears, by the watcher itself; the time
#     the box waits for that answer is left out), over several starts, and the processor time the
#     game had used by then (every thread; it moves far less than the wall
#     time when other work shares the machine);
#   - processor use (user + system, every thread, from /proc/PID/stat)
#     sitting in the menu and playing mode A, each over a fixed interval;
#   - peak resident memory (VmHWM) and what the resident memory is made of.
#
# Usage: bench/whole_process.sh [BUILD_DIR] [--starts N] [--seconds S]
#                               [--profile DIR] [--other] [--xdotool]
#   BUILD_DIR   a build holding vertil and data/ (default: build)
#   --starts    start-up measurements (default 5)
#   --seconds   length of each processor-use interval (default 10)
#   --profile   also record `perf record -g` of the menu and of play into DIR
#   --other     also measure another SDL falling-block game under the same
#               server for comparison: Debian's `ltris` (apt-get install
#               ltris), processor use in its menu and its peak memory, with
#               a home directory of its own
#   --xdotool   answer the box with a separate `xdotool key` as before 15
#               December, whose own start (40 to 85 ms on a loaded machine)
#               then counts as the game's; for comparison with older figures
#
# Take figures on a quiet machine (see `uptime`); the script prints the load
# average before and after. Needs Xvfb, xdotool and Python (bench/await_frame.py).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
starts=5
seconds=10
profile=
other=
by_xdotool=
while [ $# -gt 0 ]; do
  case $1 in
    --other) other=1; shift ;;
    --xdotool) by_xdotool=1; shift ;;
    --starts) starts=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --profile) profile=$2; shift 2 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) build=$(cd "$1" && pwd); shift ;;
  esac
done
game=$build/vertil
[ -x "$game" ] || { echo "no game at $game" >&2; exit 2; }
[ -d "$build/data" ] || { echo "no data at $build/data" >&2; exit 2; }
for tool in Xvfb xdotool python3; do
  command -v $tool >/dev/null || { echo "$tool is missing (scripts/install-deps.sh)" >&2; exit 2; }
done

work=$(mktemp -d /tmp/vertil-whole-XXXXXX)
xvfb_pid=
game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

now_ns() { date +%s%N; }
ms_since() { echo $((($(now_ns) - $1) / 1000000)); }

# A private server on a free display number, reported by the server itself.
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
read -r -t 30 -u "$display_fd" number
exec {display_fd}>&-
export DISPLAY=:$number
unset XAUTHORITY WAYLAND_DISPLAY
export SDL_AUDIODRIVER=dummy
cp -r "$build/data" "$work/data"
rm -f "$work/data/save.dat"

clk_tck=$(getconf CLK_TCK)
# user + system ticks of the whole process, every thread included
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# processor time of every thread of the process so far, in milliseconds
cpu_ms() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ ns += $1 } END { printf "%d", ns / 1e6 }'; }

# Starts the game; answers the box at once; sets game_pid, window and
# start_ms (start to first non-black frame, the box's wait excluded). The
# box and the frame are watched by bench/await_frame.py, started (and
# connected to the server) before the game, polling in its own process.
start_game() {
  cd "$work"
  local t0 box="" answered t_box t_frame what seen_ns
  if [ -n "$by_xdotool" ]; then
    coproc WATCH { python3 "$root/bench/await_frame.py" 60; }
  else
    coproc WATCH { python3 "$root/bench/await_frame.py" 60 --answer; }
  fi
  # Bash forgets the coprocess's descriptors once it ends: kept in our own.
  local watch_fd watch_pid=$WATCH_PID
  exec {watch_fd}<&"${WATCH[0]}"
  read -r -t 60 -u "$watch_fd" what || { echo "the watcher did not start" >&2; exit 1; }
  t0=$(now_ns)
  "$game" >"$work/game.log" 2>&1 &
  game_pid=$!
  read -r -t 60 -u "$watch_fd" what seen_ns box || { echo "no message box" >&2; exit 1; }
  t_box=$(((seen_ns - t0) / 1000000))
  window=
  local deadline=$((SECONDS + 60))
  if [ -n "$by_xdotool" ]; then
    answered=$(now_ns)
    xdotool key --window "$box" Escape
    until read -r -t 1 -u "$watch_fd" what seen_ns window; do
      [ $SECONDS -lt $deadline ] || { echo "no frame shown" >&2; exit 1; }
      # The box may not have taken the key yet.
      xdotool key --window "$box" Escape 2>/dev/null || true
    done
  else
    # The watcher answers, again while no frame shows: the last answer
    # before the frame is the one that counts.
    while :; do
      read -r -t 60 -u "$watch_fd" what seen_ns window || { echo "no frame shown" >&2; exit 1; }
      [ "$what" = answered ] || break
      answered=$seen_ns
    done
  fi
  exec {watch_fd}<&-
  wait "$watch_pid" 2>/dev/null || true
  t_frame=$(((seen_ns - answered) / 1000000))
  start_cpu_ms=$(cpu_ms "$game_pid")
  start_ms=$((t_box + t_frame))
  phases+=("${t_box}+${t_frame}")
  cd - >/dev/null
}

stop_game() {
  kill -TERM "$game_pid"
  local code=0
  wait "$game_pid" || code=$?
  game_pid=
  [ "$code" -eq 0 ] || { echo "game ended with code $code" >&2; cat "$work/game.log" >&2; exit 1; }
}

press() {
  xdotool keydown "$1"
  sleep 0.25
  xdotool keyup "$1"
  sleep 0.25
}

# Processor use of the game over $seconds, in percent of one core.
cpu_percent() {
  local a b t0 t1
  a=$(cpu_ticks "$game_pid")
  t0=$(now_ns)
  if [ -n "$profile" ]; then
    perf record -q -g -p "$game_pid" -o "$profile/$1.perf.data" -- sleep "$seconds" >/dev/null 2>&1
  else
    sleep "$seconds"
  fi
  b=$(cpu_ticks "$game_pid")
  t1=$(now_ns)
  awk -v d=$((b - a)) -v hz="$clk_tck" -v ns=$((t1 - t0)) \
    'BEGIN { printf "%.1f", 100 * d / hz / (ns / 1e9) }'
}

memory() {
  awk '/^(VmHWM|VmRSS|RssAnon|RssFile|RssShmem):/ { printf "%s %.1f MB; ", $1, $2 / 1024 }' \
    "/proc/$game_pid/status"
}

[ -z "$profile" ] || mkdir -p "$profile"
echo "machine: $(nproc) cores, $(uname -r); load before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "game: $game"

# Start-up, several times; the page cache is warm after the first.
times=()
cpu_times=()
phases=()
for ((i = 1; i <= starts; ++i)); do
  start_game
  times+=("$start_ms")
  cpu_times+=("$start_cpu_ms")
  stop_game
done
median_of() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
sorted=$(printf '%s\n' "${times[@]}" | sort -n | tr '\n' ' ')
echo "start to first frame: median $(median_of "${times[@]}") ms; all (ms): $sorted"
echo "  as start-to-box + answer-to-frame (ms): ${phases[*]}"
sorted=$(printf '%s\n' "${cpu_times[@]}" | sort -n | tr '\n' ' ')
echo "processor time to first frame: median $(median_of "${cpu_times[@]}") ms; all (ms): $sorted"

# Menu, then a game of mode A at difficulty 1 (pieces dropped now and then).
start_game
sleep 2
menu_cpu=$(cpu_percent menu)
echo "cpu in menu: ${menu_cpu}% of one core over ${seconds} s"
xdotool windowfocus "$window" 2>/dev/null || true
press z
sleep 1
press z
sleep 6  # the fade and the 96-frame countdown
(
  for ((i = 0; i < seconds; i += 2)); do
    sleep 2
    press Up
  done
) &
dropper=$!
play_cpu=$(cpu_percent play)
wait "$dropper"
echo "cpu in play: ${play_cpu}% of one core over ${seconds} s"
echo "memory at the end: $(memory)"
stop_game

# The other game, sitting in its menu (its keys need a focused window,
# which a server without a window manager does not give it).
if [ -n "$other" ]; then
  other_game=$(command -v ltris || echo /usr/games/ltris)
  [ -x "$other_game" ] || { echo "no ltris (apt-get install ltris)" >&2; exit 2; }
  mkdir -p "$work/other-home"
  HOME=$work/other-home "$other_game" >"$work/other.log" 2>&1 &
  game_pid=$!
  sleep 3
  echo "other game ($other_game), cpu in menu: $(cpu_percent other-menu)% of one core over ${seconds} s"
  echo "other game, memory: $(memory)"
  kill -TERM "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
  game_pid=
fi
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
if [ -n "$profile" ]; then
  for phase in menu play; do
    perf report -q -i "$profile/$phase.perf.data" --no-children --sort dso 2>/dev/null |
      head -8 >"$profile/$phase.by-library.txt" || true
    echo "profile of $phase by library ($profile/$phase.by-library.txt):"
    cat "$profile/$phase.by-library.txt"
  done
fi
