// IMatchProbe: what an input source below the application (the computer player, a network
// peer) may know of the match, read between two messages. It is handed to each source when the
// hosts are stacked, so no source reaches for the application object; nothing it returns can
// change the match.
#pragma once

#include <cstdint>
#include <string>

#include "game/match_setup.h"
#include "game/turn_info.h"

class CBRAMORIIDoc;

class IMatchProbe {
 public:
  virtual ~IMatchProbe() = default;

  virtual TurnInfo Turn() const = 0;              // all off while there is no match
  virtual const MatchSetup* Setup() const = 0;    // who plays each side; null without a game
  virtual const CBRAMORIIDoc* Match() const = 0;  // the match state; null without a game
  // The back buffer's hash, as the headless replay prints it ("frame"); 0 before a match.
  virtual uint64_t FrameHash() const = 0;
  // The end-state lines the headless replay prints ("left ...", ...); empty before a match.
  virtual std::string StateText() const = 0;
};
