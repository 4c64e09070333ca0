// Landscape: skies, clouds, hills, village, fire and smoke for the battlefield and the title.
#include "resources/pictures/landscape.h"

#include <algorithm>
#include <cmath>

namespace res::paint::land {
namespace {

using kit::Pt;
using kit::Rgb;

// Cubic ease from 0 at e0 to 1 at e1, flat at both ends and clamped outside them. The bounds must
// differ, because their difference is the divisor. Smooth(0.55, 0.69, 0.62) has t = 0.5 and yields
// 0.5.
double Smooth(double e0, double e1, double v) {
  const double t = std::clamp((v - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// Haze is blended in before packing, and the dither depends only on position and salt, so
// repainting the same pixel gives the same result.
uint32_t Hazed(Rgb c, Rgb haze, double distance, int x, int y, uint32_t salt) {
  return kit::Pack(kit::Lerp(c, haze, distance), Noise(x, y, salt));
}

}  // namespace

// The stops must not be empty, since front() and back() are read unchecked. Rows above the first
// stop keep its colour.
void Gradient(Canvas& canvas, int y0, int y1, const std::vector<Stop>& stops, uint32_t salt) {
  for (int y = std::max(0, y0); y < std::min(canvas.Height(), y1); ++y) {
    Rgb c = stops.front().colour;
    // Each span is half-open, so a row matches one pair at most, and two stops at the same y give
    // a hard edge without dividing by zero. With stops at 0 and 100, row 25 is blended by 0.25.
    for (size_t k = 0; k + 1 < stops.size(); ++k) {
      if (y >= stops[k].y && y < stops[k + 1].y) {
        c = kit::Lerp(stops[k].colour, stops[k + 1].colour,
                      (y - stops[k].y) / (stops[k + 1].y - stops[k].y));
      }
    }
    // The last stop's own row lies outside every half-open span and would otherwise fall back to
    // the first colour.
    if (y >= stops.back().y) c = stops.back().colour;
    for (int x = 0; x < canvas.Width(); ++x) canvas.Set(x, y, kit::Pack(c, Noise(x, y, salt)));
  }
}

void Clouds(Canvas& canvas, int x0, int y0, int x1, int y1, const CloudLook& look, uint32_t salt) {
  const double kPi = 3.14159265358979323846;
  // Clipping comes before everything else, so the fade below is measured over the rows that
  // remain, and an empty box leaves before the division by y1 - y0.
  x0 = std::max(0, x0), y0 = std::max(0, y0);
  x1 = std::min(canvas.Width(), x1), y1 = std::min(canvas.Height(), y1);
  if (x0 >= x1 || y0 >= y1) return;
  // Clouds are flatter than they are wide: the noise is squeezed vertically.
  const kit::FbmGrid density(x0 - 4, y0 - 6, x1, y1, 2, 2.2, look.cell, 5, salt);
  for (int y = y0; y < y1; ++y) {
    const double fade = std::sin(kPi * (y - y0) / (y1 - y0));
    for (int x = x0; x < x1; ++x) {
      const double raw = density.At(x, y);
      // The fade lowers the density rather than the opacity, so clouds shrink towards the edges
      // instead of turning to mist. At the default cover of 0.55, raw density must pass 0.55
      // halfway down but 1.0 at the top row.
      const double d = raw * (0.55 + 0.45 * fade);
      const double a = Smooth(look.cover, look.cover + 0.14, d) * look.opacity;
      if (a <= 0.003) continue;
      // Compares with the point up and to the left. The grid starts 4 columns and 6 rows before
      // the box so that this read stays inside it.
      const double above = density.At(x - 4, y - 6);
      // Density rising from the upper left reads as a lit side: a difference of 0.05 already gives
      // full light. The unfaded value is used, so the shading does not change with the vertical
      // fade.
      const double light = std::clamp(0.55 + (raw - above) * 9.0, 0.0, 1.0);
      const uint32_t c = kit::Pack(kit::Lerp(look.shade, look.lit, light), Noise(x, y, salt + 1));
      canvas.Set(x, y, Mix(canvas.Get(x, y), c, a));
    }
  }
}

void Ridge(Canvas& canvas, double crest, double rise, double cell, int bottom,
           const DepthColour& colour, uint32_t salt) {
  for (int x = 0; x < canvas.Width(); ++x) {
    // The second noise coordinate is fixed, so the crest is a function of x alone and repeats for
    // the same cell and salt.
    const double top = crest - rise * kit::Fbm(x, 0.5, cell, 4, salt);
    for (int y = std::max(0, static_cast<int>(std::floor(top)));
         y < std::min(canvas.Height(), bottom); ++y) {
      // Coverage of the crest row, which smooths the outline. With top = 10.3, row 10 is covered
      // by 0.7 and row 11 onwards fully.
      const double a = std::clamp(y + 1 - top, 0.0, 1.0);
      // In the crest row the depth can be slightly negative, -0.3 in the same example, so colour
      // callbacks must accept values down to just above -1.
      const uint32_t c = colour(x, y, y - top);
      canvas.Set(x, y, a >= 1 ? c : Mix(canvas.Get(x, y), c, a));
    }
  }
}

// Walks from x0 to the right; each turn places a church, a tree or a house and moves x past it
// plus a gap. The last item only has to start before x1, so it may reach beyond it.
void Village(Canvas& canvas, double x0, double x1, double ground, double scale, Rgb haze,
             double distance, bool withChurch, uint32_t salt) {
  static const Rgb kWalls[] = {
      {222, 214, 192}, {206, 178, 124}, {172, 182, 188}, {160, 122, 88}, {196, 196, 170}};
  static const Rgb kRoofs[] = {
      {152, 62, 44}, {92, 92, 104}, {96, 124, 84}, {128, 80, 52}, {170, 96, 60}};
  const Rgb window = {70, 62, 56};
  auto tone = [&](Rgb c, uint32_t s) {
    // The inner lambda copies what it uses, because c and s are gone once tone returns.
    return [=](int x, int y) { return Hazed(c, haze, distance, x, y, s); };
  };
  int k = 0;
  // Starting as already built when no church is wanted lets one flag cover both cases.
  bool church = !withChurch;
  // k also advances on continue. It keys the noise for each item, with a different second argument
  // for each property, so the row is repeatable and the properties vary independently.
  for (double x = x0; x < x1; ++k) {
    const double pick = Noise(k, 1, salt);
    const double w = (14 + 12 * Noise(k, 2, salt)) * scale;
    // Takes the first slot beginning less than 30 units before the middle, or after it. Between 0
    // and 400 at scale 1, that is the first x above 170.
    if (!church && x > (x0 + x1) / 2 - 30 * scale) {
      // The church: a white body, a bell tower and a green onion dome with a cross.
      church = true;
      const double bw = 26 * scale, bh = 18 * scale, tw = 10 * scale, th = 34 * scale;
      const double tx = x + bw;
      kit::FillShape(canvas,
                     {{x, ground},
                      {x, ground - bh},
                      {x + bw / 2, ground - bh - 8 * scale},
                      {x + bw, ground - bh},
                      {x + bw, ground}},
                     tone({226, 222, 206}, salt + 3));
      kit::FillShape(canvas,
                     {{x, ground - bh},
                      {x + bw / 2, ground - bh - 8 * scale},
                      {x + bw, ground - bh},
                      {x + bw, ground - bh + 2 * scale},
                      {x, ground - bh + 2 * scale}},
                     tone({90, 130, 100}, salt + 4));
      kit::FillShape(canvas,
                     {{tx, ground}, {tx, ground - th}, {tx + tw, ground - th}, {tx + tw, ground}},
                     tone({234, 230, 214}, salt + 5));
      kit::FillShape(canvas,
                     {{tx + tw * 0.35, ground - th * 0.7},
                      {tx + tw * 0.65, ground - th * 0.7},
                      {tx + tw * 0.65, ground - th * 0.55},
                      {tx + tw * 0.35, ground - th * 0.55}},
                     tone(window, salt + 6));
      const double dx = tx + tw / 2, dy = ground - th - 5 * scale;
      kit::FillShape(canvas,
                     {{dx - 6 * scale, dy + 2 * scale},
                      {dx - 6.5 * scale, dy - 2 * scale},
                      {dx - 3 * scale, dy - 6 * scale},
                      {dx, dy - 11 * scale},
                      {dx + 3 * scale, dy - 6 * scale},
                      {dx + 6.5 * scale, dy - 2 * scale},
                      {dx + 6 * scale, dy + 2 * scale}},
                     [&](int px, int py) {
                       // Light comes from the left: at scale 1 it is 1 five pixels left of the
                       // axis, 0.5 on it and 0 five pixels to the right.
                       const double light = std::clamp(0.5 - (px - dx) / (10 * scale), 0.0, 1.0);
                       return Hazed(kit::Lerp({40, 110, 80}, {120, 200, 150}, light), haze,
                                    distance, px, py, salt + 7);
                     });
      // Both strokes of the cross stay at least one pixel wide, so it does not vanish at small
      // scales. The fixed noise position gives them a single flat colour.
      kit::StrokePath(canvas, {{dx, dy - 11 * scale}, {dx, dy - 18 * scale}},
                      std::max(1.0, 1.2 * scale), Hazed({200, 170, 80}, haze, distance, 0, 0, 0));
      kit::StrokePath(
          canvas, {{dx - 2.5 * scale, dy - 15.5 * scale}, {dx + 2.5 * scale, dy - 15.5 * scale}},
          std::max(1.0, 1.0 * scale), Hazed({200, 170, 80}, haze, distance, 0, 0, 0));
      x = tx + tw + 6 * scale;
      continue;
    }
    if (pick < 0.3) {
      // A poplar or a round tree between the houses.
      const double h = (22 + 16 * Noise(k, 3, salt)) * scale;
      // The same draw that chose a tree also picks its shape: below 0.15 a slim one, otherwise one
      // twice as wide.
      const double rw = (pick < 0.15 ? 4.5 : 9) * scale;
      // Centred at half its height and one radius in, so the crown stands on the ground line and
      // its left edge is at x.
      kit::FillDisc(canvas, x + rw, ground - h / 2, rw, h / 2, [&](int px, int py) {
        const double n = kit::ValueNoise(px, py, 3 * scale + 1, salt + 8);
        // Before clamping, light falls from 0.7 at the left edge to -0.3 at the right, and the
        // noise breaks this up into foliage.
        const double light = std::clamp(0.7 - (px - x) / (2 * rw) + (n - 0.5) * 0.6, 0.0, 1.0);
        return Hazed(kit::Lerp({38, 74, 40}, {96, 140, 70}, light), haze, distance, px, py,
                     salt + 9);
      });
      x += 2 * rw + 3 * scale;
      continue;
    }
    const double h = (9 + 6 * Noise(k, 4, salt)) * scale,
                 roof = (6 + 5 * Noise(k, 5, salt)) * scale;
    // The factor 5 must match the length of both colour tables, and Noise must stay below 1, or
    // the index would run past the end.
    const Rgb wall = kWalls[static_cast<int>(Noise(k, 6, salt) * 5)];
    const Rgb roofColour = kRoofs[static_cast<int>(Noise(k, 7, salt) * 5)];
    const double over = 2 * scale;
    kit::FillShape(canvas, {{x, ground}, {x, ground - h}, {x + w, ground - h}, {x + w, ground}},
                   [&](int px, int py) {
                     // The right 38 per cent of the wall is darkened, which agrees with the light
                     // from the left on the dome and the trees.
                     const double shade = px > x + w * 0.62 ? 0.8 : 1.0;
                     return Hazed(kit::Scale(wall, shade), haze, distance, px, py, salt + 10);
                   });
    const bool gable = Noise(k, 8, salt) < 0.5;
    // Either a triangle or a roof with a flat ridge over the middle half. Both overhang the walls
    // by `over` on each side.
    std::vector<Pt> roofShape = gable ? std::vector<Pt>{{x - over, ground - h},
                                                        {x + w / 2, ground - h - roof},
                                                        {x + w + over, ground - h}}
                                      : std::vector<Pt>{{x - over, ground - h},
                                                        {x + w * 0.25, ground - h - roof},
                                                        {x + w * 0.75, ground - h - roof},
                                                        {x + w + over, ground - h}};
    kit::FillShape(canvas, roofShape, [&](int px, int py) {
      const double shade = px > x + w / 2 ? 0.78 : 1.0;
      return Hazed(kit::Scale(roofColour, shade), haze, distance, px, py, salt + 11);
    });
    // Drawn after the roof so that it shows in front. On a gable with w = 20 at scale 1, the slope
    // at 0.7 w is two thirds of the roof height, so the foot at 0.4 is inside the roof and the top
    // at 0.95 stands clear.
    if (Noise(k, 9, salt) < 0.6) {
      const double cx = x + w * 0.7;
      kit::FillShape(canvas,
                     {{cx, ground - h - roof * 0.4},
                      {cx, ground - h - roof * 0.95},
                      {cx + 2.5 * scale, ground - h - roof * 0.95},
                      {cx + 2.5 * scale, ground - h - roof * 0.4}},
                     tone({110, 80, 70}, salt + 12));
    }
    const int windows = w > 20 * scale ? 2 : 1;
    for (int i = 0; i < windows; ++i) {
      // A single window sits at 0.4 of the width, a pair at 0.22 and 0.62.
      const double wx = x + w * (windows == 1 ? 0.4 : 0.22 + 0.4 * i), wy = ground - h * 0.65;
      kit::FillShape(canvas,
                     {{wx, wy},
                      {wx + 3 * scale, wy},
                      {wx + 3 * scale, wy + 3.5 * scale},
                      {wx, wy + 3.5 * scale}},
                     tone(window, salt + 13));
    }
    x += w + (3 + 6 * Noise(k, 10, salt)) * scale;
  }
}

void Fire(Canvas& canvas, double x, double y, double width, double height, uint32_t salt) {
  const double kPi = 3.14159265358979323846;
  // The glow first: a wide warm light on whatever stands around the fire.
  {
    const int r = static_cast<int>(width * 0.9 + height * 0.6);
    // The odd size gives the mask a true centre pixel at (r, r), which the offsets below subtract
    // again.
    kit::Mask glow(2 * r + 1, 2 * r + 1);
    glow.Ellipse(r, r, r * 0.55, r * 0.42);
    glow.Blur(static_cast<int>(r * 0.18) + 1);
    kit::Lay(canvas, glow, 0x2C8CFF, 0.4, static_cast<int>(x) - r,
             static_cast<int>(y - height * 0.35) - r);
  }
  struct Layer {
    double size;
    Rgb base, tip;
  };
  // Drawn from the largest to the smallest, so the pale core ends up on top. Tongue i uses the
  // same noise in all three layers, which keeps the inner flames nested in the outer ones.
  const Layer layers[] = {{1.0, {255, 150, 40}, {170, 30, 10}},
                          {0.68, {255, 205, 70}, {240, 90, 20}},
                          {0.38, {255, 248, 190}, {255, 190, 60}}};
  const int tongues = 7;
  for (const Layer& layer : layers) {
    for (int i = 0; i < tongues; ++i) {
      const double u = (i + 0.5) / tongues - 0.5;  // -0.5 .. 0.5 across the base
      const double bx = x + u * width * 0.9 * layer.size;
      // The cosine makes the middle tongue tallest: before the random factor it has the layer's
      // full height, while the outermost, at u = -0.43, has about 0.64 of it.
      const double h = height * layer.size * (0.45 + 0.55 * std::cos(u * kPi * 0.9)) *
                       (0.75 + 0.35 * Noise(i, 1, salt));
      // Even the narrowest half-width, 1.04 sevenths of the layer's width, exceeds the 0.9
      // sevenths between tongues, so the base shows no gaps.
      const double hw = width / tongues * 1.3 * layer.size * (0.8 + 0.4 * Noise(i, 2, salt));
      const double lean = (Noise(i, 3, salt) - 0.3) * h * 0.35;
      const double phase = Noise(i, 4, salt) * 6.28;
      std::vector<Pt> shape;
      constexpr int kSteps = 14;
      // The outline climbs the left side and returns down the right. Lean and sway are both zero
      // at t = 0, so the foot stays at bx, and the width is zero at t = 1, so the sides meet in a
      // point.
      for (int s = 0; s <= kSteps; ++s) {
        const double t = static_cast<double>(s) / kSteps;
        const double cx = bx + lean * t * t + std::sin(t * 5 + phase) * hw * 0.25 * t;
        shape.emplace_back(cx - hw * std::pow(1 - t, 0.8), y - h * t);
      }
      for (int s = kSteps; s >= 0; --s) {
        const double t = static_cast<double>(s) / kSteps;
        const double cx = bx + lean * t * t + std::sin(t * 5 + phase) * hw * 0.25 * t;
        shape.emplace_back(cx + hw * std::pow(1 - t, 0.8), y - h * t);
      }
      const auto bottom = kit::Arc(bx, y, hw, hw * 0.5, 180, 360, 8);
      shape.insert(shape.end(), bottom.begin() + 1, bottom.end() - 1);
      kit::FillShape(canvas, shape, [&, h](int px, int py) {
        // Clamped because pixels below the base line would give a negative t. Squaring holds the
        // base colour longer: halfway up, only a quarter of the tip colour is mixed in.
        const double t = std::clamp((y - py) / h, 0.0, 1.0);
        return kit::Pack(kit::Lerp(layer.base, layer.tip, t * t), Noise(px, py, salt + 5));
      });
    }
  }
  // Sparks above the flames.
  for (int i = 0; i < 14; ++i) {
    const double sx = x + (Noise(i, 6, salt) - 0.5) * width * 1.4;
    // Sparks start at 0.9 of the height, so some are still among the tallest flames, and reach up
    // to 1.8.
    const double sy = y - height * (0.9 + Noise(i, 7, salt) * 0.9);
    kit::FillDisc(canvas, sx, sy, 0.9, 0.9, 0x50C8FF, 0.9);
  }
}

// Stamps overlapping ellipses into two masks, one for coverage and one for darkness, then colours
// both in a single pass, so overlapping puffs do not show as separate discs.
void Smoke(Canvas& canvas, const std::vector<Puff>& column, double opacity, uint32_t salt) {
  // A single point has no segment to follow, and would make `last` zero.
  if (column.size() < 2) return;
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (const Puff& p : column) {
    x0 = std::min(x0, p.x - p.radius * 1.4), x1 = std::max(x1, p.x + p.radius * 1.4);
    y0 = std::min(y0, p.y - p.radius * 1.4), y1 = std::max(y1, p.y + p.radius * 1.4);
  }
  // Canvas position of the mask's corner, possibly negative. The margin leaves room for the blur.
  const int ox = static_cast<int>(std::floor(x0)) - 8, oy = static_cast<int>(std::floor(y0)) - 8;
  kit::Mask body(static_cast<int>(x1 - x0) + 16, static_cast<int>(y1 - y0) + 16);
  kit::Mask dark(body.Width(), body.Height());
  int n = 0;
  const double last = column.size() - 1.0;
  for (size_t k = 0; k + 1 < column.size(); ++k) {
    const Puff& a = column[k];
    const Puff& b = column[k + 1];
    // Puffs overlap by about two thirds of their radius: dense enough to read as one column.
    const double spacing = std::max(4.0, (a.radius + b.radius) * 0.18);
    // Two radii of 20 give a spacing of 7.2, so points 100 pixels apart get 13 steps. The minimum
    // of two still draws something when points coincide.
    const int steps = std::max(2, static_cast<int>(std::hypot(b.x - a.x, b.y - a.y) / spacing));
    // The end point is left to the next segment, which starts on it. n runs on across segments so
    // that the jitter does not repeat.
    for (int s = 0; s < steps; ++s, ++n) {
      const double t = static_cast<double>(s) / steps;
      const double r = (a.radius + (b.radius - a.radius) * t) * (0.75 + 0.5 * Noise(n, 1, salt));
      const double px = a.x + (b.x - a.x) * t + (Noise(n, 2, salt) - 0.5) * r * 0.8;
      const double py = a.y + (b.y - a.y) * t + (Noise(n, 3, salt) - 0.5) * r * 0.4;
      const double darkness = a.darkness + (b.darkness - a.darkness) * t;
      // The column thins out over its last third instead of ending in a blob.
      const double along = (k + t) / last;
      // Full strength up to 0.62 of the column, 0.6 at 0.8, and about 0.16 near the end.
      const float fade = static_cast<float>(std::clamp(1.0 - (along - 0.62) / 0.45, 0.12, 1.0));
      body.Ellipse(px - ox, py - oy, r, r * 0.85, fade);
      dark.Ellipse(px - ox, py - oy, r, r * 0.85, static_cast<float>(darkness));
    }
  }
  body.Blur(4);
  // The wider blur makes the tone change more gently than the column's edge.
  dark.Blur(6);
  // Sampled in canvas coordinates, with 5 extra pixels to the right and below for the offset read
  // used in the lighting.
  const kit::FbmGrid texture(ox, oy, ox + body.Width() + 5, oy + body.Height() + 5, 2, 1.0, 26, 4,
                             salt + 9);
  for (int y = 0; y < body.Height(); ++y) {
    for (int x = 0; x < body.Width(); ++x) {
      const double m = body.At(x, y);
      if (m <= 0.002) continue;
      const int cx = x + ox, cy = y + oy;
      // The mask may hang over the canvas on any side, so this has to come before the canvas is
      // read.
      if (cx < 0 || cy < 0 || cx >= canvas.Width() || cy >= canvas.Height()) continue;
      const double tex = texture.At(cx, cy);
      // The texture opens holes in the column: full coverage with a texture of 0.5 gives 0.85.
      // Opacity is applied after the clamp and so remains the upper limit.
      const double a = std::clamp(m * (0.45 + 0.8 * tex), 0.0, 1.0) * opacity;
      // Billows are lit from the upper left: lighter where the texture rises that way.
      const double lit = std::clamp(0.5 + (tex - texture.At(cx + 5, cy + 5)) * 5, 0.0, 1.0);
      const Rgb light = kit::Lerp({118, 114, 110}, {186, 184, 178}, lit);
      const Rgb c = kit::Lerp(light, kit::Lerp({34, 30, 28}, {70, 64, 60}, lit),
                              std::clamp<double>(dark.At(x, y), 0.0, 1.0));
      canvas.Set(cx, cy, Mix(canvas.Get(cx, cy), kit::Pack(c, Noise(cx, cy, salt + 10)), a));
    }
  }
}

}  // namespace res::paint::land
