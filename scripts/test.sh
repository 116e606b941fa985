#!/usr/bin/env bash
# Sets up, builds and runs every test headless. Every test program runs once,
# built by clang with AddressSanitizer and UndefinedBehaviorSanitizer, where
# every fuzz target also runs for a short while over its seeds
# (scripts/fuzz.sh); last, the cases that use the engine from two threads run
# under ThreadSanitizer, in a second clang build, which is compiled at the
# lowest priority while the fuzz targets and the tests run, on the cores they
# leave idle. Each build makes only what its step runs: the sanitizer build
# makes the test programs, the fuzz targets and what the tests run (the game
# among them, for its start-up test), never the benchmarks or the generators.
# The README gives how long the whole run took, and on what.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

export SDL_VIDEODRIVER=offscreen
export SDL_AUDIODRIVER=dummy
export ENG_WERROR=ON
# Every test program runs its cases shuffled, in the order of one seed (the
# same for every program, ENG_TEST_SEED or 1), so that a case leaning on what
# another left behind fails; the seed is printed to replay a failure.
export GTEST_SHUFFLE=1
export GTEST_RANDOM_SEED="${ENG_TEST_SEED:-1}"
jobs="$(nproc 2>/dev/null || echo 2)"

status=0
echo "== test programs (sanitizer build) =="
scripts/build.sh asan test_programs

# Only the two programs the thread checks run are built in build-tsan/, in the
# background at the lowest priority: the fuzz targets and the tests keep the
# cores, the build takes what they leave idle.
tsan_log="$(mktemp)"
trap 'kill "${tsan_build:-}" 2>/dev/null || true; rm -f "$tsan_log"' EXIT
echo "== thread checks' build (ThreadSanitizer, in the background) =="
nice -n 19 scripts/build.sh tsan thread_tests scenes_thread_tests >"$tsan_log" 2>&1 &
tsan_build=$!

# Every target for FUZZ_SECONDS (default 3), as many at once as there are
# cores (up to 4); scripts/fuzz.sh nightly runs each for ten minutes.
scripts/fuzz.sh "${FUZZ_SECONDS:-3}" || status=1
echo "== tests (sanitizer build), shuffled with seed $GTEST_RANDOM_SEED =="
echo "   replay one: GTEST_SHUFFLE=1 GTEST_RANDOM_SEED=$GTEST_RANDOM_SEED ctest --test-dir build-asan -R <test>"
digest=""
say_digest() {
  if [ -n "$digest" ]; then
    echo "== what failed in the sanitizer build's tests =="
    echo "$digest"
  fi
}
# Each program runs once: a failure fails the run, a flake included (it is a
# fault of the game or of its test, to mend, not to run again).
if ! ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 600; then
  status=1
fi
# What failed, said again at the very end, where a log cut in its middle
# still shows it.
digest="$(awk -f scripts/failure_digest.awk build-asan/Testing/Temporary/LastTest.log || true)"

# A race found fails the program (ThreadSanitizer's exit code).
echo "== thread checks (ThreadSanitizer build) =="
if ! wait "$tsan_build"; then
  cat "$tsan_log"
  echo "test: the ThreadSanitizer build failed" >&2
  say_digest
  exit 1
fi
tail -n 3 "$tsan_log"
build-tsan/tests/engine/core/threads/thread_tests || status=1
# The play scene's loading thread.
build-tsan/tests/scenes/scenes_thread_tests --gtest_filter='PlayScene*:ShellRun.Play*' || status=1
say_digest
exit $status
