#!/usr/bin/env bash
# A match recorded in the real window replays headless to the same end and the same picture.
# The window plays a short match with --record: both names typed (one in Cyrillic), the left
# barrel raised and the tank driven, the space bar held for a shell, and keys for the right
# player typed while the shell is still flying. The view is photographed once the shot is over,
# then the window is closed. The log is replayed with --headless --frame and no display at all;
# the frame's top 1010 x 639 pixels must equal the photographed view pixel for pixel, and the end
# state must be the one the keys played. Last, the log is watched again in the window, which must
# come to the same picture.
# Usage: test_record_replay.sh path/to/branodol
set -u
source "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"
XKEYS=$(e2e_helper "${E2E_XKEYS:-}" e2e_xkeys xkeys.cpp -lXi -lX11) || exit

LOG="$E2E_TMP/match.events"
VIEW_W=1010
VIEW_ROWS=639  # the view's rows: the back buffer's height
BAR=F0F0F0     # the menu bar's colour

e2e_start_xvfb
e2e_start_app --nosound --record "$LOG"
main=$(e2e_wait_window)

# view_top SHOT: the first row of the view, below the menu bar (its colour down the left edge).
view_top() {
  local y=0
  while ((y < 80)) && [[ $(e2e_pixel "$1" 0 "$y") == "$BAR" ]]; do ((y++)); done
  ((y > 0 && y < 80)) || e2e_fail "no menu bar above the view (left edge row $y)"
  echo "$y"
}

# logged COUNT LINE: true once the log holds COUNT lines equal to LINE. The recorder writes a
# message as it reaches the game, so the handlers of every message before it have run.
logged() { (($(grep -cxF "$2" "$LOG") >= $1)); }

# right_drove: the view shows the last key's effect, the right tank 2 pixels to the left (x 948,
# its hull's base at 910 to 976). The keys are handled in order, so the match is then over.
# The shot is "end".
right_drove() {
  local shot
  shot=$(e2e_screenshot "$main" end)
  [[ $(e2e_shot --top "$(view_top "$shot")" "$shot" bbox 0 480 1010 130 CC6634) == "910 568 976 588" ]]
}

# --- the match in the window -----------------------------------------------------------------
menu=$(e2e_wait_dialog_width 384)
e2e_key "$menu" Return  # ИГРА
names=$(e2e_wait_dialog_width 336)  # opens with the first name's edit focused
e2e_type "$names" "Вася"
e2e_key "$names" Tab
e2e_type "$names" "Petya"
e2e_key "$names" Return
label_shown() { [[ $(e2e_count_colour "$(e2e_screenshot "$main" first)" 0 0 300 700 C80078) -gt 20 ]]; }
e2e_wait_for "$E2E_TIMEOUT" label_shown || e2e_fail "no first frame within $E2E_TIMEOUT s"

e2e_key "$main" w w w w d d d
# The server repeats the held key: the charge grows with every repeat.
"$XKEYS" repeat 300 25 || e2e_fail "cannot set the key repeat"
e2e_focus "$main"
held=$("$XKEYS" hold "$main" space 12) || e2e_fail "holding space: $held"
# Typed during the flight: they wait in the queue and then act for the right player.
xdotool key --delay 20 s s s a a || e2e_fail "xdotool key during the flight"
e2e_wait_for "$E2E_TIMEOUT" logged 2 "key-up 65" || e2e_fail "the keys typed during the flight never came"
e2e_wait_for "$E2E_TIMEOUT" right_drove || e2e_fail "the right tank never drove to x 948"
shot="$E2E_TMP/end.xwd"

e2e_close_window "$main"
status=$(e2e_wait_exit)
[[ "$status" == 0 ]] || e2e_fail "the recording program ended with status $status"

[[ $(head -n1 "$LOG") == "branodol-events 1" ]] || e2e_fail "the log's first line: $(head -n1 "$LOG")"
grep -qx 'dialog 208 1 1006="Вася" 1008="Petya" 1022=1 1032=1' "$LOG" || e2e_fail "the names' answer is not logged"
[[ $(tail -n1 "$LOG") == close ]] || e2e_fail "the log does not end with the close box"
charges=$(grep -cx 'key-down 32' "$LOG")
((charges >= 2)) || e2e_fail "only $charges key-downs of space were logged: no auto-repeat?"
e2e_log "recorded $(wc -l <"$LOG") lines, $charges key-downs of space"

# --- the same match headless -------------------------------------------------------------------
FRAME="$E2E_TMP/frame.bmp"
env -u DISPLAY -u WAYLAND_DISPLAY "$E2E_BIN" --replay "$LOG" --headless --frame "$FRAME" \
  >"$E2E_TMP/replay.out" 2>"$E2E_TMP/replay.err"
replayed=$?
((replayed == 0)) || e2e_fail "the headless replay ended with $replayed: $(cat "$E2E_TMP/replay.err")"
e2e_log "end state:"
sed 's/^/  | /' "$E2E_TMP/replay.out" >&2

