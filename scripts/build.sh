#!/usr/bin/env bash
# Configures and builds one build folder.
#   scripts/build.sh [normal|asan]   (normal builds build/, asan builds build-asan/)
set -euo pipefail
cd "$(dirname "$0")/.."

kind="${1:-normal}"
case "$kind" in
  normal) dir=build; flags=(-DENG_SANITIZE=OFF) ;;
  asan)   dir=build-asan; flags=(-DENG_SANITIZE=ON -DENG_BUILD_BENCH=OFF) ;;
  *) echo "build: unknown build kind '$kind' (normal or asan)" >&2; exit 2 ;;
esac

jobs="$(nproc 2>/dev/null || echo 2)"
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$jobs"
