#!/bin/bash
# Ctrl+N in the middle of a match: after a drive, a hit, a laser shot and its hole, a new match
# with new names starts from scratch. Its first frame is the first match's first frame again
# pixel for pixel (full rings, red cards, tanks at x = 100 and 950, obstacles whole, no
# craters) except for the labels, which carry the new names: the names are swapped, so each
# label box now has the width the other one had. The left player moves first again. Ctrl+N
# then Cancel ends the program with status 0.
source "$(dirname "$0")/tools/game.sh"

# label_box SHOT COLOUR: "X0 Y0 X1 Y1" of a label box.
label_box() { g_q "$1" bbox 0 480 1010 80 "$2"; }

g_init "$1"
g_start
g_play "Иван" "Petr"
start="$E2E_TMP/start.xwd"
left_box=$(label_box "$start" $G_LABEL_LEFT)
right_box=$(label_box "$start" $G_LABEL_RIGHT)

# The first match: the left tank drives 5 pixels and hits the right tank; the right tank's laser
# burns a hole into an obstacle.
e2e_key "$G_MAIN" d d d d d w w w w w w w
g_until driven "67 568 133 588" bbox 0 480 1010 130 $G_HULL_LEFT >/dev/null || exit 1
g_hold_space 112 >/dev/null || exit 1
g_wait_status_change "$start" right_turn >/dev/null || exit 1
e2e_key "$G_MAIN" u
played=$(g_wait_status "$start" played) || exit 1
g_expect "first match: right health" "$(g_ring "$played" "$start" right health)" 71
g_expect "first match: right fuel" "$(g_ring "$played" "$start" right fuel)" 60
(($(g_q "$played" diff "$start" 0 0 1010 639) > 1000)) || e2e_fail "the first match left no trace"

# Ctrl+N: the names dialog; the second player's name now goes first.
e2e_key "$G_MAIN" ctrl+n
g_names "Petr" "Иван"
# The new match is on when its labels are drawn and the status bar names its first player: not
# "Иван", who was to move in the old match.
fresh=$(g_wait_match fresh "$played") || exit 1

# Everything but the label rows (y 520 to 535) is the first match's first frame.
g_expect "above the labels" "$(g_q "$fresh" diff "$start" 0 0 1010 520)" 0
g_expect "below the labels" "$(g_q "$fresh" diff "$start" 0 536 1010 103)" 0
g_expect "the label rows left of the labels" "$(g_q "$fresh" diff "$start" 0 520 50 16)" 0
# "Petr" on the left is as wide as "Petr" was on the right, "Иван" on the right as on the left.
read -r lx0 ly0 lx1 ly1 <<<"$left_box"
read -r rx0 ry0 rx1 ry1 <<<"$right_box"
g_expect "new left label" "$(label_box "$fresh" $G_LABEL_LEFT)" "50 520 $((50 + rx1 - rx0)) $ry1"
g_expect "new right label" "$(label_box "$fresh" $G_LABEL_RIGHT)" "950 520 $((950 + lx1 - lx0)) $ly1"

# The left player moves first: "w" raises the left barrel, the right tank stays as it was.
e2e_key "$G_MAIN" w
deadline=$((SECONDS + E2E_TIMEOUT))
until moved=$(g_shot moved) && (($(g_q "$moved" diff "$fresh" 100 490 80 70) > 0)); do
  ((SECONDS < deadline)) || e2e_fail "the left barrel did not move"
  sleep 0.05
done
g_expect "the right half after w" "$(g_q "$moved" diff "$fresh" 505 0 505 639)" 0

# Ctrl+N, then Cancel in the names dialog: the program ends at once with status 0.
e2e_key "$G_MAIN" ctrl+n
names=$(e2e_wait_dialog 336x269) || exit 1
e2e_key "$names" Escape
g_expect "exit status after Cancel" "$(e2e_wait_exit)" 0
exit 0
