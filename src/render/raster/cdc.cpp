// CDC: the selected objects and the text settings; every drawing call hands its pixels to the
// primitives of raster_ops and reports what they changed.
#include "render/raster/cdc.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "render/raster/font_engine.h"
#include "render/raster/raster_ops.h"

namespace {

// Turns drawing calls into pixels of the selected bitmap, or skips the drawing when the bitmap
// recognises the call as one it has already drawn. Selections and colour setters change the state
// that later calls use. A keyed call packs its coordinates and that state into a DrawKey and asks
// Repeats() first; on a match Repeated() passes the area on, otherwise the call draws and gives
// area and key to Changed(). The question must come before Target(), which settles a pending
// frame. A BitBlt of a whole bitmap goes its own way, through a copy record.
constexpr COLORREF kColorMask = 0x00FFFFFF;
constexpr int kPsNull = 5;

// Stock objects beyond the two the game uses, numbered as the classic drawing layer does.
constexpr int kWhiteBrush = 0, kLtGrayBrush = 1, kGrayBrush = 2, kDkGrayBrush = 3, kBlackBrush = 4,
              kBlackPen = 7, kNullPen = 8;

// A null context, no bitmap or an empty one all yield a default surface, which the copying calls
// recognise by its null bits and refuse.
raster::ConstSurface SurfaceOf(const CDC* dc) {
  if (dc == nullptr) return {};
  const CBitmap* bitmap = dc->GetSelectedBitmap();
  if (bitmap == nullptr || bitmap->IsEmpty()) return {};
  return raster::ConstSurface{bitmap->Bits(), bitmap->Width(), bitmap->Height()};
}

raster::Box BoxOf(int left, int top, int right, int bottom) {
  return raster::Box{left, top, right, bottom};
}

}  // namespace

// The target of a drawing call. Its pixels are taken without marking them changed: each call
// reports exactly what it drew through Changed().
raster::Surface CDC::Target() {
  // Callers check HasTarget() first; the empty surface covers the case where they have not.
  if (bitmap_ == nullptr || bitmap_->IsEmpty()) return {};
  return raster::Surface{bitmap_->UnmarkedBits(), bitmap_->Width(), bitmap_->Height()};
}

bool CDC::HasTarget() const {
  return bitmap_ != nullptr && !bitmap_->IsEmpty();
}

void CDC::Changed(const CRect& area, raster::DrawKey&& key,
                  std::shared_ptr<const CBitmap*> source) {
  // The bitmap is told even when the area is empty, so the call still takes its place in the
  // sequence; the hook hears about non-empty areas only. bitmap_ must not be null here.
  bitmap_->Drawn(area, std::move(key), std::move(source));
  if (!area.IsEmpty()) OnPixelsChanged(area);
}

bool CDC::Repeated(const CRect& area) {
  if (!area.IsEmpty()) OnPixelsChanged(area);
  // Returns true so that a drawing call can end with this as its own result.
  return true;
}

namespace {

raster::DrawKey KeyOf(uint32_t kind, std::initializer_list<int64_t> values) {
  raster::DrawKey key;
  key.kind = kind;
  // The copy does not check the length, so key.values must have room for the longest list passed
  // in, the ten values of TransparentBlt.
  std::copy(values.begin(), values.end(), key.values.begin());
  return key;
}

}  // namespace

// Whatever affects a shape's pixels must be in this key, or a call with another pen or brush would
// pass for a repeat. A null pen counts as width 0, the same width Ellipse and Rectangle hand to
// the primitives.
raster::DrawKey CDC::ShapeKey(uint32_t kind, int left, int top, int right, int bottom) const {
  return KeyOf(kind, {left, top, right, bottom, penState_.null ? 0 : penState_.width,
                      penState_.color, brushState_.hollow ? 1 : 0, brushState_.color});
}

bool CDC::CreateCompatibleDC(CDC* compatibleWith) {
  (void)compatibleWith;  // every surface has the same 32-bit format
  return true;
}

void CDC::DeleteDC() {
  // The context does not own the selected objects: it drops its pointers and deletes nothing.
  bitmap_ = nullptr;
  pen_ = nullptr;
  brush_ = nullptr;
  font_ = nullptr;
  penState_ = PenState{};
  brushState_ = BrushState{};
  textColor_ = 0x000000;
  bkColor_ = 0xFFFFFF;
}

CBitmap* CDC::SelectObject(CBitmap* bitmap) {
  CBitmap* previous = bitmap_;
  bitmap_ = bitmap;
  return previous;
}

