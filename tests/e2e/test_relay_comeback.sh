#!/bin/bash
# A player whose program is killed in the middle of a match through a relay runs the same
# command again and plays on: the duel of test_full_match.sh between a host and a guest through
# a relay on 127.0.0.1; after the third round the guest's program is killed (SIGKILL) and started
# again, after the fifth the host's. Each one started again catches up, both views come to show
# the same pixels, the match is played to its end, and both records replay to the same end.
#   test_relay_comeback.sh GAME     (the relay program in E2E_RELAY)
source "$(dirname "$0")/../netns/relay.sh"

[[ -n "${E2E_RELAY:-}" && -x "$E2E_RELAY" ]] || e2e_skip "no branodol-relay was built"
n_init "$1"
relay_log="$E2E_TMP/relay.log"
port=$(n_free_port)
"$E2E_RELAY" --bind 127.0.0.1 --port "$port" --shards 1 2>"$relay_log" &
relay_pid=$!
trap 'kill -9 $relay_pid 2>/dev/null; n_cleanup' EXIT
e2e_wait_for 20 grep -q "listening on UDP" "$relay_log" || e2e_fail "the relay does not listen"

host_cmd=(--relay "127.0.0.1:$port" --host --name "Хозяин" --record "$E2E_TMP/host.events")
n_start host "${host_cmd[@]}"
code=$(r_room host) || exit 1
guest_cmd=(--relay "127.0.0.1:$port" --join "$code" --name "Гость" --record "$E2E_TMP/guest.events")
n_start guest "${guest_cmd[@]}"
n_menu_play host
n_menu_play guest
n_wait_match host start
n_wait_match guest start_guest

# comeback SIDE COMMAND...: SIDE's program killed as a crash ends it, and the same command run
# again on a new display (the old one goes with it); it finds its seat record and takes back its
# place without a key pressed.
comeback() {
  local side="$1"
  shift
  kill -9 "${N_PID[$side]}"
  kill "${N_XVFB[$side]}" 2>/dev/null
  n_start "$side" "$@"
  e2e_wait_for 20 grep -q "took back its place in room $code" "$E2E_TMP/$side.stderr" ||
    e2e_fail "the $side did not take back its place: $(cat "$E2E_TMP/$side.stderr")"
}

for round in 1 2 3 4 5 6 7 8; do
  r_duel_round "$round" 60
  r_views_agree "round_$round" host guest
  ((round == 3)) && comeback guest "${guest_cmd[@]}" && r_views_agree back_guest host guest
  ((round == 5)) && comeback host "${host_cmd[@]}" && r_views_agree back_host host guest
done
r_close guest host
end=$(r_same_end host guest) || exit 1
grep -q '^winner left$' <<<"$end" || e2e_fail "the host did not win the duel: $end"
for side in host guest; do
  [[ ! -e "$E2E_TMP/state.$side/branodol/$side.seat" ]] ||
    e2e_fail "the $side's seat record outlived its match"
done
e2e_log "ok"
