#!/usr/bin/env bash
# Makes the software-centre screenshot of a match, data/screenshots/match.png: the real program
# in a private Xvfb display replays the recorded cannon duel up to its eleventh shot, and the
# window's client area is captured once the picture stands still.
#   scripts/make-screenshot.sh BUILD/branodol [OUT.png]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${2:-$root/data/screenshots/match.png}"
[[ $# -ge 1 ]] || { echo "usage: $0 BUILD/branodol [OUT.png]" >&2; exit 2; }
source "$root/tests/e2e/lib.sh"
e2e_init "$(realpath "$1")"

# The duel up to the eleventh shot's release: both tanks damaged, craters in the field.
log="$E2E_TMP/match.events"
awk '{ print } /^key-up 32$/ && ++shots == 11 { exit }' "$root/tests/replays/cannon_duel.events" >"$log"

e2e_start_xvfb
e2e_start_app --nosound --replay "$log"
win=$(e2e_wait_window)
# The replay feeds the log as fast as the game takes it, so a picture that stays the same for
# two seconds means the log is used up and the last shell has landed.
previous=""
for _ in $(seq 60); do
  sleep 2
  shot=$(e2e_screenshot "$win" shot)
  now=$(md5sum <"$shot")
  [[ "$now" == "$previous" ]] && break
  previous="$now"
done
[[ "$now" == "$previous" ]] || e2e_fail "the window never stood still"
# A palette of 255 colours, undithered, keeps the file small; only the sky's gradient shows it.
convert -size "$(tr ' ' x <"$E2E_TMP/shot.size")" -depth 8 "rgb:$shot" -strip +dither \
  -colors 255 -define png:compression-level=9 "png8:$out"
e2e_log "wrote $out ($(e2e_shot_size "$shot"))"
