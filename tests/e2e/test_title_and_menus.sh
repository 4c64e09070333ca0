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

# dialog_kind WIN: menu, help, about, names or "other".
dialog_kind() {
  local x y w h kind
  read -r x y w h < <(e2e_window_geometry "$1")
  for kind in "${!DIALOG_WIDTH[@]}"; do
    if ((w >= DIALOG_WIDTH[$kind] - 4 && w <= DIALOG_WIDTH[$kind] + 4)); then
      echo "$kind"
      return
    fi
  done
  echo other
}

# wait_dialog KIND: prints the id of the open dialog of that kind; fails after 15 s.
wait_dialog() {
  local kind="$1" deadline=$((SECONDS + 15)) id
  while ((SECONDS < deadline)); do
    e2e_app_running || e2e_fail "the program ended while waiting for the $kind dialog"
    for id in $(e2e_windows); do
      [[ "$(e2e_window_name "$id")" == "Dialog" && "$(dialog_kind "$id")" == "$kind" ]] || continue
      echo "$id"
      return 0
    done
    sleep 0.1
  done
  e2e_fail "no $kind dialog within 15 s (open: $(for i in $(e2e_windows); do
    echo -n "'$(e2e_window_name "$i")' "; done))"
}

# expect_title WIN WHAT: the view shows the painted title picture, not an empty window.
expect_title() {
  local shot colours
  shot=$(e2e_screenshot "$1" "$2")
  colours=$(e2e_colours "$shot" 50 150 900 400 | wc -l)
  ((colours >= 30)) || e2e_fail "$2: the view shows $colours colours, not the title picture"
  # No frame of a match yet: neither label box is anywhere in the view.
  [[ $(e2e_count_colour "$shot" 0 0 1010 700 C80078) -eq 0 ]] ||
    e2e_fail "$2: a match frame is showing"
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
status=$(e2e_wait_exit 10)
[[ "$status" == 0 ]] || e2e_fail "Escape in the menu ended the program with status $status"
e2e_log "title and menus: ok"
