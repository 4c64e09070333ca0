#!/usr/bin/env bash
# The title screen in a real window, driven from the keyboard as a player would: the painted
# title and the menu appear together; Help and About open from the menu and lead back to it,
# also when closed with Escape; Escape in the menu ends the program with status 0.
set -u
source "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"
e2e_start_xvfb
e2e_start_app --nosound

# The dialogs are told apart by their client width in pixels (dialog units x 6 / 4).
declare -A DIALOG_WIDTH=([menu]=384 [help]=540 [about]=319 [names]=336)

# wait_dialog KIND: prints the id of the open dialog of that kind.
wait_dialog() { e2e_wait_dialog_width "${DIALOG_WIDTH[$1]}"; }

# expect_title WIN WHAT: the view comes to show the painted title picture, not an empty window
# (a dialog just closed may leave it to be painted again), and no frame of a match: neither
# label box is anywhere in the view.
title_shown() {
  local shot
  shot=$(e2e_screenshot "$1" "$2")
  TITLE="$(e2e_colours "$shot" 50 150 900 400 | wc -l) colours,"
  TITLE+=" $(e2e_count_colour "$shot" 0 0 1010 700 C80078) label pixels"
  [[ $TITLE =~ ^([0-9]+)\ colours,\ 0\ label ]] && ((BASH_REMATCH[1] >= 30))
}
expect_title() {
  e2e_wait_for "$E2E_TIMEOUT" title_shown "$1" "$2" ||
    e2e_fail "$2: the view shows no title picture, or a match frame ($TITLE)"
}

main=$(e2e_wait_window)
menu=$(wait_dialog menu)
expect_title "$main" title_with_menu

# СПРАВКА is the second button: Tab from ИГРА, then Enter.
e2e_key "$menu" Tab Return
help=$(wait_dialog help)
e2e_key "$help" Return
menu=$(wait_dialog menu)
expect_title "$main" title_after_help

# О ПРОГРАММЕ is the third button; its dialog closed with Escape leads back as well.
e2e_key "$menu" Tab Tab Return
about=$(wait_dialog about)
e2e_key "$about" Escape
menu=$(wait_dialog menu)

# Twice more, to show that any number of visits ends in the menu.
e2e_key "$menu" Tab Return
help=$(wait_dialog help)
e2e_key "$help" Escape
menu=$(wait_dialog menu)
expect_title "$main" title_after_visits

e2e_key "$menu" Escape
status=$(e2e_wait_exit)
[[ "$status" == 0 ]] || e2e_fail "Escape in the menu ended the program with status $status"
e2e_log "title and menus: ok"
