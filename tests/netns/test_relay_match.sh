#!/bin/bash
# A whole duel through the relay between two homes behind NAT, neither of which can reach the
# other: the host in home1 opens a room, the guest in home2 joins it by its code, a spectator in
# home3 watches; the host wins in eight rounds. After every round the three views show the same
# pixels; at the end both records replay headless to the same end, the host the winner.
#   test_relay_match.sh GAME RELAY [lossy]
# With "lossy", once the match has begun both players' uplinks lose 10 % of their packets and
# delay each by 200 ms, each way: the first four rounds (each turn slower by seconds there) go in
# step just the same, and both records end alike after them.
source "$(dirname "$0")/relay.sh"

r_init "$1" "$2" 380
lossy="${3:-}"
rounds=8
[[ $lossy == lossy ]] && rounds=4
r_relay
r_players
if [[ $lossy == lossy ]]; then
  # From the first frame on: the handshake before it allows 2 s for each side's hello, which a
  # lost packet on links this slow (800 ms from player to player and back) overruns.
  nn_impair home1 200 10
  nn_impair home2 200 10
  # Space repeats at 30 a second, as a keyboard does, not at the tests' usual 200: a held space
  # bar sends a packet or more a press, and over a lossy link the relay receives those held back
  # behind a lost one all at once; at 200 presses a second that burst would be no player's.
  for side in host guest; do
    n_use "$side"
    g_repeat 100 30
  done
fi
r_start watcher home3 --watch "$R_CODE"
# Both players' status bars come to count the spectator; the turns are told by what the status
# bar says after that.
declare -A first=([host]=start [guest]=start_guest)
for side in host guest; do
  n_use "$side"
  g_wait_status_change "$E2E_TMP/${first[$side]}.xwd" "${side}_watched" 30 >/dev/null || exit 1
done
views=(host guest watcher)
r_views_agree start "${views[@]}"

# Each turn crosses the relay twice (and, lossy, waits for lost packets to be sent again).
for ((round = 1; round <= rounds; round++)); do
  r_duel_round "$round" 60
  r_views_agree "round_$round" "${views[@]}"
done

# Clean links again for the goodbyes: a Leave lost on the way is no fault of the match, and the
# relay would then hold the host's place its full 60 s before it logs the room closed.
if [[ $lossy == lossy ]]; then
  nn_impair home1 0 0
  nn_impair home2 0 0
fi
r_close "${views[@]:2}" guest host
end=$(r_same_end host guest) || exit 1
if ((rounds == 8)); then
  grep -q '^winner left$' <<<"$end" || e2e_fail "the host did not win the duel: $end"
  grep -q '^left "Хозяин" health 80 fuel 80 shots 8 ' <<<"$end" &&
    grep -q '^right "Гость" health -4 ' <<<"$end" ||
    e2e_fail "the tanks are not as the eight hits leave them: $end"
else
  grep -q '^left "Хозяин" health 80 fuel 80 shots 4 hits 4 ' <<<"$end" &&
    grep -q '^right "Гость" health 44 fuel 80 shots 4 ' <<<"$end" &&
    grep -q '^turn left$' <<<"$end" ||
    e2e_fail "the tanks are not as the first four rounds leave them: $end"
fi
# The relay logged the room as the public net saw it: opened by the host's router, and closed
# when the host went.
log=$(r_relay_log)
grep -q "^room $R_CODE opened by 198.51.100.11 " "$log" ||
  e2e_fail "the relay logged no room $R_CODE opened by home1's router: $(cat "$log")"
e2e_wait_for 15 grep -q "^room $R_CODE closed: host gone" "$log" ||
  e2e_fail "the relay did not log the room closed as its host went: $(cat "$log")"
r_relay_stop
e2e_log "ok"
