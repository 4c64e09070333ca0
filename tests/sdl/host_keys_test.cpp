// Keyboard translation of the main window: SDL event sequences in, the game's messages out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/sdl/sdl_keys.h"
#include "resources/menu_resource.h"
#include "resources/resource_ids.h"

namespace {

// Scripted SDL key and text events go through a KeyTranslator, and what it returns is flattened
// into a token string for comparison. Each builder makes one Step; Translate fills the matching
// SDL struct and calls KeyDown, KeyUp or Text. One translator serves a whole script and remembers
// earlier steps, so their order matters: a key's text follows its key-down, as SDL delivers it,
// and the key-up comes last. A second test checks VirtualKey by itself on pairs of keycode and
// scancode.
struct Step {
  enum Kind { kDown, kRepeat, kUp, kText } kind;
  SDL_Keycode key = SDLK_UNKNOWN;
  SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
  Uint16 mod = KMOD_NONE;
  const char* text = "";
  bool menuOpen = false;
};

Step Down(SDL_Keycode k, SDL_Scancode s, Uint16 mod = KMOD_NONE, bool menuOpen = false) {
  return {Step::kDown, k, s, mod, "", menuOpen};
}
Step Repeat(SDL_Keycode k, SDL_Scancode s, Uint16 mod = KMOD_NONE) {
  return {Step::kRepeat, k, s, mod, "", false};
}
Step Up(SDL_Keycode k, SDL_Scancode s, Uint16 mod = KMOD_NONE) {
  return {Step::kUp, k, s, mod, "", false};
}
Step Text(const char* text) {
  return {Step::kText, SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0, text};
}

// What came out, one token per message or menu action: D key-down, C character, U key-up (a
// trailing r marks the repeat flag), X command, T menu toggle, M key for the menu, F full screen.
std::string Translate(const std::vector<Step>& steps) {
  KeyTranslator keys(&res::MainAccelerators());
  std::string out;
  auto add = [&out](const std::string& token) { out += (out.empty() ? "" : " ") + token; };
  for (const Step& step : steps) {
    KeyTranslator::Result result;
    if (step.kind == Step::kText) {
      SDL_TextInputEvent e{};
      SDL_strlcpy(e.text, step.text, sizeof(e.text));
      result = keys.Text(e);
    } else {
      SDL_KeyboardEvent e{};
      e.keysym.sym = step.key;
      e.keysym.scancode = step.scancode;
      e.keysym.mod = step.mod;
      e.repeat = step.kind == Step::kRepeat ? 1 : 0;
      // Only KeyDown is told about the menu. The text and the key-up of a key the menu took have
      // to be dropped from what the translator remembers of the press.
      result = step.kind == Step::kUp ? keys.KeyUp(e) : keys.KeyDown(e, step.menuOpen);
    }
    for (const Message& m : result.messages) {
      // An unexpected kind shows as ?, which no expected string contains, so the case fails.
      const char* kind = "?";
      switch (m.kind) {
        case Message::Kind::kKeyDown:
          kind = "D";
          break;
        case Message::Kind::kChar:
          kind = "C";
          break;
        case Message::Kind::kKeyUp:
          kind = "U";
          break;
        case Message::Kind::kCommand:
          kind = "X";
          break;
        default:
          break;
      }
      // A key-up has the repeat flag even after a single press; marking it would put an r on each
      // U, so its flags are checked below instead.
      const bool repeatFlag = m.kind != Message::Kind::kKeyUp && (m.flags & kKeyFlagRepeat);
      // Built by appending: GCC 12 at -O3 takes "literal" + a temporary string for an
      // overlapping copy (-Wrestrict).
      std::string line = kind;
      line += std::to_string(m.code);
      if (repeatFlag) line += 'r';
      add(line);
      if (m.kind == Message::Kind::kKeyUp) {
        EXPECT_EQ(m.flags, kKeyFlagRepeat | kKeyFlagRelease);
      }
    }
    if (result.toggleMenu) add("T");
    // 0 means no key for the menu; otherwise the token holds the virtual-key code, as M40 for the
    // down arrow.
    if (result.menuKey != 0) add(std::string("M").append(std::to_string(result.menuKey)));
    if (result.toggleFullscreen) add("F");
  }
  return out;
}

struct Case {
  const char* name;
  std::vector<Step> steps;
  std::string expected;
};

// SDL gives a character key the code point of its character as keycode, here that of ц. A Russian
// layout reports it where a US one reports SDLK_w, with the same scancode.
constexpr SDL_Keycode kCyrillicTse = 0x446;  // the W key of a Russian layout
constexpr SDL_Keycode kCyrillicTe = 0x442;   // its N key

// Several rows turn on what an earlier step left behind. Ctrl+N sends the command in place of D78
// and its text is swallowed, but U78 still arrives. Alt toggles the menu on its release only if no
// other key came between, which is why Alt+X gives nothing and Alt+Enter only F. A key pressed
// into an open menu has its text and key-up dropped as well; the same q pressed once the menu is
// closed gives D81 C113 U81.
TEST(KeyTranslator, TurnsKeyPressesIntoTheGamesMessages) {
  // Taken from the resource id, so that the expected strings follow it if the number changes.
  const std::string ctrlN = std::to_string(res::ID_FILE_NEW);
  // Characters come from the text event, save for Enter, Escape and Backspace, whose control
  // characters come without one. Lower-case Cyrillic becomes the character of its key on a US
  // keyboard while capitals stay: in Жаё, Ж keeps 1046, а becomes f (102) and ё the backquote
  // (96). In the broken sequence, E2 82 is cut off by z and gives one 65533, z gives 122, and the
  // lone 80 gives another 65533.
  const std::vector<Case> cases = {
      {"letter",
       {Down(SDLK_a, SDL_SCANCODE_A), Text("a"), Up(SDLK_a, SDL_SCANCODE_A)},
       "D65 C97 U65"},
      {"shifted letter",
       {Down(SDLK_w, SDL_SCANCODE_W, KMOD_LSHIFT), Text("W"),
        Up(SDLK_w, SDL_SCANCODE_W, KMOD_LSHIFT)},
       "D87 C87 U87"},
      {"space",
       {Down(SDLK_SPACE, SDL_SCANCODE_SPACE), Text(" "), Up(SDLK_SPACE, SDL_SCANCODE_SPACE)},
       "D32 C32 U32"},
      {"digit with shift gives its symbol",
       {Down(SDLK_1, SDL_SCANCODE_1, KMOD_LSHIFT), Text("!"), Up(SDLK_1, SDL_SCANCODE_1)},
       "D49 C33 U49"},
      {"Russian layout: the key's code by position, its letter as the Latin one of the key",
       {Down(kCyrillicTse, SDL_SCANCODE_W), Text("ц"), Up(kCyrillicTse, SDL_SCANCODE_W)},
       "D87 C119 U87"},
      {"Russian layout with Caps Lock: the capital stays, as a Latin capital would",
       {Down(kCyrillicTse, SDL_SCANCODE_W, KMOD_CAPS), Text("Ц"),
        Up(kCyrillicTse, SDL_SCANCODE_W, KMOD_CAPS)},
       "D87 C1062 U87"},
      {"Enter, Escape and Backspace send their control characters",
       {Down(SDLK_RETURN, SDL_SCANCODE_RETURN), Up(SDLK_RETURN, SDL_SCANCODE_RETURN),
        Down(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE), Up(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE),
        Down(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE), Up(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE)},
       "D13 C13 U13 D27 C27 U27 D8 C8 U8"},
      {"arrows send no character",
       {Down(SDLK_LEFT, SDL_SCANCODE_LEFT), Up(SDLK_LEFT, SDL_SCANCODE_LEFT),
        Down(SDLK_DOWN, SDL_SCANCODE_DOWN), Up(SDLK_DOWN, SDL_SCANCODE_DOWN)},
       "D37 U37 D40 U40"},
      {"auto-repeat: key-down and character again, one key-up at the end",
       {Down(SDLK_SPACE, SDL_SCANCODE_SPACE), Text(" "), Repeat(SDLK_SPACE, SDL_SCANCODE_SPACE),
        Text(" "), Repeat(SDLK_SPACE, SDL_SCANCODE_SPACE), Text(" "),
        Up(SDLK_SPACE, SDL_SCANCODE_SPACE)},
       "D32 C32 D32r C32r D32r C32r U32"},
      {"text of several code points",
       {Down(SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN), Text("Жаё")},
       "C1046 C102 C96"},
      {"a cut-short sequence is one U+FFFD, a stray byte another",
       {Down(SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN), Text("\xE2\x82z\x80")},
       "C65533 C122 C65533"},
      {"Ctrl+N is the accelerator: a command, no key-down, no character",
       {Down(SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL), Down(SDLK_n, SDL_SCANCODE_N, KMOD_LCTRL),
        Text("n"), Up(SDLK_n, SDL_SCANCODE_N, KMOD_LCTRL), Up(SDLK_LCTRL, SDL_SCANCODE_LCTRL)},
       "D17 X" + ctrlN + " U78 U17"},
      {"Ctrl+N on a Cyrillic layout", {Down(kCyrillicTe, SDL_SCANCODE_N, KMOD_RCTRL)}, "X" + ctrlN},
      {"Ctrl+Shift+N is not the accelerator",
       {Down(SDLK_n, SDL_SCANCODE_N, KMOD_LCTRL | KMOD_LSHIFT)},
       "D78"},
      {"plain N is a game key", {Down(SDLK_n, SDL_SCANCODE_N), Text("n")}, "D78 C110"},
      {"F10 toggles the menu and reaches no game handler",
       {Down(SDLK_F10, SDL_SCANCODE_F10), Repeat(SDLK_F10, SDL_SCANCODE_F10),
        Up(SDLK_F10, SDL_SCANCODE_F10)},
       "T"},
      {"Alt alone toggles the menu on its release",
       {Down(SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT), Up(SDLK_LALT, SDL_SCANCODE_LALT)},
       "T"},
      {"Alt with another key is a system shortcut: nothing at all",
       {Down(SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT), Down(SDLK_x, SDL_SCANCODE_X, KMOD_LALT),
        Text("x"), Up(SDLK_x, SDL_SCANCODE_X, KMOD_LALT), Up(SDLK_LALT, SDL_SCANCODE_LALT)},
       ""},
      {"F11 and Alt+Enter toggle full screen once per press, even over an open menu; the game "
       "sees neither, nor Alt's release as a menu toggle",
       {Down(SDLK_F11, SDL_SCANCODE_F11), Repeat(SDLK_F11, SDL_SCANCODE_F11),
        Up(SDLK_F11, SDL_SCANCODE_F11), Down(SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT),
        Down(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT), Up(SDLK_RETURN, SDL_SCANCODE_RETURN),
        Up(SDLK_LALT, SDL_SCANCODE_LALT), Down(SDLK_F11, SDL_SCANCODE_F11, KMOD_NONE, true),
        Up(SDLK_F11, SDL_SCANCODE_F11)},
       "F F F"},
      {"Ctrl+F11 and Shift+Enter are no toggle",
       {Down(SDLK_F11, SDL_SCANCODE_F11, KMOD_LCTRL),
        Down(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LSHIFT)},
       "D122 D13 C13"},
      {"an open menu takes the keys, their text and their key-ups",
       {Down(SDLK_DOWN, SDL_SCANCODE_DOWN, KMOD_NONE, true), Up(SDLK_DOWN, SDL_SCANCODE_DOWN),
        Down(SDLK_q, SDL_SCANCODE_Q, KMOD_NONE, true), Text("q"), Up(SDLK_q, SDL_SCANCODE_Q),
        Down(SDLK_q, SDL_SCANCODE_Q), Text("q"), Up(SDLK_q, SDL_SCANCODE_Q)},
       "M40 M81 D81 C113 U81"},
  };
  // Each row gets a fresh translator inside Translate, so no Alt or menu state leaks from one to
  // the next.
  for (const Case& c : cases) {
    EXPECT_EQ(Translate(c.steps), c.expected) << c.name;
  }
}

// A Latin letter as keycode decides by itself: SDLK_a on the Q position gives A. A Cyrillic letter
// or the ampersand goes by scancode, so the ampersand on the 1 position gives 1, and ж on the
// semicolon position gives 186. Both Enter keys share 13, the right Shift and Ctrl give the plain
// 16 and 17, and an unknown key gives 0.
TEST(KeyTranslator, VirtualKeyCodes) {
  struct KeyCase {
    SDL_Keycode key;
    SDL_Scancode scancode;
    // For letters and digits the code equals the upper-case ASCII character, so the table can
    // write it as one.
    uint32_t vk;
  };
  const KeyCase cases[] = {
      {SDLK_a, SDL_SCANCODE_A, 'A'},
      {SDLK_z, SDL_SCANCODE_Z, 'Z'},
      {SDLK_a, SDL_SCANCODE_Q, 'A'},  // the layout decides for Latin letters (AZERTY)
      {SDLK_0, SDL_SCANCODE_0, '0'},
      {SDLK_9, SDL_SCANCODE_9, '9'},
      {SDLK_AMPERSAND, SDL_SCANCODE_1, '1'},  // AZERTY digit row: by position
      {kCyrillicTse, SDL_SCANCODE_W, 'W'},
      {0x44F, SDL_SCANCODE_Z, 'Z'},          // я
      {0x436, SDL_SCANCODE_SEMICOLON, 186},  // ж
      {SDLK_SPACE, SDL_SCANCODE_SPACE, 32},
      {SDLK_RETURN, SDL_SCANCODE_RETURN, 13},
      {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13},
      {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27},
      {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 8},
      {SDLK_TAB, SDL_SCANCODE_TAB, 9},
      {SDLK_LEFT, SDL_SCANCODE_LEFT, 37},
      {SDLK_UP, SDL_SCANCODE_UP, 38},
      {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 39},
      {SDLK_DOWN, SDL_SCANCODE_DOWN, 40},
      {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 16},
      {SDLK_RCTRL, SDL_SCANCODE_RCTRL, 17},
      {SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, 20},
      {SDLK_DELETE, SDL_SCANCODE_DELETE, 46},
      {SDLK_F1, SDL_SCANCODE_F1, 112},
      {SDLK_F12, SDL_SCANCODE_F12, 123},
      {SDLK_KP_0, SDL_SCANCODE_KP_0, 96},
      {SDLK_KP_9, SDL_SCANCODE_KP_9, 105},
      {SDLK_MINUS, SDL_SCANCODE_MINUS, 189},
      {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(VirtualKey(c.key, c.scancode), c.vk) << "keycode " << c.key;
  }
}

}  // namespace
