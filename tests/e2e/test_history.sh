#!/usr/bin/env bash
# Kept matches in the real window. A short match is played and the window closed: its file is in
# the private state folder. Started again, a match begun but not played, Файл → "Повтор
# последнего матча" leaves it and shows the kept match in a fresh window, to the very pixels the
# first window showed last. There, Файл → "Матчи…" lists it; the keyboard alone shows its file
# and watches it again (the menu is opened with the mouse, the list driven by keys). Last, with a state folder that cannot be made, a match plays on, the
# player is told once, and the next match is not interrupted again.
# Usage: test_history.sh path/to/branodol
set -u
source "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"

MATCHES="$XDG_STATE_HOME/branodol/matches"
VIEW_ROWS=639
BAR=F0F0F0  # the menu bar's colour

# view_top SHOT: the first row of the view, below the menu bar.
view_top() {
  local y=0
  while ((y < 80)) && [[ $(e2e_pixel "$1" 0 "$y") == "$BAR" ]]; do ((y++)); done
  ((y > 0 && y < 80)) || e2e_fail "no menu bar above the view (left edge row $y)"
  echo "$y"
}
view_rows() {  # SHOT: the view's rows as RGB bytes
  local w h top
  read -r w h < <(e2e_shot_size "$1")
  top=$(view_top "$1")
  tail -c +$((top * w * 3 + 1)) "$(e2e_rgb "$1")" | head -c $((VIEW_ROWS * w * 3))
}
# other_window EXCEPT...: the id of one of the program's windows that is none of EXCEPT.
other_window() {
  local id skip
  for id in $(e2e_windows); do
    skip=0
    for except in "$@"; do [[ "$id" == "$except" ]] && skip=1; done
    ((skip)) || { echo "$id"; return 0; }
  done
  return 1
}
await_other_window() {
  local deadline=$((SECONDS + E2E_TIMEOUT)) id
  while ((SECONDS < deadline)); do
    id=$(other_window "$@") && { echo "$id"; return 0; }
    sleep 0.1
  done
  e2e_fail "no new window of the program within $E2E_TIMEOUT s"
}
start_match() {  # FIRST SECOND: through the title menu and the names dialog to the first frame
  local menu names
  menu=$(e2e_wait_dialog_width 384)
  e2e_key "$menu" Return
  names=$(e2e_wait_dialog_width 336)
  e2e_type "$names" "$1"
  e2e_key "$names" Tab
  e2e_type "$names" "$2"
  e2e_key "$names" Return
  e2e_wait_for "$E2E_TIMEOUT" label_shown || e2e_fail "no first frame within $E2E_TIMEOUT s"
}
label_shown() { [[ $(e2e_count_colour "$(e2e_screenshot "$main" label)" 0 0 300 700 C80078) -gt 20 ]]; }
kept() { ls "$MATCHES" 2>/dev/null | grep -c '\.events$'; }
kept_file() { ls -d "$MATCHES"/*_Вася-Петя.events 2>/dev/null | head -1; }
# Three d's reached the game: their key-ups are in the file.
played() { local f; f=$(kept_file) && [[ -n "$f" ]] && (($(grep -cx "key-up 68" "$f") >= 3)); }
# shows_original WIN: the window's view is the first window's last picture.
shows_original() {
  cmp -s "$E2E_TMP/original.view" <(view_rows "$(e2e_screenshot "$1" watch)")
}
# file_menu ITEM: chooses the Файл menu's ITEM (0 the first) with the mouse.
file_menu() {
  e2e_click "$main" 20 10
  e2e_click "$main" 100 $((22 + 22 * $1 + 11))
}
# The program started itself anew to replay a kept match (the same process, another program).
replaying() { tr '\0' ' ' <"/proc/$E2E_PID/cmdline" 2>/dev/null | grep -q -- ' --replay /'; }

e2e_start_xvfb

# --- a short match, kept -----------------------------------------------------------------------
e2e_start_app --nosound
main=$(e2e_wait_window)
start_match "Вася" "Петя"
e2e_key "$main" w w w d d d
e2e_wait_for "$E2E_TIMEOUT" played || e2e_fail "the match's keys never reached its file in $MATCHES"
view_rows "$(e2e_settled_shot "$main" original)" >"$E2E_TMP/original.view"
e2e_close_window "$main"
status=$(e2e_wait_exit)
[[ "$status" == 0 ]] || e2e_fail "the first run ended with status $status"
(($(kept) == 1)) || e2e_fail "$(kept) files kept, not 1: $(ls "$MATCHES")"
file=$(kept_file)
[[ $(basename "$file") =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}-[0-9]{2}-[0-9]{2}_Вася-Петя\.events$ ]] ||
  e2e_fail "the kept file is named $(basename "$file")"
[[ $(head -n1 "$file") == "branodol-events 1" ]] || e2e_fail "the file starts with $(head -n1 "$file")"
grep -qx '# left "Вася"' "$file" || e2e_fail "the file does not name the left player"
grep -qx '# winner none' "$file" || e2e_fail "the file has no end: $(tail -3 "$file")"
! grep -qx close "$file" || e2e_fail "the file keeps the close box, so its replay would close"

# --- started again: the last match watched from the menu ---------------------------------------
e2e_start_app --nosound
main=$(e2e_wait_window)
start_match "Аня" "Боря"  # begun, not played: not kept, so the last match is still Вася's
file_menu 1
e2e_wait_for "$E2E_TIMEOUT" replaying || e2e_fail "the program never started the replay"
main=$(e2e_wait_window)
e2e_wait_for "$E2E_TIMEOUT" shows_original "$main" ||
  e2e_fail "the replay never showed the kept match's last picture"
(($(kept) == 1)) || e2e_fail "the untouched match was kept: $(ls "$MATCHES")"
e2e_log "Повтор последнего матча: the kept match replays to the first window's last picture"

# --- Матчи… from the keyboard: the file shown, then the match watched ---------------------------
# The player takes over after the replay: the tank drives off that picture.
e2e_key "$main" a a
moved() { ! shows_original "$main"; }
e2e_wait_for "$E2E_TIMEOUT" moved || e2e_fail "the player could not take over after the replay"
file_menu 2
list=$(e2e_wait_dialog_width 495)
shot=$(e2e_settled_shot "$list" list)
(($(e2e_count_colour "$shot" 0 0 495 400 0A246A) > 100)) || e2e_fail "the list shows no selected row"
e2e_key "$list" Down Up Tab Tab Return  # to "Файл..."
box=$(await_other_window "$main" "$list")
e2e_key "$box" Return
e2e_wait_for "$E2E_TIMEOUT" eval '! other_window "$main" "$list" >/dev/null' ||
  e2e_fail "the file's message box stayed open"
e2e_key "$list" Tab Tab Return  # round to the list: Enter watches its match
e2e_wait_for "$E2E_TIMEOUT" eval '! e2e_windows | grep -qx "$list"' || e2e_fail "the list stayed open"
main=$(e2e_wait_window)
e2e_wait_for "$E2E_TIMEOUT" shows_original "$main" || e2e_fail "Матчи… did not show the kept match"
e2e_close_window "$main"
status=$(e2e_wait_exit)
[[ "$status" == 0 ]] || e2e_fail "the replay ended with status $status"
(($(kept) == 1)) || e2e_fail "a replay kept a match: $(ls "$MATCHES")"
e2e_log "Матчи…: listed, its file shown, watched from the keyboard"

# --- a state folder that cannot be made --------------------------------------------------------
echo "a file where the folder would be" >"$E2E_TMP/blocked"
export XDG_STATE_HOME="$E2E_TMP/blocked"
e2e_start_app --nosound
main=$(e2e_wait_window)
start_match "Юля" "Дима"
e2e_key "$main" d d ctrl+n  # the match is over: the player is told now
box=$(await_other_window "$main")
[[ $(e2e_window_name "$box") != Dialog ]] || e2e_fail "a dialog, not the message box, came first"
e2e_key "$box" Return
names=$(e2e_wait_dialog_width 336)
e2e_key "$names" Return
e2e_wait_for "$E2E_TIMEOUT" label_shown || e2e_fail "the next match never started"
e2e_key "$main" d ctrl+n
names=$(e2e_wait_dialog_width 336)
[[ -z "$(other_window "$main" "$names")" ]] || e2e_fail "the player was told twice"
e2e_key "$names" Escape
status=$(e2e_wait_exit)
[[ "$status" == 0 ]] || e2e_fail "the run without a state folder ended with status $status"
(($(grep -c "matches are not kept" "$E2E_TMP/app.stderr") == 1)) ||
  e2e_fail "stderr does not say once why no match is kept: $(cat "$E2E_TMP/app.stderr")"
e2e_log "kept matches: played, replayed, listed; an unwritable state folder said once"
