// Keyboard translation for the page: the browser's key-down and key-up events (their `code`, the
// key's place, and `key`, what it types on the current layout) become the framework's key-down,
// character and key-up messages the desktop's window sends for the same key, with the
// accelerator table applied and the keys of the menu bar (F10, Alt) and of full screen (F11,
// Alt+Enter) taken out of the game's stream. A browser keeps Ctrl+N to itself outside full
// screen, so Alt and a letter stand for Ctrl and that letter wherever Ctrl's makes a command.
// No browser here: the page's glue hands over the events' fields as they are.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "framework/key_result.h"
#include "framework/menu.h"
#include "framework/message.h"
#include "framework/widgets/dialog_widgets.h"

namespace web {

struct KeyEvent {
  std::string code;  // KeyboardEvent.code: "KeyA", "Digit1", "ArrowLeft", "Space"
  std::string key;   // KeyboardEvent.key: "a", "ф", "Enter", "Shift", "Dead"
  bool ctrl = false, shift = false, alt = false, meta = false;
  bool repeat = false;
};

// The virtual-key code of a key, 0 for keys the game has no code for. A Latin letter follows the
// layout; any other key its place, so Ctrl+N and the game's letter keys work on Cyrillic too.
uint32_t VirtualKey(const KeyEvent& event);

// The character the key types (one code point of `key`), 0 when it types none: named keys,
// dead keys, and letters pressed with Ctrl, Alt or Meta. Enter, Escape, Backspace and Tab
// type 13, 27, 8 and 9 whatever is held with them.
uint32_t TypedChar(const KeyEvent& event);

// The dialog's name of the key, false for keys a dialog leaves alone.
bool DialogKeyOf(const std::string& code, dlg::DialogKey& out);

class KeyTranslator {
 public:
  using Result = KeyResult;

  explicit KeyTranslator(const AcceleratorTable* accelerators) : accelerators_(accelerators) {}

  // `menuOpen`: a drop-down menu is open and takes every key. A lower-case Russian letter types
  // the Latin character of its key (framework/russian_keys.h), as in the desktop's window.
  Result KeyDown(const KeyEvent& event, bool menuOpen);
  Result KeyUp(const KeyEvent& event);
  // The keyboard went elsewhere (the page lost the focus): keys down now send no key-up later.
  void Forget();

 private:
  const Accelerator* FindAccelerator(uint32_t code, bool ctrl, bool alt, bool shift) const;

  const AcceleratorTable* accelerators_;
  bool altAlone_ = false;            // Alt is down and no other key was pressed since
  std::set<std::string> swallowed_;  // keys (by code) whose key-up the game must not see
};

}  // namespace web
