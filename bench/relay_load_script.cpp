#include "relay_load_script.h"

#include <fstream>
#include <sstream>

namespace relay_load {

size_t GamePacketBytes(GamePacket type) {
  switch (type) {
    case GamePacket::kHello:
    case GamePacket::kWelcome:
      return 20;  // type, two 32-bit versions, "1.0.0" and "ru" with their lengths
    case GamePacket::kNames:
      return 15;  // type, round, a four-letter Cyrillic name
    case GamePacket::kProposal:
      return 14;  // type, basis, input kind and code
    case GamePacket::kStreamEvent:
      return 15;  // type, seq, from-guest flag, input
    case GamePacket::kTurnCheck:
      return 33;  // type, four 64-bit fields
    case GamePacket::kRefuse:
    case GamePacket::kReady:
    case GamePacket::kHeartbeat:
      return 1;
  }
  return 1;
}

Script LoadScript(const std::string& path, const Pace& pace, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read " + path;
    return {};
  }
  Script s;
  // The handshake: hello and welcome, both ready on the title menu, both names.
  s.guest.push_back({0, GamePacket::kHello});
  s.host.push_back({1'000, GamePacket::kWelcome});
  s.host.push_back({50'000, GamePacket::kReady});
  s.guest.push_back({50'000, GamePacket::kReady});
  s.host.push_back({100'000, GamePacket::kNames});
  s.guest.push_back({100'000, GamePacket::kNames});

  const auto gap = static_cast<int64_t>(1e6 / pace.inputsPerSecond);
  int64_t at = 200'000;
  bool hostsTurn = true;  // the host plays the left tank, which shoots first
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string kind;
    int code = -1;
    words >> kind >> code;
    if (kind != "key-down" && kind != "key-up" && kind != "char" && kind != "command") continue;
    (hostsTurn ? s.host : s.guest)
        .push_back({at, hostsTurn ? GamePacket::kStreamEvent : GamePacket::kProposal});
    ++s.inputs;
    at += gap;
    if (kind == "key-up" && code == 32) {  // the shot: the turn ends once the shell lands
      at += pace.turnPauseUs;
      s.host.push_back({at, GamePacket::kTurnCheck});
      s.guest.push_back({at, GamePacket::kTurnCheck});
      ++s.turns;
      hostsTurn = !hostsTurn;
    }
  }
  if (s.inputs == 0) {
    error = path + " holds no input";
    return {};
  }
  s.lengthUs = at + gap;
  return s;
}

}  // namespace relay_load
