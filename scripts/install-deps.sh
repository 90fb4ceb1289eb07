#!/usr/bin/env bash
# Installs every Debian package the game, its build, its tests and its tools need.
# Safe to run again: packages already present are left as they are.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev git
  # libraries the game links
  libsdl2-dev libgl-dev libgl1-mesa-dri libegl1 nlohmann-json3-dev libspng-dev libfmt-dev
  libarchive-dev libzstd-dev liblzma-dev libbz2-dev zlib1g-dev
  # what the game starts: xdg-open shows the screenshots folder and the community pages
  xdg-utils
  # tests, benchmarks and fuzzing
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth python3
  # the scripted playthrough
  xdotool imagemagick
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
