// PredictionFrame: a frame of the match composed as the game would compose it, in a surface of
// its own, with stand-in records of both tanks that the planner may drive and aim at will. The
// game's own drawing functions compose it and the game's own pixel tests read it, so an attack
// tried here ends as it would in the window; nothing of the real match is touched.
#pragma once

#include "game/bramorii_doc.h"
#include "game/laser_beam.h"
#include "render/raster/cdc.h"
#include "render/raster/gdi_objects.h"

namespace ai {

class PredictionFrame {
 public:
  // The stand-ins start as the match's tanks are now.
  explicit PredictionFrame(const CBRAMORIIDoc& doc);
  ~PredictionFrame();
  PredictionFrame(const PredictionFrame&) = delete;
  PredictionFrame& operator=(const PredictionFrame&) = delete;

  CTank& Tank(bool isLeft) { return isLeft ? left_ : right_; }
  const CTank& Tank(bool isLeft) const { return isLeft ? left_ : right_; }

  // The scene with the stand-ins and their labels, as every step of a flight tests it.
  void Compose();
  // The same frame, made faster while only one tank (the mover) changes: Compose once without
  // it, then ShowMover after each change of its record redraws only around it, pixel for pixel
  // as Compose would.
  void BeginMover(bool isLeft);
  void ShowMover();
  // As GetPixel reads it, CLR_INVALID off the frame; inline, as the search reads millions.
  COLORREF At(int x, int y) const {
    if (static_cast<unsigned>(x) >= static_cast<unsigned>(width_) ||
        static_cast<unsigned>(y) >= static_cast<unsigned>(height_)) {
      return CLR_INVALID;
    }
    return pixels_[static_cast<size_t>(y) * width_ + x];
  }
  int Width() const { return width_; }

  // A laser frame: the composed frame with this beam segment and the labels over it. The
  // previous segment is wiped first: the pixels under it are kept while it is shown.
  void ShowBeam(const BeamSegment& segment);
  // Back to the composed frame without a beam.
  void WipeBeam();

 private:
  const CBRAMORIIDoc& doc_;
  CPen laserPen_;  // as the match's: a pen selected into our surface is ours to hold
  CTank left_, right_;
  CRect MoverArea() const;
  void Restore(const CRect& area);  // from the frame without the mover

  CBitmap bitmap_, base_;
  // bitmap_'s, which is never resized. bitmap_ records no frames (CBitmap::RecordFrames), so
  // every call draws at once and the pointer always reads the frame: nothing to settle.
  const COLORREF* pixels_ = nullptr;
  int width_ = 0, height_ = 0;
  CDC dc_, baseDc_;
  bool moverLeft_ = false;
  CRect moverArea_{};  // where the mover was last drawn, label included
  bool beamShown_ = false;
  CRect beamArea_{};  // clipped to the frame
  CBitmap under_;     // at its top-left: the pixels of beamArea_ before the beam
  CDC underDc_;
};

}  // namespace ai
