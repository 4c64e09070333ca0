/*
 * Writes a glyph table as a flat run of bytes and reads it back: magic, version and font count,
 * then for each font a header, its glyphs and its kerning pairs. Fields carry no tags, so the
 * write and read functions must list them in the same order and widths. Ink is one byte per pixel
 * in memory and one bit in the bytes. The parser checks each count before it allocates by it, and
 * the first failure gives up the whole table.
 */
#include "render/glyphs/glyph_table.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "text/glyph_set.h"

namespace glyphs {
namespace {

constexpr char kMagic[4] = {'B', 'G', 'L', 'Y'};
// The parser takes this version alone, so a change of layout needs a new number, or old bytes
// would be read as the wrong fields.
constexpr uint16_t kVersion = 1;
// Far above anything the game asks for; they bound what a corrupt table can make us allocate.
constexpr uint32_t kMaxFonts = 64;
constexpr int kMaxCell = 1024;
constexpr uint16_t kMaxInkSide = 2048;
constexpr size_t kMaxFamily = 64;

// Multi-byte values go out low byte first whatever the host's order: U16 of 0x1234 appends 0x34,
// then 0x12.
class Writer {
 public:
  void U8(uint8_t v) { out_.push_back(v); }
  void U16(uint16_t v) {
    U8(static_cast<uint8_t>(v));
    U8(static_cast<uint8_t>(v >> 8));
  }
  void U32(uint32_t v) {
    U16(static_cast<uint16_t>(v));
    U16(static_cast<uint16_t>(v >> 16));
  }
  void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    out_.insert(out_.end(), p, p + size);
  }
  std::vector<uint8_t> Take() { return std::move(out_); }

 private:
  std::vector<uint8_t> out_;
};

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  // Subtracting avoids the overflow pos_ + n could have. It needs pos_ to stay within the bytes,
  // which U8 keeps by checking and Take leaves to its caller.
  bool Has(size_t n) const { return bytes_.size() - pos_ >= n; }
  bool U8(uint8_t& v) {
    if (!Has(1)) return false;
    v = bytes_[pos_++];
    return true;
  }
  // A failed read leaves v alone but may have used up a byte, so callers stop at the first false.
  bool U16(uint16_t& v) {
    uint8_t lo = 0, hi = 0;
    if (!U8(lo) || !U8(hi)) return false;
    v = static_cast<uint16_t>(lo | (hi << 8));
    return true;
  }
  bool U32(uint32_t& v) {
    uint16_t lo = 0, hi = 0;
    if (!U16(lo) || !U16(hi)) return false;
    v = lo | (static_cast<uint32_t>(hi) << 16);
    return true;
  }
  bool I16(int16_t& v) {
    uint16_t u = 0;
    if (!U16(u)) return false;
    v = static_cast<int16_t>(u);
    return true;
  }
  bool I32(int32_t& v) {
    uint32_t u = 0;
    if (!U32(u)) return false;
    v = static_cast<int32_t>(u);
    return true;
  }
  // Call Has(n) first: a subspan past the end is undefined. The result is a view into the input,
  // not a copy.
  std::span<const uint8_t> Take(size_t n) {
    const auto taken = bytes_.subspan(pos_, n);
    pos_ += n;
    return taken;
  }
  bool AtEnd() const { return pos_ == bytes_.size(); }

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

// Rounds up to whole bytes, with no padding between rows: 5 by 3 pixels are 15 bits, so 22 / 8
// gives 2 bytes.
size_t PackedSize(const Glyph& g) {
  return (static_cast<size_t>(g.inkWidth) * g.inkRows + 7) / 8;
}

void WriteGlyph(Writer& w, const Glyph& g) {
  w.I32(g.advance);
  w.I16(g.boxLeft);
  w.I16(g.boxTop);
  w.U16(g.boxWidth);
  w.U16(g.boxRows);
  w.I16(g.inkX);
  w.I16(g.inkY);
  w.U16(g.inkWidth);
  w.U16(g.inkRows);
  std::vector<uint8_t> packed(PackedSize(g), 0);
  for (size_t i = 0; i < g.ink.size(); ++i) {
    // Pixel 10 lands in byte 1 as bit 2, lowest bit first; ReadGlyph shifts it back out the same
    // way.
    if (g.ink[i] != 0) packed[i / 8] = static_cast<uint8_t>(packed[i / 8] | (1u << (i % 8)));
  }
  w.Bytes(packed.data(), packed.size());
}

bool ReadGlyph(Reader& r, Glyph& g, std::string* error) {
  if (!r.I32(g.advance) || !r.I16(g.boxLeft) || !r.I16(g.boxTop) || !r.U16(g.boxWidth) ||
      !r.U16(g.boxRows) || !r.I16(g.inkX) || !r.I16(g.inkY) || !r.U16(g.inkWidth) ||
      !r.U16(g.inkRows)) {
    *error = "the table ends inside a glyph";
    return false;
  }
  if (g.inkWidth > kMaxInkSide || g.inkRows > kMaxInkSide || g.boxWidth > kMaxInkSide ||
      g.boxRows > kMaxInkSide) {
    *error = "a glyph is larger than any font of the game";
    return false;
  }
  const size_t packed = PackedSize(g);
  if (!r.Has(packed)) {
    *error = "the table ends inside a glyph's pixels";
    return false;
  }
  const auto bits = r.Take(packed);
  // Sized only after the packed bits are known to be there, so a short table cannot cause a large
  // allocation.
  g.ink.resize(static_cast<size_t>(g.inkWidth) * g.inkRows);
  for (size_t i = 0; i < g.ink.size(); ++i) g.ink[i] = (bits[i / 8] >> (i % 8)) & 1;
  return true;
}

bool ReadFont(Reader& r, Font& f, std::string* error) {
  uint8_t familySize = 0, bold = 0, hinting = 0;
  if (!r.U8(familySize) || familySize > kMaxFamily || !r.Has(familySize)) {
    *error = "a font's family name is cut or too long";
    return false;
  }
  const auto family = r.Take(familySize);
  f.family.assign(family.begin(), family.end());
  uint16_t cell = 0, height = 0, ascent = 0, glyphCount = 0;
  uint32_t kerningCount = 0;
  if (!r.U8(bold) || !r.U8(hinting) || !r.U16(cell) || !r.U16(height) || !r.U16(ascent) ||
      !r.U16(glyphCount) || !r.U32(kerningCount)) {
    *error = "the table ends inside a font's header";
    return false;
  }
  if (bold > 1 || hinting > 1 || cell == 0 || cell > kMaxCell || height > cell || ascent > cell) {
    *error = "a font's header holds impossible values";
    return false;
  }
  f.bold = bold != 0;
  f.hinting = hinting != 0 ? FontHinting::kLight : FontHinting::kMono;
  f.cell = cell;
  f.height = height;
  f.ascent = ascent;
  // LayOutText finds glyphs by their index in the glyph set, so a font baked for a set of another
  // size could draw the wrong characters.
  if (glyphCount != text::GlyphSet().size()) {
    *error = "a font's glyphs are not those of the glyph set";
    return false;
  }
  f.glyphs.resize(glyphCount);
  for (Glyph& g : f.glyphs) {
    if (!ReadGlyph(r, g, error)) return false;
  }
  constexpr size_t kKerningBytes = 8;
  // An ordered pair may appear once, so 3 glyphs allow at most 9 entries. Has covers all of them
  // here, which is why the reads below can ignore their results.
  if (kerningCount > glyphCount * glyphCount || !r.Has(size_t{kerningCount} * kKerningBytes)) {
    *error = "a font's kerning is cut or too long";
    return false;
  }
  f.kernings.resize(kerningCount);
  for (Kerning& k : f.kernings) {
    r.U16(k.first);
    r.U16(k.second);
    r.I32(k.delta);
    if (k.first >= glyphCount || k.second >= glyphCount) {
      *error = "a kerning pair names a glyph outside the set";
      return false;
    }
  }
  const auto byPair = [](const Kerning& a, const Kerning& b) {
    return std::tie(a.first, a.second) < std::tie(b.first, b.second);
  };
  // KerningOf's binary search needs this order. is_sorted lets equal neighbours pass, so
  // adjacent_find is what turns down a repeated pair.
  if (!std::is_sorted(f.kernings.begin(), f.kernings.end(), byPair) ||
      std::adjacent_find(f.kernings.begin(), f.kernings.end(), [](const auto& a, const auto& b) {
        return a.first == b.first && a.second == b.second;
      }) != f.kernings.end()) {
    *error = "a font's kerning pairs are out of order";
    return false;
  }
  return true;
}

}  // namespace

