#!/usr/bin/env bash
# The desktop's title menu in a real window, for a page test to find in its canvas: starts the
# program in LANG on a private Xvfb display, waits for the title menu to settle, and writes its
# pixels to OUT.rgb (8-bit RGB rows) and its width and height to OUT.size. Escape then ends it.
# Usage: desktop_menu.sh BRANODOL LANG OUT     (skips with 77 without Xvfb, xdotool or convert)
set -u
source "$(dirname "$0")/../e2e/lib.sh"
e2e_init "${1:-}"
lang="${2:?language}" out="${3:?output path}"

MENU_WIDTH=384  # the title menu's client width: 256 dialog units x 6 / 4

e2e_start_xvfb
e2e_start_app --nosound --lang "$lang"
menu=$(e2e_wait_dialog_width "$MENU_WIDTH")
shot=$(e2e_settled_shot "$menu" menu)
e2e_shot_size "$shot" >"$out.size"
cp "$(e2e_rgb "$shot")" "$out.rgb"
e2e_key "$menu" Escape
status=$(e2e_wait_exit 10)
[[ "$status" == 0 ]] || e2e_fail "Escape in the title menu ended with status $status"
