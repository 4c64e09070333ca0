// Gamepads as the keyboard: pad buttons, stick positions, plugging and the turn in, the game's
// key messages out, exactly as the keyboard would send them (auto-repeat included), each pad
// acting only for its own side when two play.
#include "framework/sdl/gamepad_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/sdl/sdl_keys.h"

namespace {

// Scripted pad events run through GamepadKeys, and the messages that come out are compared as
// token strings. Small builders make the Ev values, Play feeds them in order while it carries the
// clock and the turn, and Tokens turns the collected messages into text. Check gives each table
// row a fresh GamepadKeys; the seat test instead passes one object to several Play calls, so seats
// carry over. The last test puts a pad's messages beside those KeyTranslator makes of the same
// presses.
constexpr int32_t kA = 7, kB = 9, kC = 12, kD = 20;  // SDL instance ids, not in order of seats

// Play reads only the fields its kind needs; the rest keep their defaults.
struct Ev {
  enum Kind { kAdd, kRemove, kDown, kUp, kAxis, kTick, kTurn } kind;
  int32_t pad = kA;
  PadButton button = PadButton::kSouth;
  PadAxis axis = PadAxis::kLeftX;
  int value = 0;  // the axis value, or the time for kTick, or the PadTurn for kTurn
};

Ev Add(int32_t pad) {
  return {Ev::kAdd, pad};
}
Ev Remove(int32_t pad) {
  return {Ev::kRemove, pad};
}
Ev Down(PadButton b, int32_t pad = kA) {
  return {Ev::kDown, pad, b};
}
Ev Up(PadButton b, int32_t pad = kA) {
  return {Ev::kUp, pad, b};
}
// The button is filler: aggregate initialisation goes by position, so it has to be given to reach
// axis and value.
Ev Stick(PadAxis axis, int value, int32_t pad = kA) {
  return {Ev::kAxis, pad, PadButton::kSouth, axis, value};
}
// Sets the clock to an absolute time, not a step forward. Buttons and axes after it carry that
// time too: a Down after At(100) is pressed at 100.
Ev At(int ms) {
  return {Ev::kTick, kA, PadButton::kSouth, PadAxis::kLeftX, ms};
}
Ev Turn(PadTurn t) {
  return {Ev::kTurn, kA, PadButton::kSouth, PadAxis::kLeftX, int(t)};
}

// The messages as tokens: D key-down, C character, U key-up, with their codes; a trailing r
// marks a repeat. Flags other than the keyboard's fail the test.
std::string Tokens(const std::vector<Message>& messages) {
  std::string out;
  for (const Message& m : messages) {
    const char* kind = m.kind == Message::Kind::kKeyDown ? "D"
                       : m.kind == Message::Kind::kChar  ? "C"
                       : m.kind == Message::Kind::kKeyUp ? "U"
                                                         : "?";
    if (!out.empty()) out += ' ';
    out += kind;
    out += std::to_string(m.code);
    // A key-up carries the repeat flag along with the release flag even after a single press, so
    // it gets no r and is checked on its own.
    if (m.kind == Message::Kind::kKeyUp) {
      EXPECT_EQ(m.flags, kKeyFlagRepeat | kKeyFlagRelease);
    } else if (m.flags == kKeyFlagRepeat) {
      out += 'r';
    } else {
      EXPECT_EQ(m.flags, 0u);
    }
    EXPECT_EQ(m.repeat, 1u);
  }
  return out;
}

// Returns only the messages of this script. Time starts at 0 and the turn at kEither in each call,
// even when keys brings pads and seats from an earlier one, so a script that depends on the turn
// must set it.
std::string Play(const std::vector<Ev>& events, GamepadKeys& keys) {
  std::vector<Message> out;
  uint64_t now = 0;
  PadTurn turn = PadTurn::kEither;
  for (const Ev& e : events) {
    switch (e.kind) {
      case Ev::kAdd:
        keys.Added(e.pad);
        break;
      case Ev::kRemove:
        keys.Removed(e.pad, turn, out);
        break;
      case Ev::kDown:
      case Ev::kUp:
        keys.Button(e.pad, e.button, e.kind == Ev::kDown, now, turn, out);
        break;
      case Ev::kAxis:
        keys.Axis(e.pad, e.axis, e.value, now, turn, out);
        break;
      case Ev::kTick:
        now = static_cast<uint64_t>(e.value);
        keys.Tick(now, turn, out);
        break;
      case Ev::kTurn:
        turn = static_cast<PadTurn>(e.value);
        break;
    }
  }
  return Tokens(out);
}

struct Case {
  const char* name;
  std::vector<Ev> events;
  std::string expected;
};

void Check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    GamepadKeys keys;
    EXPECT_EQ(Play(c.events, keys), c.expected) << c.name;
  }
}

