// The draw-call recorder a back buffer opts into (CBitmap::RecordFrames): the calls of the frame
// being drawn and of the one before, so that a frame that repeats the last one keeps its pixels
// and draws only what differs (frame_repeat.cpp). A plain bitmap has none and draws every call at
// once. How it fits with the other stages of change tracking: README.md in this folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "render/raster/colorref.h"
#include "render/raster/gdi_objects.h"

namespace raster {

// One drawing call of a frame, with what it drew.
struct FrameCall {
  DrawKey key;
  CRect area;
  std::shared_ptr<const CBitmap*> source;  // a copy's source while it lives, else null
};

// The drawing calls since the bitmap last became a whole copy of a source (the restore of a
// back buffer), in order; `complete` while every one is listed.
struct FrameCalls {
  static constexpr size_t kMaxCalls = 4096;  // an alien strike's trail is 1300 sparks
  bool complete = false;
  std::vector<FrameCall> list;
};

struct FrameRecorder {
  // A frame is the calls drawn onto a restored back buffer. While the previous frame's calls are
  // known and the restore brought back the same source, the pixels at `previousEnd` were the
  // source under those calls and are now the source under these: only the calls that differ,
  // one against the other in order, can have changed anything.
  FrameCalls frame;
  FrameCalls previous;
  bool framesComparable = false;
  uint64_t previousEnd = 0;
  // A frame drawn as the one before it: after a restore from `field` the pixels were left as
  // they were, and the first `matched` calls of the new frame equalled the previous frame's.
  // While `on`, the pixels are not yet the frame's: CBitmap::Settle draws what they owe.
  struct Repeat {
    bool on = false;
    size_t matched = 0;
    const CBitmap* field = nullptr;
  };
  Repeat repeat;
  std::vector<COLORREF> scratch;
};

}  // namespace raster
