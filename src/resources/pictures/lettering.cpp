// Lettering: the stroke alphabet (the capitals of the game's Russian and English words, digits,
// x and %).
#include "resources/pictures/lettering.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace res::paint::letters {
namespace {

using kit::Arc;
using kit::Pt;
using Strokes = std::vector<std::vector<Pt>>;

// Coordinates run from y = 0 at the cap line down to 10 at the baseline. The advance includes
// neither tracking nor stroke thickness.
struct Glyph {
  double advance;  // width of the glyph's own box in grid units
  Strokes strokes;
};

// Makes one polyline, with a straight segment from the end of a to the start of b, so a bowl and
// its stem are drawn as a single stroke.
std::vector<Pt> Join(std::vector<Pt> a, const std::vector<Pt>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Arc angles count with 90 at the top, so the bowl of U'Р' runs from 90 to -90: it starts at (2.9,
// 0), where the stem's line ends, and finishes at y = 5.6, where the closing line starts. The
// Latin copies come last because at() throws if the twin is not there yet.
std::map<char32_t, Glyph> MakeGlyphs() {
  std::map<char32_t, Glyph> glyphs = {
      {U'А', {6.4, {{{0, 10}, {3.2, 0}, {6.4, 10}}, {{1.3, 6.6}, {5.1, 6.6}}}}},
      {U'С', {6.0, {Arc(3.3, 5, 3.3, 5, 48, 312, 28)}}},
      {U'Т', {6.2, {{{0, 0}, {6.2, 0}}, {{3.1, 0}, {3.1, 10}}}}},
      {U'И', {5.6, {{{0, 0}, {0, 10}, {5.6, 0}, {5.6, 10}}}}},
      {U'К', {5.8, {{{0, 0}, {0, 10}}, {{5.6, 0}, {0.4, 5.4}}, {{1.8, 4.2}, {5.8, 10}}}}},
      {U'У', {6.2, {{{0, 0}, {3.2, 6.4}}, {{6.2, 0}, {3.3, 7.4}, {2.3, 9.3}, {0.7, 10}}}}},
      {U'Р',
       {5.8,
        {Join({{0, 10}, {0, 0}, {2.9, 0}},
              Join(Arc(2.9, 2.8, 2.9, 2.8, 90, -90, 16), {{0, 5.6}}))}}},
      {U'О', {6.6, {Arc(3.3, 5, 3.3, 5, 0, 360, 36)}}},
      {U'Н', {5.6, {{{0, 0}, {0, 10}}, {{5.6, 0}, {5.6, 10}}, {{0, 5}, {5.6, 5}}}}},
      {U'x', {4.8, {{{0, 4}, {4.8, 10}}, {{4.8, 4}, {0, 10}}}}},
      {U'2', {6.0, {Join(Arc(3.0, 3.0, 3.0, 3.0, 160, -35, 20), {{0, 10}, {6.0, 10}})}}},
      {U'1', {4.0, {{{0.4, 2.6}, {3.4, 0}, {3.4, 10}}}}},
      {U'0', {6.0, {Arc(3.0, 5, 3.0, 5, 0, 360, 36)}}},
      {U'%',
       {7.4,
        {Arc(1.5, 2.2, 1.5, 2.2, 0, 360, 18),
         Arc(5.9, 7.8, 1.5, 2.2, 0, 360, 18),
         {{6.4, 0}, {1.0, 10}}}}},
      {U'S',
       {5.6, {Join(Arc(2.8, 2.5, 2.8, 2.5, 35, 270, 20), Arc(2.8, 7.5, 2.8, 2.5, 90, -145, 20))}}},
      {U'I', {0.8, {{{0.4, 0}, {0.4, 10}}}}},
  };
  // Latin capitals drawn like their Cyrillic twins.
  for (const auto& [latin, cyrillic] : {std::pair{U'A', U'А'}, {U'C', U'С'}, {U'T', U'Т'}})
    glyphs[latin] = glyphs.at(cyrillic);
  return glyphs;
}

// Built on the first call and kept until the program ends, so references and iterators into it
// stay valid.
const std::map<char32_t, Glyph>& Glyphs() {
  static const std::map<char32_t, Glyph> glyphs = MakeGlyphs();
  return glyphs;
}

constexpr double kSpace = 3.0;

// Shared by Measure and Write, so both place unknown characters alike.
double Advance(char32_t c) {
  const auto& glyphs = Glyphs();
  const auto it = glyphs.find(c);
  return it == glyphs.end() ? kSpace : it->second.advance;
}

}  // namespace

double Measure(std::u32string_view text, const Style& style) {
  // Without this, size() - 1 would wrap round to a huge unsigned number.
  if (text.empty()) return 0;
  // One stroke width is added because the ink reaches half a stroke beyond the centre lines on
  // each side. In the default style "10" takes 1.5 + 1.6 + 4 + 6 = 13.1 units, or 52.4 pixels.
  double units = style.weight + style.tracking * (text.size() - 1);
  for (char32_t c : text) units += Advance(c);
  return units * style.height / 10.0;
}

double Write(kit::Mask& mask, std::u32string_view text, double x, double y, const Style& style) {
  const double unit = style.height / 10.0;
  // Insets the centre lines by half a stroke, 3 pixels by default, so that the ink's edge and not
  // its middle falls on (x, y).
  const double ox = x + style.weight / 2 * unit, oy = y + style.weight / 2 * unit;
  double pen = 0;
  const auto& glyphs = Glyphs();
  for (char32_t c : text) {
    const auto it = glyphs.find(c);
    if (it != glyphs.end()) {
      for (const auto& stroke : it->second.strokes) {
        std::vector<Pt> path;
        // Slant is zero at the baseline and greatest at the cap line: 0.2 moves the top of a
        // letter 2 units to the right.
        for (const auto& [gx, gy] : stroke)
          path.emplace_back(ox + (pen + gx + style.slant * (10 - gy)) * unit, oy + gy * unit);
        mask.Stroke(path, style.weight * unit);
      }
    }
    pen += Advance(c) + style.tracking;
  }
  // Takes back the tracking added after the last letter and adds the right half of the stroke, so
  // for non-empty text this equals x + Measure(text, style).
  return ox + (pen - style.tracking) * unit + style.weight / 2 * unit;
}

// Lays shadow, outline, fill and rim in that order, each covering part of the one before.
void Paint(Canvas& canvas, const kit::Mask& ink, const Ink& style) {
  // Finds the rows that hold ink, so the gradient spans the letters and not the whole mask. The
  // starting values leave top > bottom when there is no ink.
  int top = ink.Height(), bottom = 0;
  for (int y = 0; y < ink.Height(); ++y)
    for (int x = 0; x < ink.Width(); ++x)
      if (ink.At(x, y) > 0) top = std::min(top, y), bottom = std::max(bottom, y);
  if (top > bottom) return;
  const kit::Mask outline = style.outlineWidth > 0 ? ink.Grown(style.outlineWidth) : ink;
  if (style.shadowOpacity > 0) {
    // Blurs a copy, since the outline itself is laid sharp afterwards.
    kit::Mask shadow = outline;
    shadow.Blur(1);
    // A shadow must never turn see-through ground into a grey smudge: it falls on paint only.
    kit::Mask onPaint(shadow.Width(), shadow.Height());
    // Tests the canvas at the shifted position, where the shadow will land, and before the outline
    // is laid, so only earlier paint counts.
    for (int y = 0; y < shadow.Height(); ++y)
      for (int x = 0; x < shadow.Width(); ++x)
        if (canvas.Get(x + style.shadowDx, y + style.shadowDy) != kit::kWhite)
          onPaint.Put(x, y, shadow.At(x, y));
    kit::Lay(canvas, onPaint, style.shadow, style.shadowOpacity, style.shadowDx, style.shadowDy);
  }
  if (style.outlineWidth > 0) kit::Lay(canvas, outline, style.outline);
  // At least 1, so ink a single row high does not divide by zero.
  const double span = std::max(1, bottom - top);
  kit::Lay(canvas, ink, [&](int x, int y) {
    return kit::Pack(kit::Lerp(style.top, style.bottom, (y - top) / span), Noise(x, y, 71));
  });
  kit::Mask rim = ink;
  // Removing the ink moved down by 3 leaves a band along the upper edges; multiplying by the ink
  // moved up by 1 then drops pixels with no ink right beneath them.
  rim.Cut(ink.Shifted(0, 3));
  rim.Multiply(ink.Shifted(0, -1));
  kit::Lay(
      canvas, rim, [&](int x, int y) { return kit::Pack(style.rim, Noise(x, y, 73)); }, 0.75);
}

}  // namespace res::paint::letters
