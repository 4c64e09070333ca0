#!/usr/bin/env bash
# Installs a build under a scratch prefix and checks what a desktop sees there: the desktop
# entry validates and starts the installed binary, the icon and the metadata carry the entry's
# id, the metadata validates, its newest release and the changelog's name the project's version,
# its screenshot is a file of the repository, and the installed binary finds its English texts.
#   check_install.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
source "$(dirname "$0")/lib.sh"
build="$1" source_dir="$2" version="$3"
pkg_require desktop-file-validate appstreamcli file
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export XDG_CONFIG_HOME="$tmp/config" XDG_STATE_HOME="$tmp/state"  # never the real home
prefix="$tmp/prefix"
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" ||
  pkg_fail "cmake --install failed: $(cat "$tmp/install.log")"

entries=("$prefix"/share/applications/*.desktop)
[[ ${#entries[@]} -eq 1 && -f "${entries[0]}" ]] || pkg_fail "not one desktop entry: ${entries[*]}"
entry="${entries[0]}"
id=$(basename "$entry" .desktop)
[[ "$id" =~ ^[a-z][a-z0-9-]*(\.[A-Za-z][A-Za-z0-9-]*){2,}$ ]] || pkg_fail "'$id' is no reverse-DNS id"
desktop-file-validate "$entry" || pkg_fail "desktop-file-validate rejects $entry"

field() { sed -n "s/^$1=//p" "$entry"; }
exec_line=$(field Exec)
[[ -x "$exec_line" ]] || pkg_fail "Exec=$exec_line is not the installed binary"
# The program answers --version, or refuses it with its usage: either way it ran.
out=$("$exec_line" --version 2>&1) || grep -q 'unknown option --version' <<<"$out" ||
  pkg_fail "the installed binary does not run: $out"
[[ "$(field Icon)" == "$id" ]] || pkg_fail "Icon=$(field Icon) is not the id $id"
# SDL names the window's class after the program, and the desktop matches the window by it.
[[ "$(field StartupWMClass)" == "$(basename "$exec_line")" ]] ||
  pkg_fail "StartupWMClass=$(field StartupWMClass) is not the window class $(basename "$exec_line")"
for size in 32 64 128; do
  icon="$prefix/share/icons/hicolor/${size}x$size/apps/$id.png"
  file -b "$icon" | grep -q "PNG image data, $size x $size," ||
    pkg_fail "no $size x $size icon $icon: $(file -b "$icon" 2>&1)"
done
[[ -f "$prefix/share/man/man6/branodol.6.gz" ]] || pkg_fail "no manual page in share/man/man6"

metainfo="$prefix/share/metainfo/$id.metainfo.xml"
[[ -f "$metainfo" ]] || pkg_fail "no metadata $metainfo for the id of the desktop entry"
appstreamcli validate --no-net "$metainfo" || pkg_fail "appstreamcli rejects $metainfo"
tag() { sed -n "s|.*<$1[^>]*>\([^<]*\)</$1>.*|\1|p" "$metainfo"; }
[[ "$(tag id)" == "$id" ]] || pkg_fail "the metadata's id $(tag id) is not $id"
[[ "$(tag launchable)" == "$id.desktop" ]] || pkg_fail "the metadata launches $(tag launchable)"
newest=$(grep -m1 -o '<release version="[^"]*"' "$metainfo" | cut -d'"' -f2)
[[ "$newest" == "$version" ]] || pkg_fail "the newest release in the metadata is $newest, not $version"
changelog=$(zcat "$prefix/share/doc/branodol/changelog.gz" | head -1)
[[ "$changelog" == "branodol ($version) "* ]] || pkg_fail "the changelog starts with: $changelog"
[[ -f "$prefix/share/doc/branodol/copyright" ]] || pkg_fail "no copyright file"
# The About dialog sends the player to the README.
grep -q '^# Branodol$' "$prefix/share/doc/branodol/README.md" 2>/dev/null ||
  pkg_fail "no README.md in share/doc/branodol"

# The screenshot's address ends in its path in the repository.
url=$(tag image)
shot="$source_dir/${url#*/main/}"
[[ "$url" == https://*/main/* && -f "$shot" ]] || pkg_fail "the screenshot $url is not in the repository"
read -r width height < <(sed -n 's|.*<image [^>]*width="\([0-9]*\)" height="\([0-9]*\)".*|\1 \2|p' "$metainfo")
file -b "$shot" | grep -q "PNG image data, $width x $height," ||
  pkg_fail "$shot is no $width x $height PNG: $(file -b "$shot")"
# The English catalogue, found by the installed binary relative to its own directory (the build
# tree's copy is not used: the build directory is not next to the scratch prefix).
mo="$prefix/share/locale/en/LC_MESSAGES/branodol.mo"
[[ -f "$mo" ]] || pkg_fail "no English catalogue $mo"
installed=$(find "$prefix" -type f -name branodol -perm -u+x | head -1)
english=$(env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=C "$installed" --lang en --help 2>&1) ||
  pkg_fail "$installed --lang en --help failed: $english"
grep -q "^  -h, --help  *print this help" <<<"$english" ||
  pkg_fail "the installed binary does not find its English texts: $english"
echo "packaging: $id installs, validates and starts $exec_line"
