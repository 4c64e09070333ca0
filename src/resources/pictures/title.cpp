// The title picture (202): a battle at dusk. A tank fires from the left, another answers from
// the right in front of a burning house, a fresh shell crater smokes in the foreground. The
// menu dialog sits in the middle of it, so the tanks, the fire and the crater keep to its rim.
#include <algorithm>
#include <cmath>
#include <vector>

#include "resources/pictures/landscape.h"
#include "resources/pictures/painters.h"
#include "resources/pictures/scene_kit.h"

namespace res::paint {
namespace {

using kit::Pt;
using kit::Rgb;

// Two colour notations meet below: kit::Rgb braces list red, green, blue, while hex literals are
// 0x00BBGGRR, so 0x8CDCFF is a warm yellow with red 255.
constexpr int kWidth = 1035, kHeight = 640;
constexpr double kHorizon = 432;
constexpr double kPi = 3.14159265358979323846;

// Turns a fractional colour into a pixel value with a noise value picked by position and salt.
// Unlike the Dither of sprite_kit.h it returns a colour, not a yes or no.
uint32_t Dither(Rgb c, int x, int y, uint32_t salt) {
  return kit::Pack(c, Noise(x, y, salt));
}

// Builds a vertical gradient from `top` at y0 to `bottom` at y1, held constant beyond both, with a
// little blotchy brightness noise. The lambda captures by value because it outlives this call. The
// max keeps the division valid when y0 and y1 coincide.
kit::ColourAt Graded(Rgb top, Rgb bottom, double y0, double y1, uint32_t salt) {
  return [=](int x, int y) {
    const double t = std::clamp((y - y0) / std::max(1.0, y1 - y0), 0.0, 1.0);
    const double n = kit::ValueNoise(x, y, 4, salt) - 0.5;
    return Dither(kit::Scale(kit::Lerp(top, bottom, t), 1 + n * 0.12), x, y, salt + 1);
  };
}

void PaintSky(Canvas& canvas) {
  land::Gradient(
      canvas, 0, static_cast<int>(kHorizon) + 4,
      {{0, {38, 40, 82}}, {150, {110, 66, 96}}, {300, {214, 110, 70}}, {kHorizon, {250, 196, 118}}},
      2021);
  // The low sun, veiled by the haze of battle.
  kit::Mask sun(400, 400);
  sun.Ellipse(200, 200, 150, 150);
  sun.Blur(40);
  // The mask's centre is (200, 200), so subtracting 200 puts the glow's centre at (170, 402), the
  // same point as the disc below. Move both together.
  kit::Lay(canvas, sun, 0x8CDCFF, 0.55, 170 - 200, static_cast<int>(kHorizon) - 30 - 200);
  kit::FillDisc(canvas, 170, kHorizon - 30, 26, 26, 0xB4F0FF, 0.85);
  land::CloudLook clouds;
  clouds.lit = {255, 170, 110};
  clouds.shade = {74, 56, 84};
  clouds.cell = 170;
  clouds.cover = 0.5;
  clouds.opacity = 0.92;
  land::Clouds(canvas, 0, 0, kWidth, 330, clouds, 2022);
}

// Paints from far to near. The ridges and the village reach a few rows below the horizon, and the
// fields then overwrite every pixel from row 432 down, which leaves a straight seam without gaps.
void PaintLand(Canvas& canvas) {
  land::Ridge(
      canvas, 400, 50, 220, static_cast<int>(kHorizon) + 6,
      [](int x, int y, double depth) {
        const double t = std::clamp(depth / 60, 0.0, 1.0);
        return Dither(kit::Lerp({176, 104, 96}, {132, 78, 84}, t), x, y, 2023);
      },
      2024);
  land::Ridge(
      canvas, 424, 18, 60, static_cast<int>(kHorizon) + 6,
      [](int x, int y, double) {
        const double n = kit::ValueNoise(x, y * 1.4, 5, 2025);
        return Dither(kit::Scale({84, 58, 66}, 0.9 + 0.2 * n), x, y, 2026);
      },
      2027);
  land::Village(canvas, 0, 250, kHorizon + 2, 1.1, {120, 70, 74}, 0.55, true, 2028);
  // The fields: dark olive, warmed by the fires, darkest in the foreground.
  const kit::FbmGrid patches(0, static_cast<int>(kHorizon), kWidth, kHeight, 2, 3.0, 110, 4, 2029);
  for (int y = static_cast<int>(kHorizon); y < kHeight; ++y) {
    // t runs from 0 at the horizon to just under 1 at the bottom row. The power 0.7 below brings
    // the dark foreground colour in early: at t = 0.5 its share is already about 0.62.
    const double t = (y - kHorizon) / (kHeight - kHorizon);
    const Rgb base = kit::Lerp({150, 110, 70}, {40, 42, 24}, std::pow(t, 0.7));
    for (int x = 0; x < kWidth; ++x) {
      const double patch = patches.At(x, y) - 0.5;
      const double grain = kit::ValueNoise(x, y * 2.0, 2.5, 2030) - 0.5;
      // Firelight centred on x = 800, near the burning house. It falls to about 37% of its peak
      // 260 pixels to either side and fades out towards the foreground.
      const double warm = std::exp(-std::pow((x - 800) / 260.0, 2)) * (1 - t) * 0.5;
      // Furrows running off towards a vanishing point beyond the horizon.
      const double furrow = std::pow(0.5 + 0.5 * std::cos((x - 517) / (y - kHorizon + 40) * 38), 2);
      // Furrows follow lines of constant (x - 517) / (y - 392), which meet at (517, 392). The + 40
      // keeps the divisor at 40 or more, even on the horizon row. The sqrt(t) factor fades them
      // out in the distance: at t = 0.25 they darken by at most 15%.
      Rgb c =
          kit::Scale(base, (1 + patch * 0.35 + grain * 0.15) * (1 - 0.3 * furrow * std::sqrt(t)));
      c = kit::Lerp(c, {220, 120, 50}, warm * 0.6);
      canvas.Set(x, y, Dither(c, x, y, 2031));
    }
  }
}

void PaintHouse(Canvas& canvas) {
  // Walls, roof, windows and flames derive from these numbers, but the smoke puffs and the glow on
  // the fields use fixed coordinates and must be moved by hand if the house moves.
  const double x0 = 680, x1 = 870, ground = 470, eaves = 330, ridge = 268;
  // Smoke behind everything else of the house.
  land::Smoke(canvas,
              {{790, 280, 20, 0.95},
               {800, 220, 34, 0.9},
               {830, 150, 48, 0.8},
               {880, 80, 60, 0.7},
               {950, 10, 72, 0.6},
               {1010, -50, 80, 0.55}},
              0.92, 2032);
  const kit::ColourAt brick = [=](int x, int y) {
    // Courses are 6 pixels high and bricks 14 wide, with odd courses shifted by 7. At y = 338 the
    // row is 1, so an upright joint falls at x = 693, since 693 + 7 = 700 divides by 14.
    const int row = static_cast<int>(y - eaves) / 6;
    const bool mortar =
        (static_cast<int>(y - eaves) % 6 == 0) || ((static_cast<int>(x) + (row % 2) * 7) % 14 == 0);
    // Half of the soot comes from height, full at the eaves and none at the ground, and half from
    // noise.
    const double soot = std::clamp((ground - y) / (ground - eaves), 0.0, 1.0) * 0.5 +
                        kit::Fbm(x, y, 30, 3, 2033) * 0.5;
    Rgb c = mortar ? Rgb{112, 84, 74} : Rgb{150, 74, 56};
    c = kit::Scale(c, 1.05 - soot * 0.6);
    return Dither(c, x, y, 2034);
  };
  kit::FillShape(canvas, {{x0, ground}, {x0, eaves}, {x1, eaves}, {x1, ground}}, brick);
  // The gable end, its roof half fallen in.
  kit::FillShape(canvas, {{x0 - 12, eaves + 2}, {(x0 + x1) / 2, ridge}, {x1 + 12, eaves + 2}},
                 Graded({64, 40, 40}, {96, 56, 46}, ridge, eaves, 2035));
  kit::FillShape(canvas,
                 {{(x0 + x1) / 2 - 6, ridge + 6},
                  {x1 - 40, eaves - 10},
                  {x1 - 70, eaves + 2},
                  {(x0 + x1) / 2 + 10, eaves - 4},
                  {(x0 + x1) / 2 - 24, eaves - 22}},
                 0x1A2032);
  // Bare rafters showing in the dark gap. Each starts 12 pixels further right and 4 lower, from
  // (765, 278) to (825, 298), following the fall of the right-hand roof slope.
  for (int i = 0; i < 6; ++i) {
    const double bx = (x0 + x1) / 2 - 10 + i * 12;
    kit::StrokePath(canvas, {{bx, ridge + 10 + i * 4}, {bx + 18, eaves - 6 + i}}, 3, 0x142030);
  }
  // Windows in two storeys, fire behind the glass.
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < 3; ++col) {
      // Columns start at x = 704, 762 and 820, rows at y = 352 and 418, so even the last frame,
      // ending at (851, 459), stays within the wall.
      const double wx = x0 + 24 + col * 58, wy = eaves + 22 + row * 66;
      // The frame is 3 pixels larger all round and must come before the pane, which covers all but
      // its border.
      kit::FillShape(canvas,
                     {{wx - 3, wy - 3}, {wx + 31, wy - 3}, {wx + 31, wy + 41}, {wx - 3, wy + 41}},
                     0x283848);
      kit::FillShape(canvas, {{wx, wy}, {wx + 28, wy}, {wx + 28, wy + 38}, {wx, wy + 38}},
                     Graded({255, 236, 140}, {240, 96, 30}, wy, wy + 38, 2036 + row * 3 + col));
      kit::StrokePath(canvas, {{wx + 14, wy}, {wx + 14, wy + 38}}, 2.5, 0x1C2630);
      kit::StrokePath(canvas, {{wx, wy + 16}, {wx + 28, wy + 16}}, 2.5, 0x1C2630);
      // Flames leap from alternate windows, three of the six, and are drawn after the glazing bars
      // so that they pass in front.
      if ((row + col) % 2 == 0) land::Fire(canvas, wx + 14, wy + 4, 22, 30, 2040 + row * 3 + col);
    }
  }
  land::Fire(canvas, (x0 + x1) / 2 + 10, eaves - 14, 120, 96, 2046);
  land::Fire(canvas, x0 + 20, eaves + 4, 40, 44, 2047);
}

