#!/bin/bash
# A network match in two real windows, each on a display of its own, played as two people
# would: --host and --join on 127.0.0.1, ИГРА on each side (the host's menu waits for the
# guest's), the guest typing its own name into the one edit its names dialog lets it change
# (the host's --name answers the host's), shots from both sides, keys of the player not to move
# dropped, Ctrl+N on the guest starting the next match on both, and the host's close box
# telling the guest. After every turn the two views show the same pixels; both records replay
# headless to the same end.
source "$(dirname "$0")/tools/net.sh"

n_init "$1"
port=$(n_free_port)
n_start host --host "$port" --name "Хозяин" --record "$E2E_TMP/host.events"
n_start guest --join "127.0.0.1:$port" --record "$E2E_TMP/guest.events"

# The host is ready first: its menu stays open until the guest is ready too. The host has
# taken its ИГРА once its status bar says it waits for the opponent.
n_menu_play host
g_wait_status_change "$G_READY" host_waiting >/dev/null
e2e_wait_dialog 384x308 >/dev/null
n_menu_play guest

# guest_names: the guest's names dialog opens on its own (second) edit; the first is the
# host's. Typing there and Tab, then typing again, leave the host's edit alone.
guest_names() {
  n_use guest
  local names
  names=$(e2e_wait_dialog 336x269) || exit 1
  e2e_type "$names" "Гость"
  e2e_key "$names" Tab Tab Tab
  e2e_type "$names" "x"
  e2e_key "$names" BackSpace Return
  e2e_wait_for 10 e2e_no_dialog || e2e_fail "the guest's names dialog is still open after OK"
}
guest_names
n_wait_match host start_host
n_wait_match guest start_guest
start="$E2E_TMP/start_host.xwd"
start_guest="$E2E_TMP/start_guest.xwd"
g_expect "first frames" "$(n_same_view "$start" "$start_guest")" 0

# turn SIDE NAME CHARGE KEYS...: that side drives with KEYS and fires with CHARGE presses of
# space; the other side's keys meanwhile are dropped. Waits until both status bars have moved
# on to the next player, then checks that both views are the same.
turn() {
  local side="$1" name="$2" charge="$3" other=guest ref
  shift 3
  [[ $side == guest ]] && other=host
  n_use "$side"
  ref=$(g_shot "before_$name")
  ((${#@} > 0)) && e2e_key "$G_MAIN" "$@"
  n_use "$other"
  e2e_key "$G_MAIN" a a a s s u
  n_use "$side"
  g_hold_space "$charge" >/dev/null
  local mine theirs
  mine=$(g_wait_status_change "$ref" "${name}_$side" 30) || exit 1
  n_use "$other"
  theirs=$(g_wait_status "$mine" "${name}_$other" 30) || exit 1
  # The last present of a frame may trail its status: both views are shot again until they
  # agree, for at most E2E_TIMEOUT seconds.
  local deadline=$((SECONDS + E2E_TIMEOUT)) differ
  while :; do
    mine=$(n_use "$side"; g_shot "${name}_$side")
    theirs=$(n_use "$other"; g_shot "${name}_$other")
    differ=$(n_same_view "$mine" "$theirs")
    ((differ == 0)) && break
    ((SECONDS < deadline)) || e2e_fail "$name: the views still differ in $differ pixels"
    sleep 0.05
  done
  g_expect "$name: a turn changes the view" "$(( $(n_same_view "$mine" "$ref") > 0 ))" 1
}

turn host turn1 60 w w w
turn guest turn2 45 a a w
turn host turn3 80

# Ctrl+N on the guest: a new match on both sides, --name answering both names dialogs.
n_use guest
e2e_key "$G_MAIN" ctrl+n
guest_names
for side in host guest; do
  n_use "$side"
  deadline=$((SECONDS + 15))
  until shot=$(g_shot "new_$side") && [[ $(n_same_view "$shot" "$start") == 0 ]]; do
    ((SECONDS < deadline)) || e2e_fail "the $side did not start a new match"
    sleep 0.1
  done
done

# The host closes its window: the guest says so and ends with status 0.
n_use host
e2e_close_window "$G_MAIN"
g_expect "host's exit status" "$(e2e_wait_exit 10)" 0
n_use guest
box=$(n_message_box guest 10) || exit 1
e2e_key "$box" Return
g_expect "guest's exit status" "$(e2e_wait_exit 10)" 0
grep -q "the opponent left" "$E2E_TMP/guest.stderr" || e2e_fail "the guest did not say why it ended"

# Each record is an ordinary log: both replay headless to the same match and frame.
for side in host guest; do
  "$E2E_BIN" --replay "$E2E_TMP/$side.events" --headless >"$E2E_TMP/$side.replay" ||
    e2e_fail "the $side's record did not replay: $(cat "$E2E_TMP/$side.replay")"
  grep -E '^(left|right|turn|winner|frame) ' "$E2E_TMP/$side.replay" >"$E2E_TMP/$side.end"
done
grep -q '^left "Хозяин" health 80 fuel 80 shots 0' "$E2E_TMP/host.end" ||
  e2e_fail "the host's replay does not end in the new match: $(cat "$E2E_TMP/host.end")"
cmp -s "$E2E_TMP/host.end" "$E2E_TMP/guest.end" ||
  e2e_fail "the records end differently: $(diff "$E2E_TMP/host.end" "$E2E_TMP/guest.end")"
e2e_log "ok"
