#!/usr/bin/env bash
# The window on a Wayland display. A nested compositor (weston on the test's own Xvfb) is the
# only display the program gets: WAYLAND_DISPLAY set, DISPLAY unset. Its window must come to
# show the title screen pixel for pixel as the same program shows it on X, read back through
# the X window the compositor draws into, both by the way the program picks itself and by the
# renderer's streaming texture (BRANODOL_PRESENT=renderer).
set -u
source "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"
command -v weston >/dev/null || e2e_skip "weston is not installed"
e2e_start_xvfb

# The reference: the title on X, the menu closed with Escape. Two corners of the view are
# looked for: the compositor may place the menu anywhere, but over one of them at most.
E2E_APP_NAME=x11 e2e_start_app --nosound
main=$(e2e_wait_window)
menu=$(e2e_wait_dialog_width 384)
reference=$(e2e_settled_shot "$main" x11.title) || exit 1
e2e_key "$menu" Escape
[[ "$(e2e_wait_exit)" == 0 ]] || e2e_fail "the X run did not end with status 0"

# The compositor's socket lives in a private runtime directory; a socket's path is limited to
# about a hundred bytes.
runtime="$E2E_TMP/run"
((${#runtime} < 90)) || runtime=$(mktemp -d /tmp/branodol-wl.XXXXXX) || e2e_fail "no runtime dir"
mkdir -p "$runtime" && chmod 700 "$runtime"
WESTON_PID=""
trap 'status=$?; [[ -n "$WESTON_PID" ]] && kill "$WESTON_PID" 2>/dev/null
  [[ "$runtime" != "$E2E_TMP/run" ]] && rm -rf "$runtime"; (exit $status); e2e_cleanup' EXIT
XDG_RUNTIME_DIR="$runtime" weston --backend=x11-backend.so --use-pixman --socket=wl \
  --width=1400 --height=900 --idle-time=0 --shell=desktop-shell.so \
  >"$E2E_TMP/weston.log" 2>&1 &
WESTON_PID=$!
output=""
weston_up() {
  kill -0 "$WESTON_PID" 2>/dev/null || e2e_fail "weston ended: $(tail -5 "$E2E_TMP/weston.log")"
  [[ -S "$runtime/wl" ]] || return 1
  output=$(xdotool search --onlyvisible --class '^Weston Compositor$' 2>/dev/null | head -1)
  [[ -n "$output" ]]
}
e2e_wait_for "$E2E_TIMEOUT" weston_up || e2e_fail "weston did not start"
# The compositor draws its pointer into its output: up on its panel it covers no window.
xdotool mousemove --window "$output" 1399 1 || e2e_fail "cannot move the pointer"

FOUND=""
shows_title() {
  local shot
  shot=$(e2e_screenshot "$output" "$1")
  FOUND=$(e2e_shot "$shot" find "$reference" 0 40 200 200)
  [[ "$FOUND" != none ]] && return 0
  FOUND=$(e2e_shot "$shot" find "$reference" 790 440 200 200)
  [[ "$FOUND" != none ]]
}

for path in "" renderer; do
  name="wayland${path:+.$path}"
  x_display="$DISPLAY"
  unset DISPLAY
  # Any value of BRANODOL_PRESENT has the program name its way; only "renderer" forces one.
  E2E_APP_NAME="$name" XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wl \
    BRANODOL_PRESENT="${path:-any}" e2e_start_app --nosound
  export DISPLAY="$x_display"
  said="the video driver is wayland"
  [[ -n "$path" ]] && said="streaming texture: BRANODOL_PRESENT=renderer"
  e2e_wait_for "$E2E_TIMEOUT" grep -q "$said" "$E2E_TMP/$name.stderr" ||
    e2e_fail "$name: no word of \"$said\": $(cat "$E2E_TMP/$name.stderr")"
  e2e_wait_for "$E2E_TIMEOUT" shows_title "$name" ||
    e2e_fail "$name: the compositor never showed the title's pixels"
  e2e_log "$name: a corner of the title at $FOUND of the compositor's output"
  kill "$E2E_PID"
  e2e_wait_exit >/dev/null
done
e2e_log "wayland window: ok"
