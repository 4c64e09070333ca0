#!/usr/bin/env bash
# Settings kept between runs, in the real window. A first run at --scale 2 ticks the right
# player's "Компьютер" box at level 3 in the names dialog, OKs it and toggles full screen on and
# off; a second run without options comes up at scale 2, silent as --nosound left it, and its
# names dialog opens with that box and level ticked and both names empty (the recorded answer
# says so). A third run whose settings folder cannot be made plays on and says so once, however
# many changes it makes.
set -u
source "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"
e2e_start_xvfb
settings="$XDG_CONFIG_HOME/branodol/settings.ini"

# names_dialog SCALE: from the title menu to the names dialog; prints its id.
names_dialog() {
  local menu
  menu=$(e2e_wait_dialog_width $((384 * $1)))
  e2e_key "$menu" Return  # ИГРА
  e2e_wait_dialog_width $((336 * $1))
}

# play_and_quit SCALE NAMES: OK in the names dialog, the first frame, then the close box.
play_and_quit() {
  e2e_key "$2" Return
  e2e_wait_for "$E2E_TIMEOUT" e2e_no_dialog || e2e_fail "the names dialog stayed open"
  e2e_settled_shot "$main" frame C80078 >/dev/null
  e2e_close_window "$main"
  [[ $(e2e_wait_exit) == 0 ]] || e2e_fail "the program did not end with status 0"
}

e2e_start_app --nosound --scale 2 --record "$E2E_TMP/first.events"
main=$(e2e_wait_window)
read -r _ _ width height < <(e2e_window_geometry "$main")
names=$(names_dialog 2)
# The dialog's units are 1.5 x 1.625 pixels at scale 1: the right player's box and "снайпер".
e2e_click "$names" $((2 * 63)) $((2 * 210))
e2e_click "$names" $((2 * 198)) $((2 * 226))
e2e_key "$names" Return
e2e_wait_for "$E2E_TIMEOUT" e2e_no_dialog || e2e_fail "the names dialog stayed open"
grep -q '^dialog 208 1 .* 1030=1 1033=1$' "$E2E_TMP/first.events" ||
  e2e_fail "the clicks did not tick the box and the level: $(grep '^dialog 208' "$E2E_TMP/first.events")"
e2e_settled_shot "$main" frame C80078 >/dev/null
e2e_key "$main" F11
e2e_wait_for "$E2E_TIMEOUT" grep -qx "fullscreen = on" "$settings" ||
  e2e_fail "F11 was not saved: $(cat "$settings")"
e2e_key "$main" F11
e2e_wait_for "$E2E_TIMEOUT" grep -qx "fullscreen = off" "$settings" ||
  e2e_fail "F11 again was not saved: $(cat "$settings")"
e2e_close_window "$main"
[[ $(e2e_wait_exit) == 0 ]] || e2e_fail "the first run did not end with status 0"
for line in "scale = 2" "sound = off" "right.computer = on" "right.level = 3" \
  "left.computer = off"; do
  grep -qx "$line" "$settings" || e2e_fail "no \"$line\" in the settings: $(cat "$settings")"
done
[[ $(stat -c %a "$settings") == 600 ]] || e2e_fail "the settings file is not private"

e2e_start_app --record "$E2E_TMP/second.events"
main=$(e2e_wait_window)
[[ "$(e2e_window_geometry "$main" | cut -d' ' -f3-)" == "$width $height" ]] ||
  e2e_fail "the window is not at the remembered scale: $(e2e_window_geometry "$main")"
names=$(names_dialog 2)
play_and_quit 2 "$names"
grep -qx 'dialog 208 1 1006="" 1008="" 1022=1 1030=1 1033=1' "$E2E_TMP/second.events" ||
  e2e_fail "the names dialog did not open as the first run left it: $(grep '^dialog 208' "$E2E_TMP/second.events")"
[[ ! -s "$E2E_TMP/audio.2.raw" ]] || e2e_fail "the second run played sound"
[[ ! -s "$E2E_TMP/app.stderr" ]] || e2e_fail "the second run said: $(cat "$E2E_TMP/app.stderr")"

touch "$E2E_TMP/not a folder"
XDG_CONFIG_HOME="$E2E_TMP/not a folder/config" e2e_start_app --nosound
main=$(e2e_wait_window)
names=$(names_dialog 1)
e2e_click "$names" 63 210
e2e_key "$names" Return
e2e_wait_for "$E2E_TIMEOUT" e2e_no_dialog || e2e_fail "the names dialog stayed open"
e2e_settled_shot "$main" frame C80078 >/dev/null
e2e_key "$main" F11 F11  # each toggle a change to save, and none said again
e2e_close_window "$main"
[[ $(e2e_wait_exit) == 0 ]] || e2e_fail "the run without a settings folder did not end well"
[[ $(grep -c "settings cannot be saved" "$E2E_TMP/app.stderr") == 1 ]] ||
  e2e_fail "not said exactly once: $(cat "$E2E_TMP/app.stderr")"
exit 0
