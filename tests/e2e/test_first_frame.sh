#!/usr/bin/env bash
# From the title to the first frame in a real window: ИГРА, both names typed into the names
# dialog, OK; the first frame shows both label boxes in their colours at their places (the left
# one at view (50, 520), the right one at (950, 520)), and no row of the title is left: the
# view's last row is the battlefield's, the status bar follows right under it. Ctrl+N then
# Cancel ends with status 0.
set -u
source "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"
e2e_start_xvfb
e2e_start_app --nosound

main=$(e2e_wait_window)


menu=$(e2e_wait_dialog_width 384)
title=$(e2e_screenshot "$main" title)
e2e_key "$menu" Return  # ИГРА has the focus
names=$(e2e_wait_dialog_width 336)
# A click into each edit, as a player would: the first at (71, 41) dialog units, 87 x 13, the
# second at (71, 108); dialog units are 6 / 4 pixels across and 13 / 8 down.
e2e_click "$names" 171 76
e2e_type "$names" "Ваня"
e2e_click "$names" 171 186
e2e_type "$names" "Kate"
e2e_key "$names" Return  # the default button, OK

frame_ready() {
  local shot
  e2e_app_running || e2e_fail "the program ended before the first frame showed"
  shot=$(e2e_screenshot "$main" first_frame)
  [[ $(e2e_count_colour "$shot" 0 0 1010 700 C80078) -gt 50 ]]
}
e2e_wait_for "$E2E_TIMEOUT" frame_ready ||
  e2e_fail "no first frame with the left label within $E2E_TIMEOUT s"
shot=$(e2e_screenshot "$main" first_frame)

# The menu bar sits above the view: the view's top is 520 rows above the left label box's.
box=$(e2e_shot "$shot" bbox 52 0 1 700 C80078)
[[ $box != none ]] || e2e_fail "no crimson label box in column 52"
read -r _ top _ _ <<<"$box"
view_top=$((top - 520))
((view_top >= 0 && view_top < 60)) ||
  e2e_fail "the left label box starts at window row $top, not 520 rows below the view's top"

# Each label box holds only its two colours, the box's and the name's, and shows some text.
expect_label() {
  local what="$1" x="$2" box="$3" text="$4" n_box n_text
  n_box=$(e2e_count_colour "$shot" "$x" $((view_top + 520)) 24 14 "$box")
  n_text=$(e2e_count_colour "$shot" "$x" $((view_top + 520)) 24 14 "$text")
  ((n_box > 50)) || e2e_fail "$what label: only $n_box pixels of box colour $box"
  ((n_text > 5)) || e2e_fail "$what label: only $n_text pixels of text colour $text (no name?)"
  ((n_box + n_text == 24 * 14)) || e2e_fail "$what label holds other colours than $box and $text"
}
expect_label left 50 C80078 FAFFFF
expect_label right 950 DCE700 325A5A

# The view is the battlefield's 639 rows: its last row shows the frame, not what the title
# painted there, and the next row is the status bar's background from edge to edge.
VIEW_ROWS=639
row_of() { tail -c +$(($2 * 1010 * 3 + 1)) "$1" | head -c $((1010 * 3)); }
last=$((view_top + VIEW_ROWS - 1))
(($(e2e_colours "$title" 0 "$last" 1010 1 | wc -l) > 10)) ||
  e2e_fail "the title shot shows no title picture in row $last"
differing=$(cmp -l <(row_of "$title" "$last") <(row_of "$shot" "$last") | wc -l)
((differing > 1010)) || e2e_fail "the view's last row still looks like the title's ($differing bytes differ)"
under=$(e2e_count_colour "$shot" 0 $((last + 1)) 1010 1 F0F0F0)
((under == 1010)) || e2e_fail "the row under the view is not the status bar ($under of 1010)"

# A new match from the menu bar's accelerator, cancelled: the program ends at once.
e2e_key "$main" ctrl+n
names=$(e2e_wait_dialog_width 336)
e2e_key "$names" Escape
status=$(e2e_wait_exit)
[[ "$status" == 0 ]] || e2e_fail "cancelling the names ended the program with status $status"
e2e_log "first frame: ok"
