// Measuring and drawing dialog text through the font engine. Single code points are cached:
// an edit field measures and draws its text one code point at a time.
#include "framework/widgets/dialog_font.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "framework/widgets/dialog_layout.h"
#include "text/utf8.h"

namespace dlg {

// Turns a CFont into an engine request once, at construction, then measures and paints text from
// the masks rendered for it. Width and Draw branch alike: a lone code point goes through the glyph
// cache, longer text is rendered anew on each call. The request never changes afterwards, so the
// code point alone suffices as cache key. Draw hands its mask to Blit, which clips it and sets
// pixels in the bitmap.
void CreateDialogFont(CFont* font, int scale) {
  font->CreateFont(kFontHeight * ClampScale(scale), 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0,
                   "MS Sans Serif");
}

FontRequest DialogFontRequest(const CFont& font) {
  FontRequest request{font.Face(), font.Height(), font.Weight()};
  // At scale 1 the height is 13, not above kFontHeight, so the request's hinting stays as it was;
  // scale 2 gives 26 and light hinting.
  if (std::abs(font.Height()) > kFontHeight) request.hinting = FontHinting::kLight;
  return request;
}

DialogFont::DialogFont(IFontEngine* engine, const CFont& font)
    : engine_(engine), request_(DialogFontRequest(font)) {}

const TextMask& DialogFont::Single(std::string_view codePoint) {
  auto it = glyphs_.find(std::string(codePoint));
  if (it == glyphs_.end()) {
    TextMask mask = engine_->Render(request_, codePoint);
    it = glyphs_.emplace(std::string(codePoint), std::move(mask)).first;
  }
  // References to unordered_map elements survive rehashing, so this one stays valid as more glyphs
  // are cached.
  return it->second;
}

int DialogFont::Width(std::string_view text) {
  if (engine_ == nullptr || text.empty()) return 0;
  if (utf8::Next(text, 0) == text.size()) return Single(text).width;
  return engine_->Render(request_, text).width;
}

void DialogFont::Blit(const TextMask& mask, CBitmap& target, const CRect& clip, int x, int y,
                      COLORREF color) {
  const CRect drawn = clip.Intersect({x, y, x + mask.width, y + mask.height})
                          .Intersect({0, 0, target.Width(), target.Height()});
  if (drawn.IsEmpty()) return;
  const int left = drawn.left, top = drawn.top, right = drawn.right, bottom = drawn.bottom;
  // A mask holding fewer bytes than its size implies is skipped whole; the row offsets below would
  // read past its end.
  if (mask.bits.size() < static_cast<size_t>(mask.width) * mask.height) return;
  COLORREF* bits = target.Bits();
  for (int row = top; row < bottom; ++row) {
    // Clipped rows still index the mask from its own top: with y = -3 and drawing from row 0, the
    // source starts at mask row 3.
    const uint8_t* src = mask.bits.data() + static_cast<size_t>(row - y) * mask.width;
    COLORREF* dst = bits + static_cast<size_t>(row) * target.Width();
    for (int col = left; col < right; ++col) {
      if (src[col - x] != 0) dst[col] = color;
    }
  }
}

int DialogFont::Draw(CBitmap& target, const CRect& clip, int x, int y, std::string_view text,
                     COLORREF color) {
  if (engine_ == nullptr || text.empty()) return 0;
  if (utf8::Next(text, 0) == text.size()) {
    const TextMask& mask = Single(text);
    Blit(mask, target, clip, x, y, color);
    return mask.width;
  }
  const TextMask mask = engine_->Render(request_, text);
  Blit(mask, target, clip, x, y, color);
  return mask.width;
}

}  // namespace dlg
