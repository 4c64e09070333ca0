#!/bin/bash
# The desktop's side of a match against the page (test_net_play.py): the game in a real window
# under Xvfb, as the e2e network tests run it, joining room CODE through the relay and
# recording. Once its match is on screen it prints "ready", then does what each line on its
# standard input says and prints "done" after it:
#   key KEYS...    presses them (xdotool's names)
#   close          the close box, and waits until the program has ended
# Ends at the end of its input, its window with it.
#   desktop_player.sh GAME RELAY_HOST:PORT CODE RECORD NAME
source "$(dirname "$0")/../e2e/tools/net.sh"

n_init "$1"
n_start guest --relay "$2" --join "$3" --name "$5" --record "$4"
n_menu_play guest
n_wait_match guest start_guest
echo ready
while read -r what args; do
  n_use guest
  case "$what" in
    key)
      # shellcheck disable=SC2086 # the keys are words
      e2e_key "$G_MAIN" $args
      ;;
    close)
      e2e_close_window "$G_MAIN"
      deadline=$((SECONDS + 20))
      while e2e_app_running; do
        ((SECONDS < deadline)) || e2e_fail "the desktop still runs 20 s after its close box"
        sleep 0.1
      done
      ;;
    *) e2e_fail "no such step: $what" ;;
  esac
  echo "done"
done