// A tank in side view, `dir` +1 facing right and -1 facing left, standing on `ground`.
struct TankLook {
  Rgb hull, shade, rim;  // body colour, its shadow and the light from the fires on one side
  bool star;             // a red star on the turret, else a yellow ring
};

void PaintTank(Canvas& canvas, double x, double ground, double scale, int dir, double barrelDegrees,
               const TankLook& look, uint32_t salt) {
  auto P = [&](double u, double v) { return Pt{x + dir * u * scale, ground + v * scale}; };
  auto poly = [&](std::initializer_list<Pt> pts) {
    std::vector<Pt> out;
    for (const auto& [u, v] : pts) out.push_back(P(u, v));
    return out;
  };
  // Body shading starts at the turret roof, v = -56, and reaches full shade 40 units lower. The
  // hull's top edge at v = -36 is therefore an even mix, and the hatch above the roof keeps the
  // plain hull colour.
  const double top = ground - 56 * scale;
  const kit::ColourAt body = [=](int px, int py) {
    const double t = std::clamp((py - top) / (40 * scale), 0.0, 1.0);
    const double n = kit::Fbm(px, py, 10 * scale, 3, salt) - 0.5;
    Rgb c = kit::Lerp(look.hull, look.shade, t);
    return Dither(kit::Scale(c, 1 + n * 0.18), px, py, salt + 1);
  };
  // Shadow on the ground.
  {
    kit::Mask shadow(static_cast<int>(150 * scale), static_cast<int>(30 * scale));
    shadow.Ellipse(75 * scale, 15 * scale, 66 * scale, 7 * scale);
    shadow.Blur(static_cast<int>(3 * scale));
    // Puts the shadow's centre 50 units ahead of the rear, about the middle of the tank, for
    // either direction.
    kit::Lay(canvas, shadow, 0x101418, 0.6, static_cast<int>(x + (dir * 50 - 75) * scale),
             static_cast<int>(ground - 15 * scale));
  }
  // Barrel first, so the turret covers its root.
  const double a = barrelDegrees * kPi / 180;
  const Pt root = P(62, -46);
  // Only the x part takes `dir`; a positive angle raises the barrel both ways, as y grows
  // downwards. Title() repeats the root (62, -46) and the length 70 to find the muzzle, so change
  // them there too.
  const Pt tip = {root.first + dir * std::cos(a) * 70 * scale,
                  root.second - std::sin(a) * 70 * scale};
  // Solid strokes take one colour for the whole line, hence the fixed 0, 0, 0 arguments.
  kit::StrokePath(canvas, {root, tip}, 5.5 * scale, Dither(kit::Scale(look.shade, 0.9), 0, 0, 0));
  kit::StrokePath(canvas, {root, tip}, 2.0 * scale, Dither(look.hull, 0, 0, 0), 0.6);
  const Pt brake = {tip.first - dir * std::cos(a) * 8 * scale,
                    tip.second + std::sin(a) * 8 * scale};
  kit::StrokePath(canvas, {brake, tip}, 8.5 * scale, Dither(kit::Scale(look.shade, 0.8), 0, 0, 0));
  // Tracks and road wheels.
  std::vector<Pt> track =
      kit::Arc(P(12, -12).first, P(12, -12).second, 12 * scale, 12 * scale, 90, 270, 10);
  const auto front =
      kit::Arc(P(90, -12).first, P(90, -12).second, 12 * scale, 12 * scale, -90, 90, 10);
  // Facing left, P mirrors the wheel centres but not the arcs, so the rear wheel now needs the
  // right-hand half turn and the front one the left. In both branches the right half turn is
  // followed by the left, and the ends join into a loop that does not cross itself.
  if (dir < 0) {
    track = kit::Arc(P(12, -12).first, P(12, -12).second, 12 * scale, 12 * scale, -90, 90, 10);
    const auto other =
        kit::Arc(P(90, -12).first, P(90, -12).second, 12 * scale, 12 * scale, 90, 270, 10);
    track.insert(track.end(), other.begin(), other.end());
  } else {
    std::vector<Pt> all = front;
    all.insert(all.end(), track.begin(), track.end());
    track = all;
  }
  kit::FillShape(canvas, track, 0x1E2226);
  // Six wheels from u = 14 to u = 88, evenly spread between the track's two end wheels.
  for (int i = 0; i < 6; ++i) {
    const Pt c = P(14 + i * 14.8, -11);
    kit::FillDisc(canvas, c.first, c.second, 6.8 * scale, 6.8 * scale,
                  Graded({120, 118, 110}, {50, 50, 48}, c.second - 7 * scale, c.second + 7 * scale,
                         salt + 2));
    kit::FillDisc(canvas, c.first, c.second, 2.4 * scale, 2.4 * scale, 0x30343A);
  }
  for (int i = 0; i < 26; ++i) {
    const Pt a0 = P(4 + i * 3.8, -23.5), a1 = P(4 + i * 3.8, -21.5);
    kit::StrokePath(canvas, {a0, a1}, 1.2 * scale, 0x44484C, 0.8);
  }
  // Hull, fender and turret.
  kit::FillShape(canvas, poly({{0, -22}, {8, -36}, {86, -36}, {104, -25}, {100, -22}}), body);
  kit::StrokePath(canvas, {P(2, -23), P(101, -23)}, 2.2 * scale,
                  Dither(kit::Scale(look.shade, 0.7), 0, 0, 0));
  kit::FillShape(canvas, poly({{26, -36}, {32, -50}, {44, -56}, {64, -56}, {74, -48}, {78, -36}}),
                 body);
  kit::FillShape(canvas, poly({{42, -56}, {44, -61}, {54, -61}, {56, -56}}), body);
  // Light of the fires along the upper edges.
  kit::StrokePath(canvas, {P(32, -50), P(44, -56), P(64, -56), P(74, -48)}, 1.6 * scale,
                  Dither(look.rim, 0, 0, 0), 0.8);
  kit::StrokePath(canvas, {P(8, -36), P(86, -36), P(104, -25)}, 1.4 * scale,
                  Dither(look.rim, 0, 0, 0), 0.6);
  const Pt sc = P(52, -45);
  if (look.star) {
    std::vector<Pt> star;
    for (int k = 0; k < 10; ++k) {
      // Ten corners at 36 degree steps, alternating between outer and inner radius. Starting at 90
      // degrees puts a point straight up, and leaving out `dir` keeps the star the same on a
      // mirrored tank.
      const double r = (k % 2 ? 2.4 : 5.8) * scale, ang = kPi / 2 + k * kPi / 5;
      star.emplace_back(sc.first + r * std::cos(ang), sc.second - r * std::sin(ang));
    }
    kit::FillShape(canvas, star, 0x2A28C0);
  } else {
    kit::FillDisc(canvas, sc.first, sc.second, 5.5 * scale, 5.5 * scale, 0x30C0E0);
    // The smaller dark disc turns the yellow one into a ring.
    kit::FillDisc(canvas, sc.first, sc.second, 3.2 * scale, 3.2 * scale, 0x283440);
  }
}

