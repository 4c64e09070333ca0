// The window messages the framework queues for the game, one at a time, in arrival order.
#pragma once

#include <cstdint>

struct Message {
  enum class Kind {
    kKeyDown,  // code: virtual-key code (space 32, letters their upper-case ASCII codes)
    kChar,     // code: the Unicode code point typed
    kKeyUp,    // code: virtual-key code
    kCommand,  // code: command id from the menu or an accelerator
    kPaint,    // the view must be repainted
    kClose,    // the close box: the window closes in the orderly way
  };
  Kind kind;
  uint32_t code = 0;
  uint32_t repeat = 1;
  uint32_t flags = 0;
};

inline constexpr uint32_t VK_SPACE = 32;

// Key-message flags: bit 14 is "the key was already down" (auto-repeat, and every key-up),
// bit 15 marks a release.
inline constexpr uint32_t kKeyFlagRepeat = 0x4000;
inline constexpr uint32_t kKeyFlagRelease = 0x8000;
