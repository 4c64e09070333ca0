// Translation of SDL keyboard events into the framework's key messages. SDL reports a key press
// as key-down followed by its text; a held key repeats both (event.repeat set) without releases
// in between, so every repeat becomes another key-down and character, never a key-up.
#include "framework/sdl/sdl_keys.h"

#include <string_view>

#include "framework/russian_keys.h"
#include "text/utf8.h"

namespace {

bool IsAltKey(SDL_Keycode key) {
  return key == SDLK_LALT || key == SDLK_RALT;
}

// Codes of the keys whose code does not follow from their character.
uint32_t NamedKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_SPACE:
      return VK_SPACE;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return vk::kReturn;
    case SDLK_ESCAPE:
      return vk::kEscape;
    case SDLK_BACKSPACE:
      return vk::kBack;
    case SDLK_TAB:
      return vk::kTab;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return vk::kShift;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return vk::kControl;
    case SDLK_LALT:
    case SDLK_RALT:
      return vk::kMenu;
    case SDLK_PAUSE:
      return 19;
    case SDLK_CAPSLOCK:
      return 20;
    case SDLK_PAGEUP:
      return 33;
    case SDLK_PAGEDOWN:
      return 34;
    case SDLK_END:
      return 35;
    case SDLK_HOME:
      return 36;
    case SDLK_LEFT:
      return vk::kLeft;
    case SDLK_UP:
      return vk::kUp;
    case SDLK_RIGHT:
      return vk::kRight;
    case SDLK_DOWN:
      return vk::kDown;
    case SDLK_PRINTSCREEN:
      return 44;
    case SDLK_INSERT:
      return 45;
    case SDLK_DELETE:
      return 46;
    case SDLK_LGUI:
      return 91;
    case SDLK_RGUI:
      return 92;
    case SDLK_APPLICATION:
      return 93;
    case SDLK_KP_0:
      return 96;
    case SDLK_KP_MULTIPLY:
      return 106;
    case SDLK_KP_PLUS:
      return 107;
    case SDLK_KP_MINUS:
      return 109;
    case SDLK_KP_PERIOD:
      return 110;
    case SDLK_KP_DIVIDE:
      return 111;
    case SDLK_NUMLOCKCLEAR:
      return 144;
    case SDLK_SCROLLLOCK:
      return 145;
    case SDLK_SEMICOLON:
      return 186;
    case SDLK_EQUALS:
      return 187;
    case SDLK_COMMA:
      return 188;
    case SDLK_MINUS:
      return 189;
    case SDLK_PERIOD:
      return 190;
    case SDLK_SLASH:
      return 191;
    case SDLK_BACKQUOTE:
      return 192;
    case SDLK_LEFTBRACKET:
      return 219;
    case SDLK_BACKSLASH:
      return 220;
    case SDLK_RIGHTBRACKET:
      return 221;
    case SDLK_QUOTE:
      return 222;
    default:
      break;
  }
  if (key >= SDLK_F1 && key <= SDLK_F12) return 112 + static_cast<uint32_t>(key - SDLK_F1);
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return 97 + static_cast<uint32_t>(key - SDLK_KP_1);
  return 0;
}

// Codes by position, for layouts whose keys carry no Latin character.
uint32_t PositionalKey(SDL_Scancode scancode) {
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    return 'A' + static_cast<uint32_t>(scancode - SDL_SCANCODE_A);
  }
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
    return '1' + static_cast<uint32_t>(scancode - SDL_SCANCODE_1);
  }
  switch (scancode) {
    case SDL_SCANCODE_0:
      return '0';
    case SDL_SCANCODE_SEMICOLON:
      return 186;
    case SDL_SCANCODE_EQUALS:
      return 187;
    case SDL_SCANCODE_COMMA:
      return 188;
    case SDL_SCANCODE_MINUS:
      return 189;
    case SDL_SCANCODE_PERIOD:
      return 190;
    case SDL_SCANCODE_SLASH:
      return 191;
    case SDL_SCANCODE_GRAVE:
      return 192;
    case SDL_SCANCODE_LEFTBRACKET:
      return 219;
    case SDL_SCANCODE_BACKSLASH:
      return 220;
    case SDL_SCANCODE_RIGHTBRACKET:
      return 221;
    case SDL_SCANCODE_APOSTROPHE:
      return 222;
    default:
      return 0;
  }
}

}  // namespace