void MuzzleFlash(Canvas& canvas, double x, double y, double size, uint32_t salt) {
  // The mask is 4 sizes wide and the glow reaches 1.4 from its centre, which leaves 0.6 for the
  // blur to spread. At size 26 that is 104 pixels, a reach of 36 and a blur of 8. The + 1 keeps
  // the blur above zero for small flashes.
  kit::Mask glow(static_cast<int>(size * 4), static_cast<int>(size * 4));
  glow.Ellipse(size * 2, size * 2, size * 1.4, size * 1.0);
  glow.Blur(static_cast<int>(size * 0.3) + 1);
  kit::Lay(canvas, glow, 0x50C0FF, 0.8, static_cast<int>(x - size * 2),
           static_cast<int>(y - size * 2));
  std::vector<Pt> burst;
  for (int k = 0; k < 18; ++k) {
    // Odd corners stay at 0.35 of the size and even ones vary from 0.8 to 1.3, giving nine uneven
    // spikes. The factor 1.3 below stretches them sideways.
    const double r = (k % 2 ? 0.35 : 0.8 + 0.5 * Noise(k, 1, salt)) * size, ang = k * kPi / 9;
    burst.emplace_back(x + r * std::cos(ang) * 1.3, y - r * std::sin(ang));
  }
  kit::FillShape(canvas, burst, [=](int px, int py) {
    const double d = std::hypot(px - x, py - y) / size;
    return Dither(kit::Lerp({255, 250, 200}, {255, 130, 30}, std::clamp(d, 0.0, 1.0)), px, py,
                  salt);
  });
}

