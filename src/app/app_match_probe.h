// AppMatchProbe: the match probe of the running application. It reads whichever application
// object lives at the time of each call, so it can be handed to the input sources before the
// application is made, and it reads nothing once that is gone.
#pragma once

#include "game/match_probe.h"

class CBRAMORIIView;

class AppMatchProbe : public IMatchProbe {
 public:
  TurnInfo Turn() const override;
  const MatchSetup* Setup() const override;
  const CBRAMORIIDoc* Match() const override;
  uint64_t FrameHash() const override;
  std::string StateText() const override;

 private:
  static const CBRAMORIIView* View();  // null while there is no application or no document
};
