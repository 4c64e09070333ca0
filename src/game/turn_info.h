// Whose turn it is, read from the running match between messages: what an input source other
// than the keyboard (the computer player, a network peer) needs to know before it acts.
#pragma once

struct TurnInfo {
  bool matchOn = false;    // a match has been set up and has not ended
  bool gameOver = false;   // the statistics screen is up
  bool leftToMove = true;  // the left player's turn
  bool alienMode = false;  // the alien aiming mode is on
};

// The running application's match; all false before there is one.
TurnInfo ReadTurnInfo();
