#!/usr/bin/env bash
# Installs the Debian packages the project needs, those that are missing only.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build lld pkg-config ccache python3
  clang-14 libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev
  libgl-dev libgl1-mesa-dev libegl-dev libegl1-mesa-dev mesa-common-dev libgl1-mesa-dri
  libtinyxml-dev libminizip-dev zlib1g-dev
  libpng-dev libjpeg-dev libsquish-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev
  libsndfile1-dev libopenmpt-dev
  libfreetype-dev fonts-dejavu-core
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
  else
    echo "setup: these packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
  fi
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# Each run logs to a file of its own, kept when apt-get fails.
log="$(mktemp "${TMPDIR:-/tmp}/eng-setup.XXXXXX.log")"

# Another apt-get or dpkg (an unattended upgrade, a second set-up) may hold
# the package lock: apt-get is tried again while the lock is what stops it,
# for SETUP_LOCK_WAIT seconds at most (default 600).
wait_limit="${SETUP_LOCK_WAIT:-600}"
case "$wait_limit" in '' | *[!0-9]*) echo "setup: SETUP_LOCK_WAIT must be a whole number" >&2; exit 2 ;; esac
apt() {
  local waited=0
  while true; do
    if $SUDO apt-get "$@" >>"$log" 2>&1; then return 0; fi
    if ! tail -n 5 "$log" | grep -Eqi 'could not get lock|unable to acquire|unable to lock'; then return 1; fi
    if [ "$waited" -ge "$wait_limit" ]; then
      echo "setup: the package lock was still held after ${wait_limit} s" >&2
      return 1
    fi
    [ "$waited" -eq 0 ] && echo "setup: another package manager holds the lock; waiting (at most ${wait_limit} s)"
    sleep 5
    waited=$((waited + 5))
  done
}

if ! apt update -qq || ! apt install -y -qq --no-install-recommends "${missing[@]}"; then
  echo "setup: apt-get could not install the packages; see $log" >&2
  tail -n 20 "$log" >&2
  exit 1
fi
rm -f "$log"
