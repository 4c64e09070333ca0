#!/usr/bin/env bash
# Smoke test of the real program in a real window: it starts, its window is titled "Бранодол",
# sits at (0, 0) at its size, shows the menu bar and the status bar, stays up until it is
# closed and then ends with status 0; with --scale 2 the same window is twice as large, every
# pixel repeated, and the title menu's dialog twice as large with its texts drawn larger, not
# repeated. Whatever the view shows (the title picture, a dialog over it, or nothing yet) does
# not matter here, only that the title menu comes, as it holds the close box back.
# Usage: test_smoke.sh path/to/branodol
set -u
source "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"
e2e_start_xvfb

BACK=F0F0F0  # the bars' background
TEXT=000000  # their text, and the dialogs'
VIEW_H=639   # the view's rows, between the bars
MENU_W=384 MENU_DLG_H=308  # the title menu's client size at scale 1

# Sets MENU_H (the menu bar's height) from a screenshot: the bar's left edge is background only.
measure_menu_bar() {
  local shot="$1" scale="$2" y=0
  while [[ "$(e2e_pixel "$shot" 0 "$y")" == "$BACK" ]]; do y=$((y + 1)); done
  MENU_H=$((y / scale))
}

# dialog_shot WIN NAME: the dialog's pixels once it has painted its texts; prints the path.
dialog_shot() {
  local shot deadline=$((SECONDS + E2E_TIMEOUT))
  while ((SECONDS < deadline)); do
    shot=$(e2e_screenshot "$1" "$2")
    (($(e2e_count_colour "$shot" 0 0 10000 10000 "$TEXT") > 0)) && echo "$shot" && return 0
    sleep 0.1
  done
  e2e_fail "the dialog $2 never showed its texts"
}

# bars_drawn WIN NAME SCALE: both bars are drawn: the menu bar at the top and text ("Ready")
# in the status bar's message pane. Sets MENU_H; the shot is NAME.
bars_drawn() {
  local shot height
  shot=$(e2e_screenshot "$1" "$2") || return 1
  [[ "$(e2e_pixel "$shot" 0 0)" == "$BACK" ]] || return 1
  measure_menu_bar "$shot" "$3"
  read -r _ height < <(e2e_shot_size "$shot")
  (($(e2e_count_colour "$shot" 0 $(((MENU_H + VIEW_H) * $3)) $((120 * $3)) "$height" "$TEXT") >= 20))
}

# close_program WIN SCALE: closes the program the way a player would: the close box. The title
# menu holds it back, so then Escape in the menu, which leaves the game at once.
close_program() {
  local menu
  menu=$(e2e_wait_dialog $((MENU_W * $2))x$((MENU_DLG_H * $2))) || exit 1
  e2e_app_running || e2e_fail "the program ended on its own"
  e2e_close_window "$1"
  e2e_key "$menu" Escape
  local status
  status=$(e2e_wait_exit)
  [[ "$status" == 0 ]] || e2e_fail "the program ended with status $status, not 0"
}

# --- at scale 1 --------------------------------------------------------------------------------
e2e_start_app --nosound
win=$(e2e_wait_window)
name=$(e2e_window_name "$win")
[[ "$name" == "Бранодол" ]] || e2e_fail "window title is '$name'"

read -r x y width height < <(e2e_window_geometry "$win")
[[ "$x $y" == "0 0" ]] || e2e_fail "window at $x,$y instead of 0,0"
[[ "$width" == 1010 ]] || e2e_fail "window width $width, not 1010"
((height >= VIEW_H + 30 && height <= VIEW_H + 90)) ||
  e2e_fail "window height $height does not hold a $VIEW_H-pixel view and two bars"

e2e_wait_for "$E2E_TIMEOUT" bars_drawn "$win" scale1 1 || e2e_fail "the bars never appeared"
shot="$E2E_TMP/scale1.xwd"
menu_h1=$MENU_H
((MENU_H >= 14 && MENU_H <= 40)) || e2e_fail "menu bar $MENU_H pixels high"
status_h=$((height - MENU_H - VIEW_H))
((status_h >= 14 && status_h <= 40)) || e2e_fail "status bar $status_h pixels high"

# The menu bar holds its titles ("Файл", "Помощь") in text pixels on its background, only.
menu_text=$(e2e_count_colour "$shot" 0 0 200 "$MENU_H" "$TEXT")
menu_back=$(e2e_count_colour "$shot" 0 0 200 "$MENU_H" "$BACK")
((menu_text >= 40)) || e2e_fail "no menu titles in the bar ($menu_text text pixels)"
((menu_text + menu_back == 200 * MENU_H)) ||
  e2e_fail "the menu bar holds other colours: $(e2e_colours "$shot" 0 0 200 "$MENU_H" | head -5)"

