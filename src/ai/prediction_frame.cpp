#include "ai/prediction_frame.h"

#include <algorithm>
#include <utility>

#include "render/scene.h"

namespace ai {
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

}  // namespace

PredictionFrame::PredictionFrame(const CBRAMORIIDoc& doc)
    : doc_(doc),
      laserPen_(doc.m_penLaser.Style(), doc.m_penLaser.WidthPx(), doc.m_penLaser.Color()) {
  left_.CopyMatchFields(doc.m_tankLeft);
  right_.CopyMatchFields(doc.m_tankRight);
  const int w = doc.m_bmpBack.Width(), h = doc.m_bmpBack.Height();
  bitmap_.CreateBitmap(w, h, 0xFFFFFF);
  base_.CreateBitmap(w, h, 0xFFFFFF);
  dc_.CreateCompatibleDC(nullptr);
  dc_.SelectObject(&bitmap_);
  baseDc_.CreateCompatibleDC(nullptr);
  baseDc_.SelectObject(&base_);
  under_.CreateBitmap(w, h, 0xFFFFFF);
  underDc_.CreateCompatibleDC(nullptr);
  underDc_.SelectObject(&under_);
  pixels_ = std::as_const(bitmap_).Bits();
  width_ = w;
  height_ = h;
}

PredictionFrame::~PredictionFrame() {
  dc_.DeleteDC();
  baseDc_.DeleteDC();
  underDc_.DeleteDC();
}

void PredictionFrame::Compose() {
  ComposeScene(doc_, left_, right_, dc_);
  DrawLabelsInto(left_, right_, dc_);
  beamShown_ = false;
}

// Everything the mover's drawing and its label can touch: the hull and wheels, the barrel at any
// rise, and the name from where its label starts.
CRect PredictionFrame::MoverArea() const {
  const CTank& t = Tank(moverLeft_);
  const int text = dc_.GetTextExtent(t.m_strName).x;
  return {t.m_nX - 100, t.m_nY - 112, t.m_nX + 100 + text, t.m_nY + 2};
}

void PredictionFrame::Restore(const CRect& a) {
  dc_.BitBlt(a.left, a.top, a.Width(), a.Height(), &baseDc_, a.left, a.top, SRCCOPY);
}

void PredictionFrame::BeginMover(bool isLeft) {
  moverLeft_ = isLeft;
  CTank& mover = Tank(isLeft);
  const int x = mover.m_nX;
  mover.m_nX = -100000;  // far off the frame: drawn nowhere, label included
  Compose();
  mover.m_nX = x;
  baseDc_.BitBlt(0, 0, base_.Width(), base_.Height(), &dc_, 0, 0, SRCCOPY);
  moverArea_ = MoverArea();
  ShowMover();
}

void PredictionFrame::ShowMover() {
  WipeBeam();
  // Outside both areas the frame without the mover is the frame; inside, the tanks and labels
  // are drawn again in the scene's order, over what lay beneath them. Drawing a tank or a label
  // again where it already is changes no pixel.
  Restore(moverArea_);
  moverArea_ = MoverArea();
  Restore(moverArea_);
  DrawTankInto(doc_, left_, TankSide::kLeft, dc_);
  DrawTankInto(doc_, right_, TankSide::kRight, dc_);
  DrawLabelsInto(left_, right_, dc_);
}

void PredictionFrame::WipeBeam() {
  if (!beamShown_) return;
  const CRect& a = beamArea_;
  dc_.BitBlt(a.left, a.top, a.Width(), a.Height(), &underDc_, 0, 0, SRCCOPY);
  beamShown_ = false;
}

void PredictionFrame::ShowBeam(const BeamSegment& segment) {
  WipeBeam();
  const CPoint leftText = dc_.GetTextExtent(left_.m_strName);
  const CPoint rightText = dc_.GetTextExtent(right_.m_strName);
  const CRect leftLabel{left_.m_nX - 50, left_.m_nY - 80, left_.m_nX - 50 + leftText.x,
                        left_.m_nY - 80 + leftText.y};
  const CRect rightLabel{right_.m_nX, right_.m_nY - 80, right_.m_nX + rightText.x,
                         right_.m_nY - 80 + rightText.y};
  CRect area = SegmentArea(segment);
  // The labels are drawn after the beam: where it crosses one, the label covers it.
  const bool overLeft = !area.Intersect(leftLabel).IsEmpty();
  const bool overRight = !area.Intersect(rightLabel).IsEmpty();
  if (overLeft) area = area.Union(leftLabel);
  if (overRight) area = area.Union(rightLabel);
  area = area.Intersect(CRect{0, 0, dc_.Width(), dc_.Height()});
  beamArea_ = area;
  underDc_.BitBlt(0, 0, area.Width(), area.Height(), &dc_, area.left, area.top, SRCCOPY);
  beamShown_ = true;
  dc_.SelectObject(&laserPen_);
  dc_.MoveTo(segment.tail.x, segment.tail.y);
  if (segment.bend) dc_.LineTo(segment.bend->x, segment.bend->y);
  dc_.LineTo(segment.head.x, segment.head.y);
  if (overLeft || overRight) DrawLabelsInto(left_, right_, dc_);
}

}  // namespace ai
