#!/bin/bash
# The real dialogs in their own windows: the title menu centred over the main window with the
# focus on its first button, Tab and Space, Enter, a mouse click, the close box, typing
# Cyrillic names into the names dialog, and the dialog windows gone once answered.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
e2e_start_xvfb
e2e_start_app --nosound
main=$(e2e_wait_window)

# The menu (384 x 308 pixels) centred over the main window.
menu=$(e2e_wait_dialog 384x308)
read -r mx my mw mh <<<"$(e2e_window_geometry "$main")"
read -r dx dy dw dh <<<"$(e2e_window_geometry "$menu")"
cx=$((mx + mw / 2)) ccx=$((dx + dw / 2))
cy=$((my + mh / 2)) ccy=$((dy + dh / 2))
((cx - ccx <= 1 && ccx - cx <= 1 && cy - ccy <= 1 && ccy - cy <= 1)) ||
  e2e_fail "menu centre $ccx,$ccy is not the main window's centre $cx,$cy"

# Light grey face; the focused first button "ИГРА" (82,50)-(315,82) carries the black frame.
shot=$(e2e_screenshot "$menu" menu)
[[ $(e2e_pixel "$shot" 5 5) == D4D0C8 ]] || e2e_fail "dialog face is $(e2e_pixel "$shot" 5 5)"
[[ $(e2e_pixel "$shot" 82 50) == 000000 ]] || e2e_fail "first button has no default frame"
[[ $(e2e_pixel "$shot" 82 94) == FFFFFF ]] || e2e_fail "second button is not raised"

# Tab, Space: "СПРАВКА" opens the Help dialog (540 x 542); Enter presses its OK.
e2e_key "$menu" Tab space
help=$(e2e_wait_dialog 540x542)
shot=$(e2e_screenshot "$help" help)
[[ $(e2e_count_colour "$shot" 39 45 405 29 000000) -gt 200 ]] ||
  e2e_fail "the Help text is not drawn"
e2e_key "$help" Return

# Back in the menu: a click on "О ПРОГРАММЕ" opens About (319 x 105); its close box ends it.
menu=$(e2e_wait_dialog 384x308)
e2e_click "$menu" 190 157
about=$(e2e_wait_dialog 319x105)
e2e_close_window "$about"

# Enter on the focused "ИГРА": the names dialog opens on its first edit: type, Tab, type, Enter.
menu=$(e2e_wait_dialog 384x308)
e2e_key "$menu" Return
names=$(e2e_wait_dialog 336x269)
e2e_type "$names" "Иван"
e2e_key "$names" Tab
e2e_type "$names" "Пётр"
# Both edits (text areas at 109,68 and 109,177, 125 x 17) come to show their text.
names_shown() {
  local shot
  shot=$(e2e_screenshot "$names" names)
  NAME_PIXELS="$(e2e_count_colour "$shot" 109 68 125 17 000000) and"
  NAME_PIXELS+=" $(e2e_count_colour "$shot" 109 177 125 17 000000)"
  [[ $NAME_PIXELS =~ ^([0-9]+)\ and\ ([0-9]+)$ ]] &&
    ((BASH_REMATCH[1] > 20 && BASH_REMATCH[2] > 20))
}
e2e_wait_for "$E2E_TIMEOUT" names_shown ||
  e2e_fail "the names are not shown (text pixels in the edits: $NAME_PIXELS)"
e2e_key "$names" Return

e2e_wait_for "$E2E_TIMEOUT" e2e_no_dialog || e2e_fail "a dialog window is still open after OK"
e2e_app_running || e2e_fail "the program ended after the names dialog"
exit 0
