# Matches through the relay between homes behind NAT: lib.sh's namespaces with the relay in the
# public net and the players' programs in the homes, each window on its own display as in the
# e2e network tests (tests/e2e/tools/net.sh). Source it from a test script:
#
#   source "$(dirname "$0")/relay.sh"
#   r_init "$1" "$2" 300         # game, relay, limit in seconds; skips (77) without either,
#                                # Xvfb, root, nftables or vde2; public net, home1..home3 built
#   r_relay                      # (re)starts the relay in the public net, on its default port
#   r_start host home1 --host    # n_start in that home's net, with --relay and --nosound
#   code=$(r_room host)          # the room code the host printed
#   r_duel_round 1               # one round of the winning duel (see below)
#   r_same_end host guest        # both records replay headless to the same end
#
# A side's stderr is $E2E_TMP/SIDE.stderr; its record, if any, $E2E_TMP/SIDE.events.

R_SELF_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$R_SELF_DIR/lib.sh"
source "$R_SELF_DIR/../e2e/tools/net.sh"

R_RELAY_BIN=""
R_RELAY_PID=""
R_RELAY_RUNS=0

# r_init GAME RELAY LIMIT_SECONDS
r_init() {
  [[ -n "$2" && -x "$2" ]] || nn_skip "no branodol-relay was built (got '$2')"
  R_RELAY_BIN="$2"
  n_init "$1"
  nn_init "$3" n_cleanup
  nn_public
  nn_home home1 1
  nn_home home2 2
  nn_home home3 3
}

# r_relay [OPTIONS...]: the relay in the public net; waits until it listens. A relay still
# running is killed with SIGKILL first, as a crash would end it.
r_relay() {
  if [[ -n "$R_RELAY_PID" ]]; then
    kill -9 "$R_RELAY_PID" 2>/dev/null
    wait "$R_RELAY_PID" 2>/dev/null
  fi
  R_RELAY_RUNS=$((R_RELAY_RUNS + 1))
  local log="$E2E_TMP/relay.$R_RELAY_RUNS.log" deadline=$((SECONDS + 20))
  nn_spawn public "$log" "$R_RELAY_BIN" "$@"
  R_RELAY_PID=$NN_LAST_PID
  until grep -q "listening on UDP" "$log" 2>/dev/null; do
    kill -0 "$R_RELAY_PID" 2>/dev/null || e2e_fail "the relay ended at once: $(cat "$log")"
    ((SECONDS < deadline)) || e2e_fail "the relay does not say it listens: $(cat "$log")"
    sleep 0.05
  done
}

# r_relay_log: the running relay's log.
r_relay_log() { echo "$E2E_TMP/relay.$R_RELAY_RUNS.log"; }

# r_relay_stop: SIGTERM, as systemd stops it: status 0 and a last summary line.
r_relay_stop() {
  local status=0 log
  log=$(r_relay_log)
  kill -TERM "$R_RELAY_PID"
  wait "$R_RELAY_PID" || status=$?
  R_RELAY_PID=""
  g_expect "the relay's status after SIGTERM" "$status" 0
  tail -1 "$log" | grep -q "^stopping on SIGTERM: rooms " ||
    e2e_fail "the relay's last line is no summary: $(tail -1 "$log")"
}

# r_start SIDE HOME OPTIONS...: n_start with the program in HOME's net, through the relay.
r_start() {
  local side="$1" home="$2"
  shift 2
  E2E_WRAP=(nsenter --net="/run/netns/$(nn_ns "$home")" --)
  n_start "$side" --relay "$NN_PUBLIC_ADDR" "$@"
  E2E_WRAP=()
}

# r_room SIDE: the room code SIDE printed on stderr ("room: K7R-4MX").
r_room() {
  local deadline=$((SECONDS + 30)) code
  while ((SECONDS < deadline)); do
    code=$(sed -n 's/^room: \([0-9A-Z-]*\)$/\1/p' "$E2E_TMP/$1.stderr" | head -1)
    [[ -n "$code" ]] && echo "$code" && return 0
    sleep 0.1
  done
  e2e_fail "the $1 printed no room code: $(cat "$E2E_TMP/$1.stderr")"
}

# r_players [HOST_OPTIONS...]: the host in home1 and the guest in home2, both recording, into
# their first match; the shot "start" is the host's first frame.
r_players() {
  r_start host home1 --host --name "Хозяин" --record "$E2E_TMP/host.events" "$@"
  R_CODE=$(r_room host) || exit 1
  r_start guest home2 --join "$R_CODE" --name "Гость" --record "$E2E_TMP/guest.events"
  n_menu_play host
  n_menu_play guest
  n_wait_match host start
  n_wait_match guest start_guest
}

