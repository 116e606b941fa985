#!/usr/bin/env bash
# Sets up, builds and runs the game on the demo data tree. Only the game and
# what it loads are built (its two modules and the demo's pack), not the
# tests or the benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh normal game
exec build/bin/game --data demo "$@"
