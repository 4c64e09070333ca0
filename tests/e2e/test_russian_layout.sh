#!/usr/bin/env bash
# The game's keys on the Russian layout in a real window. The X keyboard gets the layouts us and
# ru and is locked on ru, as a player's layout switch does; keys are then pressed by their place.
# The first name is typed on the keys a s d f and must be logged as typed, "фыва". In the match,
# four ц (the W key) raise the left barrel and are logged as the very lines of w; with Caps Lock
# on, three Ц change nothing on the screen; six ц more stand the barrel straight up, the picture
# ten w give. The log then replays headless to that barrel.
# Usage: test_russian_layout.sh path/to/branodol
set -u
source "$(dirname "$0")/tools/game.sh"
g_init "${1:-}"
command -v setxkbmap >/dev/null || e2e_skip "setxkbmap is not installed (x11-xkb-utils)"

LOG="$E2E_TMP/match.events"
g_start --nosound --record "$LOG"
setxkbmap -layout us,ru || e2e_skip "the X server has no Russian layout"

# press WIN KEY...: the keys by their place on the keyboard, in the layout now on.
press() { "$G_XKEYS" press "$@" || e2e_fail "pressing $*"; }
# logged COUNT LINE: the log holds COUNT lines equal to LINE. The recorder writes a message as
# it reaches the game, so every message before it has been handled by then.
logged() { [[ $(grep -cxF "$2" "$LOG") == "$1" ]]; }
# russian: locks the keyboard on ru again; xdotool's own keys may have switched it back.
russian() { "$G_XKEYS" group 1 || e2e_fail "cannot switch the keyboard to the Russian layout"; }

# --- the names dialog takes Cyrillic as typed ---------------------------------------------------
menu=$(e2e_wait_dialog 384x308) || exit 1
e2e_key "$menu" Return  # ИГРА; xdotool sends Return in either layout
names=$(e2e_wait_dialog 336x269) || exit 1
e2e_focus "$names"
russian
press "$names" a s d f
e2e_key "$names" Tab
e2e_type "$names" "Bob"
e2e_key "$names" Return
e2e_wait_for "$E2E_TIMEOUT" e2e_no_dialog || e2e_fail "the names dialog is still open after OK"
start=$(g_wait_match start)
grep -q '^dialog 208 1 1006="фыва" 1008="Bob"' "$LOG" ||
  e2e_fail "the name typed on the Russian layout is not logged as typed: $(grep '^dialog 208' "$LOG")"

# --- ц acts as w, and is logged as w -------------------------------------------------------------
e2e_focus "$G_MAIN"
russian
press "$G_MAIN" w w w w
e2e_wait_for "$E2E_TIMEOUT" logged 4 "key-up 87" || e2e_fail "four presses of ц never reached the game"
logged 0 "char 1094" || e2e_fail "ц reached the log as ц"
[[ $(grep -xE 'key-(down|up) 87|char 119' "$LOG" | tr '\n' ' ') == "$(printf 'key-down 87 char 119 key-up 87 %.0s' 1 2 3 4)" ]] ||
  e2e_fail "the presses of ц are not logged as those of w: $(grep -xE 'key-(down|up) 87|char [0-9]+' "$LOG" | tr '\n' ' ')"
raised=$(e2e_settled_shot "$G_MAIN" raised)
raisedBox=$(g_q "$raised" bbox 100 490 80 70 "$G_BARREL_LEFT")
[[ $raisedBox != "$(g_q "$start" bbox 100 490 80 70 "$G_BARREL_LEFT")" ]] ||
  e2e_fail "four ц did not move the barrel ($raisedBox)"

# --- Caps Lock stops them, as it stops Latin capitals ------------------------------------------
press "$G_MAIN" Caps_Lock w w w Caps_Lock
e2e_wait_for "$E2E_TIMEOUT" logged 2 "key-up 20" || e2e_fail "Caps Lock's presses never reached the game"
logged 3 "char 1062" || e2e_fail "not three Ц reached the game: $(grep -c 'char 1062' "$LOG")"
[[ $(g_q "$(g_shot capitals)" diff "$raised" 0 0 1010 "$G_VIEW_HEIGHT") == 0 ]] ||
  e2e_fail "Ц with Caps Lock changed the view"

# --- six ц more: straight up, as ten w stand it -------------------------------------------------
press "$G_MAIN" w w w w w w
e2e_wait_for "$E2E_TIMEOUT" logged 10 "char 119" || e2e_fail "the last six ц are not logged as w"
logged 0 "char 1094" || e2e_fail "ц reached the log as ц"
g_until up "119 500 123 553" bbox 100 490 80 70 "$G_BARREL_LEFT" >/dev/null || exit 1

e2e_close_window "$G_MAIN"
status=$(e2e_wait_exit)
[[ "$status" == 0 ]] || e2e_fail "the program ended with status $status"

# --- the log replays to the same barrel ---------------------------------------------------------
env -u DISPLAY -u WAYLAND_DISPLAY "$E2E_BIN" --replay "$LOG" --headless \
  >"$E2E_TMP/replay.out" 2>"$E2E_TMP/replay.err" || e2e_fail "the replay failed: $(cat "$E2E_TMP/replay.err")"
grep -qE '^left "фыва" .* barrel 0 50$' "$E2E_TMP/replay.out" ||
  e2e_fail "the replay ends elsewhere: $(grep '^left' "$E2E_TMP/replay.out")"
e2e_log "Russian layout: ц acts and is logged as w, Ц with Caps Lock does nothing, names as typed"
