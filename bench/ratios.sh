#!/usr/bin/env bash
# The four ratios of the engine against its references, in one run: the batch
# against SDL's renderer (on SDL_VIDEODRIVER's driver, offscreen by default),
# the GUI page against direct sprites, start to first frame against a minimal
# SDL2 + OpenGL program, and the resident memory at the main menu.
#   bench/ratios.sh [BUILD_FOLDER]      (default build/)
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${1:-build}/bench"
for b in batch_bench gui_bench startup_bench; do
  [ -x "$bin/$b" ] || { echo "ratios: $bin/$b is missing (build the benchmarks first)" >&2; exit 2; }
done
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$bin/batch_bench" >"$out/batch" 2>&1
"$bin/gui_bench" >"$out/gui" 2>&1
"$bin/startup_bench" >"$out/startup" 2>&1
grep -E "video driver| quads: " "$out/batch"
grep -E "(controls|buttons): GUI" "$out/gui"
grep -E -A9 "^start|^memory at" "$out/startup"
