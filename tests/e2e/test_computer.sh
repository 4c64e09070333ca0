#!/bin/bash
# The computer player in the real window: started with --computer right:3, the names dialog
# comes pre-ticked for the second player, who needs no name. The left player fires one short
# tap; the computer then takes its turn with no key pressed, and its attack shrinks the left
# tank's health ring; afterwards the left player is to move again.
source "$(dirname "$0")/tools/game.sh"

g_init "$1"
g_start --nosound --computer right:3
g_play "Ann" ""
start="$E2E_TMP/start.xwd"

e2e_key "$G_MAIN" space  # a tap: no charge, the shell falls at the barrel
moved=$(g_wait_status_change "$start" "computer_to_move") || exit 1
# The computer thinks, aims and fires on its own; the turn comes back once its shot is over.
back=$(g_wait_status "$start" "left_again" 20) || exit 1
health=$(g_ring "$back" "$start" left health)
[[ $health != full ]] || e2e_fail "the left tank's health ring did not shrink"
((health > 0)) || e2e_fail "the left health ring reads $health"
e2e_log "left health ring after the computer's turn: $health rows from the top"
g_expect "right health" "$(g_ring "$back" "$start" right health)" full
exit 0