// A null pen or brush selects the surface's initial one (black pen, white brush).
CPen* CDC::SelectObject(CPen* pen) {
  CPen* previous = pen_;
  pen_ = pen;
  // The pen's properties are copied at selection, so drawing reads penState_ and not the object.
  // Starting from a fresh state is what gives a null pen its defaults.
  penState_ = PenState{};
  if (pen != nullptr) {
    penState_.null = pen->Style() == kPsNull;
    // Width 0 or less becomes 1, because width 0 stands for "no outline" in the keys and strokes.
    penState_.width = pen->WidthPx() < 1 ? 1 : pen->WidthPx();
    penState_.color = pen->Color() & kColorMask;
  }
  return previous;
}

CBrush* CDC::SelectObject(CBrush* brush) {
  CBrush* previous = brush_;
  brush_ = brush;
  brushState_ = BrushState{};
  if (brush != nullptr) brushState_.color = brush->Color() & kColorMask;
  return previous;
}

CFont* CDC::SelectObject(CFont* font) {
  CFont* previous = font_;
  // Unlike pens and brushes, the font is kept as a pointer and read at each text call, so it must
  // stay alive while selected.
  font_ = font;
  return previous;
}

void CDC::SelectStockObject(int index) {
  // Both helpers clear the object pointer along with setting the state, so the next SelectObject
  // returns null and not an object that is no longer in use.
  const auto brush = [&](bool hollow, COLORREF color) {
    brush_ = nullptr;
    brushState_ = BrushState{hollow, color};
  };
  const auto pen = [&](bool null, COLORREF color) {
    pen_ = nullptr;
    penState_ = PenState{null, 1, color};
  };
  switch (index) {
    case kWhiteBrush:
      brush(false, 0xFFFFFF);
      break;
    case kLtGrayBrush:
      brush(false, 0xC0C0C0);
      break;
    case kGrayBrush:
      brush(false, 0x808080);
      break;
    case kDkGrayBrush:
      brush(false, 0x404040);
      break;
    case kBlackBrush:
      brush(false, 0x000000);
      break;
    case HOLLOW_BRUSH:
      brush(true, 0xFFFFFF);
      break;
    case WHITE_PEN:
      pen(false, 0xFFFFFF);
      break;
    case kBlackPen:
      pen(false, 0x000000);
      break;
    case kNullPen:
      pen(true, 0x000000);
      break;
    default:
      break;  // not a stock object: nothing changes
  }
}

// A copy within one bitmap draws on it, which settles it anyway: it copies what its calls drew.
void CDC::SettleSelfCopy(const CDC* source) {
  if (source != nullptr && bitmap_ != nullptr && source->GetSelectedBitmap() == bitmap_) {
    bitmap_->Settle();
  }
}

bool CDC::BitBlt(int x, int y, int width, int height, const CDC* source, int sx, int sy,
                 DWORD rop) {
  // This comes before SurfaceOf, because reading the pixels of a bitmap whose frame is still
  // pending asserts.
  SettleSelfCopy(source);
  const raster::ConstSurface from = SurfaceOf(source);
  if (!HasTarget() || from.bits == nullptr || rop != SRCCOPY) return false;
  const CBitmap& sourceBitmap = *source->GetSelectedBitmap();
  // The context may take over the copy here; then nothing is written to the bitmap and no key is
  // recorded. A copy within one bitmap is not offered.
  if (&sourceBitmap != bitmap_ && OnBlockCopy(x, y, width, height, sourceBitmap, sx, sy)) {
    return true;
  }
  // The requested size may exceed the bitmap, since clipping would cut it anyway: asking for
  // 900x700 between two 800x600 bitmaps still counts as whole.
  const bool whole = &sourceBitmap != bitmap_ && x == 0 && y == 0 && sx == 0 && sy == 0 &&
                     bitmap_->Width() == from.width && bitmap_->Height() == from.height &&
                     width >= from.width && height >= from.height;
  if (!whole) {
    // A copy within one bitmap reads pixels the frame drew elsewhere: it keeps no key.
    raster::DrawKey key;
    std::shared_ptr<const CBitmap*> alive;
    if (&sourceBitmap != bitmap_) {
      // The source's version is part of the key, so the same copy from a source with a new version
      // does not match.
      key = KeyOf(raster::kCopy,
                  {x, y, width, height, static_cast<int64_t>(sourceBitmap.Version()), sx, sy});
      if (CRect drawn; bitmap_->Repeats(key, drawn)) return Repeated(drawn);
      alive = sourceBitmap.Alive();
    }
    const raster::Surface target = Target();
    Changed(raster::CopyBlock(target, x, y, width, height, from, sx, sy), std::move(key),
            std::move(alive));
    return true;
  }
  const raster::Surface target = Target();  // settles a frame drawn as the one before
  const CBitmap::CopyRecord* record = bitmap_->CopyOf(sourceBitmap);
  // The restore of a back buffer: when the frame that ends could be drawn again call by call,
  // its pixels stay until the new frame's calls show they must go (frame_repeat.cpp).
  const bool repeat = record != nullptr && bitmap_->CanRepeatFrame();
  // Three outcomes: a record without repeat copies back just the recorded areas, no record copies
  // everything, and a record with repeat copies nothing for now. The areas serve as both source
  // and target positions because a whole copy has no offset.
  if (record && !repeat) {
    for (int i = 0; i < record->count; ++i) {
      const CRect& a = record->areas[i];
      raster::CopyBlock(target, a.left, a.top, a.Width(), a.Height(), from, a.left, a.top);
    }
  } else if (!record) {
    raster::CopyBlock(target, 0, 0, target.width, target.height, from, 0, 0);
  }
  // CopiedFrom takes the place of Changed() on this path and comes after the loop, which still
  // reads the record. The hook gets the full area even if few pixels were copied.
  bitmap_->CopiedFrom(sourceBitmap, record, repeat);
  OnPixelsChanged(CRect{0, 0, target.width, target.height});
  return true;
}