# r_views_agree NAME SIDE...: the sides' views come to show the same pixels (the last present
# may trail a status); fails after E2E_TIMEOUT seconds with the count of those that differ.
r_views_agree() {
  local name="$1" first="$2" deadline=$((SECONDS + E2E_TIMEOUT)) side mine theirs differ
  shift 2
  mine=$(n_use "$first"; g_shot "${name}_$first")
  for side in "$@"; do
    while :; do
      theirs=$(n_use "$side"; g_shot "${name}_$side")
      differ=$(n_same_view "$mine" "$theirs")
      ((differ == 0)) && break
      ((SECONDS < deadline)) || e2e_fail "$name: the $first and the $side differ in $differ pixels"
      sleep 0.1
      mine=$(n_use "$first"; g_shot "${name}_$first")
    done
  done
}

# r_shot_taken SIDE OTHER NAME TIMEOUT KEYS...: SIDE (whose turn it is) presses KEYS (or holds
# space N times for "hold N"); waits until both status bars say the same, and SIDE's no longer
# what it said before. Both are looked at together, so that a notice one side shows for a
# moment on a slow link ("no word from the opponent") is not taken for the turn's end. Prints
# nothing; the shots are NAME_SIDE and NAME_OTHER.
r_shot_taken() {
  local side="$1" other="$2" name="$3" timeout="$4" ref mine theirs
  local deadline=$((SECONDS + timeout))
  shift 4
  n_use "$side"
  ref=$(g_shot "before_$name")
  if [[ $1 == hold ]]; then
    g_hold_space "$2" >/dev/null
  else
    e2e_key "$G_MAIN" "$@"
  fi
  while :; do
    mine=$(n_use "$side"; g_shot "${name}_$side")
    theirs=$(n_use "$other"; g_shot "${name}_$other")
    [[ $(g_status_diff "$mine" "$ref") != 0 && $(g_status_diff "$mine" "$theirs") == 0 ]] &&
      return 0
    ((SECONDS < deadline)) ||
      e2e_fail "$name: the $side's and the $other's status bars never came to say the same"
    sleep 0.05
  done
}

# r_duel_round N [TIMEOUT]: the duel of tests/e2e/test_full_match.sh, which the left player wins
# in eight rounds: the host (left) shells the guest's tank with 112 presses of space (its barrel
# raised by seven presses of w before the first), the guest taps space once, its shell falling at
# its own feet. The eighth shot ends the match.
r_duel_round() {
  local round="$1" timeout="${2:-30}"
  if ((round == 1)); then
    n_use host
    e2e_key "$G_MAIN" w w w w w w w
  fi
  r_shot_taken host guest "left_$round" "$timeout" hold 112
  ((round == 8)) && return 0
  r_shot_taken guest host "right_$round" "$timeout" space
}

# r_replay_end SIDE: the end state of SIDE's record replayed headless.
r_replay_end() {
  "$E2E_BIN" --replay "$E2E_TMP/$1.events" --headless >"$E2E_TMP/$1.replay" ||
    e2e_fail "the $1's record did not replay: $(cat "$E2E_TMP/$1.replay")"
  grep -E '^(left|right|turn|winner|frame) ' "$E2E_TMP/$1.replay" >"$E2E_TMP/$1.end"
}

# r_close SIDE...: each side's close box; a message box that comes up meanwhile is answered.
# Waits (bounded) until every one has ended.
r_close() {
  local side deadline id
  for side in "$@"; do
    n_use "$side"
    e2e_app_running && e2e_close_window "$G_MAIN"
  done
  for side in "$@"; do
    n_use "$side"
    deadline=$((SECONDS + 20))
    while e2e_app_running; do
      ((SECONDS < deadline)) || e2e_fail "the $side is still running 20 s after its close box"
      for id in $(e2e_windows); do
        [[ "$id" != "$G_MAIN" && "$(e2e_window_name "$id")" == "$E2E_TITLE" ]] &&
          e2e_key "$id" Return
      done
      sleep 0.2
    done
  done
}

# r_same_end SIDE...: every side's record replays to the same end as the first's; prints it.
r_same_end() {
  local first="$1" side
  r_replay_end "$first"
  for side in "${@:2}"; do
    r_replay_end "$side"
    cmp -s "$E2E_TMP/$first.end" "$E2E_TMP/$side.end" ||
      e2e_fail "the records end differently: $(diff "$E2E_TMP/$first.end" "$E2E_TMP/$side.end")"
  done
  cat "$E2E_TMP/$first.end"
}
