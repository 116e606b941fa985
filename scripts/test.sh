#!/usr/bin/env bash
# Sets up, builds and runs every test headless. Every test program runs once,
# built by clang with AddressSanitizer and UndefinedBehaviorSanitizer, where
# every fuzz target also runs for a short while over its seeds
# (scripts/fuzz.sh); last, the cases that use the engine from two threads run
# under ThreadSanitizer, in a gcc build (warnings as errors there too). Each
# build makes only what its step runs: not the game, the benchmarks or the
# generators (scripts/run-game.sh builds the game). On two cores with an
# empty compiler cache the whole run takes about 55 minutes;
# with a warm cache about 28.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

export SDL_VIDEODRIVER=offscreen
export SDL_AUDIODRIVER=dummy
export ENG_WERROR=ON
jobs="$(nproc 2>/dev/null || echo 2)"

status=0
echo "== test programs (sanitizer build) =="
scripts/build.sh asan test_programs
# Every target for FUZZ_SECONDS (default 5), as many at once as there are
# cores (up to 4).
scripts/fuzz.sh "${FUZZ_SECONDS:-5}" || status=1
echo "== tests (sanitizer build) =="
ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 600 || status=1

# Only the two programs these runs need are built in build-tsan/; a race
# found fails the program (ThreadSanitizer's exit code).
echo "== thread checks (ThreadSanitizer build) =="
scripts/build.sh tsan thread_tests scenes_thread_tests
build-tsan/tests/engine/core/threads/thread_tests || status=1
# The play scene's loading thread.
build-tsan/tests/scenes/scenes_thread_tests --gtest_filter='PlayScene*:ShellRun.Play*' || status=1
exit $status
