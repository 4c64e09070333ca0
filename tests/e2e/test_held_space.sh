#!/bin/bash
# Holding the space bar: every auto-repeat the window gets adds one to the charge, which the
# gauge shows as a strip as many pixels wide, and the release fires exactly one shell. Played
# for both players at two repeat rates: the left gauge grows to the right from x = 14, the right
# gauge to the left from x = 1008. A repeat turned into release-and-press pairs would show a
# one-pixel strip and fire a shell per repeat, passing the turn back and forth.
source "$(dirname "$0")/tools/game.sh"

g_init "$1"
g_start
g_play "Ann" "Bob"
start="$E2E_TMP/start.xwd"
status_ref="$start"  # the status bar naming the player to move

while read -r side delay rate presses; do
  g_repeat "$delay" "$rate"
  got=$(g_hold_space "$presses" keep) || exit 1
  # The repeat has stopped; the key is still down and the gauge shows the whole charge.
  held=$(g_shot "held_$side") || exit 1
  strip=$(g_q "$held" diffbox "$start" 10 10 1000 29)
  [[ $strip != none ]] || e2e_fail "$side: no gauge strip after $got presses"
  read -r x0 _ x1 _ <<<"$strip"
  if [[ $side == left ]]; then
    g_expect "$side: the strip's right edge after $got presses" "$x1" $((14 + got - 1))
  else
    g_expect "$side: the strip's left edge after $got presses" "$x0" $((1008 - got))
  fi
  sleep 0.3
  g_expect "$side: the gauge after the repeat stopped" \
    "$(g_q "$(g_shot "still_$side")" diff "$held" 0 0 1010 639)" 0
  g_expect "$side: status while held" "$(g_status_diff "$held" "$status_ref")" 0

  # The release fires one shell (power charge / 5, short of everything) and passes the turn
  # once; the status then stays, as no second shell flies.
  xdotool keyup space || e2e_fail "xdotool keyup space"
  fired=$(g_wait_status_change "$status_ref" "fired_$side") || exit 1
  sleep 1.5
  g_expect "$side: status a while after the release" \
    "$(g_status_diff "$(g_shot "later_$side")" "$fired")" 0
  status_ref="$fired"
done <<'EOF'
left 100 200 40
right 300 25 15
EOF

# Two shots, two turn changes: the left player is to move again, and nobody was hurt.
g_expect "status after both shots" "$(g_status_diff "$(g_shot end)" "$start")" 0
g_expect "health" "$(g_ring "$E2E_TMP/end.xwd" "$start" left health) $(g_ring "$E2E_TMP/end.xwd" "$start" right health)" "full full"
exit 0
