// The packets one simulated match sends, shaped on a recorded match: every input of the
// recording becomes the game's packet for it (the host's StreamEvent, or the guest's Proposal
// and the host's StreamEvent in answer), each turn ends with both TurnChecks, and the match
// opens with the handshake. Sizes are those of src/net/codec.h's encoding; the times follow the
// recording's order at a chosen pace, with a pause for the shell's flight after each shot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace relay_load {

// The game's packet types (src/net/codec.cpp) and their encoded sizes.
enum class GamePacket : uint8_t {
  kHello = 1,
  kWelcome,
  kRefuse,
  kReady,
  kNames,
  kProposal,
  kStreamEvent,
  kTurnCheck,
  kHeartbeat,
};
size_t GamePacketBytes(GamePacket type);

// One packet a side sends on its own (the host's answers to proposals are not listed: they go
// out when the proposal arrives).
struct Step {
  int64_t atUs = 0;  // from the match's start
  GamePacket type = GamePacket::kStreamEvent;
};

struct Script {
  std::vector<Step> host;
  std::vector<Step> guest;
  int64_t lengthUs = 0;  // one pass; a longer match plays it again from the start
  size_t inputs = 0;
  size_t turns = 0;
};

struct Pace {
  double inputsPerSecond = 20;  // the recording's inputs, one after another
  int64_t turnPauseUs = 500'000;
};

// From a recording in the event-log format (tests/replays/*.events); empty with `error` set
// when the file cannot be read or holds no input.
Script LoadScript(const std::string& path, const Pace& pace, std::string& error);

}  // namespace relay_load
