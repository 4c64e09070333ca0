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

# gauge_edge SHOT SIDE: the growing edge of the gauge strip (the shot against "start"), or none.
gauge_edge() {
  local strip x0 x1
  strip=$(g_q "$1" diffbox "$start" 10 10 1000 29)
  [[ $strip == none ]] && echo none && return
  read -r x0 _ x1 _ <<<"$strip"
  if [[ $2 == left ]]; then echo "$x1"; else echo "$x0"; fi
}

while read -r side delay rate presses; do
  g_repeat "$delay" "$rate"
  got=$(g_hold_space "$presses" keep) || exit 1
  # The repeat has stopped; the key is still down and the window got exactly $got presses, so
  # the gauge comes to show the whole charge and grows no further.
  # The left strip grows to the right, the right one to the left.
  if [[ $side == left ]]; then want=$((14 + got - 1)) grow=1; else want=$((1008 - got)) grow=-1; fi
  deadline=$((SECONDS + E2E_TIMEOUT))
  while :; do
    held=$(g_shot "held_$side") || exit 1
    edge=$(gauge_edge "$held" "$side")
    [[ $edge == "$want" ]] && break
    if [[ $edge != none ]] && ((grow * (edge - want) > 0)); then
      e2e_fail "$side: the strip's edge went to $edge, beyond $want for $got presses"
    fi
    ((SECONDS < deadline)) || e2e_fail "$side: the strip's edge is at $edge after $got presses, not $want"
    sleep 0.05
  done
  g_expect "$side: status while held" "$(g_status_diff "$held" "$status_ref")" 0
  g_expect "$side: the gauge while the key stays down" \
    "$(g_q "$(g_shot "still_$side")" diff "$held" 0 0 1010 639)" 0

  # The release fires one shell (power charge / 5, short of everything) and passes the turn
  # once. A second shell would fly before any key typed after the release is handled, so once
  # "w" has raised a barrel the status must still name the same player.
  xdotool keyup space || e2e_fail "xdotool keyup space"
  fired=$(g_wait_status_change "$status_ref" "fired_$side") || exit 1
  e2e_key "$G_MAIN" w
  deadline=$((SECONDS + E2E_TIMEOUT))
  until raised=$(g_shot "raised_$side") && (($(g_q "$raised" diff "$fired" 0 480 1010 130) > 0)); do
    ((SECONDS < deadline)) || e2e_fail "$side: no barrel rose after the shot"
    sleep 0.05
  done
  g_expect "$side: status after the shot and a key" "$(g_status_diff "$raised" "$fired")" 0
  status_ref="$fired"
done <<'EOF'
left 100 200 40
right 300 25 15
EOF

# Two shots, two turn changes: the left player is to move again, and nobody was hurt.
g_expect "status after both shots" "$(g_status_diff "$(g_shot end)" "$start")" 0
g_expect "health" "$(g_ring "$E2E_TMP/end.xwd" "$start" left health) $(g_ring "$E2E_TMP/end.xwd" "$start" right health)" "full full"
exit 0
