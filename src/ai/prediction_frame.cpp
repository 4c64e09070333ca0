#include "ai/prediction_frame.h"

#include <algorithm>

#include "render/scene.h"

namespace {

constexpr int kBeamMargin = 4;  // the laser pen's width: its squares reach this far

CRect SegmentArea(const BeamSegment& s) {
  int l = std::min(s.tail.x, s.head.x), r = std::max(s.tail.x, s.head.x);
  int t = std::min(s.tail.y, s.head.y), b = std::max(s.tail.y, s.head.y);
  if (s.bend) {
    l = std::min(l, s.bend->x), r = std::max(r, s.bend->x);
    t = std::min(t, s.bend->y), b = std::max(b, s.bend->y);
  }
  return {l - kBeamMargin, t - kBeamMargin, r + kBeamMargin + 1, b + kBeamMargin + 1};
}

bool Overlap(const CRect& a, const CRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

PredictionFrame::PredictionFrame(CBRAMORIIDoc& doc) : doc_(doc) {
  left_.CopyMatchFields(doc.m_tankLeft);
  right_.CopyMatchFields(doc.m_tankRight);
  const int w = doc.m_bmpBack.Width(), h = doc.m_bmpBack.Height();
  bitmap_.CreateBitmap(w, h, 0xFFFFFF);
  clean_.CreateBitmap(w, h, 0xFFFFFF);
  dc_.CreateCompatibleDC(nullptr);
  dc_.SelectObject(&bitmap_);
  cleanDc_.CreateCompatibleDC(nullptr);
  cleanDc_.SelectObject(&clean_);
}

PredictionFrame::~PredictionFrame() {
  dc_.DeleteDC();
  cleanDc_.DeleteDC();
}

void PredictionFrame::Compose() {
  ComposeScene(doc_, left_, right_, dc_);
  DrawLabelsInto(left_, right_, dc_);
  cleanCurrent_ = false;
  beamShown_ = false;
}

void PredictionFrame::WipeBeam() {
  if (!beamShown_) return;
  const CRect& a = beamArea_;
  dc_.BitBlt(a.left, a.top, a.Width(), a.Height(), &cleanDc_, a.left, a.top, SRCCOPY);
  beamShown_ = false;
}

void PredictionFrame::ShowBeam(const BeamSegment& segment) {
  if (!cleanCurrent_) {
    cleanDc_.BitBlt(0, 0, clean_.Width(), clean_.Height(), &dc_, 0, 0, SRCCOPY);
    cleanCurrent_ = true;
  }
  WipeBeam();
  dc_.SelectObject(&doc_.m_penLaser);
  dc_.MoveTo(segment.tail.x, segment.tail.y);
  if (segment.bend) dc_.LineTo(segment.bend->x, segment.bend->y);
  dc_.LineTo(segment.head.x, segment.head.y);
  beamArea_ = SegmentArea(segment);
  beamShown_ = true;
  // The labels are drawn after the beam: where it crosses one, the label covers it.
  const CPoint leftText = dc_.GetTextExtent(left_.m_strName);
  const CPoint rightText = dc_.GetTextExtent(right_.m_strName);
  const CRect leftLabel{left_.m_nX - 50, left_.m_nY - 80, left_.m_nX - 50 + leftText.x,
                        left_.m_nY - 80 + leftText.y};
  const CRect rightLabel{right_.m_nX, right_.m_nY - 80, right_.m_nX + rightText.x,
                         right_.m_nY - 80 + rightText.y};
  if (Overlap(beamArea_, leftLabel) || Overlap(beamArea_, rightLabel)) {
    DrawLabelsInto(left_, right_, dc_);
  }
}
