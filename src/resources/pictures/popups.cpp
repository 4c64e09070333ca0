// The bonus pop-ups (204, 206, 207): painted words on a pale blue crayon patch, laid over the
// middle of the battlefield for a moment. White around the patch is see-through.
#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "resources/pictures/lettering.h"
#include "resources/pictures/painters.h"
#include "resources/pictures/scene_kit.h"

namespace res::paint {
namespace {

// Packed as 0x00BBGGRR: red 0xCC, green 0xEC, blue 0xFF. The house shares this value, so Finish
// must not ban it or the whole patch would change colour.
constexpr uint32_t kPatch = 0xFFECCC;
constexpr double kPi = 3.14159265358979323846;

// A pale blue patch of two rows of crayon zig-zags with a darker crayon edge.
Canvas PatchCanvas(int w, int h, uint32_t salt) {
  Canvas canvas(w, h, kit::kWhite);
  kit::Mask patch(w, h);
  const double mid = h / 2.0;
  // The upper row runs down to mid + 6 and the lower one starts at mid - 6, so they overlap by 12
  // pixels and leave no white seam. With h = 81 that is the band from 34.5 to 46.5.
  patch.Stroke(kit::Scribble(5 + 6 * Noise(1, 0, salt), 5, w - 5 - 6 * Noise(2, 0, salt), mid + 6,
                             18, 14, salt),
               18);
  patch.Stroke(kit::Scribble(5 + 6 * Noise(3, 0, salt), mid - 6, w - 5 - 6 * Noise(4, 0, salt),
                             h - 5, 18, 14, salt + 1),
               18);
  // Only the ring outside the patch is kept. It goes down first, so the patch's soft border mostly
  // blends with the darker edge instead of being cut hard against white.
  kit::Mask edge = patch.Grown(1.5);
  edge.Cut(patch);
  kit::Lay(canvas, edge, 0xD9B27E);
  kit::Lay(canvas, patch, kPatch);
  return canvas;
}

// The text centred between x0 and x1 with the top of its caps at `top`.
kit::Mask Words(int w, int h, std::u32string_view text, double x0, double x1, double top,
                const letters::Style& style) {
  kit::Mask ink(w, h);
  // Half of the spare room goes to the left: between 96 and 282 a text 150 wide starts at 96 +
  // (186 - 150) / 2 = 114. Measure and Write must get the same style for this to hold.
  letters::Write(ink, text, x0 + (x1 - x0 - letters::Measure(text, style)) / 2, top, style);
  return ink;
}

// The settings shared by the pop-up letters; only the colours differ. The first three are given as
// red, green, blue, but the outline is packed with blue on top, so 0x00407A is a brown with red
// 0x7A.
letters::Ink Shiny(kit::Rgb top, kit::Rgb bottom, kit::Rgb rim, uint32_t outline) {
  letters::Ink ink;
  ink.top = top;
  ink.bottom = bottom;
  ink.rim = rim;
  ink.outline = outline;
  ink.outlineWidth = 2;
  ink.shadow = 0x7A5A3A;
  ink.shadowDx = 3;
  ink.shadowDy = 3;
  ink.shadowOpacity = 0.45;
  return ink;
}

letters::Ink Yellow() {
  return Shiny({255, 248, 120}, {240, 170, 0}, {255, 255, 200}, 0x00407A);
}

// Takes out the tank colours and the obstacle colours a pop-up has no business with (it may
// carry the house's pale blue and grey and the tree's bright green), and any near-white fringe
// around the see-through white.
Picture Finish(Canvas& canvas) {
  // A copy, because TankColours returns a reference to the shared list. The six values added are
  // the obstacle colours without 0xFFECCC, 0xC0C0C0 and 0x00FF00, which a pop-up may carry.
  std::vector<uint32_t> reserved = kit::TankColours();
  reserved.insert(reserved.end(), {0x111111, 0x222222, 0x0969C1, 0x009900, 0x00CCFF, 0x0066FF});
  kit::AvoidColours(canvas, reserved, 0, 0, canvas.Width(), canvas.Height());
  // With a margin of 16 only pixels with all channels at 239 or more are darkened; the patch
  // colour stays, as its red is 204.
  kit::KeepOffWhite(canvas, 16);
  return canvas.Take();
}

// The curve is 32 units wide, so size / 32 makes the heart exactly `size` wide: 62 around x = 58
// spans 27 to 89. Its y points up and is therefore subtracted. The tip lies 17 units below cy, so
// cy is not the middle of the height.
void Heart(Canvas& canvas, double cx, double cy, double size) {
  std::vector<kit::Pt> outline;
  for (int k = 0; k < 96; ++k) {
    const double t = 2 * kPi * k / 96;
    const double x = 16 * std::pow(std::sin(t), 3);
    const double y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
    outline.emplace_back(cx + x * size / 32, cy - y * size / 32);
  }
  kit::Mask heart(canvas.Width(), canvas.Height());
  heart.Polygon(outline);
  kit::Mask rim = heart.Grown(2);
  // Blur works in place, so the shadow needs its own copy of the rim. The layers go down as
  // shadow, rim, heart, which leaves two pixels of rim showing.
  kit::Mask shadow = rim;
  shadow.Blur(1);
  kit::Lay(canvas, shadow, 0x7A5A3A, 0.45, 3, 3);
  kit::Lay(canvas, rim, 0x101070);
  kit::Lay(canvas, heart, [&](int x, int y) {
    const double dx = (x - (cx - size * 0.18)) / size, dy = (y - (cy - size * 0.2)) / size;
    // The light fades to nothing at 1 / 1.6 = 0.625 of the size from a spot up and left of the
    // centre, about 39 pixels for size 62.
    const double light = std::clamp(1.0 - std::sqrt(dx * dx + dy * dy) * 1.6, 0.0, 1.0);
    return kit::Pack(kit::Lerp({150, 8, 20}, {255, 70, 70}, light), Noise(x, y, 206));
  });
  kit::Mask glint(canvas.Width(), canvas.Height());
  glint.Ellipse(cx - size * 0.24, cy - size * 0.2, size * 0.1, size * 0.06);
  glint.Blur(1);
  kit::Lay(canvas, glint, 0xD8D8FF, 0.9);
}

// The laser-fuel sign: a blue drop of fuel with a yellow spark of energy in it.
void FuelDrop(Canvas& canvas, double cx, double cy, double size) {
  std::vector<kit::Pt> outline = {{cx, cy - size * 0.55}};
  // The arc runs from 32 degrees clockwise under the bottom to -212, which is 148 on the left.
  // Polygon closes the outline back to the tip, and the two straight sides come from that.
  const auto bowl = kit::Arc(cx, cy + size * 0.12, size * 0.34, size * 0.34, 32, -212, 40);
  outline.insert(outline.end(), bowl.begin(), bowl.end());
  kit::Mask drop(canvas.Width(), canvas.Height());
  drop.Polygon(outline);
  kit::Mask rim = drop.Grown(2);
  kit::Mask shadow = rim;
  shadow.Blur(1);
  kit::Lay(canvas, shadow, 0x7A5A3A, 0.45, 3, 3);
  kit::Lay(canvas, rim, 0x5A1A08);
  kit::Lay(canvas, drop, [&](int x, int y) {
    const double dx = (x - (cx - size * 0.1)) / size, dy = (y - cy) / size;
    const double light = std::clamp(1.0 - std::sqrt(dx * dx + dy * dy) * 1.7, 0.0, 1.0);
    return kit::Pack(kit::Lerp({20, 60, 160}, {90, 190, 255}, light), Noise(x, y, 207));
  });
  kit::Mask bolt(canvas.Width(), canvas.Height());
  // The bolt is drawn in tenths of the drop's size, so it scales along with it.
  const double s = size / 10;
  bolt.Polygon({{cx + 1.2 * s, cy - 2.6 * s},
                {cx - 1.9 * s, cy + 1.0 * s},
                {cx - 0.1 * s, cy + 1.0 * s},
                {cx - 1.0 * s, cy + 4.2 * s},
                {cx + 2.0 * s, cy + 0.0 * s},
                {cx + 0.2 * s, cy + 0.0 * s}});
  kit::Lay(canvas, bolt.Grown(1), 0x004070);
  kit::Lay(canvas, bolt, 0x30E0FF);
  kit::Mask glint(canvas.Width(), canvas.Height());
  glint.Ellipse(cx - size * 0.18, cy + size * 0.02, size * 0.05, size * 0.1);
  glint.Blur(1);
  kit::Lay(canvas, glint, 0xFFE8C8, 0.8);
}

// The sign ends left of x = 96, where the box for the text begins.
Picture FullPopUp(bool heart, uint32_t salt) {
  constexpr int kW = 300, kH = 81;
  Canvas canvas = PatchCanvas(kW, kH, salt);
  if (heart)
    Heart(canvas, 58, 41, 62);
  else
    FuelDrop(canvas, 58, 42, 64);
  letters::Style style;
  style.height = 44;
  style.weight = 1.8;
  style.tracking = 1.6;
  style.slant = 0.08;
  letters::Paint(canvas, Words(kW, kH, U"100%", 96, 282, 17, style), Yellow());
  return Finish(canvas);
}

}  // namespace

Picture PopDamage() {
  constexpr int kW = 323, kH = 80;
  Canvas canvas = PatchCanvas(kW, kH, 204);
  letters::Style style;
  style.height = 44;
  style.weight = 1.8;
  style.tracking = 2.0;
  style.slant = 0.08;
  const double gap = 14;
  const double wordWidth = letters::Measure(U"УРОН", style);
  const double timesWidth = letters::Measure(U"x2", style);
  // The two words are measured apart because each gets its own ink, but they are centred as one
  // group. With widths 150 and 60 the first starts at (323 - 150 - 14 - 60) / 2 = 49.5 and the
  // second at 213.5.
  const double x0 = (kW - wordWidth - gap - timesWidth) / 2;
  kit::Mask word(kW, kH), times(kW, kH);
  letters::Write(word, U"УРОН", x0, 17, style);
  letters::Write(times, U"x2", x0 + wordWidth + gap, 17, style);
  letters::Paint(canvas, word, Shiny({150, 255, 140}, {0, 255, 0}, {220, 255, 210}, 0x0A3A0A));
  letters::Paint(canvas, times, Shiny({255, 120, 100}, {200, 0, 10}, {255, 200, 190}, 0x10105A));
  return Finish(canvas);
}

Picture PopHealth() {
  return FullPopUp(true, 206);
}

Picture PopFuel() {
  return FullPopUp(false, 207);
}

}  // namespace res::paint
