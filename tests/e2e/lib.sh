# Shared helpers for the end-to-end tests: the real branodol binary in a private Xvfb display,
# driven with xdotool, read back through screenshots. Source it from a test script:
#
#   source "$(dirname "$0")/lib.sh"
#   e2e_init "$1"                  # binary path; skips (77) when the tools are missing
#   e2e_start_xvfb                 # private display, stopped on exit
#   e2e_start_app --nosound        # the binary with these options; sets E2E_PID
#   win=$(e2e_wait_window)         # the main window's id ("Бранодол" of E2E_PID)
#   menu=$(e2e_wait_dialog 384x308)     # a dialog window of that size (the title menu)
#   shot=$(e2e_screenshot "$win" shot)  # shot.xwd; e2e_pixel "$shot" X Y -> RRGGBB
#   shot=$(e2e_settled_shot "$win" shot)  # the same, once the window has stopped changing
#   e2e_key "$win" space           # keys to a window (focused first)
#   status=$(e2e_wait_exit)        # the app's exit status, or fails after $E2E_TIMEOUT s
#
# Every helper fails loudly (e2e_fail) instead of hanging. Nothing waits for a fixed time: each
# wait polls for something the program shows (a window, a pixel, the status bar, its exit) and
# gives up after E2E_TIMEOUT seconds. That bound is generous, as a loaded machine can be slow by
# seconds and a wait that succeeds ends at once. Files go to $E2E_TMP, kept when a test fails
# (the path is printed) and removed when it passes.

E2E_TITLE="Бранодол"
E2E_PID=""
E2E_WRAPPERS=()  # the shells that record each start's exit status
E2E_XVFB_PID=""
E2E_TMP=""
E2E_BIN=""
E2E_SHOT_TOOL=""  # tools/shot.cpp as built, which answers every question about a screenshot
E2E_FAILED=0
E2E_WRAP=()       # a command the program is started under (the relay tests' nsenter), if any
E2E_TIMEOUT="${E2E_TIMEOUT:-60}"

e2e_log() { echo "e2e: $*" >&2; }

e2e_fail() {
  E2E_FAILED=1
  echo "e2e: FAIL: $*" >&2
  if [[ -n "$E2E_TMP" && -s "$E2E_TMP/app.stderr" ]]; then
    echo "e2e: the program's stderr:" >&2
    sed 's/^/  | /' "$E2E_TMP/app.stderr" >&2
  fi
  exit 1
}

e2e_skip() {
  echo "e2e: SKIP: $*" >&2
  exit 77
}

