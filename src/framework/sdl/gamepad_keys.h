// GamepadKeys: gamepads as the game's keyboard. Pad buttons and stick positions come in, the
// key messages the keyboard would send come out, with the keyboard's auto-repeat while a
// direction or the space bar is held: the D-pad or the left stick are a / d / w / s, the south
// button (A, cross) is the space bar, west (X, square) u, north (Y, triangle) f and east (B,
// circle) i. No SDL here, so it runs
// headless in the tests; the SDL host feeds it (sdl_gamepads.h).
//
// Seats: the first pad connected plays the left tank, the second the right one; a pad that
// comes while both seats are taken waits for one to free. With two seated pads each acts only
// on its own side's turn (its keys on the other turn are dropped, as a network opponent's are);
// a single pad plays whoever's turn it is. Outside a match (names, statistics) either may act.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "framework/message.h"

enum class PadButton : uint8_t { kLeft, kRight, kUp, kDown, kSouth, kWest, kNorth, kEast };
enum class PadAxis : uint8_t { kLeftX, kLeftY };  // SDL's sense: negative is left and up
// Who may move now, as the match says between two messages.
enum class PadTurn : uint8_t { kEither, kLeft, kRight };

// The keyboard's auto-repeat: the first repeat after `delayMs`, then one every `intervalMs`.
// The defaults are the X server's own.
struct PadRepeat {
  uint32_t delayMs = 660;
  uint32_t intervalMs = 40;
};

class GamepadKeys {
 public:
  // The stick holds a direction once pushed past kPressAt and lets go once back within
  // kReleaseAt, so a stick resting near the edge of the dead zone does not chatter.
  static constexpr int kPressAt = 16000;
  static constexpr int kReleaseAt = 10000;

  // Taken for the repeats that start from now on.
  void SetRepeat(PadRepeat repeat);

  // `pad` is SDL's instance id. Adding a pad already known does nothing.
  void Added(int32_t pad);
  // The pad's held keys are let go (their key-ups, as its side may still act), its seat goes
  // to the pad that has waited longest.
  void Removed(int32_t pad, PadTurn turn, std::vector<Message>& out);
  void Button(int32_t pad, PadButton button, bool down, uint64_t nowMs, PadTurn turn,
              std::vector<Message>& out);
  void Axis(int32_t pad, PadAxis axis, int value, uint64_t nowMs, PadTurn turn,
            std::vector<Message>& out);
  // The repeats due by `nowMs`: at most one per pad, so a host that was busy for a while gets
  // no burst of them.
  void Tick(uint64_t nowMs, PadTurn turn, std::vector<Message>& out);
  // When the next repeat is due; nothing while no key repeats.
  std::optional<uint64_t> NextRepeatMs() const;

  // 0 the left tank, 1 the right one, -1 waiting for a seat (or unknown).
  int Seat(int32_t pad) const;
  // Key-downs the game was sent for the button's key since the pad last pressed it, repeats
  // included; 0 while the button is not held.
  uint64_t KeyDownsOfHeld(int32_t pad, PadButton button) const;

 private:
  struct Pad {
    int32_t id = 0;
    int seat = -1;
    uint32_t inputs = 0;  // buttons (bit per PadButton) and the stick (bits 8 to 11)
    uint32_t held = 0;    // keys (bit per key) the pad holds down now
    int repeating = -1;   // the key that repeats: the last one pressed, while it is held
    uint64_t dueMs = 0;
    int stickX = 0;  // -1, 0, 1 per axis, as held
    int stickY = 0;
    uint64_t keyDowns[8] = {};  // by key, since it was last pressed
  };

  Pad* Find(int32_t pad);
  const Pad* Find(int32_t pad) const;
  bool MayAct(const Pad& pad, PadTurn turn) const;
  void Update(Pad& pad, uint64_t nowMs, PadTurn turn, std::vector<Message>& out);

  std::vector<Pad> pads_;  // in the order they came
  PadRepeat repeat_;
};
