#!/usr/bin/env bash
# Every way a frame can reach the window shows the same pixels: SDL's window surface
# (BRANODOL_PRESENT=sdl), our own X11 shared-memory uploads, and an SDL renderer's streaming
# texture (BRANODOL_PRESENT=renderer, the way where SDL has no window surface),
# at scale 1 and 2, and ours and SDL's window surface at 3 too (enlarged by the server there, at
# a scale that is no power of two). Each run goes from the title (with its menu over it) through the names
# dialog to the first frame, then opens the "Файл" drop-down and closes it again; every one of
# those screenshots of the SDL run must come back pixel for pixel in the other runs, the
# dialogs' pixels included. Each run says which path it took.
set -u
source "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"
e2e_start_xvfb 3100x2100x24  # room for scale 3

# matches WIN NAME REFERENCE: the window comes to show exactly REFERENCE's pixels.
DIFFERING=""
matches_now() {
  local shot
  shot=$(e2e_screenshot "$1" "$2")
  DIFFERING=$(e2e_shot "$shot" diffbox "$3" 0 0 100000 100000)
  [[ "$DIFFERING" == none ]]
}
expect_match() {
  e2e_wait_for "$E2E_TIMEOUT" matches_now "$@" ||
    e2e_fail "$2 differs from SDL's window surface in the box $DIFFERING"
}

# step PATH SCALE NAME WIN: the SDL run keeps its settled shot as the reference; the other run
# must come to match it.
step() {
  local path="$1" scale="$2" name="$3" win="$4"
  if [[ "$path" == sdl ]]; then
    local shot
    shot=$(e2e_settled_shot "$win" "sdl.$scale.$name") || exit 1
    cp "$shot" "$E2E_TMP/reference.$scale.$name.xwd"
  else
    expect_match "$win" "$path.$scale.$name" "$E2E_TMP/reference.$scale.$name.xwd"
  fi
}

run() {
  local path="$1" scale="$2"
  E2E_APP_NAME="$path.$scale" BRANODOL_PRESENT="$path" e2e_start_app --nosound --scale "$scale"
  local main menu names
  main=$(e2e_wait_window)
  local expected="SDL's window surface"
  [[ "$path" == x11 ]] && expected="our own X11 shared memory"
  [[ "$path" == x11 && "$scale" -gt 1 ]] && expected="our own X11 shared memory, enlarged by the server"
  [[ "$path" == renderer ]] && expected="SDL's renderer"
  # The path is chosen at the first upload, which may come a little after the window maps.
  e2e_wait_for "$E2E_TIMEOUT" grep -q "frames reach the window through $expected" \
    "$E2E_TMP/$path.$scale.stderr" ||
    e2e_fail "the $path run at scale $scale did not take $expected: $(cat "$E2E_TMP/$path.$scale.stderr")"

  menu=$(e2e_wait_dialog_width $((384 * scale)))
  step "$path" "$scale" title "$main"
  e2e_key "$menu" Return  # ИГРА
  names=$(e2e_wait_dialog_width $((336 * scale)))
  e2e_click "$names" $((171 * scale)) $((76 * scale))
  e2e_type "$names" "Ваня"
  e2e_click "$names" $((171 * scale)) $((186 * scale))
  e2e_type "$names" "Kate"
  e2e_key "$names" Return
  e2e_wait_for "$E2E_TIMEOUT" e2e_no_dialog || e2e_fail "the names dialog stayed open"
  step "$path" "$scale" first_frame "$main"

  e2e_click "$main" $((12 * scale)) $((8 * scale))  # "Файл" in the menu bar
  step "$path" "$scale" drop_down "$main"
  e2e_key "$main" Escape
  step "$path" "$scale" closed "$main"

  # A new match, cancelled in the names dialog, ends the program.
  e2e_key "$main" ctrl+n
  e2e_key "$(e2e_wait_dialog_width $((336 * scale)))" Escape
  local status
  status=$(e2e_wait_exit)
  [[ "$status" == 0 ]] || e2e_fail "the $path run at scale $scale ended with status $status"
}

for scale in 1 2; do
  run sdl "$scale"
  run x11 "$scale"
  run renderer "$scale"
done
run sdl 3
run x11 3
e2e_log "present paths: ok"
