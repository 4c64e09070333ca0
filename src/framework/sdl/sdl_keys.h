// Keyboard translation for the main window: SDL key-down, text-input and key-up events become
// the framework's key-down, character and key-up messages, in that order per key press, with
// the accelerator table applied and the keys of the menu bar (F10, Alt, and everything while a
// menu is open) and of the window (F11 and Alt+Enter, full screen) taken out of the game's stream.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <set>
#include <vector>

#include "framework/key_result.h"
#include "framework/menu.h"
#include "framework/message.h"
#include "framework/virtual_keys.h"

// The virtual-key code of a key, 0 for keys the game has no code for. Latin letters and digits
// follow the layout; on other layouts (Cyrillic) letters and digits take the code of their
// position, so Ctrl+N and the game's letter keys work whatever the layout.
uint32_t VirtualKey(SDL_Keycode key, SDL_Scancode scancode);

class KeyTranslator {
 public:
  using Result = KeyResult;

  explicit KeyTranslator(const AcceleratorTable* accelerators) : accelerators_(accelerators) {}

  // `menuOpen`: a drop-down menu is open and takes every key.
  Result KeyDown(const SDL_KeyboardEvent& event, bool menuOpen);
  // One character message per character of the text; a broken one sends U+FFFD. A lower-case
  // Russian letter comes as the Latin character of its key (russian_keys.h).
  Result Text(const SDL_TextInputEvent& event);
  Result KeyUp(const SDL_KeyboardEvent& event);

 private:
  const AcceleratorTable* accelerators_;
  bool dropText_ = false;   // the last key-down was not the game's, so its text is not either
  bool altAlone_ = false;   // Alt is down and no other key was pressed since
  uint32_t charFlags_ = 0;  // the flags of the last key-down, for its characters
  std::set<SDL_Scancode> swallowed_;  // keys whose key-up the game must not see
};
