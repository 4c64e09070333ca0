#!/usr/bin/env bash
# Driving and the laser in a real window. A match is started through the title menu and the
# names dialog; "d" is then held down while the server repeats it, and the left tank must have
# moved exactly one pixel per press the window received. Ten "w" raise the barrel straight up
# and "u" fires: screenshots taken during the shot show the beam (0xC00000) rising in the
# column of the barrel tip, and once the shot is over the beam is gone.
# Usage: test_drive_and_laser.sh path/to/branodol
set -u
source "$(dirname "$0")/tools/game.sh"
g_init "${1:-}"
g_start --nosound

LEFT_TANK=663300,171717,996666,669966,CCFFCC,CC6633  # colour set A as the screen shows it
BEAM=0000C0

g_play "Ann" "Bob"

# left_edge: the leftmost column of the left tank's colours in the ground rows.
left_edge() {
  local x0
  read -r x0 _ < <(g_q "$(g_shot tank)" bbox 0 530 450 75 "$LEFT_TANK")
  echo "$x0"
}
start=$(left_edge)
[[ "$start" =~ ^[0-9]+$ ]] || e2e_fail "no left tank in the first frame"

# --- holding "d" ------------------------------------------------------------------------------
g_repeat 300 25
e2e_focus "$G_MAIN"
held=$("$G_XKEYS" hold "$G_MAIN" d 30) || e2e_fail "holding d failed: $held"
presses=${held#presses }
((presses >= 30)) || e2e_fail "only $presses presses of d reached the window"
"$G_XKEYS" repeat off
moved_by_presses() { [[ $(left_edge) == $((start + presses)) ]]; }
if ! e2e_wait_for "$E2E_TIMEOUT" moved_by_presses; then
  e2e_fail "after $presses presses of d the tank's edge is at $(left_edge), not $((start + presses))"
fi

# --- the laser, straight up -------------------------------------------------------------------
# Ten "w" raise the barrel straight up. They are handled after every "d", so once the barrel
# stands up, a tank that drove on after the key's release would show it.
e2e_key "$G_MAIN" w w w w w w w w w w
g_until up "$((119 + presses)) 500 $((123 + presses)) 553" \
  bbox $((100 + presses)) 490 80 70 $G_BARREL_LEFT >/dev/null || exit 1
now=$(left_edge)
((now == start + presses)) || e2e_fail "the tank went on to $now after the key was released"
e2e_log "holding d: $presses presses, $presses pixels"

tip=$((100 + presses + 20))  # the barrel tip's column: x + 20 + 0
before=$(g_shot before_laser)
xdotool key u || e2e_fail "xdotool key u"
# The beam shows while it flies; the shot is over when the status bar names the right player.
best=0
deadline=$((SECONDS + E2E_TIMEOUT))
while :; do
  shot=$(g_shot beam)
  n=$(g_q "$shot" count $((tip - 12)) 0 25 "$G_VIEW_HEIGHT" "$BEAM")
  if ((n > 0)); then
    read -r x0 _ x1 _ < <(g_q "$shot" bbox $((tip - 12)) 0 25 "$G_VIEW_HEIGHT" "$BEAM")
    ((x0 >= tip - 3 && x1 <= tip + 3)) ||
      e2e_fail "beam pixels in columns $x0 ... $x1, not around the barrel tip at $tip"
    ((n > best)) && best=$n
  elif [[ $(g_status_diff "$shot" "$before") != 0 ]]; then
    break
  fi
  ((SECONDS < deadline)) || e2e_fail "the laser shot never ended (at most $best beam pixels)"
done
((best >= 30)) || e2e_fail "no beam seen during the shot (at most $best beam pixels)"
[[ $(g_q "$shot" count 0 0 1010 "$G_VIEW_HEIGHT" "$BEAM") == 0 ]] ||
  e2e_fail "the beam is still shown after the shot"
e2e_log "laser: up to $best beam pixels in one frame"

e2e_close_window "$G_MAIN"
status=$(e2e_wait_exit)
[[ "$status" == 0 ]] || e2e_fail "the program ended with status $status"
e2e_log "drive and laser: ok"