bool CDC::TransparentBlt(int x, int y, int width, int height, const CDC* source, int sx, int sy,
                         int sourceWidth, int sourceHeight, UINT transparentColor) {
  SettleSelfCopy(source);
  const raster::ConstSurface from = SurfaceOf(source);
  if (!HasTarget() || from.bits == nullptr) return false;
  if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return false;
  // The top byte is dropped so that the colour can equal stored pixels, which are masked the same
  // way when drawn.
  const COLORREF key = transparentColor & kColorMask;
  const CBitmap& sourceBitmap = *source->GetSelectedBitmap();
  raster::DrawKey call;
  std::shared_ptr<const CBitmap*> alive;
  if (&sourceBitmap != bitmap_) {
    call = KeyOf(raster::kTransparentCopy,
                 {x, y, width, height, static_cast<int64_t>(sourceBitmap.Version()), sx, sy,
                  sourceWidth, sourceHeight, key});
    if (CRect drawn; bitmap_->Repeats(call, drawn)) return Repeated(drawn);
    alive = sourceBitmap.Alive();
  }
  const raster::Surface target = Target();
  // The far edges are computed in 64 bits, because x + width may not fit an int: 2147483647 + 1
  // would overflow.
  const raster::Box to{x, y, int64_t{x} + width, int64_t{y} + height};
  const raster::Box src{sx, sy, int64_t{sx} + sourceWidth, int64_t{sy} + sourceHeight};
  const bool unscaled = width == sourceWidth && height == sourceHeight;
  // The runs describe the source at its own size, so a stretched copy passes null and goes without
  // them.
  const raster::OpaqueRuns* runs = unscaled ? sourceBitmap.OpaqueRunsFor(key) : nullptr;
  const CRect changed = raster::CopyTransparent(target, to, from, src, key, runs);
  Changed(changed, std::move(call), std::move(alive));
  return true;
}

COLORREF CDC::GetPixel(int x, int y) const {
  if (bitmap_ == nullptr || x < 0 || y < 0 || x >= bitmap_->Width() || y >= bitmap_->Height()) {
    return CLR_INVALID;
  }
  // Rows lie one after another without padding: in an 800-pixel-wide bitmap, (5, 2) is index 2 *
  // 800 + 5 = 1605.
  return std::as_const(*bitmap_).Bits()[static_cast<size_t>(y) * bitmap_->Width() + x];
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color) {
  if (bitmap_ == nullptr || x < 0 || y < 0 || x >= bitmap_->Width() || y >= bitmap_->Height()) {
    return CLR_INVALID;
  }
  // Masking comes before the key and the store, so the returned colour is the stored one:
  // 0xFF0000FF comes back as 0x000000FF.
  color &= kColorMask;
  raster::DrawKey key = KeyOf(raster::kPixel, {x, y, color});
  if (CRect drawn; bitmap_->Repeats(key, drawn)) {
    Repeated(drawn);
    return color;
  }
  bitmap_->UnmarkedBits()[static_cast<size_t>(y) * bitmap_->Width() + x] = color;
  Changed(CRect{x, y, x + 1, y + 1}, std::move(key));
  return color;
}

bool CDC::Ellipse(int left, int top, int right, int bottom) {
  if (!HasTarget()) return false;
  // The key is built before drawing and moved into Changed() afterwards, so it must not be used
  // after that. A box that covers no pixels still returns true.
  raster::DrawKey key = ShapeKey(raster::kEllipse, left, top, right, bottom);
  if (CRect drawn; bitmap_->Repeats(key, drawn)) return Repeated(drawn);
  const raster::Stroke pen{penState_.null ? 0 : penState_.width, penState_.color};
  const raster::Fill brush{!brushState_.hollow, brushState_.color};
  const CRect changed = raster::DrawEllipse(Target(), BoxOf(left, top, right, bottom), pen, brush);
  Changed(changed, std::move(key));
  return true;
}

