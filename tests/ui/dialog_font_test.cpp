// The dialog font's letters at every scale: the vertical stems of "н", "п" and "и" are equally
// wide, so no letter of a word looks bolder than its neighbours.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/sdl/fonts/ttf_font_engine.h"
#include "framework/widgets/dialog_font.h"
#include "render/raster/font_engine.h"
#include "render/raster/gdi_objects.h"

namespace {

// The widths of the runs of columns that are inked over most of the letter's height.
std::vector<int> StemWidths(const TextMask& mask) {
  std::vector<int> inked(mask.width, 0);
  int top = mask.height, bottom = -1;
  for (int y = 0; y < mask.height; ++y) {
    for (int x = 0; x < mask.width; ++x) {
      if (mask.bits[static_cast<size_t>(y) * mask.width + x] == 0) continue;
      ++inked[x];
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  std::vector<int> widths;
  const int tall = (bottom - top + 1) * 3 / 4;
  int run = 0;
  for (int x = 0; x <= mask.width; ++x) {
    if (x < mask.width && inked[x] >= tall) {
      ++run;
    } else if (run > 0) {
      widths.push_back(run);
      run = 0;
    }
  }
  return widths;
}

TEST(DialogFont, StemsOfLettersAreEquallyWideAtEveryScale) {
  for (int scale = 1; scale <= 4; ++scale) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    CFont font;
    dlg::CreateDialogFont(&font, scale);
    const FontRequest request = dlg::DialogFontRequest(font);
    std::vector<int> first;
    for (const char* letter : {"н", "п", "и"}) {
      SCOPED_TRACE(letter);
      const std::vector<int> stems = StemWidths(SharedTtfFontEngine()->Render(request, letter));
      ASSERT_EQ(stems.size(), 2u);
      EXPECT_EQ(stems[0], stems[1]);
      if (first.empty()) first = stems;
      EXPECT_EQ(stems, first) << "stems as wide as those of н";
    }
  }
}

}  // namespace
