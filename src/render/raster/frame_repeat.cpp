// A frame drawn as the one before it. Most frames of an animation draw the same calls as the
// frame before (the house, the tree, the rings, the tanks) and change a few (the shell, the
// beam, the sparks). A restore of the back buffer therefore leaves the previous frame's pixels
// where they are, and each call that equals the previous frame's call at the same place is
// logged as drawn without drawing it. At the first call that differs, or at anything that reads
// the pixels, the frame settles: only where the previous frame's remaining calls drew does the
// restore happen, and there the calls matched so far are drawn again, clipped to it. The pixels
// are then exactly what the eager restore and the calls would have given. Only a bitmap that
// records frames (CBitmap::RecordFrames) repeats them; a read must settle it first (Settle).
//
// The replay needs each matched call's inputs as they were: a copy's source must still hold
// the pixels the key names, the field the restore came from too. Any change of any bitmap, and
// a new font engine, therefore settles the repeated frame first; one bitmap per thread repeats
// at a time.
#include <algorithm>

#include "render/raster/box_list.h"
#include "render/raster/font_engine.h"
#include "render/raster/frame_recorder.h"
#include "render/raster/gdi_objects.h"
#include "render/raster/raster_ops.h"

namespace {

thread_local CBitmap* t_repeating = nullptr;

using raster::kCopy, raster::kTransparentCopy, raster::kPixel, raster::kEllipse, raster::kRectangle,
    raster::kLine, raster::kText;

// The font request and text of a text call's key (face, a zero byte, then the text).
FontRequest RequestOf(const raster::DrawKey& key, std::string_view& text) {
  const size_t zero = key.text.find('\0');
  text = std::string_view(key.text).substr(zero + 1);
  return FontRequest{key.text.substr(0, zero), static_cast<int>(key.values[4]),
                     static_cast<int>(key.values[5])};
}

}  // namespace

void CBitmap::BeforeChange() const {
  if (t_repeating != nullptr) t_repeating->Settle();
}

void CBitmap::SettleRepeats() {
  if (t_repeating != nullptr) t_repeating->Settle();
}

bool CBitmap::Pending() const {
  return recorder_ != nullptr && recorder_->repeat.on;
}

bool CBitmap::CanRepeatFrame() const {
  if (recorder_ == nullptr) return false;
  const raster::FrameCalls& frame = recorder_->frame;
  if (!frame.complete || frame.list.empty()) return false;
  for (const raster::FrameCall& call : frame.list) {
    const raster::DrawKey& key = call.key;
    switch (key.kind) {
      case kCopy:
      case kTransparentCopy: {
        const CBitmap* source = call.source ? *call.source : nullptr;
        if (source == nullptr || source == this ||
            source->version_ != static_cast<uint64_t>(key.values[4])) {
          return false;
        }
        break;
      }
      case kText:
        if (reinterpret_cast<uintptr_t>(GetFontEngine()) != static_cast<uintptr_t>(key.values[6])) {
          return false;
        }
        break;
      case kPixel:
      case kEllipse:
      case kRectangle:
      case kLine:
        break;
      default:
        return false;
    }
  }
  return true;
}

void CBitmap::StartRepeat(const CBitmap& field) {
  if (t_repeating != nullptr) t_repeating->Settle();
  recorder_->repeat = raster::FrameRecorder::Repeat{true, 0, &field};
  t_repeating = this;
}

bool CBitmap::Repeats(const raster::DrawKey& key, CRect& drawn) {
  if (!Pending()) return false;
  raster::FrameRecorder& r = *recorder_;
  const std::vector<raster::FrameCall>& was = r.previous.list;
  if (r.repeat.matched < was.size() && was[r.repeat.matched].key == key) {
    const raster::FrameCall& same = was[r.repeat.matched++];
    drawn = same.area;
    raster::DrawKey copy = same.key;
    Drawn(same.area, std::move(copy), same.source);
    return true;
  }
  Settle();
  return false;
}