bool CDC::Rectangle(int left, int top, int right, int bottom) {
  if (!HasTarget()) return false;
  // Follows the same steps as Ellipse; the kind in the key keeps the two apart when box, pen and
  // brush are equal.
  raster::DrawKey key = ShapeKey(raster::kRectangle, left, top, right, bottom);
  if (CRect drawn; bitmap_->Repeats(key, drawn)) return Repeated(drawn);
  const raster::Stroke pen{penState_.null ? 0 : penState_.width, penState_.color};
  const raster::Fill brush{!brushState_.hollow, brushState_.color};
  const CRect changed =
      raster::DrawRectangle(Target(), BoxOf(left, top, right, bottom), pen, brush);
  Changed(changed, std::move(key));
  return true;
}

CPoint CDC::MoveTo(int x, int y) {
  const CPoint previous = current_;
  // The current point belongs to the context, not the bitmap, so it can be set with nothing
  // selected.
  current_ = CPoint{x, y};
  return previous;
}

// Dotted pens draw solid at every width: the game only dots pens two pixels wide, which draw
// solid anyway, and one rule is simpler to rely on.
bool CDC::LineTo(int x, int y) {
  const CPoint from = current_;
  // The point moves before the checks, so a chain of lines stays connected even when one is not
  // drawn. After MoveTo(0, 0) and LineTo(10, 0), LineTo(10, 5) starts at (10, 0), the pixel the
  // first line left out.
  current_ = CPoint{x, y};
  if (!HasTarget()) return false;
  if (penState_.null) return true;
  raster::DrawKey key =
      KeyOf(raster::kLine, {from.x, from.y, x, y, penState_.width, penState_.color});
  if (CRect drawn; bitmap_->Repeats(key, drawn)) return Repeated(drawn);
  const CRect changed = raster::DrawLine(Target(), from.x, from.y, x, y,
                                         raster::Stroke{penState_.width, penState_.color});
  Changed(changed, std::move(key));
  return true;
}

namespace {

FontRequest RequestFor(const CFont* font) {
  // A font object that was not created is treated like no font at all.
  if (font == nullptr || !font->IsCreated()) return DefaultFont();
  return FontRequest{font->Face(), font->Height(), font->Weight()};
}

bool IsWellFormed(const TextMask& mask) {
  return mask.width > 0 && mask.height > 0 &&
         mask.bits.size() >= static_cast<size_t>(mask.width) * static_cast<size_t>(mask.height);
}

}  // namespace

bool CDC::TextOut(int x, int y, std::string_view utf8) {
  IFontEngine* engine = GetFontEngine();
  if (!HasTarget() || engine == nullptr) return false;
  // Empty text succeeds without drawing even a background box.
  if (utf8.empty()) return true;
  const FontRequest request = RequestFor(font_);
  // The engine is part of the key: another one may draw the same text otherwise.
  raster::DrawKey key =
      KeyOf(raster::kText, {x, y, textColor_, bkColor_, request.height, request.weight,
                            static_cast<int64_t>(reinterpret_cast<uintptr_t>(engine))});
  // The zero byte separates face and text, so that face "ab" with text "c" and face "a" with text
  // "bc" give different keys.
  key.text.append(request.face).push_back('\0');
  key.text.append(utf8);
  if (CRect drawn; bitmap_->Repeats(key, drawn)) return Repeated(drawn);
  const TextMask mask = engine->Render(request, utf8);
  // An unusable mask counts as success, but draws nothing and records no key.
  if (!IsWellFormed(mask)) return true;
  const CRect changed = raster::DrawTextMask(Target(), x, y, mask, textColor_, bkColor_);
  Changed(changed, std::move(key));
  return true;
}

CPoint CDC::GetTextExtent(std::string_view utf8) const {
  IFontEngine* engine = GetFontEngine();
  if (engine == nullptr) return CPoint{};
  // Measuring renders the text with the same request TextOut would use, so the sizes agree; it
  // costs a full render.
  const TextMask mask = engine->Render(RequestFor(font_), utf8);
  // Text without width keeps its height: a 0x16 mask gives (0, 16).
  if (mask.width <= 0 || mask.height <= 0) return CPoint{0, mask.height > 0 ? mask.height : 0};
  return CPoint{mask.width, mask.height};
}

COLORREF CDC::SetTextColor(COLORREF color) {
  const COLORREF previous = textColor_;
  // Takes effect from the next TextOut, whose key includes both colours; text already drawn keeps
  // its own.
  textColor_ = color & kColorMask;
  return previous;
}

COLORREF CDC::SetBkColor(COLORREF color) {
  const COLORREF previous = bkColor_;
  bkColor_ = color & kColorMask;
  return previous;
}
