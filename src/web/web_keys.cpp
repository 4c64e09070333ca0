#include "web/web_keys.h"

#include <string_view>
#include <utility>

#include "framework/russian_keys.h"
#include "framework/virtual_keys.h"
#include "text/utf8.h"

namespace web {
namespace {

// The codes of keys whose virtual-key code does not follow from a letter or a digit.
constexpr std::pair<std::string_view, uint32_t> kNamed[] = {
    {"Space", VK_SPACE},
    {"Enter", vk::kReturn},
    {"NumpadEnter", vk::kReturn},
    {"Escape", vk::kEscape},
    {"Backspace", vk::kBack},
    {"Tab", vk::kTab},
    {"ShiftLeft", vk::kShift},
    {"ShiftRight", vk::kShift},
    {"ControlLeft", vk::kControl},
    {"ControlRight", vk::kControl},
    {"AltLeft", vk::kMenu},
    {"AltRight", vk::kMenu},
    {"Pause", 19},
    {"CapsLock", 20},
    {"PageUp", 33},
    {"PageDown", 34},
    {"End", 35},
    {"Home", 36},
    {"ArrowLeft", vk::kLeft},
    {"ArrowUp", vk::kUp},
    {"ArrowRight", vk::kRight},
    {"ArrowDown", vk::kDown},
    {"PrintScreen", 44},
    {"Insert", 45},
    {"Delete", 46},
    {"MetaLeft", 91},
    {"MetaRight", 92},
    {"ContextMenu", 93},
    {"NumpadMultiply", 106},
    {"NumpadAdd", 107},
    {"NumpadSubtract", 109},
    {"NumpadDecimal", 110},
    {"NumpadDivide", 111},
    {"NumLock", 144},
    {"ScrollLock", 145},
    {"Semicolon", 186},
    {"Equal", 187},
    {"Comma", 188},
    {"Minus", 189},
    {"Period", 190},
    {"Slash", 191},
    {"Backquote", 192},
    {"BracketLeft", 219},
    {"Backslash", 220},
    {"BracketRight", 221},
    {"Quote", 222},
};

constexpr std::pair<std::string_view, dlg::DialogKey> kDialogKeys[] = {
    {"Tab", dlg::DialogKey::kTab},           {"Enter", dlg::DialogKey::kEnter},
    {"NumpadEnter", dlg::DialogKey::kEnter}, {"Space", dlg::DialogKey::kSpace},
    {"Escape", dlg::DialogKey::kEscape},     {"ArrowLeft", dlg::DialogKey::kLeft},
    {"ArrowRight", dlg::DialogKey::kRight},  {"Home", dlg::DialogKey::kHome},
    {"End", dlg::DialogKey::kEnd},           {"Backspace", dlg::DialogKey::kBackspace},
    {"Delete", dlg::DialogKey::kDelete},     {"ArrowUp", dlg::DialogKey::kUp},
    {"ArrowDown", dlg::DialogKey::kDown},    {"PageUp", dlg::DialogKey::kPageUp},
    {"PageDown", dlg::DialogKey::kPageDown},
};

bool IsAlt(const KeyEvent& e) {
  return e.code == "AltLeft" || e.code == "AltRight" || e.key == "Alt";
}

// A number from 1 to `last` after `prefix` ("F7", "Numpad3", "Digit0" with first 0).
int Numbered(std::string_view code, std::string_view prefix, int first, int last) {
  if (code.substr(0, prefix.size()) != prefix) return -1;
  const std::string_view digits = code.substr(prefix.size());
  if (digits.empty() || digits.size() > 2) return -1;
  int n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n >= first && n <= last ? n : -1;
}

}  // namespace

uint32_t VirtualKey(const KeyEvent& e) {
  if (e.key.size() == 1) {
    const char c = e.key[0];
    if (c >= 'a' && c <= 'z') return static_cast<uint32_t>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') return static_cast<uint32_t>(c);
  }
  for (const auto& [code, value] : kNamed) {
    if (e.code == code) return value;
  }
  if (int n = Numbered(e.code, "Digit", 0, 9); n >= 0) return static_cast<uint32_t>('0' + n);
  if (int n = Numbered(e.code, "Numpad", 0, 9); n >= 0) return static_cast<uint32_t>(96 + n);
  if (int n = Numbered(e.code, "F", 1, 12); n >= 0) return static_cast<uint32_t>(111 + n);
  if (e.code.size() == 4 && e.code.compare(0, 3, "Key") == 0 && e.code[3] >= 'A' &&
      e.code[3] <= 'Z') {
    return static_cast<uint32_t>(e.code[3]);
  }
  return 0;
}

uint32_t TypedChar(const KeyEvent& e) {
  if (const uint32_t control = ControlChar(VirtualKey(e))) return control;
  if (e.ctrl || e.alt || e.meta) return 0;
  if (e.key.empty() || utf8::Count(e.key) != 1) return 0;
  size_t pos = 0;
  const uint32_t ch = static_cast<uint32_t>(utf8::Decode(e.key, pos));
  return ch < 0x20 || ch == 0x7F ? 0 : ch;
}

bool DialogKeyOf(const std::string& code, dlg::DialogKey& out) {
  for (const auto& [name, key] : kDialogKeys) {
    if (code == name) {
      out = key;
      return true;
    }
  }
  return false;
}

const Accelerator* KeyTranslator::FindAccelerator(uint32_t code, bool ctrl, bool alt,
                                                  bool shift) const {
  if (!accelerators_ || shift) return nullptr;
  for (const Accelerator& a : *accelerators_) {
    if (code != static_cast<unsigned char>(a.key)) continue;
    if (!alt && a.ctrl == ctrl) return &a;
    if (alt && !ctrl && a.ctrl) return &a;  // Alt stands in for the Ctrl the browser keeps
  }
  return nullptr;
}

KeyTranslator::Result KeyTranslator::KeyDown(const KeyEvent& e, bool menuOpen) {
  Result result;
  // Alt alone opens the menu on its release; with another key it is a shortcut. Neither
  // reaches the game, nor does any key typed while Alt is held.
  if (IsAlt(e)) {
    if (!e.repeat) altAlone_ = true;
    swallowed_.insert(e.code);
    return result;
  }
  altAlone_ = false;
  const uint32_t code = VirtualKey(e);
  const bool plain = !e.ctrl && !e.shift && !e.alt;
  if (code == vk::kF10 && plain) {
    result.toggleMenu = !e.repeat;
  } else if ((code == vk::kF11 && plain) || (code == vk::kReturn && e.alt && !e.ctrl && !e.shift)) {
    result.toggleFullscreen = !e.repeat;
  } else if (menuOpen) {
    result.menuKey = code;
  } else if (const Accelerator* a = FindAccelerator(code, e.ctrl, e.alt, e.shift)) {
    result.messages.push_back({Message::Kind::kCommand, static_cast<uint32_t>(a->command)});
    // As on the desktop, a Ctrl shortcut's key-up still reaches the game; an Alt one's does
    // not, as no key pressed with Alt does.
    if (e.alt) swallowed_.insert(e.code);
    return result;
  } else if (!e.alt) {
    const uint32_t flags = e.repeat ? kKeyFlagRepeat : 0;
    // A key without a code still types its character, as the desktop's text input does.
    if (code != 0) result.messages.push_back({Message::Kind::kKeyDown, code, 1, flags});
    if (uint32_t ch = TypedChar(e)) {
      // Here, before any host above records it: the event log sees the Latin letter the game
      // acted on, whichever layout typed it.
      if (!ControlChar(code)) ch = LatinKeyChar(ch);
      result.messages.push_back({Message::Kind::kChar, ch, 1, flags});
    }
    return result;
  }
  swallowed_.insert(e.code);
  return result;
}

KeyTranslator::Result KeyTranslator::KeyUp(const KeyEvent& e) {
  Result result;
  if (IsAlt(e)) {
    result.toggleMenu = altAlone_;
    altAlone_ = false;
    swallowed_.erase(e.code);
    return result;
  }
  if (swallowed_.erase(e.code) > 0) return result;
  if (const uint32_t code = VirtualKey(e)) {
    result.messages.push_back({Message::Kind::kKeyUp, code, 1, kKeyFlagRepeat | kKeyFlagRelease});
  }
  return result;
}

void KeyTranslator::Forget() {
  altAlone_ = false;
  swallowed_.clear();
}

}  // namespace web
