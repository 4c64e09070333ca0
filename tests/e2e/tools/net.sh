# Helpers of the network tests, on top of game.sh: two players, each with a display of its own
# (so neither window can take the other's keyboard or hide it), one running --host, the other
# --join. Source it from a test script:
#
#   source "$(dirname "$0")/tools/net.sh"
#   n_init "$1"                     # as g_init; both sides are stopped on exit
#   n_start host --host "$port" ... # a side: its own Xvfb, the program with these options
#   n_use host                      # the helpers of lib.sh and game.sh now act on that side
#   n_free_port                     # a UDP port nobody on 127.0.0.1 uses
#
# Each side's stderr is $E2E_TMP/SIDE.stderr; e2e_wait_exit after n_use SIDE gives its status.

source "$(dirname "${BASH_SOURCE[0]}")/game.sh"

declare -A N_PID N_STATUS N_DISPLAY N_XVFB N_MAIN N_TOP N_READY

n_cleanup() {
  local side
  for side in "${!N_PID[@]}"; do
    kill -9 "${N_PID[$side]}" 2>/dev/null
  done
  for side in "${!N_XVFB[@]}"; do
    kill "${N_XVFB[$side]}" 2>/dev/null
  done
  E2E_PID=""
  E2E_XVFB_PID=""
  e2e_cleanup
}

n_init() {
  g_init "$1"
  trap n_cleanup EXIT
}

# n_free_port: a port the system hands out for UDP on 127.0.0.1 just now.
n_free_port() {
  python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# n_start SIDE OPTIONS...: the side's display and the program on it, sound off.
n_start() {
  local side="$1"
  shift
  rm -f "$E2E_TMP/displayfd"  # e2e_start_xvfb's, used once per display
  e2e_start_xvfb
  N_XVFB[$side]=$E2E_XVFB_PID
  N_DISPLAY[$side]=$DISPLAY
  g_repeat 100 200
  E2E_APP_NAME=$side e2e_start_app --nosound "$@"
  N_PID[$side]=$E2E_PID
  N_STATUS[$side]=$E2E_STATUS_FILE
  n_use "$side"
  N_MAIN[$side]=$(e2e_wait_window)
  G_MAIN=${N_MAIN[$side]}
  # As g_start: the window drawn with both bars; the shot "SIDE_ready" is its G_READY.
  local deadline=$((SECONDS + E2E_TIMEOUT))
  G_READY=$(g_shot "${side}_ready")
  until g_ready_shown "$G_READY"; do
    ((SECONDS < deadline)) || e2e_fail "the $side's window shows no view and no status"
    e2e_app_running || e2e_fail "the $side ended before its window was drawn"
    sleep 0.05
    G_READY=$(g_shot "${side}_ready")
  done
  N_READY[$side]=$G_READY
  N_TOP[$side]=$G_TOP
}

# n_use SIDE: DISPLAY, E2E_PID, E2E_STATUS_FILE, G_MAIN, G_TOP and G_READY of that side.
n_use() {
  export DISPLAY=${N_DISPLAY[$1]}
  E2E_PID=${N_PID[$1]}
  E2E_STATUS_FILE=${N_STATUS[$1]}
  G_MAIN=${N_MAIN[$1]:-}
  G_TOP=${N_TOP[$1]:-}
  G_READY=${N_READY[$1]:-}
}

# n_menu_play SIDE: "ИГРА" in that side's title menu.
n_menu_play() {
  n_use "$1"
  local menu
  menu=$(e2e_wait_dialog 384x308) || exit 1
  e2e_key "$menu" Return
}

# n_wait_match SIDE NAME: as g_wait_match on that side; the shot is $E2E_TMP/NAME.xwd.
n_wait_match() {
  n_use "$1"
  g_wait_match "$2" >/dev/null
}

# n_same_view SHOT_A SHOT_B: the number of view pixels that differ between two shots (of either
# side), status bar left out.
n_same_view() {
  e2e_shot --top "${N_TOP[host]}" "$1" diff "$2" 0 0 1010 639
}

# n_message_box SIDE [TIMEOUT]: waits for that side's message box (the window other than the
# main one captioned with the game's title); prints its id. Call n_use SIDE first: the id is of
# that side's display.
n_message_box() {
  n_use "$1"
  local deadline=$((SECONDS + ${2:-30})) id
  while ((SECONDS < deadline)); do
    for id in $(e2e_windows); do
      [[ "$id" != "$G_MAIN" && "$(e2e_window_name "$id")" == "$E2E_TITLE" ]] && echo "$id" &&
        return 0
    done
    e2e_app_running || e2e_fail "the $1 ended without a message box"
    sleep 0.1
  done
  e2e_fail "no message box on the $1 within ${2:-30} s"
}
