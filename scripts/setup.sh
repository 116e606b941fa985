#!/usr/bin/env bash
# Installs the Debian packages the project needs, those that are missing only.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config ccache python3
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
if ! $SUDO apt-get update -qq >/tmp/eng-setup.log 2>&1 ||
   ! $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >>/tmp/eng-setup.log 2>&1; then
  echo "setup: apt-get could not install the packages; see /tmp/eng-setup.log" >&2
  tail -n 20 /tmp/eng-setup.log >&2
  exit 1
fi
