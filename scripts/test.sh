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

# Compiles come from ccache when it holds them: paths inside the checkout are
# hashed relative to it and the working directory is left out, so another
# clone or worktree of the project reuses what this one compiled.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}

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

# The Debian package, built from the Release build directory play.sh uses
# (build/, compiles shared through ccache) and checked as an archive and a
# player would meet it: control fields, contents, lintian, and the unpacked
# game storing its save file in a fresh home.
cd "$root"
echo "== package"
deb=$(bash scripts/package.sh | tail -n 1)
python3 tests/install/check_deb.py "$deb"

# Short fuzzing and soak runs; either fails the script when it finds a crash,
# a sanitizer report, a leak or a run that stops early. The fuzz build reads
# the data this build generated instead of generating its own; the soak runs
# on one core while the fuzz targets take the other, one after the other.
cd "$root"
export VERTIL_FUZZ_DATA_DIR="$build/data"
VERTIL_FUZZ_BUILD_ONLY=1 bash fuzz/run.sh
soak_log="$build/soak.log"
echo "== soak (150000 frames) started beside the fuzzing; its output follows the fuzzing"
VERTIL_TEST_BUILD="$build" bash scripts/soak.sh 150000 1 >"$soak_log" 2>&1 &
soak=$!
fuzz_status=0
echo "== fuzz (20 s per target)"
bash fuzz/run.sh 20 || fuzz_status=$?
soak_status=0
wait "$soak" || soak_status=$?
echo "== soak (150000 frames)"
cat "$soak_log"
[ "$fuzz_status" -eq 0 ] || { echo "test: the fuzzing failed" >&2; exit 1; }
[ "$soak_status" -eq 0 ] || { echo "test: the soak failed" >&2; exit 1; }
