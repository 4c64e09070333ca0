#!/usr/bin/env bash
# Installs the Debian package with apt, runs the game's binary, removes the package and checks
# that none of its files is left. It changes the machine, so it runs only as root and on CI
# (CI=true) or when asked to (BRANODOL_TEST_INSTALL=1); otherwise it skips.
#   test_deb_install.sh PACKAGE.deb
set -euo pipefail
source "$(dirname "$0")/lib.sh"
deb="$(realpath "$1")"
[[ $(id -u) -eq 0 ]] || pkg_skip "installing needs root"
[[ "${CI:-}" == true || "${BRANODOL_TEST_INSTALL:-}" == 1 ]] ||
  pkg_skip "installs system-wide: runs on CI, or with BRANODOL_TEST_INSTALL=1"
pkg_require apt-get dpkg dpkg-deb
if dpkg-query -W -f='${Status}' branodol 2>/dev/null | grep -q installed; then
  pkg_skip "branodol is installed already; this test would remove it"
fi
tmp=$(mktemp -d)
export XDG_CONFIG_HOME="$tmp/config" XDG_STATE_HOME="$tmp/state"  # never the real home
installed=0
cleanup() {
  if [[ $installed -eq 1 ]]; then
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq branodol >/dev/null 2>&1 || true
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT

# What the package would add: its paths that are not on the machine yet (/usr/games and
# /usr/share/man are there, its own folders and files are not).
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|; s|/$||' | grep . >"$tmp/paths"
while read -r path; do
  [[ -e "$path" ]] || echo "$path"
done <"$tmp/paths" >"$tmp/new"
[[ -s "$tmp/new" ]] || pkg_fail "the package adds nothing new to this machine?"

installed=1
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >"$tmp/apt.log" 2>&1 ||
  pkg_fail "apt-get install failed: $(tail -20 "$tmp/apt.log")"
dpkg-query -W -f='${Status}' branodol | grep -q 'install ok installed' ||
  pkg_fail "dpkg does not list branodol as installed"
while read -r path; do
  [[ -e "$path" ]] || pkg_fail "$path is missing after the install"
done <"$tmp/new"
# The dependencies apt resolved are enough to run it.
out=$(/usr/games/branodol --version 2>&1) || grep -q 'unknown option --version' <<<"$out" ||
  pkg_fail "the installed game does not run: $out"
echo "packaging: installed; branodol --version: $(head -1 <<<"$out")"
relay=$(/usr/games/branodol-relay --version 2>&1) || pkg_fail "the installed relay does not run: $relay"
# Installed, not enabled: no unit of the package is wanted by any target.
[[ ! -e /etc/systemd/system/multi-user.target.wants/branodol-relay.service ]] ||
  pkg_fail "installing the package enabled the relay"

# A plain remove, not a purge: the package keeps no configuration, so nothing may stay.
DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq branodol >"$tmp/apt.log" 2>&1 ||
  pkg_fail "apt-get remove failed: $(tail -20 "$tmp/apt.log")"
status=$(dpkg-query -W -f='${Status}' branodol 2>/dev/null || true)
[[ -z "$status" || "$status" == *not-installed ]] ||
  pkg_fail "dpkg still knows branodol after the remove: $status"
installed=0
left=$(while read -r path; do [[ ! -e "$path" ]] || echo "$path"; done <"$tmp/new")
[[ -z "$left" ]] || pkg_fail "the remove left behind: $left"
echo "packaging: removed; nothing of the package is left"
