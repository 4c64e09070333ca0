#!/usr/bin/env bash
# Writes the seed corpus of the fuzz target (tests/fuzz/corpus) from readable step lists, in the
# encoding of event_decoder.cpp; run it again whenever that encoding changes. fuzz_regressions
# checks that each seed still reaches what it was written for.
#   a d w s       the characters: driving, the barrel, the crosshair
#   f             the aiming mode on or off
#   down          one space key-down (one unit of charge)
#   hold N        N space key-downs (1 ... 40)
#   keydown V     key-down of virtual key V (0 ... 255); keyup V likewise
#   char C        character C (0 ... 127), or one past ASCII for C 128 ... 255 (see the decoder)
#   paint about help
#   fire laser strike   the space bar's release, 'u', 'i'
#   new N1 N2     Ctrl+N with two names given as piece numbers, e.g. 3.4 for "Вася" "ж", - for none
#   cancel        Ctrl+N with the names dialog cancelled
set -euo pipefail
out="$(dirname "$0")/corpus"

byte() { printf "\\x$(printf %02x "$1")"; }
name() {
  if [[ $1 == - ]]; then byte 0; return; fi
  IFS=. read -ra pieces <<<"$1"
  byte "${#pieces[@]}"
  for p in "${pieces[@]}"; do byte "$p"; done
}
steps() {
  while (($#)); do
    case $1 in
      a) byte 0 ;; d) byte 1 ;; w) byte 2 ;; s) byte 3 ;;
      f) byte 108 ;;
      down) byte 116 ;;
      hold) byte 140; byte $(($2 - 1)); shift ;;
      keydown) byte 156; byte "$2"; shift ;;
      keyup) byte 180; byte "$2"; shift ;;
      char) byte 204; byte "$2"; shift ;;
      paint) byte 228 ;;
      help) byte 240 ;; about) byte 241 ;;
      fire) byte 244 ;; laser) byte 248 ;; strike) byte 250 ;;
      new) byte 252; byte 1; name "$2"; name "$3"; shift 2 ;;
      cancel) byte 252; byte 0; byte 0; byte 0 ;;
      *) echo "unknown step $1" >&2; exit 1 ;;
    esac
    shift
  done
}
repeat() { local n=$1; shift; for ((i = 0; i < n; ++i)); do echo "$@"; done; }
seed() { local file=$1; shift; steps $(echo "$@") >"$out/$file"; }

mkdir -p "$out"

# A shot needs 250 events sent since the one before (the first is free). `wait N` sends N key-ups
# of a letter the game ignores, the cheapest event there is, to make up the rest of a turn.
wait() { repeat "$1" keyup 66; }
# A shell from each side that reaches the other tank (the left one at a barrel rise of 44, the
# right one at 43): 95 and 97 units of charge, and the turn made up to 250 events.
left_hit="hold 40 hold 40 hold 15 $(wait 155) fire"
right_hit="hold 40 hold 40 hold 17 $(wait 150) fire"
seed cannon_duel w w w w $left_hit w w w $right_hit $left_hit $right_hit
# A whole match: the left tank hits every time, the right one sends full charges into the
# house, and the fifth blow is the alien strike the fourth hit earned, aimed at the right tank.
# Then the statistics, and space ends the program.
right_miss="hold 40 hold 40 hold 40 $(wait 130) fire"
seed full_match w w w w $left_hit $(repeat 3 "$right_miss $left_hit") $right_miss \
  f $(repeat 85 d) $(repeat 39 s) $(wait 125) strike $(repeat 4 "$right_miss $left_hit") \
  paint d char 32
# The left tank drives up to the house and raises its barrel; the right one drives the other way.
seed drive_and_aim $(repeat 60 d) $(repeat 12 w) $(repeat 30 s) $(repeat 20 a) fire \
  $(repeat 80 a) $(repeat 5 d) $(repeat 10 s)
# The crosshair over the field, a strike not yet earned, and back.
seed aiming f $(repeat 15 d) $(repeat 10 s) $(repeat 3 a) $(repeat 2 w) strike f f paint f
# Laser shots from both sides at several angles, until the left tank's fuel is gone.
seed laser laser $(wait 250) laser $(repeat 10 w) $(wait 240) laser $(repeat 20 s) $(wait 230) \
  $(repeat 6 "$(wait 250) laser")
# The menus, a new match with odd names, and a new match cancelled: the program ends.
seed menus_and_new_match about help new 3.5 4.6.7 paint new - 8.8 w paint cancel
# Keys and characters the game ignores, or ignores in this state.
seed odd_keys keydown 65 keyup 65 keydown 255 char 13 char 0 char 87 char 128 char 129 \
  char 130 char 131 char 132 char 133 char 134 char 135 keyup 0 keyup 13 paint
# A long stretch of cheap play, the kind most of a long input is made of.
seed long_play $(repeat 100 d w down a s paint keydown 65 char 120 keyup 66)
