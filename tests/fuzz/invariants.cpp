/*
 * Compares the match state with fixed limits and with counters saved before the message, and
 * aborts at the first rule that fails. The caller takes a Snapshot, dispatches one message and
 * then passes both to CheckInvariants.
 */
#include "invariants.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

void CheckTank(const CTank& t) {
  Check(t.m_nBarrelY >= -10 && t.m_nBarrelY <= 50, "barrel rise within -10 ... 50");
  // The reach is the other leg of a right triangle with a hypotenuse of 50, cut to a whole number:
  // a rise of 30 gives 40, and -10 gives 48.
  Check(t.m_nBarrelX ==
            static_cast<int>(std::sqrt(2500.0 - static_cast<double>(t.m_nBarrelY) * t.m_nBarrelY)),
        "barrel reach follows its rise");
  Check(t.m_nFuel >= 0 && t.m_nFuel <= 80 && t.m_nFuel % 20 == 0, "fuel 0 ... 80 in steps of 20");
  Check(t.m_nHealth <= 80, "health never above 80");
}

}  // namespace

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

Counters Snapshot(const CBRAMORIIDoc& doc) {
  return {doc.m_tankLeft.m_nShots, doc.m_tankLeft.m_nHits, doc.m_tankRight.m_nShots,
          doc.m_tankRight.m_nHits};
}

void CheckInvariants(const CBRAMORIIDoc& doc, const Counters& before, bool newMatch) {
  Check(doc.m_nTurn == 0 || doc.m_nTurn == 1, "the turn is 0 or 1");
  Check(doc.m_tankRight.m_nX - doc.m_tankLeft.m_nX >= 146, "tanks at least 146 apart");
  Check(doc.m_tankLeft.m_nX >= 40 && doc.m_tankRight.m_nX <= 970, "tanks inside their edges");
  CheckTank(doc.m_tankLeft);
  CheckTank(doc.m_tankRight);
  // A new match lifts only this comparison; the turn, position and tank rules above still apply to
  // it.
  if (!newMatch) {
    Check(doc.m_tankLeft.m_nShots >= before.leftShots &&
              doc.m_tankLeft.m_nHits >= before.leftHits &&
              doc.m_tankRight.m_nShots >= before.rightShots &&
              doc.m_tankRight.m_nHits >= before.rightHits,
          "shots and hits never decrease within a match");
  }
}
