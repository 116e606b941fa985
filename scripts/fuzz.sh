#!/usr/bin/env bash
# Runs every fuzz target of the sanitizer build over its seed corpus.
#   scripts/fuzz.sh [SECONDS]      each target for SECONDS (default 15, as CI)
#   scripts/fuzz.sh nightly        each target for ten minutes
# The seeds are written afresh by build-asan/fuzz/fuzz_seeds; the inputs that
# once failed (tests/fuzz/regressions/<target>/) are read with them. FUZZ_JOBS
# targets run at once (default: the number of cores, at most 4). With
# FUZZ_CORPUS=<folder> what the fuzzer finds is kept there between runs;
# without it, it goes to a temporary folder that is removed. Inputs that fail
# are kept in build-asan/fuzz/failures/ and each target's output in
# build-asan/fuzz/logs/. Needs the sanitizer build (scripts/build.sh asan).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-15}"
[ "$seconds" = nightly ] && seconds=600
case "$seconds" in '' | *[!0-9]*) echo "fuzz: SECONDS must be a whole number or nightly" >&2; exit 2 ;; esac
bin=build-asan/fuzz
if [ ! -x "$bin/fuzz_seeds" ]; then
  echo "fuzz: no fuzz targets in $bin; build them with scripts/build.sh asan" >&2
  exit 2
fi
cores="$(nproc 2>/dev/null || echo 2)"
# libsquish decodes with OpenMP, whose idle threads spin: one thread per
# target keeps the targets from starving each other.
export OMP_NUM_THREADS=1
jobs="${FUZZ_JOBS:-$((cores < 4 ? cores : 4))}"

corpus="${FUZZ_CORPUS:-}"
scratch=""
if [ -z "$corpus" ]; then
  scratch="$(mktemp -d)"
  corpus="$scratch"
  trap 'rm -rf "$scratch"' EXIT
fi
mkdir -p "$corpus" "$bin/failures" "$bin/logs"
"$bin/fuzz_seeds" "$corpus/seeds" >/dev/null

targets=()
for t in "$bin"/fuzz_*; do
  name="${t##*/fuzz_}"
  [ "$name" = seeds ] && continue
  targets+=("$name")
done

# One target: new inputs go to its own folder of the corpus, the seeds are
# read as they are. A failure leaves its input in failures/ and a non-zero
# status.
run_target() {
  local name="$1"
  local dirs=("$corpus/found/$name" "$corpus/seeds/$name")
  mkdir -p "${dirs[@]}"
  [ -d "tests/fuzz/regressions/$name" ] && dirs+=("tests/fuzz/regressions/$name")
  "$bin/fuzz_$name" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2560 -print_final_stats=1 \
    -artifact_prefix="$bin/failures/$name-" "${dirs[@]}" >"$bin/logs/$name.log" 2>&1
}

echo "== fuzzing ${#targets[@]} targets, ${seconds} s each, $jobs at once =="
declare -A pids=()
failed=()
finish() {  # waits for one target of those running
  local done_pid
  wait -n "${!pids[@]}" 2>/dev/null || true
  for done_pid in "${!pids[@]}"; do
    if ! kill -0 "$done_pid" 2>/dev/null; then
      if wait "$done_pid"; then
        echo "fuzz: ${pids[$done_pid]} clean ($(grep -m1 -o 'stat::number_of_executed_units: [0-9]*' \
          "$bin/logs/${pids[$done_pid]}.log" | awk '{print $2}') runs)"
      else
        echo "fuzz: ${pids[$done_pid]} FAILED; its output:" >&2
        tail -n 40 "$bin/logs/${pids[$done_pid]}.log" >&2
        failed+=("${pids[$done_pid]}")
      fi
      unset "pids[$done_pid]"
    fi
  done
}
for name in "${targets[@]}"; do
  while [ "${#pids[@]}" -ge "$jobs" ]; do finish; done
  run_target "$name" &
  pids[$!]="$name"
done
while [ "${#pids[@]}" -gt 0 ]; do finish; done

if [ "${#failed[@]}" -gt 0 ]; then
  echo "fuzz: failing targets: ${failed[*]} (inputs in $bin/failures/)" >&2
  exit 1
fi
echo "fuzz: every target ran clean"