# The keys decide the state: left barrel 4 up (30 40 -> 23 44) after 3 pixels of driving and one
# shell; then, for the right player, 3 down (30 40 -> 33 37) and 2 pixels to the left.
expect_line() {
  grep -qxE "$1" "$E2E_TMP/replay.out" || e2e_fail "the end state has no line matching: $1"
}
expect_line 'left "Вася" health 80 fuel 80 shots 1 hits [01] x 103 barrel 23 44'
expect_line 'right "Petya" health (80|71) fuel 80 shots 0 hits 0 x 948 barrel 33 37'
expect_line 'turn right'
expect_line 'winner none'
expect_line 'sounds launch 1 impact 1 laser 0'
expect_line "events ([0-9]+) of \\1"
expect_line 'exit 0 \(window closed\)'

# --- the frame against the window ----------------------------------------------------------------
read -r w h < <(e2e_shot_size "$shot")
((w == VIEW_W)) || e2e_fail "the window is $w pixels wide, not $VIEW_W"
top=$(view_top "$shot")
((top + VIEW_ROWS <= h)) || e2e_fail "the view (from row $top) does not fit the $h-row shot"

# The file itself: a 24-bit BMP as large as the back buffer, rows bottom-up, bytes blue first.
header=$(od -An -tu1 -N30 -v "$FRAME" | tr -s ' \n' ' ')
read -r -a b <<<"$header"
((b[0] == 66 && b[1] == 77)) || e2e_fail "$FRAME does not start with BM"
bw=$((b[18] | b[19] << 8 | b[20] << 16 | b[21] << 24))
bh=$((b[22] | b[23] << 8 | b[24] << 16 | b[25] << 24))
((bw == 1035 && bh == 639 && b[28] == 24)) ||
  e2e_fail "$FRAME is ${bw} x ${bh} at ${b[28]} bits, not the 1035 x 639 back buffer at 24"
row_bytes=$(((bw * 3 + 3) / 4 * 4))
for xy in "0 0" "517 300" "1009 638"; do
  read -r x y <<<"$xy"
  bgr=$(od -An -tx1 -v -j $((54 + (bh - 1 - y) * row_bytes + x * 3)) -N3 "$FRAME" | tr -d ' \n')
  rgb=$(echo "${bgr:4:2}${bgr:2:2}${bgr:0:2}" | tr 'a-f' 'A-F')
  window=$(e2e_pixel "$shot" "$x" $((top + y)))
  [[ "$rgb" == "$window" ]] || e2e_fail "view pixel $x,$y: the frame has $rgb, the window $window"
done

# Every pixel: the frame's top rows through ImageMagick against the window's view rows.
convert "$FRAME" -crop "${VIEW_W}x${VIEW_ROWS}+0+0" +repage -depth 8 "rgb:$E2E_TMP/frame.rgb" ||
  e2e_fail "convert cannot read $FRAME"
view_rows() { tail -c +$((top * w * 3 + 1)) "$1" | head -c $((VIEW_ROWS * w * 3)); }
view_rows "$(e2e_rgb "$shot")" >"$E2E_TMP/view.rgb"
[[ $(stat -c %s "$E2E_TMP/frame.rgb") == $((VIEW_W * VIEW_ROWS * 3)) ]] || e2e_fail "the frame has not $VIEW_W x $VIEW_ROWS pixels"
if ! cmp -s "$E2E_TMP/frame.rgb" "$E2E_TMP/view.rgb"; then
  differing=$(cmp -l "$E2E_TMP/frame.rgb" "$E2E_TMP/view.rgb" | wc -l)
  e2e_fail "the replayed frame differs from the window's view in $differing bytes"
fi
e2e_log "the $VIEW_W x $VIEW_ROWS view matches the headless frame exactly"

# --- the same log watched again in the window --------------------------------------------------
# Without its close box the window stays open at the end, showing the match's last frame.
grep -vx close "$LOG" >"$E2E_TMP/watch.events"
e2e_start_app --nosound --replay "$E2E_TMP/watch.events"
main=$(e2e_wait_window)
shows_last_frame() {
  cmp -s "$E2E_TMP/frame.rgb" <(view_rows "$(e2e_rgb "$(e2e_screenshot "$main" watch)")")
}
e2e_wait_for "$E2E_TIMEOUT" shows_last_frame || e2e_fail "the replay in the window never showed the last frame"
[[ -z "$(e2e_windows | grep -v "^$main\$")" ]] || e2e_fail "the replay opened a dialog window"
e2e_close_window "$main"
status=$(e2e_wait_exit)
[[ "$status" == 0 ]] || e2e_fail "the replaying program ended with status $status"
[[ ! -s "$E2E_TMP/app.stderr" ]] || e2e_fail "the replay complained: $(cat "$E2E_TMP/app.stderr")"
e2e_log "record and replay: the window's match replays to the same frame, headless and in the window"