uint32_t VirtualKey(SDL_Keycode key, SDL_Scancode scancode) {
  if (key >= 'a' && key <= 'z') return static_cast<uint32_t>(key - 'a' + 'A');
  if (key >= '0' && key <= '9') return static_cast<uint32_t>(key);
  if (uint32_t named = NamedKey(key)) return named;
  return PositionalKey(scancode);
}

KeyTranslator::Result KeyTranslator::KeyDown(const SDL_KeyboardEvent& event, bool menuOpen) {
  Result result;
  const SDL_Keysym& keysym = event.keysym;
  const bool repeat = event.repeat != 0;
  // Alt alone opens the menu on its release; with another key it is a system shortcut. Neither
  // reaches the game, nor does any key typed while Alt is held.
  if (IsAltKey(keysym.sym)) {
    if (!repeat) altAlone_ = true;
    swallowed_.insert(keysym.scancode);
    dropText_ = true;
    return result;
  }
  altAlone_ = false;
  const uint32_t code = VirtualKey(keysym.sym, keysym.scancode);
  const bool ctrl = (keysym.mod & KMOD_CTRL) != 0;
  const bool shift = (keysym.mod & KMOD_SHIFT) != 0;
  const bool alt = (keysym.mod & KMOD_ALT) != 0;
  if (code == vk::kF10 && !ctrl && !shift && !alt) {
    result.toggleMenu = !repeat;
  } else if ((code == vk::kF11 && !ctrl && !shift && !alt) ||
             (code == vk::kReturn && alt && !ctrl && !shift)) {
    result.toggleFullscreen = !repeat;
  } else if (menuOpen) {
    result.menuKey = code;
  } else if (!alt) {
    if (accelerators_) {
      for (const Accelerator& a : *accelerators_) {
        if (code == static_cast<unsigned char>(a.key) && a.ctrl == ctrl && !shift) {
          result.messages.push_back({Message::Kind::kCommand, static_cast<uint32_t>(a.command)});
          dropText_ = true;
          return result;  // its key-up still reaches the game, as the press did not
        }
      }
    }
    dropText_ = false;
    charFlags_ = repeat ? kKeyFlagRepeat : 0;
    if (code == 0) return result;
    result.messages.push_back({Message::Kind::kKeyDown, code, 1, charFlags_});
    if (const uint32_t ch = ControlChar(code)) {
      result.messages.push_back({Message::Kind::kChar, ch, 1, charFlags_});
    }
    return result;
  }
  swallowed_.insert(keysym.scancode);
  dropText_ = true;
  return result;
}

KeyTranslator::Result KeyTranslator::Text(const SDL_TextInputEvent& event) {
  Result result;
  if (dropText_) return result;
  const std::string_view text = event.text;
  for (size_t pos = 0; pos < text.size();) {
    // Here, before any host above records or sends it: the event log and the opponent see the
    // Latin letter the game acted on, whichever layout typed it.
    const uint32_t ch = LatinKeyChar(static_cast<uint32_t>(utf8::Decode(text, pos)));
    result.messages.push_back({Message::Kind::kChar, ch, 1, charFlags_});
  }
  return result;
}

KeyTranslator::Result KeyTranslator::KeyUp(const SDL_KeyboardEvent& event) {
  Result result;
  const SDL_Keysym& keysym = event.keysym;
  if (IsAltKey(keysym.sym)) {
    result.toggleMenu = altAlone_;
    altAlone_ = false;
    swallowed_.erase(keysym.scancode);
    return result;
  }
  if (swallowed_.erase(keysym.scancode) > 0) return result;
  const uint32_t code = VirtualKey(keysym.sym, keysym.scancode);
  if (code != 0) {
    result.messages.push_back({Message::Kind::kKeyUp, code, 1, kKeyFlagRepeat | kKeyFlagRelease});
  }
  return result;
}