void PaintCrater(Canvas& canvas) {
  const double cx = 520, cy = 588;
  land::Smoke(
      canvas,
      {{cx - 10, cy - 10, 14, 0.3}, {cx - 20, cy - 60, 24, 0.2}, {cx - 50, cy - 120, 34, 0.15}},
      0.55, 2048);
  // Thrown-up earth, the dark hole, the lit far wall, clods all around.
  kit::FillDisc(canvas, cx, cy, 150, 40,
                Graded({120, 86, 58}, {60, 46, 32}, cy - 40, cy + 40, 2049));
  // Each smaller ellipse covers the middle of the one before, so the order matters. The gradient
  // limits match the ellipse's own top and bottom, here cy + 3 plus and minus 26; adjust both
  // together.
  kit::FillDisc(canvas, cx, cy + 3, 112, 26,
                Graded({40, 30, 26}, {92, 66, 48}, cy - 23, cy + 29, 2050));
  kit::FillDisc(canvas, cx, cy - 6, 96, 14,
                Graded({18, 16, 16}, {44, 34, 30}, cy - 20, cy + 8, 2051));
  for (int i = 0; i < 70; ++i) {
    // Clods lie on the crater's outline or up to half as far out again. The second Noise argument
    // separates the draws for angle, distance and size, which would otherwise be tied to each
    // other.
    const double ang = Noise(i, 1, 2052) * 2 * kPi, r = 1.0 + Noise(i, 2, 2052) * 0.5;
    const double px = cx + std::cos(ang) * 150 * r, py = cy + std::sin(ang) * 40 * r;
    const double s = 2 + 4 * Noise(i, 3, 2052);
    kit::FillDisc(canvas, px, py, s, s * 0.7, Dither({70, 52, 38}, i, 0, 2053));
    // A lighter spot shifted up and left makes the clod look round.
    kit::FillDisc(canvas, px - s * 0.3, py - s * 0.3, s * 0.5, s * 0.3,
                  Dither({140, 104, 70}, i, 1, 2054), 0.8);
  }
  land::Fire(canvas, cx + 60, cy - 4, 16, 18, 2055);
  land::Fire(canvas, cx - 80, cy + 2, 12, 14, 2056);
}

