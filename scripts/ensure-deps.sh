#!/usr/bin/env bash
# Installs the Debian packages Branodol needs when they are missing.
#   scripts/ensure-deps.sh game   packages to build and play
#   scripts/ensure-deps.sh test   also those the test suite needs (Xvfb, xdotool, ...)
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config libsdl2-dev libsdl2-ttf-dev libfontconfig-dev
          libenet-dev fonts-liberation2)
if [[ "${1:-game}" == test ]]; then
  packages+=(libgtest-dev libbenchmark-dev xvfb xdotool x11-utils x11-apps imagemagick
             clang libclang-rt-14-dev clang-format git
             dpkg-dev file lintian man-db appstream desktop-file-utils)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  apt-get update -qq || true
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
else
  sudo apt-get update -qq || true
  sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi
