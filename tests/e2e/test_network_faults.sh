#!/bin/bash
# Network faults in the real program: a port already taken is refused on stderr, a host nobody
# runs in a message box too, both with status 1; a guest killed with SIGKILL while the host's
# shell is in flight leaves the host waiting (the status bar says so after 3 s) until the
# time-out, when it says "Соперник покинул игру" and ends with status 0, its record complete up
# to there.
source "$(dirname "$0")/tools/net.sh"

n_init "$1"
port=$(n_free_port)
n_start host --host "$port" --record "$E2E_TMP/host.events" --name "Хозяин"

# refused WHAT EXPECTED OPTIONS...: the program ends with status 1 and says EXPECTED.
refused() {
  local what="$1" expected="$2" status=0
  shift 2
  timeout 20 "$E2E_BIN" --nosound "$@" >/dev/null 2>"$E2E_TMP/refused.stderr" || status=$?
  g_expect "$what: status" "$status" 1
  grep -q "$expected" "$E2E_TMP/refused.stderr" ||
    e2e_fail "$what: no '$expected' in: $(cat "$E2E_TMP/refused.stderr")"
}
refused "port taken" "already in use" --host "$port"
# A host nobody runs: the guest's window is up while it connects, and a message box says why
# it could not, as stderr does.
silent=$(n_free_port)
n_start lost --join "127.0.0.1:$silent"
box=$(n_message_box lost 20) || exit 1
e2e_key "$box" Return
g_expect "nobody there: status" "$(e2e_wait_exit 10)" 1
grep -q "nobody answers at 127.0.0.1:$silent" "$E2E_TMP/lost.stderr" ||
  e2e_fail "nobody there: no reason on stderr: $(cat "$E2E_TMP/lost.stderr")"

n_start guest --join "127.0.0.1:$port" --name "Гость"
n_menu_play host
n_menu_play guest
n_wait_match host start
n_wait_match guest start_guest

# The host fires a long shot; the guest dies while the shell flies.
n_use host
g_hold_space 100 >/dev/null
kill -9 "${N_PID[guest]}"
t0=$SECONDS
n_use host
# The shell flies: the status bar names the host as the player to move (taken now, as the shot
# of the match's start may show the bar before its first word on a busy machine).
flying=$(g_shot flying)
landed=$(g_wait_status_change "$flying" landed 20) || exit 1
# Silence: within a few seconds the status bar no longer names the player to move.
stalled=$(g_wait_status_change "$landed" stalled 10) || exit 1
((SECONDS - t0 >= 2)) || e2e_fail "the host called the network stalled after $((SECONDS - t0)) s"
box=$(n_message_box host 30) || exit 1
((SECONDS - t0 >= 14)) || e2e_fail "the host gave up after $((SECONDS - t0)) s, before the time-out"
e2e_key "$box" Return
g_expect "host's exit status" "$(e2e_wait_exit 10)" 0
grep -q "no word from the opponent for 15 s" "$E2E_TMP/host.stderr" ||
  e2e_fail "the host did not say why it ended: $(cat "$E2E_TMP/host.stderr")"

# The record holds the whole shot: it replays to the guest's turn, one shot fired.
"$E2E_BIN" --replay "$E2E_TMP/host.events" --headless >"$E2E_TMP/host.replay" ||
  e2e_fail "the host's record did not replay: $(cat "$E2E_TMP/host.replay")"
grep -q '^left "Хозяин" health 80 fuel 80 shots 1 ' "$E2E_TMP/host.replay" &&
  grep -q '^turn right$' "$E2E_TMP/host.replay" ||
  e2e_fail "the record does not end after the shot: $(cat "$E2E_TMP/host.replay")"
e2e_log "ok"
