#!/usr/bin/env bash
# Soak: the real game on the headless kit, driven by the runner's autoplay
# through all three modes, the options and the pause, from the build with
# AddressSanitizer and UndefinedBehaviorSanitizer (build-test/, made by
# scripts/test.sh; built here when missing).
#   bash scripts/soak.sh [FRAMES] [SEED]        (defaults 100000 and 1)
# Fails on any sanitizer report or leak, on a run that ends early, or when a
# mode was never played. Prints the resident size every few seconds and the
# peak at the end; the pad bits played are kept in the work directory so a
# failure can be replayed with --input.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
frames=${1:-100000}
seed=${2:-1}
build=${VERTIL_TEST_BUILD:-$root/build-test}

if [ ! -x "$build/vertil-headless" ] || [ ! -d "$build/data" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVERTIL_SANITIZE=ON \
    -DVERTIL_WERROR=ON >/dev/null
  cmake --build "$build" --target vertil-headless vertil_data -j"$(nproc)"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/vertil-soak.XXXXXX")
cp -r "$build/data" "$work/data"
rm -f "$work/data/save.dat"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp

echo "== soak: $frames frames, seed $seed, in $work"
start=$(date +%s)
/usr/bin/time -v -o "$work/time.txt" "$build/vertil-headless" --workdir "$work" --seed "$seed" \
  --frames "$frames" --autoplay "$seed" --dump-every 100000 --out "$work/dump.json" \
  --save-input "$work/input.txt" 2>"$work/stderr.txt" &
runner=$!
# The runner is the time command's child; sample its resident size.
while kill -0 "$runner" 2>/dev/null; do
  sleep 5
  child=$(pgrep -P "$runner" 2>/dev/null | head -n 1 || true)
  [ -n "$child" ] && [ -r "/proc/$child/status" ] &&
    echo "   $(($(date +%s) - start)) s: $(grep VmRSS "/proc/$child/status" | tr -s ' \t' ' ')"
done
status=0
wait "$runner" || status=$?

cat "$work/stderr.txt"
peak=$(grep 'Maximum resident set size' "$work/time.txt" | awk '{print $NF}')
elapsed=$(grep 'Elapsed (wall clock)' "$work/time.txt" | awk '{print $NF}')
last=$(tail -n 1 "$work/dump.json" | sed -n 's/^{"frame":\([0-9]*\),.*/\1/p')
echo "== soak: exit $status, last frame $last, wall $elapsed, peak resident ${peak} kB"

fail() {
  echo "soak: $1 (files in $work)" >&2
  exit 1
}
[ "$status" -eq 0 ] || fail "the runner failed"
grep -q -E 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$work/stderr.txt" &&
  fail "a sanitizer reported an error"
[ "$last" = "$((frames - 1))" ] || fail "the run ended at frame $last"
summary=$(grep 'autoplay entered' "$work/stderr.txt")
for mode in A B C; do
  echo "$summary" | grep -q -E "entered [0-9]+ mode A" || fail "no summary"
  count=$(echo "$summary" | sed -n "s/.* \([0-9]*\) mode $mode.*/\1/p")
  [ "${count:-0}" -gt 0 ] || fail "mode $mode was never played"
done
# Message boxes other than the start-up question mean a damaged data copy.
grep -q -E '^(Graph|Sound)LoadError' "$work/stderr.txt" && fail "a data file failed to load"
rm -rf "$work"
