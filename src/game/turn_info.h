// Whose turn it is, read from the match state between two messages: what a source of input
// other than the keyboard (a network peer, a computer player) needs to know to act in turn.
#pragma once

struct TurnInfo {
  bool matchOn = false;    // a match has been set up (and stays so after its end)
  bool gameOver = false;   // the statistics screen: nobody is to move
  bool leftToMove = true;  // the left tank's turn; else the right one's
  bool alienMode = false;  // the alien aiming mode is open

  // The player on that side may move now.
  bool MayMove(bool left) const { return matchOn && !gameOver && leftToMove == left; }
};
