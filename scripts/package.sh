#!/usr/bin/env bash
# Builds the Debian package of the game: installs what is missing, builds
# the game and its data in the Release build directory `bash scripts/play.sh`
# uses (build/), and packs the install layout with CPack. Prints the path of
# the .deb. VERTIL_PLAY_BUILD chooses another build directory. The launcher
# goes to /usr/games, where Debian's policy puts the programs of games.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
build=${VERTIL_PLAY_BUILD:-$root/build}
# Hardened as Debian builds its packages: checked string and memory calls,
# a stack protector, relocations read-only and bound at start.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVERTIL_TESTS=OFF -DVERTIL_BENCH=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games \
  "-DCMAKE_CXX_FLAGS=-D_FORTIFY_SOURCE=2 -fstack-protector-strong" \
  "-DCMAKE_EXE_LINKER_FLAGS=-Wl,-z,relro,-z,now" >/dev/null
cmake --build "$build" -j"$(nproc)"
cd "$build"
log=$(cpack -G DEB)
# CPack names the file it made: "CPack: - package: PATH generated."
deb=$(sed -n 's/^CPack: - package: \(.*\.deb\) generated\.$/\1/p' <<<"$log")
[ -f "$deb" ] || { printf '%s\n' "$log" >&2; echo "package: CPack made no .deb" >&2; exit 1; }
echo "$deb"