e2e_cleanup() {
  local status=$?
  if [[ -n "$E2E_PID" ]] && kill -0 "$E2E_PID" 2>/dev/null; then
    kill "$E2E_PID" 2>/dev/null
    e2e_wait_for 5 e2e_app_ended || kill -9 "$E2E_PID" 2>/dev/null
  fi
  # A wrapper writes its status file once its program ends: let it, before the files go.
  local wrapper
  for wrapper in "${E2E_WRAPPERS[@]}"; do
    timeout 5 tail --pid="$wrapper" -f /dev/null 2>/dev/null
  done
  if [[ -n "$E2E_XVFB_PID" ]]; then
    kill "$E2E_XVFB_PID" 2>/dev/null
    wait "$E2E_XVFB_PID" 2>/dev/null
  fi
  if [[ -n "$E2E_TMP" ]]; then
    if [[ $status -eq 0 || $status -eq 77 ]] && [[ $E2E_FAILED -eq 0 ]]; then
      rm -rf "$E2E_TMP"
    else
      local shot
      for shot in "$E2E_TMP"/*.xwd; do
        [[ -f "$shot" ]] && convert "xwd:$shot" "png:${shot%.xwd}.png" 2>/dev/null
      done
      echo "e2e: files of the failed run kept in $E2E_TMP (the screenshots also as .png)" >&2
    fi
  fi
}

# e2e_init BINARY: checks the binary and the tools, makes the scratch directory.
e2e_init() {
  E2E_BIN="$1"
  [[ -n "$E2E_BIN" && -x "$E2E_BIN" ]] || e2e_fail "no executable binary given (got '$1')"
  local tool
  for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || e2e_skip "$tool is not installed"
  done
  for tool in xwd convert; do
    command -v "$tool" >/dev/null || e2e_skip "$tool is not installed (x11-apps, imagemagick)"
  done
  # The game's texts are checked in Russian whatever the machine's locale; a test of another
  # language passes --lang.
  export LANGUAGE=ru
  E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/branodol-e2e.XXXXXX") || e2e_fail "no scratch directory"
  # Settings and matches kept go here, never into the real home.
  export XDG_CONFIG_HOME="$E2E_TMP/config" XDG_STATE_HOME="$E2E_TMP/state"
  trap e2e_cleanup EXIT
  trap 'exit 130' INT TERM
  E2E_SHOT_TOOL=$(e2e_helper "${E2E_SHOT:-}" e2e_shot shot.cpp) || exit
}

# e2e_start_xvfb [WxHxDEPTH]: a private display on a free number; exports DISPLAY.
e2e_start_xvfb() {
  local screen="${1:-2100x1450x24}"
  local fifo="$E2E_TMP/displayfd"
  mkfifo "$fifo" || e2e_fail "mkfifo"
  # -displayfd lets the server pick a free display number and tell us when it is ready.
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$fifo" \
    >"$E2E_TMP/xvfb.log" 2>&1 &
  E2E_XVFB_PID=$!
  local display=""
  if ! read -r -t "$E2E_TIMEOUT" display <"$fifo"; then
    e2e_fail "Xvfb did not start: $(tail -3 "$E2E_TMP/xvfb.log")"
  fi
  [[ -n "$display" ]] || e2e_fail "Xvfb reported no display number"
  export DISPLAY=":$display"
  unset WAYLAND_DISPLAY
  e2e_log "Xvfb on $DISPLAY ($screen)"
}

# e2e_start_app [OPTIONS...]: starts the binary on the display; stdout/stderr go to files
# ($E2E_TMP/app.stdout and app.stderr, or NAME.stdout and NAME.stderr with E2E_APP_NAME=NAME).
# Sound goes to SDL's disk driver, into $E2E_TMP/audio.N.raw (E2E_AUDIO_FILE, N counting the
# starts), paced in real time as a sound card would play it. A small parent
# shell records the exit status, so e2e_wait_exit works from any subshell, $(...) included.
e2e_start_app() {
  local run=$((${E2E_RUN:-0} + 1))
  E2E_RUN=$run
  E2E_AUDIO_FILE="$E2E_TMP/audio.$run.raw"
  E2E_STATUS_FILE="$E2E_TMP/app.$run.status"
  local pidfile="$E2E_TMP/app.$run.pid"
  # A named side (the two players of one match) keeps its state, its seat record in a relay's
  # room among it, in a folder of its own: started again under its name, it finds what its last
  # run left. Unnamed, the program has the test's XDG_STATE_HOME.
  local state=$XDG_STATE_HOME
  [[ -n "${E2E_APP_NAME:-}" ]] && state="$E2E_TMP/state.$E2E_APP_NAME"
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_AUDIO_FILE" \
    XDG_STATE_HOME="$state" \
    sh -c 'pidfile=$0 statusfile=$1; shift
      "$@" &
      echo $! >"$pidfile.tmp" && mv "$pidfile.tmp" "$pidfile"
      wait $!
      echo $? >"$statusfile.tmp" && mv "$statusfile.tmp" "$statusfile"' \
    "$pidfile" "$E2E_STATUS_FILE" "${E2E_WRAP[@]}" "$E2E_BIN" "$@" \
    >"$E2E_TMP/${E2E_APP_NAME:-app}.stdout" 2>"$E2E_TMP/${E2E_APP_NAME:-app}.stderr" &
  E2E_WRAPPERS+=($!)
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until [[ -s "$pidfile" ]]; do
    ((SECONDS < deadline)) || e2e_fail "the program did not start"
    sleep 0.02
  done
  E2E_PID=$(cat "$pidfile")
  e2e_log "started $E2E_BIN $* as $E2E_PID"
}

e2e_app_running() { [[ -n "$E2E_PID" ]] && kill -0 "$E2E_PID" 2>/dev/null; }
e2e_app_ended() { ! e2e_app_running; }

# e2e_wait_window [NAME] [TIMEOUT]: prints the id of the visible window of the app named NAME
# (default the main window's caption); fails after TIMEOUT seconds (default $E2E_TIMEOUT).
e2e_wait_window() {
  local name="${1:-$E2E_TITLE}" timeout="${2:-$E2E_TIMEOUT}"
  local deadline=$((SECONDS + timeout)) ids id
  while ((SECONDS < deadline)); do
    e2e_app_running || e2e_fail "the program ended before its window '$name' appeared"
    ids=$(xdotool search --onlyvisible --pid "$E2E_PID" --name "^${name}\$" 2>/dev/null)
    for id in $ids; do
      # xdotool takes a window matching either the pid or the name: the dialogs, too.
      [[ "$(e2e_window_name "$id")" == "$name" ]] || continue
      echo "$id"
      return 0
    done
    sleep 0.1
  done
  e2e_fail "no window '$name' within ${timeout}s"
}

# e2e_windows: the ids of the app's visible windows that have a title (its main window and
# dialogs), one a line.
e2e_windows() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$E2E_PID" --name '.' 2>/dev/null); do
    [[ -n "$(xdotool getwindowname "$id" 2>/dev/null)" ]] && echo "$id"
  done
  return 0
}

e2e_window_name() { xdotool getwindowname "$1" 2>/dev/null; }

# e2e_window_geometry WIN: prints "X Y WIDTH HEIGHT".
e2e_window_geometry() {
  local X Y WIDTH HEIGHT WINDOW SCREEN
  eval "$(xdotool getwindowgeometry --shell "$1" 2>/dev/null)" ||
    e2e_fail "no geometry for window $1"
  echo "$X $Y $WIDTH $HEIGHT"
}

# e2e_focus WIN: gives a window the keyboard (there is no window manager to do it).
e2e_focus() {
  xdotool windowraise "$1" windowfocus --sync "$1" 2>/dev/null ||
    xdotool windowfocus "$1" 2>/dev/null || e2e_fail "cannot focus window $1"
}

# e2e_key WIN KEY...: xdotool key names (space, Return, Escape, ctrl+n, Cyrillic_a...) to WIN.
e2e_key() {
  local win="$1"
  shift
  e2e_focus "$win"
  xdotool key --delay "${E2E_KEY_DELAY:-30}" "$@" || e2e_fail "xdotool key $*"
}

# e2e_type WIN TEXT: types UTF-8 text into WIN; returns when WIN has got all of its keys.
# Through the keyboard helper, which gives every character a key of its own (xdotool's own
# typing of characters missing from the keyboard loses some when the program is slow).
e2e_type() {
  [[ -n "${E2E_XKEYS_TOOL:-}" ]] ||
    E2E_XKEYS_TOOL=$(e2e_helper "${E2E_XKEYS:-}" e2e_xkeys xkeys.cpp -lXi -lX11) || exit
  e2e_focus "$1"
  "$E2E_XKEYS_TOOL" type "$1" "$2" || e2e_fail "typing '$2' into window $1 failed"
}

# e2e_keydown WIN KEY / e2e_keyup WIN KEY: hold and release (the server repeats while held).
e2e_keydown() { e2e_focus "$1"; xdotool keydown "$2" || e2e_fail "xdotool keydown $2"; }
e2e_keyup() { xdotool keyup "$2" || e2e_fail "xdotool keyup $2"; }

# e2e_click WIN X Y: a left click at window coordinates.
e2e_click() {
  xdotool mousemove --window "$1" "$2" "$3" click 1 || e2e_fail "click at $2,$3"
}

# e2e_close_window WIN: the close box, as a window manager sends it (WM_DELETE_WINDOW).
e2e_close_window() {
  local helper="$E2E_TMP/x11_close"
  if [[ ! -x "$helper" ]]; then
    cat >"$helper.c" <<'EOF'
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
int main(int argc, char** argv) {
  if (argc != 2) return 2;
  Display* d = XOpenDisplay(NULL);
  if (!d) return 1;
  Window w = (Window)strtoul(argv[1], NULL, 0);
  XEvent e = {0};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &e);
  XSync(d, False);
  XCloseDisplay(d);
  return 0;
}
EOF
    "${CC:-cc}" -o "$helper" "$helper.c" -lX11 2>"$E2E_TMP/x11_close.log" ||
      e2e_fail "cannot build the close helper: $(cat "$E2E_TMP/x11_close.log")"
  fi
  "$helper" "$1" || e2e_fail "cannot send the close request to $1"
}

# e2e_wait_exit [TIMEOUT]: waits for the app to end; prints its exit status (128 + signal when
# a signal ended it). Fails after TIMEOUT seconds (default $E2E_TIMEOUT).
e2e_wait_exit() {
  local timeout="${1:-$E2E_TIMEOUT}"
  local deadline=$((SECONDS + timeout))
  until [[ -s "$E2E_STATUS_FILE" ]]; do
    ((SECONDS < deadline)) || e2e_fail "the program is still running after ${timeout}s"
    sleep 0.05
  done
  cat "$E2E_STATUS_FILE"
}

# e2e_screenshot WIN NAME: the window's pixels now, to $E2E_TMP/NAME.xwd; prints the path.
e2e_screenshot() {
  local out="$E2E_TMP/$2.xwd"
  xwd -silent -id "$1" >"$out" 2>"$E2E_TMP/xwd.log" ||
    e2e_fail "xwd of window $1 failed (is the window gone?)"
  echo "$out"
}

# e2e_settled_shot WIN NAME [RRGGBB]: a screenshot of the window that stays the same over a
# tenth of a second, to $E2E_TMP/NAME.xwd; prints the path. With a colour, the window must also
# show more than 50 pixels of it (a frame not drawn yet does not count as settled). Fails after
# E2E_TIMEOUT seconds.
E2E_SETTLED=""
e2e_settled_now() {
  local before after
  before=$(e2e_screenshot "$1" "$2.before")
  [[ -z "${3:-}" || $(e2e_count_colour "$before" 0 0 100000 100000 "$3") -gt 50 ]] || return 1
  sleep 0.1
  after=$(e2e_screenshot "$1" "$2")
  [[ $(e2e_shot "$after" diff "$before" 0 0 100000 100000) == 0 ]] && E2E_SETTLED="$after"
}
e2e_settled_shot() {
  e2e_wait_for "$E2E_TIMEOUT" e2e_settled_now "$@" || e2e_fail "$2 never stopped changing"
  echo "$E2E_SETTLED"
}

# e2e_shot SHOT COMMAND ARGS...: the screenshot tool's answer (see tools/shot.cpp).
e2e_shot() {
  local answer
  answer=$("$E2E_SHOT_TOOL" "$@") || e2e_fail "e2e_shot $* failed"
  echo "$answer"
}

# e2e_rgb SHOT: the shot as plain 8-bit RGB rows, in SHOT's name ending in .rgb; prints the path.
e2e_rgb() {
  convert "xwd:$1" -depth 8 "rgb:${1%.xwd}.rgb" 2>"$E2E_TMP/convert.log" ||
    e2e_fail "convert of $(basename "$1") failed: $(cat "$E2E_TMP/convert.log")"
  echo "${1%.xwd}.rgb"
}

e2e_shot_size() { e2e_shot "$1" size; }

# e2e_pixel SHOT X Y: the colour at (X, Y) as RRGGBB (upper-case hex).
e2e_pixel() { e2e_shot "$1" pixel "$2" "$3"; }

# e2e_count_colour SHOT X Y W H RRGGBB: how many pixels of the rectangle have that colour.
e2e_count_colour() { e2e_shot "$1" count "$2" "$3" "$4" "$5" "$6"; }

# e2e_colours SHOT X Y W H: "COUNT RRGGBB" for every colour of the rectangle, most first.
e2e_colours() { e2e_shot "$1" colours "$2" "$3" "$4" "$5"; }

# e2e_wait_for TIMEOUT COMMAND...: retries COMMAND until it succeeds; returns 1 after TIMEOUT
# seconds.
e2e_wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

e2e_assert() {
  local what="$1"
  shift
  "$@" || e2e_fail "$what"
}

E2E_TOOLS="$(cd "$(dirname "${BASH_SOURCE[0]}")/tools" && pwd)"

# e2e_helper ENV_PATH NAME SOURCE LIBS...: the test helper as the build made it, else built here.
e2e_helper() {
  local given="$1" name="$2" source="$3" built
  shift 3
  built="$(dirname "$E2E_BIN")/tests/$name"
  if [[ -n "$given" && -x "$given" ]]; then
    echo "$given"
  elif [[ -x "$built" ]]; then
    echo "$built"
  else
    command -v c++ >/dev/null || e2e_skip "no $name helper and no C++ compiler to build it"
    c++ -std=c++20 -O1 -o "$E2E_TMP/$name" "$E2E_TOOLS/$source" "$@" 2>"$E2E_TMP/$name.log" ||
      e2e_skip "cannot build $name: $(head -3 "$E2E_TMP/$name.log")"
    echo "$E2E_TMP/$name"
  fi
}

# e2e_wait_dialog_width WIDTH: prints the id of an open dialog that wide (±4 pixels).
e2e_wait_dialog_width() {
  local want="$1" deadline=$((SECONDS + E2E_TIMEOUT)) id x y w h
  while ((SECONDS < deadline)); do
    e2e_app_running || e2e_fail "the program ended while waiting for a dialog $want wide"
    for id in $(e2e_windows); do
      [[ "$(e2e_window_name "$id")" == "Dialog" ]] || continue
      read -r x y w h < <(e2e_window_geometry "$id")
      if ((w >= want - 4 && w <= want + 4)); then
        echo "$id"
        return 0
      fi
    done
    sleep 0.1
  done
  e2e_fail "no dialog $want pixels wide within $E2E_TIMEOUT s"
}

# e2e_wait_dialog WxH: prints the id of the program's open dialog window of that size.
e2e_wait_dialog() {
  local deadline=$((SECONDS + E2E_TIMEOUT)) id
  while ((SECONDS < deadline)); do
    for id in $(e2e_windows); do
      [[ "$(e2e_window_name "$id")" == Dialog ]] || continue
      xdotool getwindowgeometry "$id" 2>/dev/null | grep -q "Geometry: $1\$" && echo "$id" &&
        return 0
    done
    e2e_app_running || e2e_fail "the program ended while a $1 dialog was awaited"
    sleep 0.1
  done
  e2e_fail "no $1 dialog window within $E2E_TIMEOUT s"
}

# e2e_no_dialog: true when none of the program's windows is a dialog.
e2e_no_dialog() {
  local id
  for id in $(e2e_windows); do
    [[ "$(e2e_window_name "$id")" == Dialog ]] && return 1
  done
  return 0
}