using B = PadButton;
constexpr PadAxis kX = PadAxis::kLeftX;
constexpr PadAxis kY = PadAxis::kLeftY;

// The stick has two thresholds: 15999 presses nothing, 16000 presses D, 12000 still holds it and
// 10000 lets go, so a stick trembling near one limit does not type over and over. Flung from
// -32768 to 32767 it sends U65 before D68; at -12000 it then releases D without pressing A, being
// short of the press limit. When D-pad and stick hold the same key, U65 comes only once both have
// let go.
TEST(GamepadKeys, ButtonsAndTheStickTypeTheGamesKeys) {
  Check({
      {"each button, pressed and released",
       {Add(kA), Down(B::kLeft), Up(B::kLeft), Down(B::kRight), Up(B::kRight), Down(B::kUp),
        Up(B::kUp), Down(B::kDown), Up(B::kDown), Down(B::kSouth), Up(B::kSouth), Down(B::kWest),
        Up(B::kWest), Down(B::kNorth), Up(B::kNorth), Down(B::kEast), Up(B::kEast)},
       "D65 C97 U65 D68 C100 U68 D87 C119 U87 D83 C115 U83 D32 C32 U32 D85 C117 U85 D70 C102 "
       "U70 D73 C105 U73"},
      {"stick: nothing inside the dead zone, held from past it until back well inside",
       {Add(kA), Stick(kX, 15999), Stick(kX, 16000), Stick(kX, 12000), Stick(kX, 10000),
        Stick(kY, -20000), Stick(kY, 0), Stick(kY, 32767), Stick(kY, -9999)},
       "D68 C100 U68 D87 C119 U87 D83 C115 U83"},
      {"stick flung across lets go of one side before the other",
       {Add(kA), Stick(kX, -32768), Stick(kX, 32767), Stick(kX, -12000), Stick(kX, 0)},
       "D65 C97 U65 D68 C100 U68"},
      {"D-pad and stick on one direction hold one key",
       {Add(kA), Down(B::kLeft), Stick(kX, -30000), Up(B::kLeft), Stick(kX, 0)},
       "D65 C97 U65"},
      {"a diagonal holds two keys, the stick's two axes apart",
       {Add(kA), Stick(kX, 30000), Stick(kY, -30000), Stick(kX, 0), Stick(kY, 0)},
       "D68 C100 D87 C119 U68 U87"},
      {"an unknown pad and a removed one do nothing",
       {Down(B::kSouth, kB), Add(kA), Remove(kA), Down(B::kSouth)},
       ""},
  });
}

