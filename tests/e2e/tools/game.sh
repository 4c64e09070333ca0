# Helpers of the match tests, on top of lib.sh: the game's window read in view coordinates, its
# state read off the screen (health and fuel rings, the gauge, whose turn the status bar names),
# and the space bar held down with the server's own auto-repeat. Source it from a test script:
#
#   source "$(dirname "$0")/tools/game.sh"
#   g_init "$1"              # binary; skips (77) without Xvfb, xdotool or e2e_xkeys
#   g_start                  # display, key repeat, the program; sets G_MAIN, G_TOP, G_READY
#   g_play "Иван" "Petr"     # title menu "ИГРА", both names, OK; the first frame is shot "start"
#   shot=$(g_shot NAME)      # the main window now; g_q SHOT ... asks e2e_shot about it
#
# Coordinates given to g_q are the view's (the battlefield's), whatever the menu bar's height.

source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"

G_VIEW_HEIGHT=639   # the view's rows in the window, between the menu bar and the status bar
G_BAR=F0F0F0        # the colour of both bars
G_MAIN=""
G_TOP=""            # the view's first row in the window
G_READY=""          # a shot whose status bar says "Ready", as before a match
G_XKEYS=""          # the keyboard helper built with the tests (tools/xkeys.cpp)

# Colours as the screen shows them (RRGGBB; the game writes 0x00BBGGRR).
G_LABEL_LEFT=C80078
G_LABEL_RIGHT=DCE700
G_HULL_LEFT=CC6633    # base of the left hull; the right one is one unit bluer
G_HULL_RIGHT=CC6634
G_BARREL_LEFT=171717
G_PANEL=CCECFF        # the statistics panel's fill
G_WINNER_TEXT=CC3333

# g_init BINARY: lib.sh's checks, and the keyboard helper: from E2E_XKEYS (ctest sets it),
# else as the build made it, else built here.
g_init() {
  e2e_init "$1"
  G_XKEYS=$(e2e_helper "${E2E_XKEYS:-}" e2e_xkeys xkeys.cpp -lXi -lX11) || exit
}

# g_repeat DELAY_MS RATE_HZ: the server's auto-repeat for held keys.
g_repeat() { "$G_XKEYS" repeat "$1" "$2" || e2e_fail "cannot set the key repeat"; }

# g_ready_shown SHOT: the view lies between the bars (sets G_TOP) and the status bar holds text.
g_ready_shown() {
  local top
  top=$("$E2E_SHOT_TOOL" "$1" viewtop "$G_BAR" "$G_VIEW_HEIGHT" 2>/dev/null) || return 1
  G_TOP=$top
  (($(g_q "$1" count 0 "$G_VIEW_HEIGHT" 120 40 000000) >= 20))
}

# g_start [OPTIONS...]: Xvfb, a fast key repeat (a full charge in well under a second), the
# program with these options, shown with both bars drawn; the shot "ready" is G_READY.
g_start() {
  e2e_start_xvfb
  g_repeat 100 200
  e2e_start_app "$@"
  G_MAIN=$(e2e_wait_window)
  local deadline=$((SECONDS + E2E_TIMEOUT))
  G_READY=$(g_shot ready)
  until g_ready_shown "$G_READY"; do
    ((SECONDS < deadline)) || e2e_fail "the window shows no view between its bars and no status"
    e2e_app_running || e2e_fail "the program ended before its window was drawn"
    sleep 0.05
    G_READY=$(g_shot ready)
  done
}

# g_names FIRST SECOND: answers the names dialog (336 x 269, opening on its first edit) with OK.
g_names() {
  local names
  names=$(e2e_wait_dialog 336x269) || exit 1
  e2e_type "$names" "$1"
  e2e_key "$names" Tab
  e2e_type "$names" "$2"
  e2e_key "$names" Return
  e2e_wait_for "$E2E_TIMEOUT" e2e_no_dialog || e2e_fail "the names dialog is still open after OK"
  e2e_focus "$G_MAIN"
}

# g_shot NAME: the main window's pixels now, in $E2E_TMP/NAME.xwd; prints the path.
g_shot() { e2e_screenshot "$G_MAIN" "$1"; }

# g_q SHOT COMMAND ARGS...: e2e_shot's answer about the shot, in view coordinates.
g_q() { e2e_shot --top "${G_TOP:-0}" "$@"; }

# g_wait_match NAME [NOT]: waits until the view shows a match (both name labels) and the status
# bar names the player to move: it no longer says "Ready" (G_READY's), nor looks as in the shot
# NOT (the status bar of a match before). The status comes after the first frame, so a shot
# without it is no reference for the turns. The shot is NAME; prints its path.
g_wait_match() {
  local deadline=$((SECONDS + E2E_TIMEOUT)) shot
  while :; do
    shot=$(g_shot "$1")
    if (($(g_q "$shot" count 0 500 1010 60 $G_LABEL_LEFT) > 0 &&
      $(g_q "$shot" count 0 500 1010 60 $G_LABEL_RIGHT) > 0 &&
      $(g_status_diff "$shot" "$G_READY") > 0)) &&
      [[ -z "${2:-}" || $(g_status_diff "$shot" "$2") != 0 ]]; then
      echo "$shot"
      return 0
    fi
    ((SECONDS < deadline)) || e2e_fail "the view shows no match (no name labels, or no turn in the status bar)"
    e2e_app_running || e2e_fail "the program ended while waiting for a match"
    sleep 0.05
  done
}

