// Bitmaps, pens, brushes and fonts. Colours are kept without their unused high byte, so a pixel
// never reads back as CLR_INVALID and equality tests see only blue, green and red.
#include "render/raster/gdi_objects.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "render/raster/box_list.h"
#include "render/raster/frame_recorder.h"
#include "render/raster/picture_source.h"
#include "render/raster/raster_ops.h"

namespace {
constexpr COLORREF kColorMask = 0x00FFFFFF;
// Larger requests are refused rather than attempted: 2^28 pixels is a 1 GiB surface.
constexpr int64_t kMaxPixels = int64_t{1} << 28;
}  // namespace

CBitmap::CBitmap() : alive_(std::make_shared<const CBitmap*>(this)) {
  ChangedWhole();
}

CBitmap::~CBitmap() {
  BeforeChange();  // a repeated frame drawn from this bitmap must settle while it is here
  *alive_ = nullptr;
}

uint64_t CBitmap::NextVersion() {
  static std::atomic<uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

using raster::AddBox;
using raster::kMaxFrameBoxes;

void CBitmap::ChangedWhole() {
  version_ = NextVersion();
  log_.base = version_;
  log_.count = 0;
  if (recorder_) {
    recorder_->frame.complete = false;
    recorder_->framesComparable = false;
  }
}

void CBitmap::RecordFrames() {
  if (!recorder_) recorder_ = std::make_unique<raster::FrameRecorder>();
}

void CBitmap::Logged(const CRect& area) {
  // Full, the log folds its older half into one box with the latest version of what it covers:
  // a present asks for what changed since its last look, which the newest boxes tell exactly.
  // (Growing the last box instead would soon make every present copy the union of all.)
  if (log_.count == ChangeLog::kMaxAreas) {
    constexpr int kHalf = ChangeLog::kMaxAreas / 2;
    CRect old = log_.areas[0];
    for (int i = 1; i < kHalf; ++i) old = old.Union(log_.areas[i]);
    log_.areas[0] = old;
    log_.versions[0] = log_.versions[kHalf - 1];
    std::copy(log_.areas + kHalf, log_.areas + log_.count, log_.areas + 1);
    std::copy(log_.versions + kHalf, log_.versions + log_.count, log_.versions + 1);
    log_.count -= kHalf - 1;
  }
  log_.areas[log_.count] = area;
  log_.versions[log_.count++] = version_;
}

bool CBitmap::ChangesSince(uint64_t version, std::vector<CRect>& out) const {
  assert(!Pending() && "settle the recorded frame before asking what it changed");
  if (version < log_.base || version > version_) return false;
  const raster::FrameRecorder* r = recorder_.get();
  if (r != nullptr && r->framesComparable && r->frame.complete && version == r->previousEnd) {
    // Calls at the same place in both frames with equal keys drew the same pixels onto the same
    // pixels; every other call may have changed what it covers, in either frame.
    const std::vector<raster::FrameCall>& was = r->previous.list;
    const std::vector<raster::FrameCall>& now = r->frame.list;
    CRect boxes[kMaxFrameBoxes];
    int count = 0;
    for (size_t i = 0; i < std::max(was.size(), now.size()); ++i) {
      const bool both = i < was.size() && i < now.size();
      if (both && was[i].key == now[i].key) continue;
      for (const std::vector<raster::FrameCall>* calls : {&was, &now}) {
        if (i < calls->size() && !(*calls)[i].area.IsEmpty()) {
          AddBox(boxes, count, kMaxFrameBoxes, (*calls)[i].area);
        }
      }
    }
    out.insert(out.end(), boxes, boxes + count);
    return true;
  }
  for (int i = 0; i < log_.count; ++i) {
    if (log_.versions[i] > version) out.push_back(log_.areas[i]);
  }
  return true;
}

void CBitmap::Drawn(const CRect& area, raster::DrawKey&& key,
                    std::shared_ptr<const CBitmap*> source) {
  const bool tracking = copy_.valid && copy_.version == version_;
  if (recorder_) {
    raster::FrameCalls& frame = recorder_->frame;
    if (!tracking) frame.complete = false;
    // A call that drew nothing still keeps the order of the others.
    if (frame.complete && frame.list.size() == raster::FrameCalls::kMaxCalls) {
      frame.complete = false;  // more than any frame draws: the log's areas will do
    } else if (frame.complete) {
      frame.list.push_back(raster::FrameCall{std::move(key), area, std::move(source)});
    }
  }
  if (area.IsEmpty()) return;
  version_ = NextVersion();
  Logged(area);
  if (!tracking) {
    copy_.valid = false;
    return;
  }
  copy_.version = version_;
  AddBox(copy_.areas, copy_.count, CopyRecord::kMaxAreas, area);
}

void CBitmap::CopiedFrom(const CBitmap& source, const CopyRecord* areas, bool repeat) {
  if (recorder_) {
    // Copying only the drawn areas back means the source is the same as at the last whole
    // copy: the frame that ends here and the one that begins can be compared call for call.
    raster::FrameRecorder& r = *recorder_;
    r.framesComparable = areas != nullptr && r.frame.complete;
    if (r.framesComparable) {
      std::swap(r.previous, r.frame);
      r.previousEnd = version_;
    }
  }
  if (areas == nullptr) {
    ChangedWhole();
  } else {
    version_ = NextVersion();
    for (int i = 0; i < areas->count; ++i) Logged(areas->areas[i]);
  }
  if (recorder_) {
    recorder_->frame.list.clear();
    recorder_->frame.complete = true;
    if (repeat) StartRepeat(source);
  }
  copy_.valid = true;
  copy_.sourceVersion = source.version_;
  copy_.version = version_;
  copy_.count = 0;
}

const CBitmap::CopyRecord* CBitmap::CopyOf(const CBitmap& source) const {
  const bool holds = copy_.valid && copy_.version == version_ &&
                     copy_.sourceVersion == source.version_ && width_ == source.width_ &&
                     height_ == source.height_;
  return holds ? &copy_ : nullptr;
}

const raster::OpaqueRuns* CBitmap::OpaqueRunsFor(COLORREF key) const {
  if (runs_ && runs_->version == version_ && runs_->key == key) return runs_.get();
  // A bitmap that changes between copies (the scene snapshot, say) is never encoded: building
  // the runs costs as much as a copy, and would be thrown away.
  if (askedVersion_ != version_ || askedKey_ != key) {
    askedVersion_ = version_;
    askedKey_ = key;
    return nullptr;
  }
  runs_ = std::make_unique<raster::OpaqueRuns>(
      raster::BuildOpaqueRuns(raster::ConstSurface{Bits(), width_, height_}, key));
  runs_->version = version_;
  return runs_.get();
}

COLORREF* CBitmap::Own() {
  if (borrowed_ != nullptr) {
    const size_t count = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    pixels_.assign(borrowed_, borrowed_ + count);
    borrowed_ = nullptr;
  }
  return pixels_.data();
}

bool CBitmap::LoadBitmap(UINT resourceId) {
  const IPictureSource* source = GetPictureSource();
  if (source == nullptr || resourceId > static_cast<UINT>(INT32_MAX)) return false;
  const PictureView picture = source->FindPicture(static_cast<int>(resourceId));
  if (picture.IsEmpty()) return false;
  const int64_t count = int64_t{picture.width} * picture.height;
  if (count > kMaxPixels) return false;
  if (!picture.fill && picture.pixels.size() < static_cast<size_t>(count)) return false;
  BeforeChange();
  const auto pixels = picture.pixels.first(picture.fill ? 0 : static_cast<size_t>(count));
  const bool clean = std::none_of(pixels.begin(), pixels.end(),
                                  [](uint32_t pixel) { return (pixel & ~kColorMask) != 0; });
  borrowed_ = nullptr;
  if (picture.fill) {
    pixels_.assign(static_cast<size_t>(count), *picture.fill & kColorMask);
  } else if (picture.lasting && clean) {
    pixels_ = {};
    borrowed_ = pixels.data();
  } else {
    // A block copy, then the high bytes a source may carry cleared in place: two flat passes
    // over the surface.
    pixels_.assign(pixels.begin(), pixels.end());
    for (COLORREF& pixel : pixels_) pixel &= kColorMask;
  }
  width_ = picture.width;
  height_ = picture.height;
  ChangedWhole();
  return true;
}

bool CBitmap::CreateBitmap(int width, int height, COLORREF fill) {
  if (width <= 0 || height <= 0 || int64_t{width} * height > kMaxPixels) return false;
  BeforeChange();
  borrowed_ = nullptr;
  pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), fill & kColorMask);
  width_ = width;
  height_ = height;
  ChangedWhole();
  return true;
}