void PaintShellTrail(Canvas& canvas, Pt from, Pt to, double lift) {
  std::vector<Pt> path;
  for (int s = 0; s <= 60; ++s) {
    const double t = s / 60.0;
    // The term 4t(1 - t) is 0 at both ends and 1 halfway, so the path meets `from` and `to`
    // exactly and rises by `lift` in the middle.
    path.emplace_back(from.first + (to.first - from.first) * t,
                      from.second + (to.second - from.second) * t - lift * 4 * t * (1 - t));
  }
  // Drawing one segment in three gives 20 dashes from the 60 segments.
  for (size_t k = 0; k + 1 < path.size(); k += 3)
    kit::StrokePath(canvas, {path[k], path[k + 1]}, 2.2, 0x48B4FF, 0.75);
  kit::FillDisc(canvas, to.first, to.second, 3, 3, 0xA0F0FF);
}

void PaintForeground(Canvas& canvas) {
  // Dry grass against the bottom edge, silhouetted.
  for (int i = 0; i < 900; ++i) {
    const double x = Noise(i, 1, 2057) * kWidth, y = kHeight - Noise(i, 2, 2057) * 26;
    // Blades are 8 to 30 pixels tall and lean up to 8 either way. They start 4 pixels below their
    // root, so the lowest begin beyond the picture's edge.
    const double h = 8 + 22 * Noise(i, 3, 2057), lean = (Noise(i, 4, 2057) - 0.5) * 16;
    kit::StrokePath(canvas, {{x, y + 4}, {x + lean * 0.5, y - h * 0.5}, {x + lean, y - h}}, 1.6,
                    Dither(kit::Lerp({26, 28, 18}, {92, 74, 40}, Noise(i, 5, 2057)), i, 0, 2058));
  }
}

}  // namespace

