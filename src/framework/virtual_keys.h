// Virtual-key codes of the framework's key messages besides letters, digits and VK_SPACE
// (message.h). Hosts produce them; the menu bar and the dialogs' widgets read them.
#pragma once

#include <cstdint>

namespace vk {
inline constexpr uint32_t kBack = 8;
inline constexpr uint32_t kTab = 9;
inline constexpr uint32_t kReturn = 13;
inline constexpr uint32_t kShift = 16;
inline constexpr uint32_t kControl = 17;
inline constexpr uint32_t kMenu = 18;  // Alt
inline constexpr uint32_t kEscape = 27;
inline constexpr uint32_t kLeft = 37;
inline constexpr uint32_t kUp = 38;
inline constexpr uint32_t kRight = 39;
inline constexpr uint32_t kDown = 40;
inline constexpr uint32_t kF10 = 121;
inline constexpr uint32_t kF11 = 122;
}  // namespace vk

// The character a key sends besides its text: 13, 27, 8 and 9 for Enter, Escape, Backspace and
// Tab, whose text no host's input reports; 0 for every other key.
inline uint32_t ControlChar(uint32_t code) {
  switch (code) {
    case vk::kReturn:
    case vk::kEscape:
    case vk::kBack:
    case vk::kTab:
      return code;
    default:
      return 0;
  }
}
