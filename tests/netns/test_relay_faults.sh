#!/bin/bash
# Faults of a match through the relay, each in a world of its own (relay, host in home1, guest in
# home2), the three side by side, as two of them mostly wait out real time:
#   cut20     the guest's link cut for 20 s on its turn (the host's status bar says it is away),
#             then restored: the guest comes back into its place, the match goes on, both
#             records end the same
#   cut70     cut for 70 s: after the relay's 60 s the host says "Соперник покинул игру" and
#             ends with status 0, the guest says it lost the relay
#   restart   the relay killed with SIGKILL mid-match and started again at once: within 15 s
#             both say "Сервер связи перезапущен" (a message box, the reason on stderr)
# Where the minutes go: cut70 takes about 100 s (the match's start, the 70 s cut, the ends),
# cut20 about 60 s, restart about 40 s; side by side, about 2 minutes.
#   test_relay_faults.sh GAME RELAY [cut20|cut70|restart]
source "$(dirname "$0")/relay.sh"

if [[ -z "${3:-}" ]]; then
  # The three worlds at once, each a run of this script; each ends itself within its limit.
  declare -A runs
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/branodol-faults.XXXXXX") || exit 1
  for fault in cut20 cut70 restart; do
    bash "$0" "$1" "$2" "$fault" >"$scratch/$fault.log" 2>&1 &
    runs[$fault]=$!
  done
  status=0
  for fault in cut20 cut70 restart; do
    wait "${runs[$fault]}"
    code=$?
    echo "== $fault: status $code"
    sed 's/^/  | /' "$scratch/$fault.log"
    ((code == 0 || code == 77)) || status=1
    ((code == 77 && status == 0)) && status=77
  done
  rm -rf "$scratch"
  exit "$status"
fi

fault="$3"
r_init "$1" "$2" 200
r_relay
r_players

# box_says SIDE TEXT TIMEOUT: a message box comes up on SIDE within TIMEOUT seconds; answered,
# the side ends (its status printed), its stderr holding TEXT.
box_says() {
  local box status
  box=$(n_message_box "$1" "$3") || exit 1
  n_use "$1"
  e2e_key "$box" Return
  status=$(e2e_wait_exit 10) || exit 1
  grep -q "$2" "$E2E_TMP/$1.stderr" || e2e_fail "the $1 did not say '$2': $(cat "$E2E_TMP/$1.stderr")"
  echo "$status"
}

case "$fault" in
  cut20)
    # The host's first shot, seen by both; then the guest is cut off on its turn.
    n_use host
    e2e_key "$G_MAIN" w w w w w w w
    r_shot_taken host guest left_1 30 hold 112
    n_use host
    turn=$(g_shot guest_turn)
    nn_cut home2
    t0=$SECONDS
    # The relay tells the host its opponent is away: the status bar says so instead of the turn.
    g_wait_status_change "$turn" host_away 20 >/dev/null || exit 1
    while ((SECONDS - t0 < 20)); do
      for side in host guest; do
        n_use "$side"
        e2e_app_running || e2e_fail "the $side ended while the guest was cut off"
      done
      sleep 1
    done
    nn_restore home2
    # Back in its place, the guest takes its turn and the match goes on.
    n_use host
    g_wait_status "$turn" host_back 40 >/dev/null || exit 1
    n_use guest
    g_wait_status "$turn" guest_back 40 >/dev/null || exit 1
    r_shot_taken guest host right_1 40 space
    r_shot_taken host guest left_2 30 hold 112
    r_views_agree after host guest
    r_close guest host
    end=$(r_same_end host guest) || exit 1
    grep -q '^left "Хозяин" health 80 fuel 80 shots 2 ' <<<"$end" ||
      e2e_fail "the records do not end after the host's second shot: $end"
    ;;
  cut70)
    nn_cut home2
    t0=$SECONDS
    g_expect "host's exit status" "$(box_says host "the opponent left" 90)" 0
    ((SECONDS - t0 >= 55)) || e2e_fail "the host gave up after $((SECONDS - t0)) s, before the 60 s"
    e2e_log "the host said its opponent left $((SECONDS - t0)) s after the cut"
    g_expect "cut-off guest's exit status" "$(box_says guest "lost the connection to the relay" 30)" 1
    nn_restore home2
    # The relay has run for over a minute: its summary line.
    grep -q "^rooms [0-9]* (opened 1, closed [01]), peers " "$(r_relay_log)" ||
      e2e_fail "no summary line after a minute: $(cat "$(r_relay_log)")"
    ;;
  restart)
    n_use host
    g_hold_space 40 >/dev/null
    r_relay
    t0=$SECONDS
    g_expect "host's exit status" "$(box_says host "relay server restarted" 15)" 1
    g_expect "guest's exit status" \
      "$(box_says guest "relay server restarted" $((15 - (SECONDS - t0))))" 1
    ((SECONDS - t0 <= 15)) || e2e_fail "the players knew after $((SECONDS - t0)) s, not within 15 s"
    e2e_log "both said so within $((SECONDS - t0)) s of the restart"
    ;;
  *) e2e_fail "no fault '$fault'" ;;
esac
e2e_log "ok"
