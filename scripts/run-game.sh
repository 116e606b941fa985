#!/usr/bin/env bash
# Sets up, builds and runs the game on the demo data tree.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh normal
exec build/bin/game --data demo "$@"