// With the default repeat a key pressed at 0 repeats from 660 on, every 40 ms: 699 gives nothing,
// 700 does. After a late tick the pace counts from that tick, so 5000 gives one repeat and the
// next comes at 5040. The delay runs from the press: space pressed at 100 repeats at 760. Letting
// space go does not hand the repeat back to the left key, though that is still held.
TEST(GamepadKeys, RepeatsAHeldKeyAsTheKeyboardDoes) {
  Check({
      {"after the delay, then at the pace",
       {Add(kA), Down(B::kSouth), At(659), At(660), At(699), At(700), At(740), Up(B::kSouth),
        At(2000)},
       "D32 C32 D32r C32r D32r C32r D32r C32r U32"},
      {"a host busy for seconds gets one repeat, not a burst",
       {Add(kA), Down(B::kRight), At(5000), At(5039), At(5040)},
       "D68 C100 D68r C100r D68r C100r"},
      {"only the last key pressed repeats, and none once it is let go",
       {Add(kA), Down(B::kLeft), At(100), Down(B::kSouth), At(759), At(760), Up(B::kSouth),
        At(3000), Up(B::kLeft)},
       "D65 C97 D32 C32 D32r C32r U32 U65"},
      {"the laser, the aiming mode and the strike do not repeat, and stop another key's",
       {Add(kA), Down(B::kLeft), Down(B::kWest), Down(B::kNorth), Down(B::kEast), At(5000),
        Up(B::kWest), Up(B::kNorth), Up(B::kEast), At(9000), Up(B::kLeft)},
       "D65 C97 D85 C117 D70 C102 D73 C105 U85 U70 U73 U65"},
      {"the stick repeats too",
       {Add(kA), Stick(kY, 32767), At(660), Stick(kY, 0), At(700)},
       "D83 C115 D83r C115r U83"},
  });
  GamepadKeys keys;
  keys.SetRepeat({300, 25});  // as xset r rate 300 40 would have it
  EXPECT_EQ(Play({Add(kA), Down(B::kSouth), At(299), At(300), At(324), At(325)}, keys),
            "D32 C32 D32r C32r D32r C32r");
  // The last repeat went out at 325, so the next is due 25 ms later.
  EXPECT_EQ(keys.NextRepeatMs(), 350u);
  // The first key-down counts along with its two repeats.
  EXPECT_EQ(keys.KeyDownsOfHeld(kA, B::kSouth), 3u);
  std::vector<Message> out;
  keys.Button(kA, B::kSouth, false, 330, PadTurn::kEither, out);
  EXPECT_EQ(keys.KeyDownsOfHeld(kA, B::kSouth), 0u);
}

// Seats go by the order of Added, not by id: in the first case kB comes first and plays left
// although kA has the lower number. A press out of turn is muted but still tracked. In the third
// case the right pad's space and its repeat at 1000 send nothing; once the turn is right, the tick
// at 2000 sends D32r C32r and the release U32, with no plain key-down before them.
TEST(GamepadKeys, TwoPadsEachPlayTheirSideOnePadPlaysBoth) {
  Check({
      {"two pads: the first is left, the second right, each only in its turn",
       {Add(kB), Add(kA), Turn(PadTurn::kLeft), Down(B::kLeft, kA), Up(B::kLeft, kA),
        Down(B::kLeft, kB), Up(B::kLeft, kB), Turn(PadTurn::kRight), Down(B::kWest, kB),
        Up(B::kWest, kB), Down(B::kWest, kA), Up(B::kWest, kA)},
       "D65 C97 U65 D85 C117 U85"},
      {"outside a match either pad may act",
       {Add(kA), Add(kB), Down(B::kSouth, kB), Up(B::kSouth, kB)},
       "D32 C32 U32"},
      {"a key held into the other side's turn repeats and lets go there for nothing",
       {Add(kA), Add(kB), Turn(PadTurn::kLeft), Down(B::kSouth, kB), At(1000),
        Turn(PadTurn::kRight), At(2000), Up(B::kSouth, kB)},
       "D32r C32r U32"},
      {"one pad plays whoever is to move",
       {Add(kA), Turn(PadTurn::kRight), Down(B::kRight), Up(B::kRight), Turn(PadTurn::kLeft),
        Down(B::kRight), Up(B::kRight)},
       "D68 C100 U68 D68 C100 U68"},
  });
}

