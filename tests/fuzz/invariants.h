// What must hold after every message the game handles, whatever the input: a fault stops the
// process with the broken rule named, which libFuzzer reports as a crash.
#pragma once

#include "game/bramorii_doc.h"

// Stops the process with `what` when `ok` is false.
void Check(bool ok, const char* what);

// The score counters, which only grow within one match.
struct Counters {
  int leftShots, leftHits, rightShots, rightHits;
};
Counters Snapshot(const CBRAMORIIDoc& doc);

// The rules of the match state; `before` is taken before the message, and `newMatch` says the
// message may have started another match (which sets the counters back).
void CheckInvariants(const CBRAMORIIDoc& doc, const Counters& before, bool newMatch);