# g_play FIRST SECOND: from the title menu into a match: "ИГРА" (the focused first button),
# the two names, OK. The first frame is the shot "start".
g_play() {
  local menu
  menu=$(e2e_wait_dialog 384x308) || exit 1
  e2e_key "$menu" Return
  g_names "$1" "$2"
  g_wait_match start >/dev/null
}

# The status bar, below the view: it names the player to move.
g_status_diff() { g_q "$1" diff "$2" 0 "$G_VIEW_HEIGHT" 1010 100; }

# g_wait_status REF NAME [TIMEOUT]: waits until the status bar looks as in the shot REF; the
# shot taken then is NAME (printed). The status changes only when a message has been handled to
# its end, so this also waits for every animation of that message.
g_wait_status() {
  local ref="$1" name="$2" deadline=$((SECONDS + ${3:-$E2E_TIMEOUT})) shot
  while ((SECONDS < deadline)); do
    shot=$(g_shot "$name")
    if [[ $(g_status_diff "$shot" "$ref") == 0 ]]; then
      echo "$shot"
      return 0
    fi
    e2e_app_running || e2e_fail "the program ended while waiting for the status bar"
    sleep 0.05
  done
  e2e_fail "the status bar did not come to look as in $(basename "$ref")"
}

# g_wait_status_change REF NAME [TIMEOUT]: waits until the status bar differs from REF's.
g_wait_status_change() {
  local ref="$1" name="$2" deadline=$((SECONDS + ${3:-$E2E_TIMEOUT})) shot
  while ((SECONDS < deadline)); do
    shot=$(g_shot "$name")
    if [[ $(g_status_diff "$shot" "$ref") != 0 ]]; then
      echo "$shot"
      return 0
    fi
    e2e_app_running || e2e_fail "the program ended while waiting for the status bar"
    sleep 0.05
  done
  e2e_fail "the status bar still looks as in $(basename "$ref")"
}

# g_ring SHOT REF SIDE HALF: how many top rows of a status ring show their half-ring, found as
# the first row that differs from REF, a shot at full health and fuel. SIDE left (the ring at
# 10,50) or right (920,50); HALF health (the left half) or fuel (the right half). The lowest
# rows of a half-ring are transparent, so values from 76 up read as "full".
g_ring() {
  local x=10 box
  [[ $3 == right ]] && x=920
  [[ $4 == fuel ]] && x=$((x + 40))
  box=$(g_q "$1" diffbox "$2" "$x" 50 40 80)
  if [[ $box == none ]]; then
    echo full
  else
    read -r _ y0 _ _ <<<"$box"
    echo $((y0 - 50))
  fi
}

# g_hold_space N [keep]: holds the space bar until the server's auto-repeat has sent N presses
# to the main window, then releases it (or, with keep, stops the repeat and leaves it down).
# Prints how many presses the window got.
g_hold_space() {
  local out
  e2e_focus "$G_MAIN"
  out=$("$G_XKEYS" hold "$G_MAIN" space "$1" ${2:+"$2"}) || e2e_fail "holding space: $out"
  echo "${out#presses }"
}

# g_audio FILE: "BYTES NONZERO" of what SDL's disk driver wrote so far, NONZERO counting the
# bytes that are not 0 (silence is all zero bytes). "0 0" when there is no file yet.
g_audio() {
  if [[ -f "$1" ]]; then
    echo "$(stat -c %s "$1") $(tr -d '\0' <"$1" | wc -c)"
  else
    echo "0 0"
  fi
}

# g_until NAME EXPECTED QUERY...: takes shots named NAME until `g_q SHOT QUERY...` answers
# EXPECTED; prints the shot's path. Fails after E2E_TIMEOUT seconds with the last answer.
g_until() {
  local deadline=$((SECONDS + E2E_TIMEOUT)) name="$1" want="$2" shot answer
  shift 2
  while :; do
    shot=$(g_shot "$name")
    answer=$(g_q "$shot" "$@")
    [[ $answer == "$want" ]] && echo "$shot" && return 0
    ((SECONDS < deadline)) || e2e_fail "$name: $* answered '$answer', expected '$want'"
    e2e_app_running || e2e_fail "$name: the program ended"
    sleep 0.05
  done
}

# g_expect WHAT ACTUAL EXPECTED: fails unless equal.
g_expect() {
  [[ "$2" == "$3" ]] || e2e_fail "$1: got '$2', expected '$3'"
}