// Checks none of the parser's limits and narrows sizes to their fields, so the caller must keep to
// those limits and have each font's kernings sorted already.
std::vector<uint8_t> SerializeGlyphTable(const GlyphTable& table) {
  Writer w;
  w.Bytes(kMagic, sizeof kMagic);
  w.U16(kVersion);
  w.U32(static_cast<uint32_t>(table.fonts.size()));
  for (const Font& f : table.fonts) {
    w.U8(static_cast<uint8_t>(f.family.size()));
    w.Bytes(f.family.data(), f.family.size());
    w.U8(f.bold ? 1 : 0);
    w.U8(f.hinting == FontHinting::kLight ? 1 : 0);
    w.U16(static_cast<uint16_t>(f.cell));
    w.U16(static_cast<uint16_t>(f.height));
    w.U16(static_cast<uint16_t>(f.ascent));
    w.U16(static_cast<uint16_t>(f.glyphs.size()));
    w.U32(static_cast<uint32_t>(f.kernings.size()));
    for (const Glyph& g : f.glyphs) WriteGlyph(w, g);
    for (const Kerning& k : f.kernings) {
      w.U16(k.first);
      w.U16(k.second);
      w.I32(k.delta);
    }
  }
  return w.Take();
}

std::optional<GlyphTable> ParseGlyphTable(std::span<const uint8_t> bytes, std::string* error) {
  std::string ignored;
  if (error == nullptr) error = &ignored;
  Reader r(bytes);
  uint16_t version = 0;
  uint32_t fontCount = 0;
  // Has runs first, so input shorter than four bytes never reaches Take.
  if (!r.Has(sizeof kMagic) || std::memcmp(r.Take(sizeof kMagic).data(), kMagic, 4) != 0) {
    *error = "not a glyph table";
    return std::nullopt;
  }
  if (!r.U16(version) || version != kVersion) {
    *error = "a glyph table of another version";
    return std::nullopt;
  }
  if (!r.U32(fontCount) || fontCount == 0 || fontCount > kMaxFonts) {
    *error = "a glyph table with no or too many fonts";
    return std::nullopt;
  }
  GlyphTable table;
  table.fonts.resize(fontCount);
  for (Font& f : table.fonts) {
    if (!ReadFont(r, f, error)) return std::nullopt;
  }
  if (!r.AtEnd()) {
    *error = "bytes after the glyph table's last font";
    return std::nullopt;
  }
  return table;
}

}  // namespace glyphs
