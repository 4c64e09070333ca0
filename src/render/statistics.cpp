// The statistics screen at the end of a match: the panel laid over the last frame in the back
// buffer and presented, then the winner, the shots, the hits and the accuracy of both players
// written straight into the window. Because the texts never reach the back buffer, every paint
// while the match is over draws the whole screen again.
#include <string>

#include "app/bramorii_view.h"
#include "game/numeric.h"
#include "render/statistics_layout.h"
#include "text/translate.h"

namespace {

constexpr int kDigitPitch = 15;
constexpr int kLeftColumnX = 370;
constexpr int kRightColumnX = 540;

// Writes n digit by digit, each digit its own text, 15 pixels apart. Returns the x where the
// next digit would have gone.
int WriteNumber(CDC& dc, int x, int y, int n) {
  for (char digit : std::to_string(n)) {
    dc.TextOut(x, y, std::string_view(&digit, 1));
    x += kDigitPitch;
  }
  return x;
}

// Hits per shot in percent, truncated after the division in double precision (so 29 of 50 shows
// 57, not 58), and not capped: alien strikes count hits but no shots. A player without a shot
// shows 0 rather than dividing by zero.
int Accuracy(const CTank& tank) {
  if (tank.m_nShots == 0) return 0;
  return TruncSat(static_cast<double>(tank.m_nHits) / static_cast<double>(tank.m_nShots) * 100.0);
}

void WriteAccuracy(CDC& dc, int x, int y, const CTank& tank) {
  dc.TextOut(WriteNumber(dc, x, y, Accuracy(tank)), y, "%");
}

}  // namespace

void CBRAMORIIView::DrawStatistics() {
  if (!m_pDC) return;
  CBRAMORIIDoc& doc = *GetDoc();
  const CTank& left = doc.m_tankLeft;
  const CTank& right = doc.m_tankRight;
  CDC& dc = *m_pDC;

  CFont font;
  CreateStatisticsFont(font);
  CFont* previousFont = dc.SelectObject(&font);

  doc.m_dcBack.TransparentBlt(kStatisticsPanelX, kStatisticsPanelY, doc.m_bmStats.bmWidth,
                              doc.m_bmStats.bmHeight, &doc.m_dcStats, 0, 0, doc.m_bmStats.bmWidth,
                              doc.m_bmStats.bmHeight, 0xFFFFFF);
  dc.SetBkColor(0xFFECCC);  // the panel's own fill, so the text boxes merge with it
  PresentFrame();

  dc.SetTextColor(0x3333CC);
  const auto write = [&dc](const StatisticsLabel& label) {
    dc.TextOut(label.x, label.y, Tr(label.text));
  };
  write(kWinnerLabel);
  dc.TextOut(400, 200, left.m_nHealth < 0 ? right.m_strName : left.m_strName);

  dc.SetTextColor(0x000000);
  dc.TextOut(350, 230, left.m_strName);
  dc.TextOut(520, 230, right.m_strName);
  write(kShotsLabel);
  write(kHitsLabel);
  dc.TextOut(200, 340, "%:");

  WriteNumber(dc, kLeftColumnX, 260, left.m_nShots);
  WriteNumber(dc, kRightColumnX, 260, right.m_nShots);
  WriteNumber(dc, kLeftColumnX, 300, left.m_nHits);
  WriteNumber(dc, kRightColumnX, 300, right.m_nHits);
  WriteAccuracy(dc, kLeftColumnX, 340, left);
  WriteAccuracy(dc, kRightColumnX, 340, right);

  write(kExitLabel);
  dc.SelectObject(previousFont);
}