// Each layer paints over the ones before, so the call order is the depth order: the tanks stand in
// front of house and crater, and the grass comes last to overlap everything.
Picture Title() {
  Canvas canvas(kWidth, kHeight, 0);
  PaintSky(canvas);
  PaintLand(canvas);
  PaintHouse(canvas);
  PaintCrater(canvas);
  const TankLook olive = {{104, 112, 62}, {44, 50, 30}, {255, 170, 90}, true};
  const TankLook steel = {{86, 96, 104}, {34, 38, 44}, {255, 150, 80}, false};
  PaintTank(canvas, 40, 560, 2.6, +1, 18, olive, 2059);
  PaintTank(canvas, 1000, 610, 2.2, -1, 12, steel, 2060);
  // Must equal the 18 degrees passed to the olive tank; the next line likewise repeats its x 40,
  // ground 560 and scale 2.6. The muzzle comes out near (374, 384).
  const double a = 18 * kPi / 180;
  const Pt muzzle = {40 + (62 + std::cos(a) * 70) * 2.6, 560 - 46 * 2.6 - std::sin(a) * 70 * 2.6};
  PaintShellTrail(canvas, {muzzle.first + 10, muzzle.second - 4}, {640, 240}, 60);
  // Comes after the tank and the trail, so the flash covers the barrel's tip and the first dash.
  MuzzleFlash(canvas, muzzle.first + 14, muzzle.second - 4, 26, 2061);
  land::Smoke(canvas,
              {{muzzle.first + 8, muzzle.second, 10, 0.1},
               {muzzle.first - 30, muzzle.second - 30, 26, 0.1}},
              0.6, 2062);
  PaintForeground(canvas);
  return canvas.Take();
}

}  // namespace res::paint
