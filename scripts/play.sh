#!/usr/bin/env bash
# Installs what is missing, builds the game and its data, and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
build=${VERTIL_PLAY_BUILD:-$root/build}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVERTIL_TESTS=OFF -DVERTIL_BENCH=OFF \
  >/dev/null
cmake --build "$build" -j"$(nproc)" --target vertil vertil_data
# The game reads ./data from its working directory.
cd "$build"
exec ./vertil
