/*
 * Boots the game once against a scripted host and proves that each later new match equals the
 * booted one. The constructor stores a print of the first match in booted_, and StartNewMatch
 * takes a fresh print after Ctrl+N and compares the two. Dialog answers must be queued before the
 * step that opens the dialog, and an empty queue afterwards shows that they were used.
 */
#include "session.h"

#include <cstdio>
#include <cstdlib>

#include "framework/framework_ids.h"
#include "framework/host.h"
#include "framework/sdl/fonts/ttf_font_engine.h"
#include "framework/services.h"
#include "invariants.h"
#include "resources/resource_ids.h"

namespace {

// The names dialog answered with both edits emptied: the defaults, the same every time.
TestHost::DialogScript DefaultNames() {
  return {res::kDlgNames, {{res::IDC_EDIT_FIRST, ""}, {res::IDC_EDIT_SECOND, ""}}, IDOK, {}};
}

// Appends 15 label and value pairs in a fixed order. StartNewMatch compares prints by index, so
// the order must not depend on the state of the match.
void AddTank(std::vector<std::pair<const char*, double>>& v, const CTank& t, bool left) {
  const auto add = [&](const char* leftName, const char* rightName, double value) {
    v.emplace_back(left ? leftName : rightName, value);
  };
  add("left x", "right x", t.m_nX);
  add("left y", "right y", t.m_nY);
  add("left barrel x", "right barrel x", t.m_nBarrelX);
  add("left barrel y", "right barrel y", t.m_nBarrelY);
  add("left health", "right health", t.m_nHealth);
  add("left fuel", "right fuel", t.m_nFuel);
  add("left shots", "right shots", t.m_nShots);
  add("left hits", "right hits", t.m_nHits);
  add("left alien help", "right alien help", t.m_bAlienHelp);
  add("left damage factor", "right damage factor", t.m_nDamageFactor);
  add("left marker side", "right marker side", t.m_nMarkSide);
  add("left marker 1 x", "right marker 1 x", t.m_dMark1X);
  add("left marker 1 y", "right marker 1 y", t.m_dMark1Y);
  add("left marker 2 x", "right marker 2 x", t.m_dMark2X);
  add("left marker 2 y", "right marker 2 y", t.m_dMark2Y);
}

// A null bitmap gives an empty vector, so a missing surface compares as an empty picture. The
// width is widened before the multiplication so that the product is not computed in int.
std::vector<COLORREF> Pixels(const CBitmap* bitmap) {
  if (!bitmap) return {};
  const COLORREF* bits = bitmap->Bits();
  return {bits, bits + static_cast<size_t>(bitmap->Width()) * bitmap->Height()};
}

}  // namespace

FuzzSession& FuzzSession::Get() {
  static FuzzSession session;
  return session;
}

FuzzSession::FuzzSession() {
  app_.emplace();
  host_.ScriptDialog({res::kDlgMenu, {}, res::IDC_MENU_PLAY, {}});
  host_.ScriptDialog(DefaultNames());
  Check(app_->InitInstance(), "the game starts");
  // Both queued answers, menu and names, must be used up; one left over means that a dialog did
  // not open.
  Check(host_.PendingDialogScripts() == 0 && Doc().m_bStarted, "the boot starts a match");
  CheckInvariants(Doc(), Snapshot(Doc()), true);
  booted_ = Print();
  host_.ClearRecords();
}

FuzzSession::~FuzzSession() {
  // Destroys the app in the destructor body, while the host and the services it was built under
  // still exist.
  app_.reset();
}

FuzzSession::MatchPrint FuzzSession::Print() {
  const CBRAMORIIDoc& doc = Doc();
  MatchPrint p;
  AddTank(p.values, doc.m_tankLeft, true);
  AddTank(p.values, doc.m_tankRight, false);
  // With 15 values per tank, index 0 is "left x", 15 is "right x" and these start at 30.
  p.values.insert(p.values.end(), {{"turn", doc.m_nTurn},
                                   {"aiming mode", doc.m_bAlienMode},
                                   {"aim x", doc.m_nAimX},
                                   {"aim y", doc.m_nAimY},
                                   {"spark seed", doc.m_nSeed},
                                   {"laser flag", doc.m_bLaser},
                                   {"started", doc.m_bStarted},
                                   {"game over", View().m_bGameOver}});
  p.leftName = doc.m_tankLeft.m_strName;
  p.rightName = doc.m_tankRight.m_strName;
  // Must come before the back buffer's pixels are copied below.
  Doc().m_bmpBack.Settle();
  p.back = Pixels(&doc.m_bmpBack);
  p.window = Pixels(host_.ViewSurface());
  return p;
}

void FuzzSession::StartNewMatch() {
  CBRAMORIIDoc& doc = Doc();
  // A new process starts without charge, but Ctrl+N keeps a charge being built, as the game
  // always has; drop it, or the next input would start with an unseen charge.
  doc.m_nCharge = 0;
  host_.ScriptDialog(DefaultNames());
  // Taken after the charge is dropped and before the command runs, so the invariants compare the
  // state on either side of Ctrl+N.
  const Counters before = Snapshot(doc);
  app_->DispatchMessage({Message::Kind::kCommand, static_cast<uint32_t>(res::ID_FILE_NEW)});
  Check(host_.PendingDialogScripts() == 0, "Ctrl+N opens the names dialog");
  CheckInvariants(doc, before, true);

  const MatchPrint now = Print();
  for (size_t i = 0; i < now.values.size(); ++i) {
    if (now.values[i].second != booted_.values[i].second) {
      // Names the differing field and both values before the check fails, since the check's own
      // message is general.
      std::fprintf(stderr, "new match: %s is %g, the booted match had %g\n", now.values[i].first,
                   now.values[i].second, booted_.values[i].second);
      Check(false, "a new match is the match the boot started");
    }
  }
  Check(now.leftName == booted_.leftName && now.rightName == booted_.rightName,
        "a new match with no names typed has the default names");
  Check(now.back == booted_.back, "a new match's frame is the booted match's frame");
  Check(now.window == booted_.window, "a new match shows the booted match's frame");
  host_.ClearRecords();
}
