#!/usr/bin/env bash
# Two gamepads play a turn each in the real window and the log holds exactly what the keyboard's
# turns would have put there. First the keyboard: ИГРА with Enter, the names, the left barrel
# raised twice and the tank driven once, space held for a charge, then for the right player two
# steps left and the barrel down, recorded with --record. Then the same with two virtual gamepads
# played from a pad script (BRANODOL_PAD_SCRIPT): Start chooses ИГРА, the first pad plays the
# left turn with the D-pad, the stick and the south button held for as many key-downs as the
# keyboard's charge had, the second pad the right turn; the second pad's presses during the left
# turn must do nothing. The two logs must be equal, and the pads' log replays headless.
# Last, one pad alone plays the left turn and is unplugged while it holds the south button, which
# fires the shell; a pad plugged in then plays the right turn.
# Usage: test_gamepads.sh path/to/branodol
set -u
source "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"
XKEYS=$(e2e_helper "${E2E_XKEYS:-}" e2e_xkeys xkeys.cpp -lXi -lX11) || exit

e2e_start_xvfb
# The pads repeat at the keyboard's pace: the server's, as set here for both runs.
"$XKEYS" repeat 300 25 || e2e_fail "cannot set the key repeat"

# logged LOG COUNT LINE: true once LOG holds COUNT lines equal to LINE.
logged() { (($(grep -cxF "$3" "$1" 2>/dev/null) >= $2)); }
label_shown() { [[ $(e2e_count_colour "$(e2e_screenshot "$1" first)" 0 0 300 700 C80078) -gt 20 ]]; }
names() {
  local dialog
  dialog=$(e2e_wait_dialog_width 336)
  e2e_type "$dialog" "Лево"
  e2e_key "$dialog" Tab
  e2e_type "$dialog" "Right"
  e2e_key "$dialog" Return
}
# finish LOG: closes the window once the right player's last key is in the log.
finish() {
  e2e_wait_for "$E2E_TIMEOUT" logged "$1" 1 "key-up 83" || e2e_fail "the right turn never ended in $1"
  e2e_close_window "$main"
  status=$(e2e_wait_exit)
  [[ "$status" == 0 ]] || e2e_fail "the program ended with status $status"
}

# --- the keyboard ------------------------------------------------------------------------------
KEYS="$E2E_TMP/keys.events"
e2e_start_app --nosound --record "$KEYS"
main=$(e2e_wait_window)
e2e_key "$(e2e_wait_dialog_width 384)" Return  # ИГРА
names
e2e_wait_for "$E2E_TIMEOUT" label_shown "$main" || e2e_fail "no first frame"
e2e_key "$main" w w d
e2e_focus "$main"
held=$("$XKEYS" hold "$main" space 12) || e2e_fail "holding space: $held"
e2e_wait_for "$E2E_TIMEOUT" logged "$KEYS" 1 "key-up 32" || e2e_fail "the shot never came"
e2e_key "$main" a a s
finish "$KEYS"
charge=$(grep -cx 'key-down 32' "$KEYS")
((charge >= 2)) || e2e_fail "the held space bar gave $charge key-downs: no auto-repeat?"

# --- the gamepads ------------------------------------------------------------------------------
SCRIPT="$E2E_TMP/pads.script"
cat >"$SCRIPT" <<SCRIPT
attach
attach
await dialog
press 1 start
release 1 start
await turn left
press 2 left      # the right player's pad in the left turn: nothing
release 2 left
press 1 up
release 1 up
axis 1 lefty -30000
axis 1 lefty 0
axis 1 leftx 32767
axis 1 leftx 3000
hold 1 south $charge
await turn right
press 1 right     # the left player's pad in the right turn: nothing
release 1 right
press 2 left
release 2 left
axis 2 leftx -20000
axis 2 leftx 0
press 2 down
release 2 down
SCRIPT
PADS="$E2E_TMP/pads.events"
BRANODOL_PAD_SCRIPT="$SCRIPT" e2e_start_app --nosound --record "$PADS"
main=$(e2e_wait_window)
names
finish "$PADS"
grep -q 'pad script' "$E2E_TMP/app.stderr" && e2e_fail "the pad script complained"

if ! diff <(grep -Ev '^(paint|seed)' "$KEYS") <(grep -Ev '^(paint|seed)' "$PADS") >"$E2E_TMP/logs.diff"; then
  e2e_fail "the pads' log differs from the keyboard's: $(head -20 "$E2E_TMP/logs.diff")"
fi
e2e_log "the pads' turns logged exactly as the keyboard's: $(wc -l <"$PADS") lines, charge $charge"

# --- the pads' match headless ------------------------------------------------------------------
env -u DISPLAY "$E2E_BIN" --replay "$PADS" --headless >"$E2E_TMP/replay.out" 2>&1 ||
  e2e_fail "the pads' log does not replay: $(cat "$E2E_TMP/replay.out")"
for line in 'left "Лево" health 80 fuel 80 shots 1 hits [01] x 101 barrel 27 42' \
  'right "Right" health (80|71) fuel 80 shots 0 hits 0 x 948 barrel 31 39' 'turn right'; do
  grep -qxE "$line" "$E2E_TMP/replay.out" || e2e_fail "the replay's end state has no '$line': $(cat "$E2E_TMP/replay.out")"
done
e2e_log "the pads' match replays headless to the same end"

# --- one pad, unplugged mid-charge, and another plugged in ------------------------------------
cat >"$SCRIPT" <<SCRIPT
attach
await turn left
press 1 south
wait 500
detach 1          # lets go of the button: the shell flies
await turn right
attach            # the only pad again: it plays the right player's turn
press 2 left
release 2 left
press 2 down
release 2 down
SCRIPT
PLUGS="$E2E_TMP/plugs.events"
BRANODOL_PAD_SCRIPT="$SCRIPT" e2e_start_app --nosound --record "$PLUGS"
main=$(e2e_wait_window)
e2e_key "$(e2e_wait_dialog_width 384)" Return
names
finish "$PLUGS"
env -u DISPLAY "$E2E_BIN" --replay "$PLUGS" --headless >"$E2E_TMP/plugs.out" 2>&1 ||
  e2e_fail "the log of the unplugged pad does not replay: $(cat "$E2E_TMP/plugs.out")"
for line in 'left "Лево" health 80 fuel 80 shots 1 .*' 'right "Right" .* x 949 barrel 31 39' \
  'turn right'; do
  grep -qxE "$line" "$E2E_TMP/plugs.out" || e2e_fail "after the unplugged pad no '$line': $(cat "$E2E_TMP/plugs.out")"
done
e2e_log "gamepads: two pads play a side each, as the keyboard would; a pad unplugged lets go"
