// Bitmaps, pens, brushes and fonts: the objects a CDC draws with.
// Each owns its pixels or its description by value; selecting one into a CDC copies nothing but
// a pointer (bitmaps, fonts) or the description (pens, brushes).
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/raster/colorref.h"

namespace raster {
struct OpaqueRuns;
struct FrameRecorder;

// The drawing calls a key can name.
enum DrawKind : uint32_t {
  kCopy = 1,
  kTransparentCopy,
  kPixel,
  kEllipse,
  kRectangle,
  kLine,
  kText
};

// What a drawing call was, exactly enough that two calls with equal keys, made onto equal
// pixels, draw equal pixels. Only calls whose every pixel depends on nothing but the key and the
// target pixel under it get a kind; a call without one (kind 0) never equals another.
struct DrawKey {
  uint32_t kind = 0;
  std::array<int64_t, 11> values{};
  std::string text;

  bool operator==(const DrawKey& other) const {
    return kind != 0 && kind == other.kind && values == other.values && text == other.text;
  }
};
}  // namespace raster

// A 32-bit surface of 0x00BBGGRR pixels. Not thread-safe: even const use may update the cache
// that speeds up transparent copies from it.
//
// A bitmap that records frames (RecordFrames, the back buffer) may leave a repeated frame's
// pixels unsettled between drawing calls: read it only after Settle(). Reading its pixels while
// a frame is pending (const Bits(), CDC::GetPixel, a copy from it onto another bitmap,
// ChangesSince) is a bug, caught by an assertion.
// The stages of change tracking, and who settles when: README.md in this folder.
class CBitmap {
 public:
  CBitmap();
  ~CBitmap();
  CBitmap(const CBitmap&) = delete;
  CBitmap& operator=(const CBitmap&) = delete;

  // Takes the picture of this number from the installed picture source (picture_source.h);
  // false, the bitmap unchanged, when there is none. A picture that lasts is read where it is
  // and copied only when something draws on this bitmap, so an unchanged sprite costs no memory.
  bool LoadBitmap(UINT resourceId);
  bool CreateBitmap(int width, int height, COLORREF fill = 0);  // a blank surface
  int GetObject(int size, BITMAP* out) const;  // fills width and height; returns bytes written
  void DeleteObject();                         // back to empty

