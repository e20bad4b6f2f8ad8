#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test (under a virtual display).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh

echo "== format check"
files=$(git ls-files '*.cpp' '*.h' 2>/dev/null || true)
[ -n "$files" ] && clang-format --dry-run --Werror $files

build=${VERTIL_TEST_BUILD:-$root/build-test}
echo "== build ($build)"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVERTIL_SANITIZE=ON \
  -DVERTIL_WERROR=ON -DVERTIL_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)"

echo "== tests"
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp
cd "$build"
xvfb-run -a -s "-screen 0 1024x768x24" ctest --output-on-failure -j"$(nproc)"

# Short fuzzing and soak runs; either fails the script when it finds a crash,
# a sanitizer report, a leak or a run that stops early.
cd "$root"
echo "== fuzz (20 s per target)"
bash fuzz/run.sh 20
echo "== soak (150000 frames)"
VERTIL_TEST_BUILD="$build" bash scripts/soak.sh 150000 1
