#!/usr/bin/env bash
# Installs the Debian packages Branodol needs when they are missing.
#   scripts/ensure-deps.sh game   packages to build and play
#   scripts/ensure-deps.sh test   also those the test suite needs (Xvfb, xdotool, ...)
#   scripts/ensure-deps.sh web    also those the page in the browser needs (emscripten)
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config libsdl2-dev libsdl2-ttf-dev libfontconfig-dev
          libpng-dev libenet-dev libx11-dev libxext-dev libxrender-dev fonts-liberation2 gettext
          libharfbuzz-dev libfreetype-dev)
if [[ "${1:-game}" == web ]]; then
  packages+=(emscripten python3)
fi
if [[ "${1:-game}" == test ]]; then
  packages+=(libgtest-dev libbenchmark-dev xvfb xdotool x11-utils x11-apps imagemagick openbox
             weston clang libclang-rt-14-dev clang-format git
             dpkg-dev file lintian man-db appstream desktop-file-utils
             nftables vde2 iproute2 python3 systemd strace)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
# Another install running (unattended upgrades, a parallel build) holds the package manager's
# lock; wait for it to finish instead of failing at once.
apt=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout="${APT_LOCK_TIMEOUT:-600}")
[[ $(id -u) -eq 0 ]] || apt=(sudo "${apt[@]}")
"${apt[@]}" update -qq || true
"${apt[@]}" install -y -qq "${missing[@]}"
