// The statistics panel (230): a pale blue crayon patch on see-through white with the painted
// heading СТАТИСТИКА; 233 is the same panel headed STATISTICS for the English game. The game writes
// its texts onto the patch in boxes of the patch's own colour, so the middle of the patch, where
// those texts go, is left as one flat fill.
#include <algorithm>
#include <vector>

#include "resources/pictures/lettering.h"
#include "resources/pictures/painters.h"
#include "resources/pictures/scene_kit.h"

namespace res::paint {
namespace {

constexpr int kWidth = 688, kHeight = 624;
constexpr uint32_t kFill = 0xFFECCC;  // the background colour the game gives its texts
// The part of the panel the game's texts cover (with a margin): nothing but fill in here.
constexpr int kTextX0 = 50, kTextY0 = 130, kTextX1 = 630, kTextY1 = 410;

bool InTextArea(int x, int y) {
  return x >= kTextX0 && x <= kTextX1 && y >= kTextY0 && y <= kTextY1;
}

Picture Paint(std::u32string_view heading) {
  Canvas canvas(kWidth, kHeight, kit::kWhite);

  // The patch: rows of broad crayon zig-zags, each row starting and ending a little off the
  // others, then a darker crayon line along the ragged edge.
  kit::Mask patch(kWidth, kHeight);
  std::vector<std::vector<kit::Pt>> rows;
  constexpr int kRows = 5;
  for (int r = 0; r < kRows; ++r) {
    const double top = 10 + r * 118.0 - (r ? 14 : 0), bottom = std::min(614.0, top + 146);
    const double left = 8 + 22 * Noise(r, 1, 230), right = 680 - 22 * Noise(r, 2, 230);
    rows.push_back(kit::Scribble(left, top, right, bottom, 30, 46, 231 + r));
    patch.Stroke(rows.back(), 30);
  }
  patch.Rect(60, 40, 628, 584);
  kit::Mask edge = patch.Grown(2.5);
  edge.Cut(patch);
  kit::Lay(canvas, edge, 0xD9B27E);
  kit::Lay(canvas, patch, kFill);

  // Crayon texture: thin sweeps of a deeper blue along some strokes, in the margins only.
  kit::Mask strokes(kWidth, kHeight);
  for (const auto& zig : rows)
    for (size_t k = 1; k + 1 < zig.size(); k += 2)
      if (Noise(static_cast<int>(k), 7, 232) < 0.6) strokes.Stroke({zig[k], zig[k + 1]}, 2.5);
  kit::Mask texture(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (!InTextArea(x, y) && patch.At(x, y) >= 1.0f) texture.Put(x, y, strokes.At(x, y));
  texture.Blur(1);
  kit::Lay(canvas, texture, 0xF0CF9E, 0.8);

  // The heading, centred at the top of the patch.
  letters::Style style;
  style.height = 64;
  style.weight = 1.6;
  style.tracking = 2.4;
  const double width = letters::Measure(heading, style);
  kit::Mask ink(kWidth, kHeight);
  letters::Write(ink, heading, (kWidth - width) / 2, 42, style);
  letters::Ink paint;
  paint.top = {58, 58, 66};
  paint.bottom = {0, 0, 0};
  paint.rim = {150, 158, 176};
  paint.outline = 0x000000;
  paint.outlineWidth = 1.5;
  paint.shadow = 0x9C7A4E;
  paint.shadowDx = 4;
  paint.shadowDy = 4;
  paint.shadowOpacity = 0.55;
  letters::Paint(canvas, ink, paint);

  std::vector<uint32_t> reserved = kit::TankColours();
  reserved.insert(reserved.end(), {0x111111, 0x222222, 0x0969C1, 0x00FF00, 0x009900});
  kit::AvoidColours(canvas, reserved, 0, 0, kWidth, kHeight);
  kit::KeepOffWhite(canvas, 16);
  return canvas.Take();
}

}  // namespace

Picture StatsPanel() {
  return Paint(U"СТАТИСТИКА");
}

Picture StatsPanelEnglish() {
  return Paint(U"STATISTICS");
}

}  // namespace res::paint
