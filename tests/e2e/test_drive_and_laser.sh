#!/usr/bin/env bash
# Driving and the laser in a real window. A match is started through the title menu and the
# names dialog; "d" is then held down while the server repeats it, and the left tank must have
# moved exactly one pixel per press the window received. Ten "w" raise the barrel straight up
# and "u" fires: screenshots taken during the shot show the beam (0xC00000) rising in the
# column of the barrel tip, and once the shot is over the beam is gone.
# Usage: test_drive_and_laser.sh path/to/branodol
set -u
source "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"
SHOT=$(e2e_helper "${E2E_SHOT:-}" e2e_shot shot.cpp) || exit
XKEYS=$(e2e_helper "${E2E_XKEYS:-}" e2e_xkeys xkeys.cpp -lXi -lX11) || exit

e2e_start_xvfb
e2e_start_app --nosound
main=$(e2e_wait_window)

LEFT_TANK=663300,171717,996666,669966,CCFFCC,CC6633  # colour set A as the screen shows it
BEAM=0000C0


# grab NAME: a raw screenshot of the main window, for shot.py; prints its path.
grab() {
  xwd -silent -id "$main" >"$E2E_TMP/$1.xwd" 2>/dev/null || e2e_fail "xwd failed"
  echo "$E2E_TMP/$1.xwd"
}

menu=$(e2e_wait_dialog_width 384)
e2e_key "$menu" Return  # ИГРА
names=$(e2e_wait_dialog_width 336)
e2e_key "$names" Return  # OK has the focus: the default names will do

# The view's top: the left label box starts at view row 520 in column 52.
label_shown() { [[ $("$SHOT" "$(grab first)" count 50 0 10 700 C80078) -gt 20 ]]; }
e2e_wait_for 15 label_shown || e2e_fail "no first frame within 15 s"
read -r _ top _ _ < <("$SHOT" "$(grab first)" bbox 52 0 1 700 C80078)
VT=$((top - 520))
((VT >= 0 && VT < 60)) || e2e_fail "the left label starts at window row $top"

# left_edge: the leftmost column of the left tank's colours in the ground rows.
left_edge() {
  local x0
  read -r x0 _ < <("$SHOT" "$(grab tank)" bbox 0 $((VT + 530)) 450 75 "$LEFT_TANK")
  echo "$x0"
}
start=$(left_edge)
[[ "$start" =~ ^[0-9]+$ ]] || e2e_fail "no left tank in the first frame"

# --- holding "d" ------------------------------------------------------------------------------
"$XKEYS" repeat 300 25 || e2e_fail "cannot set the key repeat"
e2e_focus "$main"
read -r _ presses < <("$XKEYS" hold "$main" d 30) || e2e_fail "holding d failed"
((presses >= 30)) || e2e_fail "only $presses presses of d reached the window"
"$XKEYS" repeat off
moved_by_presses() { [[ $(left_edge) == $((start + presses)) ]]; }
if ! e2e_wait_for 10 moved_by_presses; then
  e2e_fail "after $presses presses of d the tank's edge is at $(left_edge), not $((start + presses))"
fi
sleep 0.5
now=$(left_edge)
((now == start + presses)) || e2e_fail "the tank went on to $now after the key was released"
e2e_log "holding d: $presses presses, $presses pixels"

# --- the laser, straight up -------------------------------------------------------------------
e2e_key "$main" w w w w w w w w w w
sleep 0.5
tip=$((100 + presses + 20))  # the barrel tip's column: x + 20 + 0
xdotool key u || e2e_fail "xdotool key u"
best=0
deadline=$((SECONDS + 4))
while ((SECONDS < deadline)); do
  shot=$(grab beam)
  n=$("$SHOT" "$shot" count $((tip - 12)) "$VT" 25 639 "$BEAM")
  if ((n == 0)); then
    ((best > 0)) && break
    continue
  fi
  read -r x0 _ x1 _ < <("$SHOT" "$shot" bbox $((tip - 12)) "$VT" 25 639 "$BEAM")
  ((x0 >= tip - 3 && x1 <= tip + 3)) ||
    e2e_fail "beam pixels in columns $x0 ... $x1, not around the barrel tip at $tip"
  ((n > best)) && best=$n
done
((best >= 30)) || e2e_fail "no beam seen during the shot (at most $best beam pixels)"
sleep 0.5
[[ $("$SHOT" "$(grab after)" count 0 "$VT" 1010 639 "$BEAM") == 0 ]] ||
  e2e_fail "the beam is still shown after the shot"
e2e_log "laser: up to $best beam pixels in one frame"

e2e_close_window "$main"
status=$(e2e_wait_exit 10)
[[ "$status" == 0 ]] || e2e_fail "the program ended with status $status"
e2e_log "drive and laser: ok"
