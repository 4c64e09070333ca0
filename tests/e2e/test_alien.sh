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
source "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"
SHOT=$(e2e_helper "${E2E_SHOT:-}" e2e_shot shot.cpp) || exit
XKEYS=$(e2e_helper "${E2E_XKEYS:-}" e2e_xkeys xkeys.cpp -lXi -lX11) || exit

e2e_start_xvfb
e2e_start_app --nosound
main=$(e2e_wait_window)

AIM=006040  # the crosshair's pen, 0x406000, as the screen shows it


grab() {
  xwd -silent -id "$main" >"$E2E_TMP/$1.xwd" 2>/dev/null || e2e_fail "xwd failed"
  echo "$E2E_TMP/$1.xwd"
}
shot() { "$SHOT" "$@"; }

# quiet: the view has not changed for 0.4 s (every animation is over and the queue is empty).
quiet() {
  local a b
  a=$(grab quiet_a)
  sleep 0.4
  b=$(grab quiet_b)
  [[ $(shot "$a" diff "$b" 0 "$VT" 1010 639) == 0 ]]
}
settle() { e2e_wait_for "${1:-20}" quiet || e2e_fail "the window did not settle: $2"; }

keys() { E2E_KEY_DELAY=10 e2e_key "$main" "$@"; }
repeat_key() {
  local key="$1" n="$2" list=()
  for ((i = 0; i < n; ++i)); do list+=("$key"); done
  keys "${list[@]}"
}

# crosshair_box NAME: the bounding box of the crosshair's pen in view coordinates, or "none".
crosshair_box() {
  local box x0 y0 x1 y1
  box=$(shot "$(grab "$1")" bbox 0 "$VT" 1010 639 "$AIM")
  [[ "$box" == none ]] && { echo none; return; }
  read -r x0 y0 x1 y1 <<<"$box"
  echo "$x0 $((y0 - VT)) $x1 $((y1 - VT))"
}
# The pen covers the 40 x 40 frame and the ticks, which reach one pixel beyond its top and
# left and two beyond its right and bottom edges (lines of width 3 drawn from the frame in).
expected_box() { echo "$(($1 - 21)) $(($2 - 21)) $(($1 + 21)) $(($2 + 21))"; }

menu=$(e2e_wait_dialog_width 384)
e2e_key "$menu" Return  # ИГРА
names=$(e2e_wait_dialog_width 336)
e2e_key "$names" Return  # OK: the default names

label_shown() { [[ $(shot "$(grab first)" count 50 0 10 700 C80078) -gt 20 ]]; }
e2e_wait_for 15 label_shown || e2e_fail "no first frame within 15 s"
read -r _ top _ _ < <(shot "$(grab first)" bbox 52 0 1 700 C80078)
VT=$((top - 520))
((VT >= 0 && VT < 60)) || e2e_fail "the left label starts at window row $top"
first=$(grab first)
[[ $(shot "$first" count 0 "$VT" 1010 639 "$AIM") == 0 ]] ||
  e2e_fail "the first frame already holds the crosshair's colour"

# --- aiming -------------------------------------------------------------------------------
keys f
settle 5 "after f"
box=$(crosshair_box aim1)
[[ "$box" == "$(expected_box 510 370)" ]] || e2e_fail "crosshair at $box, not around (510, 370)"
keys d d d w w
settle 5 "after moving the crosshair"
box=$(crosshair_box aim2)
[[ "$box" == "$(expected_box 525 360)" ]] || e2e_fail "crosshair at $box, not around (525, 360)"
keys f
settle 5 "after leaving the mode"
[[ $(crosshair_box aim3) == none ]] || e2e_fail "the crosshair is still shown after f"
e2e_log "aiming: the crosshair shows, moves and hides"

# --- earning the help ---------------------------------------------------------------------
keys w w w w
settle 5 "after raising the barrel"
"$XKEYS" repeat 300 30 || e2e_fail "cannot set the key repeat"
for round in 1 2 3 4; do
  e2e_focus "$main"
  read -r _ presses < <("$XKEYS" hold "$main" space 96) || e2e_fail "holding space failed"
  ((presses == 96 || presses == 97)) || e2e_fail "round $round: $presses presses of space"
  settle 20 "after the left player's shot $round"
  keys u
  settle 20 "after the right player's laser $round"
done
"$XKEYS" repeat off
card_now=$(grab card)
(($(shot "$card_now" diff "$first" 100 $((VT + 50)) 54 64) > 50)) ||
  e2e_fail "the left card does not show earned help after four cannon shots"
e2e_log "help earned with four hits"

# --- the strike ---------------------------------------------------------------------------
keys f
repeat_key d 86  # crosshair (510, 370) -> (940, 565): the strike hits (950, 575)
repeat_key s 39
settle 10 "after aiming at the right tank"
before=$(grab before_strike)
keys i
saucer=0
deadline=$((SECONDS + 6))
while ((SECONDS < deadline)); do
  n=$(shot "$(grab strike)" diff "$before" 850 "$VT" 104 50)
  ((n > saucer)) && saucer=$n
  ((saucer > 300)) && break
done
((saucer > 300)) || e2e_fail "no saucer at (850, 10) during the strike (at most $saucer pixels)"
settle 20 "after the strike"
after=$(grab after_strike)
[[ $(shot "$after" count 0 "$VT" 1010 639 "$AIM") == 0 ]] || e2e_fail "the crosshair stayed"
[[ $(shot "$after" diff "$first" 850 "$VT" 104 50) == 0 ]] || e2e_fail "the saucer stayed"
[[ $(shot "$after" diff "$first" 100 $((VT + 50)) 54 64) == 0 ]] ||
  e2e_fail "the left card still shows the help after the strike"
(($(shot "$after" diff "$before" 920 $((VT + 50)) 80 80) > 0)) ||
  e2e_fail "the right tank's health ring did not change"
e2e_log "strike: ran to its end"

e2e_close_window "$main"
status=$(e2e_wait_exit 10)
[[ "$status" == 0 ]] || e2e_fail "the program ended with status $status"
e2e_log "alien: ok"