int CBitmap::GetObject(int size, BITMAP* out) const {
  if (out == nullptr) return static_cast<int>(sizeof(BITMAP));
  if (size < static_cast<int>(sizeof(BITMAP))) return 0;
  *out = BITMAP{};
  out->bmWidth = width_;
  out->bmHeight = height_;
  out->bmWidthBytes = width_ * 4;
  return static_cast<int>(sizeof(BITMAP));
}

void CBitmap::DeleteObject() {
  BeforeChange();
  width_ = 0;
  height_ = 0;
  pixels_ = {};
  borrowed_ = nullptr;
  ChangedWhole();
}

bool CPen::CreatePen(int style, int width, COLORREF color) {
  style_ = style;
  width_ = width < 1 ? 1 : width;  // a zero width means one pixel
  color_ = color & kColorMask;
  return true;
}

bool CBrush::CreateSolidBrush(COLORREF color) {
  color_ = color & kColorMask;
  return true;
}

bool CFont::CreateFont(int height, int width, int escapement, int orientation, int weight,
                       BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                       BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily,
                       const char* faceName) {
  // Only face, height and weight choose the glyphs; the rest is accepted for the shape of the
  // call (the game asks for an upright, plain, proportional face).
  (void)width, (void)escapement, (void)orientation, (void)italic, (void)underline, (void)strikeOut,
      (void)charSet, (void)outPrecision, (void)clipPrecision, (void)quality, (void)pitchAndFamily;
  height_ = height;
  weight_ = weight <= 0 ? 400 : weight;  // FW_DONTCARE
  face_ = faceName != nullptr ? faceName : "";
  created_ = true;
  return true;
}
