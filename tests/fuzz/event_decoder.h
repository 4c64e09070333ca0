// The fuzz input's encoding: bytes become the steps of a match (keys, characters, commands,
// repaints and dialog answers). Most byte values give cheap steps. Shots, which run whole
// animations, and new matches, which reload every picture, come from few values, and only so
// many per input: a shot needs kEventsPerShot events before it, so however the fuzzer shapes
// its inputs, its time goes into many events rather than into a few long flights.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "framework/message.h"
#include "framework/test_host/test_host.h"

struct FuzzStep {
  Message message{Message::Kind::kPaint};
  int repeat = 1;  // how many times the message is sent: a held space bar charging
  std::optional<TestHost::DialogScript> dialog;  // the answer to the dialog the message opens
};

class EventDecoder {
 public:
  static constexpr int kEventsPerShot = 250;   // one shot more per so many events sent
  static constexpr int kShotsPerInput = 20;    // enough for a whole match
  static constexpr int kMatchesPerInput = 4;   // Ctrl+N inside the input
  static constexpr int kMaxCharge = 120;       // the other tank is in reach with 95
  static constexpr int kMaxHeldKeyDowns = 40;  // key-downs of one held space bar

  // What the decoding looks at in the game.
  struct GameState {
    int charge;   // the cannon's charge now
    bool aiming;  // the aiming mode is on
  };

  EventDecoder(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  // The next step; false once the input is used up. Steps over the input's bounds are skipped,
  // so every byte string decodes.
  bool Next(const GameState& game, FuzzStep& step);

 private:
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::string Name();  // a short name: Latin, Cyrillic, emoji or raw (possibly invalid) bytes
  FuzzStep Decode(bool aiming);  // one step, before the bounds
  bool WithinBounds(int charge, FuzzStep& step);

  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  uint64_t events_ = 0;  // messages in the steps returned so far
  int shots_ = 0;
  int matches_ = 0;
};

// A key or character that runs an animation during turn play: the space bar's release fires
// the cannon, 'u' the laser, 'i' the alien strike.
bool IsShot(const Message& message);
