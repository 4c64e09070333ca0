#!/usr/bin/env bash
# Brings the real program to one screen and leaves it there at rest, for idle_bench: with the
# end-to-end tests' helpers, each program on a private Xvfb display of its own, keys through
# xdotool, every wait bounded. Then prints "idle: pid LABEL PID" for each program to measure,
# then "idle: ready", and holds the screen until its standard input closes; the programs and
# their displays end with the script.
#
#   idle_screen.sh SCREEN BINARY
#
# SCREEN: title, help, about, names, match, statistics, host_waiting, network_match or
# relay_match (a host, a guest and a spectator through the relay on 127.0.0.1). Exits 77 when a
# tool is missing, as the end-to-end tests do.
set -u
source "$(dirname "$0")/../tests/e2e/tools/net.sh"
screen="${1:-}"
n_init "${2:-}"

# menu: the title menu's id on the current side.
menu() { e2e_wait_dialog 384x308; }

# statistics_shown: the panel with all its texts, the last one the black line at (200, 400).
statistics_shown() {
  local shot
  shot=$(g_shot statistics)
  (($(g_q "$shot" count 100 50 688 624 "$G_PANEL") > 100000 &&
    $(g_q "$shot" count 200 400 420 35 000000) > 100))
}

# labels_shown: both players' name labels in the view, as in a match.
labels_shown() {
  local shot
  shot=$(g_shot labels)
  (($(g_q "$shot" count 0 500 1010 60 "$G_LABEL_LEFT") > 0 &&
    $(g_q "$shot" count 0 500 1010 60 "$G_LABEL_RIGHT") > 0))
}

case "$screen" in
  title)
    n_start app
    menu >/dev/null
    ;;
  help)
    n_start app
    e2e_key "$(menu)" Tab Return  # СПРАВКА
    e2e_wait_dialog_width 540 >/dev/null
    ;;
  about)
    n_start app
    e2e_key "$(menu)" Tab Tab Return  # О ПРОГРАММЕ
    e2e_wait_dialog_width 319 >/dev/null
    ;;
  names)
    n_start app
    e2e_key "$(menu)" Return  # ИГРА
    e2e_wait_dialog 336x269 >/dev/null
    ;;
  match)
    n_start app
    g_play "Ваня" "Petr"
    ;;
  statistics)
    # The recorded cannon duel without its last key, the space bar that ends the program on the
    # statistics screen: the replay ends there and the window waits for the player.
    duel="$(dirname "$0")/../tests/replays/cannon_duel.events"
    sed '/^# space ends the program on the statistics screen/,$d' "$duel" >"$E2E_TMP/duel.events"
    n_start app --replay "$E2E_TMP/duel.events"
    e2e_wait_for 120 statistics_shown || e2e_fail "no statistics panel after the replayed duel"
    ;;
  host_waiting)
    n_start app --host "$(n_free_port)"
    menu >/dev/null
    ;;
  network_match)
    port=$(n_free_port)
    n_start host --host "$port" --name "Хозяин"
    n_start guest --join "127.0.0.1:$port" --name "Гость"
    n_menu_play host
    g_wait_status_change "$G_READY" host_waiting >/dev/null
    n_menu_play guest
    n_wait_match host host_match
    n_wait_match guest guest_match
    ;;
  relay_match)
    # Through the relay on 127.0.0.1 (built beside the program), with a spectator watching.
    relay="$(dirname "$2")/branodol-relay"
    [[ -x "$relay" ]] || e2e_skip "no branodol-relay beside the program"
    port=$(n_free_port)
    "$relay" --bind 127.0.0.1 --port "$port" --shards 1 2>"$E2E_TMP/relay.log" &
    relay_pid=$!
    trap 'kill -9 $relay_pid 2>/dev/null; n_cleanup' EXIT
    e2e_wait_for 20 grep -q "listening on UDP" "$E2E_TMP/relay.log" ||
      e2e_fail "the relay does not listen"
    n_start host --relay "127.0.0.1:$port" --host --name "Хозяин"
    e2e_wait_for 30 grep -q "^room: " "$E2E_TMP/host.stderr" || e2e_fail "the host has no room"
    code=$(sed -n 's/^room: \([0-9A-Z-]*\)$/\1/p' "$E2E_TMP/host.stderr" | head -1)
    n_start guest --relay "127.0.0.1:$port" --join "$code" --name "Гость"
    n_menu_play host
    n_menu_play guest
    n_wait_match host host_match
    n_wait_match guest guest_match
    # The spectator may be in the match by the time its window is drawn.
    n_start watcher --relay "127.0.0.1:$port" --watch "$code"
    e2e_wait_for 60 labels_shown || e2e_fail "the spectator shows no match"
    ;;
  *)
    e2e_fail "no screen '$screen'"
    ;;
esac

for side in "${!N_PID[@]}"; do
  echo "idle: pid $side ${N_PID[$side]}"
done
echo "idle: ready"
# Held until idle_bench closes the pipe, or half an hour at most.
read -r -t 1800 _ || true
exit 0
