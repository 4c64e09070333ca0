// The page's keyboard: the browser's key events (code, key, modifiers) in, the same messages
// out as the desktop's window sends for the same presses, plus the page's stand-in for the
// Ctrl shortcuts the browser keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/menu_resource.h"
#include "resources/resource_ids.h"
#include "web/web_keys.h"

namespace {

using web::KeyEvent;

// One key event for the translator. The menuOpen flag is passed on only for presses; releases
// ignore it.
struct Step {
  bool up;
  KeyEvent key;
  bool menuOpen = false;
};

Step Down(const char* code, const char* key, bool shift = false, bool ctrl = false,
          bool alt = false, bool repeat = false) {
  // The helper takes shift before ctrl, but KeyEvent lists ctrl first, so the two are swapped here
  // on purpose. Keep both orders in mind when adding a case.
  return {false, {code, key, ctrl, shift, alt, false, repeat}};
}
Step Up(const char* code, const char* key) {
  return {true, {code, key}};
}
Step MenuDown(const char* code, const char* key) {
  return {false, {code, key}, true};
}

// One token per message or action: D key-down, C character, U key-up (r: the repeat flag),
// X command, T menu toggle, M key for the menu, F full screen.
std::string Translate(const std::vector<Step>& steps) {
  // One translator serves the whole sequence, because results depend on earlier steps, such as an
  // Alt still held. Each call starts with a fresh one, so cases do not affect each other.
  web::KeyTranslator keys(&res::MainAccelerators());
  std::string out;
  auto add = [&out](const std::string& token) { out += (out.empty() ? "" : " ") + token; };
  for (const Step& step : steps) {
    const web::KeyTranslator::Result result =
        step.up ? keys.KeyUp(step.key) : keys.KeyDown(step.key, step.menuOpen);
    for (const Message& m : result.messages) {
      // X is the fallback for every kind other than the three named, so a new kind of message
      // would also show up as X.
      std::string token = m.kind == Message::Kind::kKeyDown ? "D"
                          : m.kind == Message::Kind::kChar  ? "C"
                          : m.kind == Message::Kind::kKeyUp ? "U"
                                                            : "X";
      token += std::to_string(m.code);
      // The repeat mark is written only for key-downs and characters. Key-ups carry that flag
      // every time, so it is checked below instead of cluttering each expected string.
      if (m.kind != Message::Kind::kKeyUp && (m.flags & kKeyFlagRepeat)) token += 'r';
      if (m.kind == Message::Kind::kKeyUp) {
        EXPECT_EQ(m.flags, kKeyFlagRepeat | kKeyFlagRelease);
      }
      add(token);
    }
    // Actions are added after the step's messages, so a token's place within one step does not
    // show which the translator decided first.
    if (result.toggleMenu) add("T");
    if (result.menuKey != 0) add("M" + std::to_string(result.menuKey));
    if (result.toggleFullscreen) add("F");
  }
  return out;
}

TEST(WebKeys, TurnsTheBrowsersKeysIntoTheGamesMessages) {
  // Built from the resource constant, so the expected strings stay right if the command's number
  // changes.
  const std::string newGame = "X" + std::to_string(res::ID_FILE_NEW);
  // Key codes follow the typed Latin letter where there is one: KeyQ typing "a" gives 65. With "ц"
  // there is none, so the place decides: KeyW gives 87, and the character becomes w, 119. The
  // capital "Ц" keeps its own value, 1062. For a digit with Shift the code is the place's, 49,
  // while the character is the typed "!", 33.
  const struct {
    const char* name;
    // Steps share held keys. After Alt+N the releases of both N and Alt give nothing, while after
    // Ctrl+N the release of N still gives U78. Alt toggles the menu only if no other key was used
    // while it was down, so Alt+Enter yields one F and no T.
    std::vector<Step> steps;
    // Tokens are separated by single spaces and numbers are decimal. The key's place also tells
    // the keypad from the arrows: Numpad4 reporting "ArrowLeft" gives D100, the real arrow D37.
    std::string expected;
  } cases[] = {
      {"letter", {Down("KeyA", "a"), Up("KeyA", "a")}, "D65 C97 U65"},
      {"shifted letter", {Down("KeyW", "W", true), Up("KeyW", "W")}, "D87 C87 U87"},
      {"space", {Down("Space", " "), Up("Space", " ")}, "D32 C32 U32"},
      {"a digit with Shift: its place's code, the symbol typed",
       {Down("Digit1", "!", true), Up("Digit1", "!")},
       "D49 C33 U49"},
      {"Russian layout: the code of the key's place, its letter as the Latin one",
       {Down("KeyW", "ц"), Up("KeyW", "ц")},
       "D87 C119 U87"},
      {"Russian capitals stay, as Latin capitals do", {Down("KeyW", "Ц", true)}, "D87 C1062"},
      {"Latin letters follow the layout, not the place",
       {Down("KeyQ", "a"), Up("KeyQ", "a")},
       "D65 C97 U65"},
      {"Enter, Escape, Backspace and Tab send their control characters",
       {Down("Enter", "Enter"), Down("Escape", "Escape"), Down("Backspace", "Backspace"),
        Down("Tab", "Tab")},
       "D13 C13 D27 C27 D8 C8 D9 C9"},
      {"named keys send no character",
       {Down("ArrowLeft", "ArrowLeft"), Down("F1", "F1"), Down("Numpad4", "ArrowLeft"),
        Down("ShiftLeft", "Shift"), Down("Quote", "Dead")},
       "D37 D112 D100 D16 D222"},
      {"auto-repeat: key-down and character again, one key-up",
       {Down("Space", " "), Down("Space", " ", false, false, false, true), Up("Space", " ")},
       "D32 C32 D32r C32r U32"},
      {"keys the game has no code for send nothing",
       {Down("IntlBackslash", "<"), Up("IntlBackslash", "<")},
       "C60"},
      {"Ctrl+N is the new game's command; its key-up still comes",
       {Down("KeyN", "n", false, true), Up("KeyN", "n")},
       newGame + " U78"},
      {"Ctrl+N on the Russian layout too", {Down("KeyN", "т", false, true)}, newGame},
      {"Alt+N stands for Ctrl+N, and neither Alt nor N reaches the game",
       {Down("AltLeft", "Alt"), Down("KeyN", "n", false, false, true), Up("KeyN", "n"),
        Up("AltLeft", "Alt")},
       newGame},
      {"Alt alone toggles the menu on its release",
       {Down("AltLeft", "Alt"), Up("AltLeft", "Alt")},
       "T"},
      {"F10 toggles the menu, F11 and Alt+Enter full screen",
       {Down("F10", "F10"), Up("F10", "F10"), Down("F11", "F11"), Up("F11", "F11"),
        Down("AltLeft", "Alt"), Down("Enter", "Enter", false, false, true), Up("Enter", "Enter"),
        Up("AltLeft", "Alt")},
       "T F F"},
      {"an open menu takes every key", {MenuDown("ArrowDown", "ArrowDown")}, "M40"},
      {"Ctrl with a letter that makes no command: the key, no character",
       {Down("KeyQ", "q", false, true), Up("KeyQ", "q")},
       "D81 U81"},
  };
  for (const auto& c : cases) EXPECT_EQ(Translate(c.steps), c.expected) << c.name;
}

TEST(WebKeys, ForgetsTheKeysHeldWhenTheKeyboardWentElsewhere) {
  web::KeyTranslator keys(&res::MainAccelerators());
  // Without the Forget that follows, this press and the release below would be a lone Alt, which
  // toggles the menu.
  keys.KeyDown({"AltLeft", "Alt"}, false);
  keys.Forget();
  // The release of an Alt pressed before the page lost the keyboard opens no menu.
  EXPECT_FALSE(keys.KeyUp({"AltLeft", "Alt"}).toggleMenu);
  // A release is passed on even when its press was never seen, so a key pressed before the page
  // had the keyboard still gets its key-up.
  EXPECT_EQ(keys.KeyUp({"KeyA", "a"}).messages.size(), 1u);
}

TEST(WebKeys, NamesTheDialogsKeys) {
  // The variable starts uninitialised, so each use is guarded by an ASSERT that the name was
  // recognised. The keypad's Enter maps to the same dialog key as the main one.
  dlg::DialogKey key;
  ASSERT_TRUE(web::DialogKeyOf("NumpadEnter", key));
  EXPECT_EQ(key, dlg::DialogKey::kEnter);
  ASSERT_TRUE(web::DialogKeyOf("Tab", key));
  EXPECT_EQ(key, dlg::DialogKey::kTab);
  EXPECT_FALSE(web::DialogKeyOf("KeyA", key));
}

}  // namespace
