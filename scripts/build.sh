#!/usr/bin/env bash
# Configures and builds one build folder.
#   scripts/build.sh [normal|asan|tsan] [TARGET...]
#     normal builds build/ (gcc); asan builds build-asan/ with clang
#     (AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzz targets of
#     tests/fuzz/); tsan builds build-tsan/ with clang (ThreadSanitizer). Given targets,
#     only those (and what they need) are built.
# Every warning is an error unless ENG_WERROR=OFF is in the environment;
# ENG_UNITY=OFF compiles each test source on its own (quicker after an edit
# of one test file, slower for a whole build). The sanitizer builds compile
# the libraries' sources in batches too (ENG_UNITY_LIBS). The flags never
# depend on which script builds.
set -euo pipefail
cd "$(dirname "$0")/.."

kind="${1:-normal}"
[ $# -gt 0 ] && shift
case "$kind" in
  normal) dir=build; flags=(-DENG_SANITIZE=OFF) ;;
  asan)   dir=build-asan
          flags=(-DENG_SANITIZE=ON -DENG_UNITY_LIBS=ON -DENG_FUZZ=ON -DENG_BUILD_BENCH=OFF
                 -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14) ;;
  tsan)   dir=build-tsan
          flags=(-DENG_SANITIZE=OFF -DENG_TSAN=ON -DENG_UNITY_LIBS=ON -DENG_BUILD_BENCH=OFF
                 -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14) ;;
  *) echo "build: unknown build kind '$kind' (normal, asan or tsan)" >&2; exit 2 ;;
esac
flags+=("-DENG_WERROR=${ENG_WERROR:-ON}" "-DENG_UNITY=${ENG_UNITY:-ON}")

# ENG_JOBS caps the compile jobs (default: one per core).
jobs="${ENG_JOBS:-$(nproc 2>/dev/null || echo 2)}"
# A folder configured for another compiler (an older gcc sanitizer build) or
# by another build tool (make, before Ninja) is configured afresh: CMake
# switches neither in a configured folder.
cache="$dir/CMakeCache.txt"
if [ -f "$cache" ] && { ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$cache" ||
   { [ "$kind" != normal ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++-14' "$cache"; }; }; then
  rm -rf "$cache" "$dir/CMakeFiles"
fi
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${flags[@]}" >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$dir" -j "$jobs" "${targets[@]}"