TEST(GamepadKeys, PadsComingAndGoingKeepTheSeatsSensible) {
  GamepadKeys keys;
  // The left player's pad goes mid-charge: its held key is let go, the charge fires.
  EXPECT_EQ(Play({Add(kA), Add(kB), Turn(PadTurn::kLeft), Down(B::kSouth, kA), Remove(kA)}, keys),
            "D32 C32 U32");
  EXPECT_EQ(keys.Seat(kB), 1);
  // Alone now, the right pad plays the left turn too; a new pad takes the free left seat and
  // from then on the sides are fixed again.
  EXPECT_EQ(Play({Turn(PadTurn::kLeft), Down(B::kUp, kB), Up(B::kUp, kB), Add(kC), Down(B::kUp, kB),
                  Up(B::kUp, kB), Down(B::kUp, kC), Up(B::kUp, kC)},
                 keys),
            "D87 C119 U87 D87 C119 U87");
  EXPECT_EQ(keys.Seat(kC), 0);
  // A third pad waits and acts on nothing; it gets the seat the right pad leaves.
  EXPECT_EQ(Play({Add(kD), Down(B::kEast, kD), Up(B::kEast, kD), Remove(kB)}, keys), "");
  // The waiting pad is seated by the removal alone, without a second Added. Its script ran under
  // kEither, so the lack of a seat and not the turn kept it silent.
  EXPECT_EQ(keys.Seat(kD), 1);
  EXPECT_EQ(Play({Turn(PadTurn::kRight), Down(B::kEast, kD), Up(B::kEast, kD)}, keys),
            "D73 C105 U73");
  // Nothing held, nothing repeats.
  EXPECT_FALSE(keys.NextRepeatMs());
}

// The keyboard's messages for a key held through `presses` - 1 repeats, as SDL reports it.
std::vector<Message> Keyboard(SDL_Keycode sym, SDL_Scancode scancode, const char* text,
                              int presses) {
  KeyTranslator translator(nullptr);
  SDL_KeyboardEvent key{};
  key.keysym.sym = sym;
  key.keysym.scancode = scancode;
  SDL_TextInputEvent typed{};
  SDL_strlcpy(typed.text, text, sizeof(typed.text));
  std::vector<Message> out;
  auto add = [&out](const KeyTranslator::Result& r) {
    out.insert(out.end(), r.messages.begin(), r.messages.end());
  };
  // Each key-down is followed by its own text event, as SDL sends them, so three presses make
  // seven messages: three key-downs, three characters and one key-up.
  for (int press = 0; press < presses; ++press) {
    key.repeat = press > 0;
    add(translator.KeyDown(key, false));
    add(translator.Text(typed));
  }
  add(translator.KeyUp(key));
  return out;
}

TEST(GamepadKeys, SendsExactlyTheKeyboardsMessages) {
  struct Same {
    PadButton button;
    SDL_Keycode sym;
    SDL_Scancode scancode;
    const char* text;
    int presses;  // while the pad's key repeats twice
  };
  const Same cases[] = {
      {B::kLeft, SDLK_a, SDL_SCANCODE_A, "a", 3},
      {B::kRight, SDLK_d, SDL_SCANCODE_D, "d", 3},
      {B::kUp, SDLK_w, SDL_SCANCODE_W, "w", 3},
      {B::kDown, SDLK_s, SDL_SCANCODE_S, "s", 3},
      {B::kSouth, SDLK_SPACE, SDL_SCANCODE_SPACE, " ", 3},
      {B::kWest, SDLK_u, SDL_SCANCODE_U, "u", 1},
      {B::kNorth, SDLK_f, SDL_SCANCODE_F, "f", 1},
      {B::kEast, SDLK_i, SDL_SCANCODE_I, "i", 1},
  };
  for (const Same& c : cases) {
    GamepadKeys keys;
    std::vector<Message> pad;
    keys.Added(kA);
    keys.Button(kA, c.button, true, 0, PadTurn::kEither, pad);
    keys.Tick(660, PadTurn::kEither, pad);
    keys.Tick(700, PadTurn::kEither, pad);
    keys.Button(kA, c.button, false, 710, PadTurn::kEither, pad);
    const std::vector<Message> keyboard = Keyboard(c.sym, c.scancode, c.text, c.presses);
    // Stops before the loop on unequal lengths, which would otherwise index past the shorter
    // vector.
    ASSERT_EQ(pad.size(), keyboard.size()) << c.text;
    for (size_t i = 0; i < pad.size(); ++i) {
      EXPECT_EQ(pad[i].kind, keyboard[i].kind) << c.text << " #" << i;
      EXPECT_EQ(pad[i].code, keyboard[i].code) << c.text << " #" << i;
      EXPECT_EQ(pad[i].repeat, keyboard[i].repeat) << c.text << " #" << i;
      EXPECT_EQ(pad[i].flags, keyboard[i].flags) << c.text << " #" << i;
    }
  }
}

}  // namespace
