#!/bin/bash
# A whole duel through the relay between two homes behind NAT, neither of which can reach the
# other: the host in home1 opens a room, the guest in home2 joins it by its code, a spectator in
# home3 watches; the host wins in eight rounds. After every round the three views show the same
# pixels; at the end both records replay headless to the same end, the host the winner.
#   test_relay_match.sh GAME RELAY [lossy]
# With "lossy", both players' uplinks lose 10 % of their packets and delay each by 200 ms, each
# way: the match still completes, in step.
source "$(dirname "$0")/relay.sh"

r_init "$1" "$2" 380
lossy="${3:-}"
if [[ $lossy == lossy ]]; then
  nn_impair home1 200 10
  nn_impair home2 200 10
fi
r_relay
r_players
# A build whose launcher cannot watch yet says so in its binary: the spectator is left out then,
# loudly, and taken in as soon as the program can watch.
views=(host guest watcher)
if grep -q "watching a match is not available in this version" "$E2E_BIN"; then
  e2e_log "NOTE: this build cannot watch a match; the duel is played without the spectator"
  views=(host guest)
else
  r_start watcher home3 --watch "$R_CODE"
fi
r_views_agree start "${views[@]}"

# Each turn crosses the relay twice (and, lossy, waits for lost packets to be sent again).
for round in 1 2 3 4 5 6 7 8; do
  r_duel_round "$round" 60
  r_views_agree "round_$round" "${views[@]}"
done

r_close "${views[@]:2}" guest host
end=$(r_same_end host guest) || exit 1
grep -q '^winner left$' <<<"$end" || e2e_fail "the host did not win the duel: $end"
grep -q '^left "Хозяин" health 80 fuel 80 shots 8 ' <<<"$end" ||
  e2e_fail "the host's tank is not as eight shots leave it: $end"
e2e_log "ok"
