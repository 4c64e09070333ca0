#include "app/match_report.h"

#include "app/bramorii_view.h"
#include "framework/replay/event_log.h"
#include "render/raster/bmp_file.h"

namespace {

std::string DescribeTank(const char* side, const CTank& t) {
  return std::string(side) + " " + QuoteText(t.m_strName) + " health " +
         std::to_string(t.m_nHealth) + " fuel " + std::to_string(t.m_nFuel) + " shots " +
         std::to_string(t.m_nShots) + " hits " + std::to_string(t.m_nHits) + " x " +
         std::to_string(t.m_nX) + " barrel " + std::to_string(t.m_nBarrelX) + " " +
         std::to_string(t.m_nBarrelY) + "\n";
}

}  // namespace

std::string DescribeMatchState(const CBRAMORIIView& view) {
  const CBRAMORIIDoc& doc = *view.GetDoc();
  if (!doc.m_bStarted) return {};
  std::string out = DescribeTank("left", doc.m_tankLeft) + DescribeTank("right", doc.m_tankRight);
  out += std::string("turn ") + (doc.m_nTurn ? "left" : "right") + "\n";
  // The statistics screen names the right player the winner when the left one fell below zero.
  const char* winner = "none";
  if (view.m_bGameOver) winner = doc.m_tankLeft.m_nHealth < 0 ? "right" : "left";
  return out + "winner " + winner + "\n";
}

uint64_t MatchFrameHash(const CBRAMORIIView& view) {
  CBRAMORIIDoc& doc = *view.GetDoc();
  if (!doc.m_bStarted) return 0;
  doc.m_bmpBack.Settle();  // the hash is of the frame as its calls drew it
  return PixelHash(doc.m_bmpBack);
}
