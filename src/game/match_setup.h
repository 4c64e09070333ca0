// Who plays each side: the choices the command line and the names dialog make, kept by the
// application and read by the input sources (the computer player) at every turn.
#pragma once

#include <string>

enum class PlayerKind { kHuman, kComputer, kRemote };

struct PlayerSetup {
  std::string name;  // as the names dialog last took it, cut to 7 characters
  PlayerKind kind = PlayerKind::kHuman;
  int level = 2;  // 1 "новичок", 2 "стрелок", 3 "снайпер"; for a computer
};

struct MatchSetup {
  static constexpr int kMinLevel = 1;
  static constexpr int kMaxLevel = 3;

  PlayerSetup left;   // the first player
  PlayerSetup right;  // the second player

  PlayerSetup& Side(bool isLeft) { return isLeft ? left : right; }
  const PlayerSetup& Side(bool isLeft) const { return isLeft ? left : right; }
};

// The running application's set-up, or null when no application object exists.
MatchSetup* AppMatchSetup();