# The status bar: its background along the bottom edge, "Ready" in the message pane, and no
# lock indicator lit (Xvfb starts with every lock off).
status_top=$((MENU_H + VIEW_H))
bottom=$(e2e_count_colour "$shot" 0 $((height - 1)) "$width" 1 "$BACK")
((bottom == width)) || e2e_fail "the bottom edge is not the status bar ($bottom of $width)"
ready=$(e2e_count_colour "$shot" 0 "$status_top" 120 "$status_h" "$TEXT")
((ready >= 20)) || e2e_fail "no \"Ready\" in the status bar ($ready text pixels)"
lit=$(e2e_count_colour "$shot" $((width - 150)) "$status_top" 150 "$status_h" "$TEXT")
((lit == 0)) || e2e_fail "a lock indicator shows although every lock is off"

# The title menu over the view, at its own size.
menu=$(e2e_wait_dialog_width "$MENU_W")
read -r _ _ dw dh < <(e2e_window_geometry "$menu")
[[ "$dw $dh" == "$MENU_W $MENU_DLG_H" ]] || e2e_fail "the title menu is ${dw}x$dh"
dialog1=$(dialog_shot "$menu" dialog1)
ink1=$(e2e_count_colour "$dialog1" 0 0 "$dw" "$dh" "$TEXT")
close_program "$win" 1

# --- at scale 2 --------------------------------------------------------------------------------
e2e_start_app --nosound --scale 2
win=$(e2e_wait_window)
read -r x y width2 height2 < <(e2e_window_geometry "$win")
[[ "$width2 $height2" == "$((2 * width)) $((2 * height))" ]] ||
  e2e_fail "scaled window is ${width2}x${height2}, not $((2 * width))x$((2 * height))"
e2e_wait_for "$E2E_TIMEOUT" bars_drawn "$win" scale2 2 || e2e_fail "the scaled bars never appeared"
shot2="$E2E_TMP/scale2.xwd"
[[ "$MENU_H" == "$menu_h1" ]] || e2e_fail "scaled menu bar is $MENU_H pixels high, not $menu_h1"
# Pixel repetition: four times the text pixels of the same part of the bar, and each pixel of
# the first title's row a 2 x 2 block.
menu_text2=$(e2e_count_colour "$shot2" 0 0 400 $((2 * MENU_H)) "$TEXT")
((menu_text2 == 4 * menu_text)) ||
  e2e_fail "scaled menu bar has $menu_text2 text pixels, not 4 x $menu_text"
row=$((MENU_H / 2))
for ((px = 0; px < 120; px += 3)); do
  a=$(e2e_pixel "$shot2" $((2 * px)) $((2 * row)))
  for d in "1 0" "0 1" "1 1"; do
    read -r dx dy <<<"$d"
    b=$(e2e_pixel "$shot2" $((2 * px + dx)) $((2 * row + dy)))
    [[ "$a" == "$b" ]] || e2e_fail "pixel block at $px,$row is not uniform ($a vs $b)"
  done
  [[ "$a" == "$(e2e_pixel "$shot" "$px" "$row")" ]] ||
    e2e_fail "scaled pixel $px,$row differs from the unscaled window"
done

# The title menu twice as large, its buttons' captions written in a font twice as high: about
# four times the ink, and not the unscaled dialog with its pixels repeated.
menu=$(e2e_wait_dialog_width $((2 * MENU_W)))
read -r _ _ dw2 dh2 < <(e2e_window_geometry "$menu")
[[ "$dw2 $dh2" == "$((2 * MENU_W)) $((2 * MENU_DLG_H))" ]] ||
  e2e_fail "the scaled title menu is ${dw2}x$dh2, not $((2 * MENU_W))x$((2 * MENU_DLG_H))"
dialog2=$(dialog_shot "$menu" dialog2)
ink2=$(e2e_count_colour "$dialog2" 0 0 "$dw2" "$dh2" "$TEXT")
((ink2 > 2 * ink1 && ink2 < 8 * ink1)) ||
  e2e_fail "the scaled title menu has $ink2 text pixels against $ink1 unscaled"
convert "xwd:$dialog1" -sample 200% -depth 8 "rgb:$E2E_TMP/blown.rgb" ||
  e2e_fail "convert cannot enlarge the dialog shot"
! cmp -s "$E2E_TMP/blown.rgb" "$(e2e_rgb "$dialog2")" ||
  e2e_fail "the scaled title menu is the small one enlarged"
e2e_log "title menu: $ink1 text pixels, $ink2 at scale 2"
close_program "$win" 2

e2e_log "smoke test passed"