  bool IsEmpty() const { return width_ <= 0 || height_ <= 0; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Writable pixels. Write through the pointer before the next drawing call on this bitmap or
  // from it: taking it marks the pixels changed, and later writes would go unnoticed. As before
  // any change, a pending frame settles first, so these pixels are never stale.
  COLORREF* Bits() {
    BeforeChange();
    ChangedWhole();
    return Own();
  }
  const COLORREF* Bits() const {
    assert(!Pending() && "settle the recorded frame before reading its pixels");
    return Data();
  }

  // Keeps the calls of each frame from now on, so that a frame that repeats the one before
  // draws only what differs (frame_recorder.h). For the back buffer; other bitmaps stay plain.
  void RecordFrames();
  bool RecordsFrames() const { return recorder_ != nullptr; }
  // True while a repeated frame still owes pixels: they show the previous frame until Settle.
  bool Pending() const;
  // Draws what the frame drawn as the one before still owes, so that the pixels are exactly
  // those of the calls made; nothing to do for a plain bitmap. Whoever reads a recording bitmap
  // (the present, the hit tests, a hash, a file) calls it first.
  void Settle();

  // Which pixels changed, for whoever shows this bitmap: Version() names its present pixels (no
  // two states of any bitmaps share a version), and ChangesSince adds to `out` boxes that cover
  // every pixel changed since it had `version`. False when it cannot tell: `version` is not one
  // it had since it last changed as a whole (Bits(), LoadBitmap, CreateBitmap), so anything may
  // differ. Asked at the end of the previous frame of a back buffer that records frames, it
  // names only what the calls of this frame drew differently: a sprite drawn again on the same
  // spot is no change.
  uint64_t Version() const { return version_; }
  bool ChangesSince(uint64_t version, std::vector<CRect>& out) const;

  // Settles a frame some bitmap is drawing as the one before it, for changes the bitmaps cannot
  // see themselves: another font engine.
  static void SettleRepeats();

  // The runs of pixels other than `key`, for transparent copies. Built when an unchanged bitmap
  // is copied with the same key a second time and kept until its pixels change; null before.
  const raster::OpaqueRuns* OpaqueRunsFor(COLORREF key) const;

 private:
  friend class CDC;

  // A whole-surface copy from another bitmap, as CDC::BitBlt keeps track of it: while
  // `version` is still this bitmap's version, it holds the pixels of the source as they were at
  // `sourceVersion`, except inside the areas drawn since.
  struct CopyRecord {
    static constexpr int kMaxAreas = 128;
    bool valid = false;
    uint64_t sourceVersion = 0;
    uint64_t version = 0;
    int count = 0;
    CRect areas[kMaxAreas];
  };

  // The areas drawn since the last change of the whole bitmap, each with the version it made,
  // oldest first. When full, the older half becomes one box with the newest of their versions,
  // so the log still covers every change, the old ones more coarsely.
  struct ChangeLog {
    static constexpr int kMaxAreas = 256;
    uint64_t base = 0;  // the version of the last change of the whole bitmap
    int count = 0;
    CRect areas[kMaxAreas];
    uint64_t versions[kMaxAreas];
  };

  // Every change of any bitmap gets a version no bitmap has had before, so a version names one
  // state of one bitmap's pixels for as long as the process runs.
  static uint64_t NextVersion();

  // For CDC: the pixels without marking them changed; it reports what it drew to Drawn().
  COLORREF* UnmarkedBits() {
    BeforeChange();
    return Own();
  }
  // The pixels to read: the picture's while they are borrowed, else this bitmap's own.
  const COLORREF* Data() const { return borrowed_ != nullptr ? borrowed_ : pixels_.data(); }
  // The pixels to write: a borrowed picture is copied first.
  COLORREF* Own();
  void Drawn(const CRect& area, raster::DrawKey&& key,
             std::shared_ptr<const CBitmap*> source = nullptr);
  // For CDC, before it draws a call: true when the call is the next one of the previous frame,
  // which these pixels still show, so it need not be drawn (it is logged as drawn, the area it
  // drew in `drawn`). Always false for a plain bitmap.
  bool Repeats(const raster::DrawKey& key, CRect& drawn);
  // Whether a restore may leave the previous frame's pixels in place: the bitmap records frames
  // and every call of the frame can be drawn again from its key, should a later call differ.
  bool CanRepeatFrame() const;
  void StartRepeat(const CBitmap& field);
  // Before any change of any bitmap: a frame drawn as the one before settles while its inputs
  // are still those its calls were drawn from.
  void BeforeChange() const;
  const std::shared_ptr<const CBitmap*>& Alive() const { return alive_; }
  // For CDC::BitBlt: records that the whole of this bitmap now holds `source`'s pixels, having
  // copied only `areas` (all of it when null).
  void CopiedFrom(const CBitmap& source, const CopyRecord* areas, bool repeat = false);
  void ChangedWhole();  // a new version; every pixel may have changed
  void Logged(const CRect& area);
  // The areas that differ from `source`, if this bitmap holds a copy of its current pixels
  // apart from them; null when it does not.
  const CopyRecord* CopyOf(const CBitmap& source) const;

  int width_ = 0;
  int height_ = 0;
  std::vector<COLORREF> pixels_;        // empty while the pixels are borrowed
  const COLORREF* borrowed_ = nullptr;  // a lasting picture's pixels, read in place
  uint64_t version_;                    // changes whenever the pixels may have changed
  CopyRecord copy_;
  ChangeLog log_;
  std::unique_ptr<raster::FrameRecorder> recorder_;  // null: a plain bitmap
  // Null once this bitmap is gone: the calls of frames keep it to know their sources live.
  std::shared_ptr<const CBitmap*> alive_;
  mutable std::unique_ptr<raster::OpaqueRuns> runs_;
  mutable uint64_t askedVersion_ = 0;  // the last request that found no runs (0: none yet)
  mutable COLORREF askedKey_ = 0;
};

class CPen {
 public:
  CPen() = default;
  CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
  CPen(const CPen&) = delete;
  CPen& operator=(const CPen&) = delete;
  bool CreatePen(int style, int width, COLORREF color);

  int Style() const { return style_; }
  int WidthPx() const { return width_; }
  COLORREF Color() const { return color_; }

 private:
  int style_ = PS_SOLID;
  int width_ = 1;
  COLORREF color_ = 0;
};

class CBrush {
 public:
  CBrush() = default;
  explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
  CBrush(const CBrush&) = delete;
  CBrush& operator=(const CBrush&) = delete;
  bool CreateSolidBrush(COLORREF color);

  COLORREF Color() const { return color_; }

 private:
  COLORREF color_ = 0xFFFFFF;
};

// A font request; the font engine turns it into glyphs. Height is the cell height in pixels.
class CFont {
 public:
  CFont() = default;
  CFont(const CFont&) = delete;
  CFont& operator=(const CFont&) = delete;
  bool CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                  BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                  BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, const char* faceName);
  void DeleteObject() { created_ = false; }

  bool IsCreated() const { return created_; }
  int Height() const { return height_; }
  int Weight() const { return weight_; }
  const std::string& Face() const { return face_; }

 private:
  bool created_ = false;
  int height_ = 0;
  int weight_ = 400;
  std::string face_;
};
