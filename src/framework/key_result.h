// KeyResult: what a host's keyboard translation makes of one key event (the desktop's from SDL,
// the page's from the browser): messages for the game, and the keys the window takes itself,
// those of the menu bar and of full screen.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/message.h"

struct KeyResult {
  std::vector<Message> messages;  // for the game's queue, in order
  bool toggleMenu = false;        // F10, or Alt pressed and released alone
  uint32_t menuKey = 0;           // a key for the open menu (virtual-key code)
  bool toggleFullscreen = false;  // F11, or Alt+Enter
};
