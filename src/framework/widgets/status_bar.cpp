// Status bar layout and drawing: sunken panes on the bar's background, the indicators packed
// against the right edge, the message pane taking the rest.
#include "framework/widgets/status_bar.h"

#include <algorithm>

namespace {

constexpr const char* kIndicators[3] = {"CAP", "NUM", "SCRL"};
constexpr int kEdge = 2;  // around the panes and between them
constexpr int kPanePadX = 5;
constexpr int kBarPadY = 3;
constexpr COLORREF kLight = RGB(255, 255, 255);

void DrawSunken(CDC& dc, const CRect& r) {
  FillSolid(dc, {r.left, r.top, r.right, r.top + 1}, menu_colors::kBorder);
  FillSolid(dc, {r.left, r.top, r.left + 1, r.bottom}, menu_colors::kBorder);
  FillSolid(dc, {r.left, r.bottom - 1, r.right, r.bottom}, kLight);
  FillSolid(dc, {r.right - 1, r.top, r.right, r.bottom}, kLight);
}

}  // namespace

StatusBar::StatusBar(int width, const TextMeasure& measure) : width_(width) {
  textHeight_ = std::max(measure("Ag").y, 1);
  height_ = textHeight_ + 2 * kBarPadY;
  int right = width_ - kEdge;
  for (int i = 2; i >= 0; --i) {
    const int paneWidth = measure(kIndicators[i]).x + 2 * kPanePadX;
    panes_[i + 1] = {right - paneWidth, 1, right, height_ - 1};
    right -= paneWidth + kEdge;
  }
  panes_[0] = {kEdge, 1, std::max(kEdge, right), height_ - 1};
}

bool StatusBar::SetText(const std::string& utf8) {
  if (utf8 == text_) return false;
  text_ = utf8;
  return true;
}

bool StatusBar::SetLocks(bool caps, bool num, bool scroll) {
  const bool next[3] = {caps, num, scroll};
  if (std::equal(next, next + 3, locks_)) return false;
  std::copy(next, next + 3, locks_);
  return true;
}

CRect StatusBar::PaneRect(int pane) const {
  if (pane < 0 || pane > 3) return {};
  return panes_[pane];
}

void StatusBar::DrawBar(CDC& dc) const {
  FillSolid(dc, {0, 0, width_, height_}, menu_colors::kBack);
  dc.SetTextColor(menu_colors::kText);
  dc.SetBkColor(menu_colors::kBack);
  const int textY = (height_ - textHeight_) / 2;
  DrawSunken(dc, panes_[0]);
  dc.TextOut(panes_[0].left + kPanePadX, textY, text_);
  // The indicators come after the message, so a message too long for its pane stops at them.
  for (int i = 0; i < 3; ++i) {
    const CRect& pane = panes_[i + 1];
    FillSolid(dc, {pane.left - kEdge, 0, pane.right, height_}, menu_colors::kBack);
    DrawSunken(dc, pane);
    if (locks_[i]) dc.TextOut(pane.left + kPanePadX, textY, kIndicators[i]);
  }
}
