#!/usr/bin/env bash
# Sets up, builds and runs every test headless: once in a normal build (gcc),
# once with AddressSanitizer and UndefinedBehaviorSanitizer (clang), where
# every fuzz target also runs for a short while over its seeds
# (scripts/fuzz.sh), then the tests that use the engine from two threads
# under ThreadSanitizer. Warnings are errors. Each build makes what its tests
# run (the target test_programs), not the benchmarks or the generators.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

export SDL_VIDEODRIVER=offscreen
export SDL_AUDIODRIVER=dummy
export ENG_WERROR=ON
jobs="$(nproc 2>/dev/null || echo 2)"

status=0
for kind in normal asan; do
  scripts/build.sh "$kind" test_programs
  dir=build; [ "$kind" = asan ] && dir=build-asan
  if [ "$kind" = asan ]; then
    # Every target for 15 s, as many at once as there are cores (up to 4).
    scripts/fuzz.sh 15 || status=1
  fi
  echo "== tests ($kind build) =="
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600 || status=1
done

# Only the two programs these runs need are built in build-tsan/; a race
# found fails the program (ThreadSanitizer's exit code).
echo "== thread checks (ThreadSanitizer build) =="
scripts/build.sh tsan thread_tests scenes_tests
build-tsan/tests/engine/core/threads/thread_tests || status=1
# The play scene's loading thread.
build-tsan/tests/scenes/scenes_tests --gtest_filter='PlayScene*:ShellRun.Play*' || status=1
exit $status
