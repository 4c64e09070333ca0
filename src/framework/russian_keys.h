// The game's letter keys by their place on the keyboard: a player whose keyboard is on the
// Russian ЙЦУКЕН layout types ф, ц, в where the game expects a, w, d, so the main window takes
// each lower-case Russian letter as the character the US layout gives on the same key. Capitals
// stay as they are, as Latin capitals do not act either: Caps Lock and Shift keep stopping the
// game's keys on both layouts. Only for the main window's keys, never for text a dialog takes.
#pragma once

#include <cstdint>

// For the 33 lower-case letters of the Russian layout, the unshifted character of their key on
// the US layout (ф -> a, х -> [, ё -> `); every other code point comes back unchanged.
uint32_t LatinKeyChar(uint32_t ch);
