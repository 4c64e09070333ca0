#!/bin/bash
# A whole cannon match in the real window, played as two people would: "ИГРА" in the title
# menu, both names typed, OK; the left player drives and aims, then shells the right tank
# eight times (each shot charged by holding the space bar) while the right player only taps the
# space bar; the statistics screen; the space bar ends the program with status 0. Everything is
# read back from the window's pixels, and the sound from SDL's disk driver.
source "$(dirname "$0")/tools/game.sh"

g_init "$1"
g_start
g_play "Иван" "Petr"
start="$E2E_TMP/start.xwd"

# The first frame: labels at (x - 50, y - 80) of the left tank and (x, y - 80) of the right one,
# each hull in its own colours where a new match puts it (x = 100 and 950, y = 600).
g_expect "left label box" "$(g_q "$start" bbox 0 480 1010 80 $G_LABEL_LEFT | cut -d' ' -f1-2)" "50 520"
g_expect "right label box" "$(g_q "$start" bbox 0 480 1010 80 $G_LABEL_RIGHT | cut -d' ' -f1-2)" "950 520"
g_expect "left hull" "$(g_q "$start" bbox 0 480 1010 130 $G_HULL_LEFT)" "62 568 128 588"
g_expect "right hull" "$(g_q "$start" bbox 0 480 1010 130 $G_HULL_RIGHT)" "912 568 978 588"
g_expect "no sound before the first shot" "$(g_audio "$E2E_AUDIO_FILE")" "0 0"

# Driving: three pixels right moves the hull by three; three back restores the very frame
# (the wheel markers turn back too).
e2e_key "$G_MAIN" d d d
g_until drove "65 568 131 588" bbox 0 480 1010 130 $G_HULL_LEFT >/dev/null
e2e_key "$G_MAIN" a a a
g_until back 0 diff "$start" 0 0 1010 639 >/dev/null

# Aiming: seven steps up (barrel 17, 47) raise and steepen the left barrel; the right tank's
# part of the picture stays as it was.
e2e_key "$G_MAIN" w w w w w w w
aimed=$(g_until aimed "119 503 140 553" bbox 100 490 80 70 $G_BARREL_LEFT) || exit 1
g_expect "right side after aiming" "$(g_q "$aimed" diff "$start" 505 0 505 639)" 0

# With that barrel, power 22 (charges 110 to 114) lands the shell on the right hull; every
# hit takes 3 x the shooter's damage factor: 9, 9, then 6 (factor 2), then 12 (factor 4).
health=(71 62 56 44 32 20 8)
for round in 1 2 3 4 5 6 7 8; do
  presses=$(g_hold_space 112) || exit 1
  ((presses >= 110 && presses <= 114)) ||
    e2e_fail "round $round: the window got $presses presses of space, not 110 to 114"
  ((round == 8)) && break

  if ((round == 1)); then
    right_turn=$(g_wait_status_change "$start" right_turn) || exit 1
    shot="$right_turn"
    # The launch and the impact were played: the disk driver's file grows and is not silent.
    read -r bytes nonzero <<<"$(g_audio "$E2E_AUDIO_FILE")"
    ((bytes > 0 && nonzero > 1000)) || e2e_fail "no sound after the first shot ($bytes bytes, $nonzero samples)"
    # The device goes on writing (silence, at the pace of a sound card) after the sounds.
    audio_grows() { read -r later _ <<<"$(g_audio "$E2E_AUDIO_FILE")" && ((later > bytes)); }
    e2e_wait_for "$E2E_TIMEOUT" audio_grows ||
      e2e_fail "the sound device stopped writing ($bytes, then $later bytes)"
  else
    shot=$(g_wait_status "$right_turn" "after_left_$round") || exit 1
  fi
  g_expect "round $round: right health" "$(g_ring "$shot" "$start" right health)" "${health[round - 1]}"
  g_expect "round $round: left health" "$(g_ring "$shot" "$start" left health)" full
  # The fourth hit earns alien help: the left card turns from the red ring to the green one.
  cards=$(g_q "$shot" diff "$start" 100 50 54 64)
  if ((round >= 4)); then ((cards > 0)) || e2e_fail "round $round: the left card did not change"
  else g_expect "round $round: left card" "$cards" 0; fi
  g_expect "round $round: right card" "$(g_q "$shot" diff "$start" 850 50 54 64)" 0

  # The right player taps the space bar: power 0, the shell drops at its own feet.
  e2e_key "$G_MAIN" space
  shot=$(g_wait_status "$start" "after_right_$round") || exit 1
  g_expect "round $round: the tap cost nobody health" \
    "$(g_ring "$shot" "$start" left health) $(g_ring "$shot" "$start" right health)" \
    "full ${health[round - 1]}"
done

# The eighth hit leaves the right tank at -4: the statistics panel over the last frame. Its
# texts are written one after the other, the last one being the black "Для выхода ..." line at
# (200, 400).
stats=$(g_shot stats) || exit 1
deadline=$((SECONDS + E2E_TIMEOUT))
until (($(g_q "$stats" count 100 50 688 624 $G_PANEL) > 100000 &&
  $(g_q "$stats" count 200 400 420 35 000000) > 100)); do
  ((SECONDS < deadline)) || e2e_fail "no statistics panel with all its texts after the last hit"
  sleep 0.05
  stats=$(g_shot stats)
done
# "ПОБЕДИЛ " at (250, 200), the winner's name at (400, 200), both in red.
(($(g_q "$stats" count 250 200 140 30 $G_WINNER_TEXT) > 50)) || e2e_fail "no red ПОБЕДИЛ"
(($(g_q "$stats" count 400 200 200 30 $G_WINNER_TEXT) > 20)) || e2e_fail "no winner's name"
# The numbers, digit by digit at a pitch of 15: left 8 shots, 8 hits, 100 %; right 7, 0, 0 %.
# Equal digits must look alike, different ones not.
while read -r what x1 y1 x2 y2 same; do
  n=$(g_q "$stats" same "$x1" "$y1" "$x2" "$y2" 14 30)
  if [[ $same == yes ]]; then g_expect "statistics: $what" "$n" 0
  else ((n > 0)) || e2e_fail "statistics: $what look alike"; fi
done <<'EOF'
left-shots-8=left-hits-8          370 260 370 300 yes
right-hits-0=right-accuracy-0     540 300 540 340 yes
left-accuracy-1st-0=right-hits-0  385 340 540 300 yes
left-accuracy-2nd-0=right-hits-0  400 340 540 300 yes
left-percent=right-percent        415 340 555 340 yes
left-shots-8/right-shots-7        370 260 540 260 no
left-accuracy-1/left-shots-8      370 340 370 260 no
right-accuracy-0/right-shots-7    540 340 540 260 no
EOF

# The space bar on the statistics screen ends the program at once, with status 0.
e2e_key "$G_MAIN" space
g_expect "exit status" "$(e2e_wait_exit)" 0
exit 0
