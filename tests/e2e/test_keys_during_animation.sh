#!/bin/bash
# Keys typed while a shell is in flight wait and are handled afterwards, in the order typed,
# under the state the flight left: the left tank fires, and during the flight "u" then "d" are
# typed. After the flight the turn is the right player's, so "u" fires the right tank's laser
# (which passes the turn back), and only then "d" drives the left tank one pixel. Handled in
# the other order, "d" would have moved the right tank; handled at once, "u" would have been the
# left tank's laser; dropped, nothing would have changed. The laser's beam is watched on screen.
source "$(dirname "$0")/tools/game.sh"

g_init "$1"
g_start
g_play "Ann" "Bob"
start="$E2E_TMP/start.xwd"

e2e_key "$G_MAIN" w w w w w w w
g_until aimed "119 503 140 553" bbox 100 490 80 70 $G_BARREL_LEFT >/dev/null || exit 1
presses=$(g_hold_space 112) || exit 1
e2e_key "$G_MAIN" u d
# Still the left player's turn on the status bar: the keys came while the shell was flying.
shot=$(g_shot typed) || exit 1
g_expect "status right after typing" "$(g_status_diff "$shot" "$start")" 0

# Wait for the last effect, the left tank one pixel further right, watching for the beam
# (0xC00000) on the way.
beam=0
deadline=$((SECONDS + E2E_TIMEOUT))
while :; do
  shot=$(g_shot poll) || exit 1
  n=$(g_q "$shot" count 0 0 1010 639 0000C0)
  ((n > beam)) && beam=$n
  [[ $(g_q "$shot" bbox 0 480 1010 130 $G_HULL_LEFT) == "63 568 129 588" ]] && break
  ((SECONDS < deadline)) || e2e_fail "the left tank never moved (presses: $presses)"
  sleep 0.02
done
# The drive ends the queue; the status bar then names the left player again.
end=$(g_wait_status "$start" end) || exit 1

((beam > 20)) || e2e_fail "no laser beam was seen during the right tank's shot"
g_expect "right hull" "$(g_q "$end" bbox 0 480 1010 130 $G_HULL_RIGHT)" "912 568 978 588"
g_expect "left hull" "$(g_q "$end" bbox 0 480 1010 130 $G_HULL_LEFT)" "63 568 129 588"
# The shell hit the right tank (80 - 9); the laser cost the right tank 20 of its fuel and none
# of the left tank's.
g_expect "right health" "$(g_ring "$end" "$start" right health)" 71
g_expect "right fuel" "$(g_ring "$end" "$start" right fuel)" 60
g_expect "left fuel" "$(g_ring "$end" "$start" left fuel)" full
g_expect "left health" "$(g_ring "$end" "$start" left health)" full
# The beam ended in an obstacle (the tree and the house stand at x 200 to 638): a hole.
(($(g_q "$end" diff "$start" 200 330 438 270) > 1000)) || e2e_fail "no hole in an obstacle"
exit 0
