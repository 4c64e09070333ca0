/*
 * Answers questions about the running match by looking up the application and its view afresh on
 * each call. Most answers go through View(), and a null from it becomes a default TurnInfo, a null
 * pointer, zero or an empty string.
 */
#include "app/app_match_probe.h"

#include "app/bramorii_app.h"
#include "app/bramorii_view.h"
#include "app/match_report.h"

const CBRAMORIIView* AppMatchProbe::View() {
  const CWinApp* app = AfxGetApp();
  const auto* view = app ? static_cast<const CBRAMORIIView*>(app->View()) : nullptr;
  // A view without a document counts as none, so callers use GetDoc() unchecked.
  return view && view->GetDocument() ? view : nullptr;
}

TurnInfo AppMatchProbe::Turn() const {
  TurnInfo info;
  const CBRAMORIIView* view = View();
  if (!view) return info;
  const CBRAMORIIDoc& doc = *view->GetDoc();
  info.matchOn = doc.m_bStarted;
  info.gameOver = view->m_bGameOver;
  info.leftToMove = doc.m_nTurn != 0;
  info.alienMode = doc.m_bAlienMode;
  return info;
}

// Needs only the application, so it answers even before a view exists.
const MatchSetup* AppMatchProbe::Setup() const {
  const auto* app = static_cast<const CBRAMORIIApp*>(AfxGetApp());
  return app ? &app->m_setup : nullptr;
}

const CBRAMORIIDoc* AppMatchProbe::Match() const {
  const CBRAMORIIView* view = View();
  return view ? view->GetDoc() : nullptr;
}

uint64_t AppMatchProbe::FrameHash() const {
  const CBRAMORIIView* view = View();
  return view ? MatchFrameHash(*view) : 0;
}

std::string AppMatchProbe::StateText() const {
  const CBRAMORIIView* view = View();
  return view ? DescribeMatchState(*view) : std::string();
}
