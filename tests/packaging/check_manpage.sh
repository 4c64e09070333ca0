#!/usr/bin/env bash
# The manual page renders without a warning, its OPTIONS are exactly the options the program's
# --help lists, and its KEYS name every key of the README's key table.
#   check_manpage.sh BINARY PAGE README
set -euo pipefail
source "$(dirname "$0")/lib.sh"
binary="$1" page="$2" readme="$3"
pkg_require man
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" >"$tmp/page.txt" 2>"$tmp/warnings" ||
  pkg_fail "man cannot render $page: $(cat "$tmp/warnings")"
[[ ! -s "$tmp/warnings" ]] || pkg_fail "$page renders with warnings:
$(cat "$tmp/warnings")"
# A terminal without UTF-8 gets the Russian words in Latin letters, not warnings.
env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=C MANWIDTH=80 man --warnings -l "$page" \
  >/dev/null 2>"$tmp/warnings" || pkg_fail "man cannot render $page under LANG=C"
[[ ! -s "$tmp/warnings" ]] || pkg_fail "$page renders with warnings under LANG=C:
$(head -5 "$tmp/warnings")"
# The date of a release, as the changelog gives it.
grep -qE '^\.TH [A-Z]+ 6 "[0-9]{4}-[0-9]{2}-[0-9]{2}" ' "$page" || pkg_fail "$page has no date: $(grep -m1 '^\.TH' "$page")"

# section NAME: the rendered lines of one section, without its heading.
section() { awk -v name="$1" '/^[A-Z]/ { on = ($0 == name); next } on' "$tmp/page.txt"; }
# The tags of a section's entries: the lines indented by exactly seven columns.
tags() { section "$1" | grep -E '^ {7}[^ ]' | sed 's/^ *//'; }

pkg_help_text "$binary" | pkg_options >"$tmp/help.options"
[[ -s "$tmp/help.options" ]] || pkg_fail "no options found in the help text of $binary"
tags OPTIONS | pkg_options >"$tmp/page.options"
missing=$(comm -23 "$tmp/help.options" "$tmp/page.options" | tr '\n' ' ')
extra=$(comm -13 "$tmp/help.options" "$tmp/page.options" | tr '\n' ' ')
[[ -z "$missing" ]] || pkg_fail "OPTIONS of the page lacks what --help lists: $missing"
[[ -z "$extra" ]] || pkg_fail "OPTIONS of the page has what --help does not list: $extra"

# Every key written in backticks in the key table under the README's "Playing" heading.
awk '/^## / { on = ($0 == "## Playing"); next } on && /^\| /' "$readme" |
  grep -oE '`[^`]+`' | tr -d '`' | sort -u >"$tmp/readme.keys"
[[ -s "$tmp/readme.keys" ]] || pkg_fail "no key table found in $readme"
tags KEYS | tr ',' ' ' >"$tmp/page.keys"
while read -r key; do
  grep -qw -- "$key" "$tmp/page.keys" || pkg_fail "KEYS does not name the key '$key' of the README"
done <"$tmp/readme.keys"

for name in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS FILES "EXIT STATUS"; do
  [[ -n "$(section "$name")" ]] || pkg_fail "the page has no $name section"
done
echo "packaging: the manual page renders clean and documents $(wc -l <"$tmp/help.options") options"
