#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each, one
# after the other, for the given number of seconds (default 60).
#   bash fuzz/run.sh [SECONDS] [TARGET...]
# Targets: save_record, side_file, input_script, replay_file, controls_file (all by default). New inputs
# found go to build-fuzz/corpus/<target>/, so the checked-in seeds stay
# small; a crash leaves its input in build-fuzz/findings/ and fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(save_record side_file input_script replay_file controls_file)

# VERTIL_FUZZ_DATA_DIR: a data directory another build generated (the test
# command passes its own), so that this build does not make it again.
build=${VERTIL_FUZZ_BUILD:-$root/build-fuzz}
echo "== fuzz build ($build)"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVERTIL_FUZZ=ON -DVERTIL_SANITIZE=ON -DVERTIL_TESTS=OFF -DVERTIL_BENCH=OFF \
  -DVERTIL_FUZZ_DATA_DIR="${VERTIL_FUZZ_DATA_DIR:-}" >/dev/null
cmake --build "$build" --target vertil_fuzz_targets -j"$(nproc)"
[ "${VERTIL_FUZZ_BUILD_ONLY:-0}" = 1 ] && exit 0

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$build/findings"
for target in "${targets[@]}"; do
  echo "== fuzz $target for ${seconds}s"
  work="$build/corpus/$target"
  mkdir -p "$work"
  if ! "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=4096 -timeout=30 \
    -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$build/findings/$target-" \
    "$work" "$root/fuzz/corpus/$target" 2>"$build/findings/$target.log"; then
    tail -n 60 "$build/findings/$target.log" >&2
    echo "fuzz: $target found a failure; its input is in $build/findings/" >&2
    exit 1
  fi
  grep -E '^(#[0-9]+.*DONE|stat::number_of_executed_units|stat::peak_rss_mb)' \
    "$build/findings/$target.log" || true
done
