#!/usr/bin/env bash
# The alien aiming mode and an alien strike in a real window. "f" shows the crosshair
# (0x406000) centred on (510, 370), the aiming keys move it by 5 pixels a press, and "f" hides
# it again. The help is then earned in play: the left player raises the barrel by four and hits
# the right tank four times with the cannon (space held for 96 repeated presses, power 19),
# while the right player answers each time with a laser shot. The left card shows the earned
# help; "f", the crosshair moved onto the right tank and "i" call the strike: the saucer shows
# up at the top, and when the strike is over the crosshair and the saucer are gone, the card
# is back to its first look and the right tank's health ring has shrunk.
# Usage: test_alien.sh path/to/branodol
set -u
source "$(dirname "$0")/tools/game.sh"
g_init "${1:-}"
g_start --nosound

AIM=006040  # the crosshair's pen, 0x406000, as the screen shows it

keys() { E2E_KEY_DELAY=10 e2e_key "$G_MAIN" "$@"; }
repeat_key() {
  local key="$1" n="$2" list=()
  for ((i = 0; i < n; ++i)); do list+=("$key"); done
  keys "${list[@]}"
}

# crosshair_box NAME: the bounding box of the crosshair's pen in view coordinates, or "none".
crosshair_box() { g_q "$(g_shot "$1")" bbox 0 0 1010 "$G_VIEW_HEIGHT" "$AIM"; }
# The pen covers the 40 x 40 frame and the ticks, which reach one pixel beyond its top and
# left and two beyond its right and bottom edges (lines of width 3 drawn from the frame in).
expected_box() { echo "$(($1 - 21)) $(($2 - 21)) $(($1 + 21)) $(($2 + 21))"; }
# wait_crosshair WHAT BOX: waits until the crosshair's box is BOX ("none": no crosshair).
wait_crosshair() {
  local deadline=$((SECONDS + E2E_TIMEOUT)) box
  until box=$(crosshair_box aim) && [[ $box == "$2" ]]; do
    ((SECONDS < deadline)) || e2e_fail "$1: the crosshair's box is $box, not $2"
    sleep 0.05
  done
}

# Names of their own: the status bar tells the turns apart by them.
g_play "Ann" "Bob"
first="$E2E_TMP/start.xwd"
[[ $(g_q "$first" count 0 0 1010 "$G_VIEW_HEIGHT" "$AIM") == 0 ]] ||
  e2e_fail "the first frame already holds the crosshair's colour"

# --- aiming -------------------------------------------------------------------------------
keys f
wait_crosshair "after f" "$(expected_box 510 370)"
keys d d d w w
wait_crosshair "after moving the crosshair" "$(expected_box 525 360)"
keys f
wait_crosshair "after leaving the mode" none
e2e_log "aiming: the crosshair shows, moves and hides"

# --- earning the help ---------------------------------------------------------------------
keys w w w w
g_until raised "119 506 145 553" bbox 100 490 80 70 $G_BARREL_LEFT >/dev/null || exit 1
g_repeat 300 30
for round in 1 2 3 4; do
  presses=$(g_hold_space 96) || exit 1
  ((presses == 96 || presses == 97)) || e2e_fail "round $round: $presses presses of space"
  g_wait_status_change "$first" "shot_$round" >/dev/null || exit 1
  keys u
  card_now=$(g_wait_status "$first" "laser_$round") || exit 1
done
"$G_XKEYS" repeat off
(($(g_q "$card_now" diff "$first" 100 50 54 64) > 50)) ||
  e2e_fail "the left card does not show earned help after four cannon shots"
e2e_log "help earned with four hits"

# --- the strike ---------------------------------------------------------------------------
keys f
# The crosshair is where the first aiming left it: (525, 360) -> (955, 555); the strike hits
# (965, 565).
repeat_key d 86
repeat_key s 39
wait_crosshair "after aiming at the right tank" "$(expected_box 955 555)"
before=$(g_shot before_strike)
keys i
saucer=0
deadline=$((SECONDS + E2E_TIMEOUT))
until ((saucer > 300)); do
  ((SECONDS < deadline)) || e2e_fail "no saucer at (850, 10) during the strike (at most $saucer pixels)"
  n=$(g_q "$(g_shot strike)" diff "$before" 850 0 104 50)
  ((n > saucer)) && saucer=$n
done

# The strike is over when the crosshair and the saucer are gone, the card is back to its
# first look and the right tank's health ring has shrunk.
strike_over() {
  local after
  after=$(g_shot after_strike)
  STRIKE="crosshair $(g_q "$after" count 0 0 1010 "$G_VIEW_HEIGHT" "$AIM"),"
  STRIKE+=" saucer $(g_q "$after" diff "$first" 850 0 104 50),"
  STRIKE+=" card $(g_q "$after" diff "$first" 100 50 54 64),"
  STRIKE+=" ring $(g_q "$after" diff "$before" 920 50 80 80)"
  [[ $STRIKE =~ ^"crosshair 0, saucer 0, card 0, ring "[1-9] ]]
}
e2e_wait_for "$E2E_TIMEOUT" strike_over ||
  e2e_fail "the strike did not end as it should (differing pixels: $STRIKE)"
e2e_log "strike: ran to its end"

e2e_close_window "$G_MAIN"
status=$(e2e_wait_exit)
[[ "$status" == 0 ]] || e2e_fail "the program ended with status $status"
e2e_log "alien: ok"
