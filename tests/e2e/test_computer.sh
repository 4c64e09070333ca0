#!/bin/bash
# The computer player in the real window: started with --computer right:3, the names dialog
# comes pre-ticked for the second player, who needs no name. The left player fires one short
# tap; the computer then takes its turn with no key pressed, and its attack shrinks the left
# tank's health ring; afterwards the left player is to move again.
source "$(dirname "$0")/tools/game.sh"

g_init "$1"
g_start --nosound --computer right:3
# The title menu's ИГРА, then only the first name: the computer's stays empty.
menu=$(e2e_wait_dialog 384x308) || exit 1
e2e_key "$menu" Return
names=$(e2e_wait_dialog 336x269) || exit 1
e2e_type "$names" "Ann"
e2e_key "$names" Return
e2e_wait_for "$E2E_TIMEOUT" e2e_no_dialog || e2e_fail "the names dialog is still open after OK"
e2e_focus "$G_MAIN"
start=$(g_wait_match start) || exit 1

e2e_key "$G_MAIN" space  # a tap: no charge, the shell falls at the barrel
g_wait_status_change "$start" "computer_to_move" >/dev/null || exit 1
# The computer thinks, aims and fires on its own; the turn comes back once its shot is over.
back=$(g_wait_status "$start" "left_again" 20) || exit 1
health=$(g_ring "$back" "$start" left health)
[[ $health != full ]] || e2e_fail "the left tank's health ring did not shrink"
((health > 0)) || e2e_fail "the left health ring reads $health"
e2e_log "left health ring after the computer's turn: $health rows from the top"
g_expect "right health" "$(g_ring "$back" "$start" right health)" full
exit 0
