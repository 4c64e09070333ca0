#!/usr/bin/env bash
# The window and the screen. On a 1280 x 800 screen --scale 2 does not fit: the program says so
# and takes scale 1; --fullscreen fills the screen with the view at scale 1, centred on black,
# F11 gives the window back and Alt+Enter full screen again, the window's pixels in the middle.
# On a 2100 x 1450 screen full screen shows the view at scale 2 (the largest that fits), centred
# on black, every pixel as in the window at scale 2. A window
# manager (openbox) does the resizing, as on a desktop. Each comparison is within one run: the
# scene differs from match to match.
set -u
source "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"
command -v openbox >/dev/null || e2e_skip "openbox is not installed"

# screen WxH: a new display of that size with a window manager on it.
screen() {
  if [[ -n "$E2E_XVFB_PID" ]]; then  # the one before, and its window manager with it
    kill "$E2E_XVFB_PID" 2>/dev/null
    wait "$E2E_XVFB_PID" 2>/dev/null
    E2E_XVFB_PID=""
    rm -f "$E2E_TMP/displayfd"
  fi
  e2e_start_xvfb "$1x24"
  openbox >"$E2E_TMP/openbox.$1.log" 2>&1 &
  # Its own check of the root window's supported hints tells when it manages the screen.
  e2e_wait_for "$E2E_TIMEOUT" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
    e2e_fail "openbox did not start on $1"
}

size_is() { [[ "$(e2e_window_geometry "$1" | cut -d' ' -f3-)" == "$2 $3" ]]; }
wait_size() {
  e2e_wait_for "$E2E_TIMEOUT" size_is "$1" "$2" "$3" ||
    e2e_fail "the window is $(e2e_window_geometry "$1" | cut -d' ' -f3-), not $2 x $3"
}

# first_frame SCALE: from the title to the first frame, both names typed; prints the main window.
first_frame() {
  local scale="$1" main menu names
  main=$(e2e_wait_window)
  menu=$(e2e_wait_dialog_width $((384 * scale)))
  e2e_key "$menu" Return  # ИГРА
  names=$(e2e_wait_dialog_width $((336 * scale)))
  e2e_click "$names" $((171 * scale)) $((76 * scale))
  e2e_type "$names" "Ваня"
  e2e_click "$names" $((171 * scale)) $((186 * scale))
  e2e_type "$names" "Kate"
  local mx my nx ny nw nh
  read -r nx ny nw nh < <(e2e_window_geometry "$names")
  e2e_key "$names" Return
  e2e_wait_for "$E2E_TIMEOUT" e2e_no_dialog || e2e_fail "the names dialog stayed open"
  read -r mx my _ _ < <(e2e_window_geometry "$main")
  # The window manager's frame of the dialog can stay on the screen a while after the dialog's
  # own window has gone, its pixels over ours.
  e2e_wait_for "$E2E_TIMEOUT" dialog_gone "$main" $((nx - mx)) $((ny - my)) "$nw" "$nh" ||
    e2e_fail "the names dialog's pixels stayed over the window"
  echo "$main"
}
# dialog_gone WIN X Y W H: hardly a pixel of the dialogs' face colour in that part of WIN.
dialog_gone() {
  local shot
  shot=$(e2e_screenshot "$1" dialog_gone)
  (($(e2e_count_colour "$shot" "$2" "$3" "$4" "$5" D4D0C8) < $4 * $5 / 20))
}

# settled WIN NAME: a screenshot that has shown the left label box (the first frame) and stays
# the same.
settled() { e2e_settled_shot "$1" "$2" C80078; }

# shows_inset WIN NAME REFERENCE X Y: the window shows REFERENCE's pixels at (X, Y), black around.
shows_inset() {
  local shot w h rw rh
  shot=$(e2e_screenshot "$1" "$2")
  read -r w h < <(e2e_shot_size "$shot")
  read -r rw rh < <(e2e_shot_size "$3")
  [[ $(e2e_shot "$shot" inset "$3" "$4" "$5") == 0 ]] || return 1
  local right=$(($4 + rw)) bottom=$(($5 + rh))
  [[ $(e2e_count_colour "$shot" 0 0 "$w" "$5" 000000) == $((w * $5)) ]] &&
    [[ $(e2e_count_colour "$shot" 0 "$bottom" "$w" $((h - bottom)) 000000) == $((w * (h - bottom))) ]] &&
    [[ $(e2e_count_colour "$shot" 0 "$5" "$4" "$rh" 000000) == $(($4 * rh)) ]] &&
    [[ $(e2e_count_colour "$shot" "$right" "$5" $((w - right)) "$rh" 000000) == $(((w - right) * rh)) ]]
}
expect_inset() {
  e2e_wait_for "$E2E_TIMEOUT" shows_inset "$@" ||
    e2e_fail "$2: the window does not show the windowed frame at ($4, $5) on black"
}

end_app() {
  e2e_key "$1" ctrl+n
  e2e_key "$(e2e_wait_dialog_width $((336 * $2)))" Escape
  local status
  status=$(e2e_wait_exit)
  [[ "$status" == 0 ]] || e2e_fail "the program ended with status $status"
}

# A small screen: the scale is capped, and full screen centres the view at scale 1.
screen 1280x800
E2E_APP_NAME=small e2e_start_app --nosound --scale 2 --fullscreen
main=$(first_frame 1)
grep -q "^branodol: --scale 2 does not fit the screen (1280 x 800 usable): scale 1$" \
  "$E2E_TMP/small.stderr" || e2e_fail "no word of the capped scale: $(cat "$E2E_TMP/small.stderr")"
wait_size "$main" 1280 800
e2e_key "$main" F11
wait_size "$main" 1010 681
windowed=$(settled "$main" small.windowed) || exit 1
e2e_key "$main" alt+Return
wait_size "$main" 1280 800
expect_inset "$main" small.fullscreen "$windowed" 135 59
end_app "$main" 1

# A large screen: full screen keeps scale 2, the largest that fits; every pixel as in the window.
screen 2100x1450
E2E_APP_NAME=large e2e_start_app --nosound --scale 2 --fullscreen
main=$(first_frame 2)
wait_size "$main" 2100 1450
e2e_key "$main" F11
wait_size "$main" 2020 1362
windowed=$(settled "$main" large.windowed) || exit 1
e2e_key "$main" F11
wait_size "$main" 2100 1450
expect_inset "$main" large.fullscreen "$windowed" 40 44
end_app "$main" 2
e2e_log "screen fit: ok"
