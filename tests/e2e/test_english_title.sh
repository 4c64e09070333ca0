#!/usr/bin/env bash
# The English game in a real window: with --lang en the main window is captioned "Branodol" and
# the title menu shows over the painted title; its buttons read differently from the Russian
# menu's, and nothing else of the dialog does. Escape ends the program with status 0.
set -u
source "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"
e2e_start_xvfb
shot_tool=$(e2e_helper "${E2E_SHOT:-}" e2e_shot shot.cpp)

MENU_WIDTH=384  # the title menu's client width: 256 dialog units x 6 / 4

# show_menu LANG CAPTION NAME: starts the game in LANG, waits for its title menu and takes a
# screenshot of the menu (NAME.xwd) and of the main window behind it (NAME_main.xwd); then
# ends the game with Escape.
show_menu() {
  local lang="$1" caption="$2" name="$3" main menu colours status
  e2e_start_app --nosound --lang "$lang"
  main=$(e2e_wait_window "$caption")
  menu=$(e2e_wait_dialog_width "$MENU_WIDTH")
  e2e_screenshot "$menu" "$name" >/dev/null
  local shot
  shot=$(e2e_screenshot "$main" "${name}_main")
  colours=$(e2e_colours "$shot" 50 150 900 400 | wc -l)
  ((colours >= 30)) || e2e_fail "$lang: the main window shows $colours colours, not the title"
  e2e_key "$menu" Escape
  status=$(e2e_wait_exit 10)
  [[ "$status" == 0 ]] || e2e_fail "$lang: Escape in the title menu ended with status $status"
}

show_menu en Branodol english
show_menu ru "Бранодол" russian

read -r w h < <(e2e_shot_size "$E2E_TMP/english.xwd")
[[ "$(e2e_shot_size "$E2E_TMP/russian.xwd")" == "$w $h" ]] || e2e_fail "the menus differ in size"
# The four buttons stand at x 55 to 210 and y 31 to 141 dialog units: the captions inside them
# are all that may differ, and they must.
box=$("$shot_tool" "$E2E_TMP/english.xwd" diffbox "$E2E_TMP/russian.xwd" 0 0 "$w" "$h") ||
  e2e_fail "cannot compare the menus"
[[ "$box" != none ]] || e2e_fail "the English menu looks like the Russian one"
read -r x0 y0 x1 y1 <<<"$box"
((x0 >= 55 * 6 / 4 && x1 < 210 * 6 / 4 && y0 >= 31 * 13 / 8 && y1 < 141 * 13 / 8)) ||
  e2e_fail "the menus differ outside the buttons' captions: $box"
changed=$("$shot_tool" "$E2E_TMP/english.xwd" diff "$E2E_TMP/russian.xwd" 0 0 "$w" "$h")
((changed >= 200)) || e2e_fail "only $changed pixels of the captions changed"
e2e_log "the English title menu differs from the Russian one in $changed pixels within $box"
