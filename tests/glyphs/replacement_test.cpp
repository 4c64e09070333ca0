// Characters outside the glyph set draw the replacement box, in the desktop engine as in the
// baked one, so a name typed on the desktop shows the same pixels in the page.
#include <gtest/gtest.h>

#include <string>

#include "framework/sdl/fonts/ttf_font_engine.h"
#include "render/glyphs/baked_font_engine.h"

namespace {

TEST(Replacement, OutsideTheSetIsTheReplacementBoxInBothEngines) {
  const std::string box = "\xEF\xBF\xBD";
  struct Case {
    std::string name, shown;
  };
  const Case cases[] = {
      {"Ґанна", box + "анна"},                // a Ukrainian letter past U+045F
      {"€uro ±1", box + "uro " + box + "1"},  // signs outside the set
      {"Smile 😀", "Smile " + box},            // outside the basic plane
      {"A\tB", "A" + box + "B"},              // control characters
  };
  const FontRequest request = DefaultFont();
  IFontEngine* ttf = SharedTtfFontEngine();
  IFontEngine* baked = glyphs::SharedBakedFontEngine();
  for (const Case& c : cases) {
    const TextMask want = ttf->Render(request, c.shown);
    for (IFontEngine* engine : {ttf, baked}) {
      const TextMask got = engine->Render(request, c.name);
      EXPECT_EQ(got.width, want.width) << c.name;
      EXPECT_EQ(got.bits, want.bits) << c.name;
    }
  }
}

}  // namespace