namespace {

// Draws one call again into `target`, a box of the bitmap whose top-left corner is (ox, oy).
// Every primitive gives the same pixels wherever its box lies, so shifting the call and letting
// the box's edges clip it draws exactly its part inside the box.
void Replay(const raster::DrawKey& key, const CBitmap* source, raster::Surface target, int ox,
            int oy) {
  const int64_t* v = key.values.data();
  switch (key.kind) {
    case kCopy: {
      const raster::ConstSurface from{source->Bits(), source->Width(), source->Height()};
      raster::CopyBlock(target, v[0] - ox, v[1] - oy, v[2], v[3], from, v[5], v[6]);
      break;
    }
    case kTransparentCopy: {
      const raster::ConstSurface from{source->Bits(), source->Width(), source->Height()};
      const raster::Box to{v[0] - ox, v[1] - oy, v[0] - ox + v[2], v[1] - oy + v[3]};
      const raster::Box src{v[5], v[6], v[5] + v[7], v[6] + v[8]};
      raster::CopyTransparent(target, to, from, src, static_cast<COLORREF>(v[9]));
      break;
    }
    case kPixel: {
      const int64_t x = v[0] - ox, y = v[1] - oy;
      if (x >= 0 && y >= 0 && x < target.width && y < target.height) {
        target.bits[y * target.width + x] = static_cast<COLORREF>(v[2]);
      }
      break;
    }
    case kEllipse:
    case kRectangle: {
      const raster::Box box{v[0] - ox, v[1] - oy, v[2] - ox, v[3] - oy};
      const raster::Stroke pen{static_cast<int>(v[4]), static_cast<COLORREF>(v[5])};
      const raster::Fill brush{v[6] == 0, static_cast<COLORREF>(v[7])};
      if (key.kind == kEllipse) {
        raster::DrawEllipse(target, box, pen, brush);
      } else {
        raster::DrawRectangle(target, box, pen, brush);
      }
      break;
    }
    case kLine:
      raster::DrawLine(target, v[0] - ox, v[1] - oy, v[2] - ox, v[3] - oy,
                       raster::Stroke{static_cast<int>(v[4]), static_cast<COLORREF>(v[5])});
      break;
    case kText: {
      std::string_view text;
      const FontRequest request = RequestOf(key, text);
      const TextMask mask = GetFontEngine()->Render(request, text);
      raster::DrawTextMask(target, v[0] - ox, v[1] - oy, mask, static_cast<COLORREF>(v[2]),
                           static_cast<COLORREF>(v[3]));
      break;
    }
    default:
      break;  // never listed as repeatable
  }
}

}  // namespace

void CBitmap::Settle() {
  if (!Pending()) return;
  raster::FrameRecorder& r = *recorder_;
  r.repeat.on = false;
  if (t_repeating == this) t_repeating = nullptr;
  const std::vector<raster::FrameCall>& was = r.previous.list;
  const size_t matched = r.repeat.matched;
  if (matched == was.size()) return;  // every call drawn again: the pixels are right as they are

  // Where the previous frame's remaining calls drew, the pixels must go back to the field under
  // the calls matched so far. Boxes drawn one after the other join when there are many.
  CRect boxes[raster::kMaxFrameBoxes];
  int count = 0;
  for (size_t i = matched; i < was.size(); ++i) {
    if (!was[i].area.IsEmpty()) raster::AddBox(boxes, count, raster::kMaxFrameBoxes, was[i].area);
  }
  const CBitmap& field = *r.repeat.field;
  for (int b = 0; b < count; ++b) {
    const CRect box = boxes[b].Intersect(CRect{0, 0, width_, height_});
    if (box.IsEmpty()) continue;
    const int w = box.Width(), h = box.Height();
    r.scratch.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    const raster::Surface part{r.scratch.data(), w, h};
    const raster::ConstSurface from{field.Data(), field.width_, field.height_};
    raster::CopyBlock(part, 0, 0, w, h, from, box.left, box.top);
    for (size_t i = 0; i < matched; ++i) {
      if (!was[i].area.Intersect(box).IsEmpty()) {
        Replay(was[i].key, was[i].source ? *was[i].source : nullptr, part, box.left, box.top);
      }
    }
    const raster::ConstSurface done{r.scratch.data(), w, h};
    raster::CopyBlock(raster::Surface{Own(), width_, height_}, box.left, box.top, w, h, done, 0, 0);
  }
}
