// The battlefield (218): a hazy summer sky, hills with a village on the horizon, a meadow with a
// burning wreck, the dirt track the tanks drive on and a field of grain along the bottom, and
// the three reflector bars the laser bounces off. The game reads colours back from every frame,
// so the field carries none of the colours of tanks, obstacles, labels or the beam, and the
// reflector colours only in the bars themselves.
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

constexpr int kWidth = 1035, kHeight = 639;
constexpr uint32_t kMirrorH = 0x8020E0, kMirrorV = 0xC04000;
// The haze near the horizon: the field's most common colour.
constexpr Rgb kHaze = {192, 220, 192};
constexpr int kHorizon = 488;  // far edge of the meadow
constexpr int kTrackTop = 584, kTrackBottom = 614;

// The reflector bars, pixel by pixel: the horizontal one has round ends, the second vertical
// one leans by two pixels over its height.
bool InMirrorH(int x, int y) {
  if (y < 106 || y > 112) return false;
  const double cx = std::clamp(x + 0.5, 428.5, 624.5), dx = x + 0.5 - cx, dy = y + 0.5 - 109.5;
  return dx * dx + dy * dy <= 3.5 * 3.5;
}

int SlantLeft(int y) {
  return 311 - static_cast<int>(std::lround(2.0 * (y - 284) / (458 - 284)));
}

bool InMirrorV(int x, int y) {
  if (x >= 241 && x <= 247 && y >= 217 && y <= 398) return true;
  return y >= 284 && y <= 458 && x >= SlantLeft(y) && x <= SlantLeft(y) + 6;
}

uint32_t Dither(Rgb c, int x, int y, uint32_t salt) {
  return kit::Pack(c, Noise(x, y, salt));
}

void PaintSky(Canvas& canvas) {
  land::Gradient(canvas, 0, kHorizon + 8,
                 {{0, {104, 150, 204}}, {140, {146, 186, 210}}, {300, kHaze}}, 2181);
  land::CloudLook high;
  high.lit = {238, 240, 234};
  high.shade = {160, 178, 188};
  high.cell = 150;
  high.cover = 0.56;
  high.opacity = 0.9;
  land::Clouds(canvas, 0, 4, kWidth, 280, high, 2182);
  land::CloudLook wisps;
  wisps.lit = {214, 232, 214};
  wisps.shade = {176, 198, 182};
  wisps.cell = 110;
  wisps.cover = 0.62;
  wisps.opacity = 0.4;
  land::Clouds(canvas, 0, 250, kWidth, 330, wisps, 2183);
}

void PaintHills(Canvas& canvas) {
  land::Ridge(
      canvas, 452, 44, 210, kHorizon + 4,
      [](int x, int y, double depth) {
        const double t = std::clamp(depth / 50, 0.0, 1.0);
        return Dither(kit::Lerp(kit::Lerp(kHaze, {150, 178, 170}, 0.55),
                                kit::Lerp(kHaze, {120, 160, 130}, 0.6), t),
                      x, y, 2184);
      },
      2185);
  land::Ridge(
      canvas, 480, 20, 70, kHorizon + 4,
      [](int x, int y, double depth) {
        // A line of woods: crowns as soft noise, darker lower down.
        const double n = kit::ValueNoise(x, y * 1.4, 5, 2186);
        const double t = std::clamp(depth / 24, 0.0, 1.0);
        const Rgb wood = kit::Lerp({112, 146, 104}, {82, 118, 80}, t);
        return Dither(kit::Lerp(kit::Scale(wood, 0.9 + 0.2 * n), kHaze, 0.35), x, y, 2187);
      },
      2188);
  land::Village(canvas, 10, 190, kHorizon + 2, 0.85, kHaze, 0.4, false, 2189);
  land::Village(canvas, 648, 1030, kHorizon + 2, 1.0, kHaze, 0.36, true, 2190);
  // Telegraph poles along the far road, with a sagging wire between them.
  for (int i = 0; i < 12; ++i) {
    const double px = 30 + i * 90, top = kHorizon - 22, base = kHorizon + 3;
    const uint32_t pole = Dither(kit::Lerp({92, 80, 70}, kHaze, 0.45), 0, 0, 0);
    kit::StrokePath(canvas, {{px, base}, {px, top}}, 1.4, pole);
    kit::StrokePath(canvas, {{px - 3, top + 2}, {px + 3, top + 2}}, 1.0, pole);
    if (i < 11) {
      std::vector<Pt> wire;
      for (int s = 0; s <= 12; ++s) {
        const double t = s / 12.0;
        wire.emplace_back(px + 90 * t, top + 2 + 5 * 4 * t * (1 - t));
      }
      kit::StrokePath(canvas, wire, 0.7, pole, 0.6);
    }
  }
}

void PaintMeadow(Canvas& canvas) {
  const kit::FbmGrid patches(0, kHorizon, kWidth, kHeight, 2, 3.0, 90, 4, 2191);
  for (int y = kHorizon; y < kHeight; ++y) {
    const double t = std::clamp((y - kHorizon) / double(kTrackTop - kHorizon), 0.0, 1.0);
    const Rgb base =
        kit::Lerp(kit::Lerp({170, 198, 132}, kHaze, 0.35), {72, 142, 58}, std::pow(t, 0.8));
    for (int x = 0; x < kWidth; ++x) {
      const double patch = patches.At(x, y) - 0.5;
      const double grain = kit::ValueNoise(x, y * 2.0, 2.5, 2192) - 0.5;
      const double k = 1.0 + patch * 0.28 + grain * 0.12 * t;
      canvas.Set(x, y, Dither(kit::Scale(base, k), x, y, 2193));
    }
  }
  // Tufts of grass, denser and taller near the track.
  for (int i = 0; i < 2600; ++i) {
    const double x = Noise(i, 1, 2194) * kWidth;
    const double t = std::sqrt(Noise(i, 2, 2194));
    const double y = kHorizon + 14 + t * (kTrackTop - kHorizon - 10);
    const double h = 2 + 7 * t * (0.5 + Noise(i, 3, 2194));
    const double lean = (Noise(i, 4, 2194) - 0.5) * h * 0.8;
    const Rgb c = Noise(i, 5, 2194) < 0.5 ? Rgb{46, 108, 40} : Rgb{120, 176, 78};
    kit::StrokePath(canvas, {{x, y}, {x + lean, y - h}}, 0.9 + 0.6 * t,
                    Dither(kit::Lerp(c, kHaze, 0.4 * (1 - t)), i, 0, 2195), 0.85);
  }
  // Wild flowers.
  for (int i = 0; i < 260; ++i) {
    const double t = std::sqrt(Noise(i, 6, 2196));
    const double x = Noise(i, 7, 2196) * kWidth,
                 y = kHorizon + 20 + t * (kTrackTop - kHorizon - 18);
    const uint32_t c = Noise(i, 8, 2196) < 0.5 ? 0x4CE0F0 : 0xE8D8F0;
    kit::FillDisc(canvas, x, y, 0.6 + t, 0.6 + t * 0.8, c, 0.5 + 0.4 * t);
  }
}

void PaintWreck(Canvas& canvas) {
  const double x = 742, y = 540;
  // Scorched earth under it.
  kit::Mask scorch(200, 60);
  scorch.Ellipse(100, 30, 70, 12);
  scorch.Blur(5);
  kit::Lay(canvas, scorch, 0x203040, 0.7, static_cast<int>(x) - 100, static_cast<int>(y) - 30);
  land::Smoke(canvas,
              {{x - 2, y - 30, 6, 0.9},
               {x + 4, y - 70, 10, 0.8},
               {x + 22, y - 130, 15, 0.65},
               {x + 52, y - 200, 21, 0.5},
               {x + 92, y - 270, 27, 0.4},
               {x + 140, y - 330, 32, 0.3},
               {x + 196, y - 380, 36, 0.25}},
              0.7, 2197);
  auto metal = [](Rgb c, uint32_t salt) {
    return [c, salt](int px, int py) {
      const double n = kit::ValueNoise(px, py, 3, salt);
      return Dither(kit::Scale(c, 0.8 + 0.4 * n), px, py, salt + 1);
    };
  };
  // Tracks, hull and a turret knocked askew, the gun drooping to the ground.
  kit::FillShape(canvas, {{x - 38, y - 6}, {x + 36, y - 8}, {x + 32, y + 2}, {x - 34, y + 3}},
                 metal({52, 46, 44}, 2198));
  for (int i = 0; i < 6; ++i)
    kit::FillDisc(canvas, x - 28 + i * 11.5, y - 2, 4, 3.6, metal({74, 64, 58}, 2199));
  kit::FillShape(canvas, {{x - 42, y - 8}, {x - 30, y - 22}, {x + 34, y - 24}, {x + 40, y - 9}},
                 metal({96, 74, 58}, 2200));
  kit::FillShape(canvas, {{x - 36, y - 14}, {x + 37, y - 16}, {x + 40, y - 9}, {x - 42, y - 8}},
                 metal({64, 52, 46}, 2201));
  kit::FillShape(canvas, {{x - 20, y - 22}, {x - 14, y - 34}, {x + 10, y - 37}, {x + 18, y - 25}},
                 metal({84, 66, 54}, 2202));
  kit::StrokePath(canvas, {{x - 16, y - 28}, {x - 40, y - 20}, {x - 58, y - 6}}, 3.2,
                  Dither({60, 50, 46}, 0, 0, 0));
  // Rust streaks and soot.
  for (int i = 0; i < 10; ++i) {
    const double rx = x - 34 + Noise(i, 1, 2203) * 68;
    kit::StrokePath(canvas, {{rx, y - 22}, {rx + 1, y - 12}}, 1.2, 0x2A4A8A, 0.5);
  }
  land::Fire(canvas, x - 4, y - 24, 30, 32, 2204);
}

void PaintTrack(Canvas& canvas) {
  auto edgeTop = [](int x) {
    return kTrackTop + 2.0 * std::sin(x / 97.0) + 1.5 * kit::ValueNoise(x, 0, 14, 2205);
  };
  auto edgeBottom = [](int x) {
    return kTrackBottom + 2.5 * std::sin(x / 71.0 + 1) + 2 * kit::ValueNoise(x, 1, 12, 2206);
  };
  const kit::FbmGrid dirt(0, kTrackTop - 4, kWidth, kTrackBottom + 6, 2, 2.0, 24, 3, 2207);
  for (int x = 0; x < kWidth; ++x) {
    const double top = edgeTop(x), bottom = edgeBottom(x);
    for (int y = static_cast<int>(top); y <= static_cast<int>(bottom) + 1 && y < kHeight; ++y) {
      const double a = std::clamp(y + 1 - top, 0.0, 1.0) * std::clamp(bottom + 1 - y, 0.0, 1.0);
      if (a <= 0) continue;
      const double across = (y - top) / (bottom - top);
      Rgb c = kit::Lerp({150, 124, 86}, {172, 146, 104}, 1 - std::abs(across - 0.5) * 2);
      // Two ruts worn by tracks, with the prints of their links.
      for (const double rut : {0.36, 0.76}) {
        const double d = std::abs(across - rut);
        if (d < 0.09) {
          const bool link = (x + static_cast<int>(rut * 10)) % 7 < 2;
          c = kit::Scale(c, link ? 0.74 : 0.84);
        }
      }
      const double n = dirt.At(x, y) - 0.5;
      const double pebble = Noise(x, y, 2208) < 0.015 ? 0.7 : 1.0;
      c = kit::Scale(c, (1 + n * 0.3) * pebble);
      const uint32_t colour = Dither(c, x, y, 2209);
      canvas.Set(x, y, a >= 1 ? colour : Mix(canvas.Get(x, y), colour, a));
    }
  }
  // Grass hanging over the upper edge.
  for (int i = 0; i < 900; ++i) {
    const double x = Noise(i, 1, 2210) * kWidth, y = edgeTop(static_cast<int>(x)) + 1;
    const double h = 3 + 5 * Noise(i, 2, 2210), lean = (Noise(i, 3, 2210) - 0.5) * 6;
    kit::StrokePath(canvas, {{x, y}, {x + lean, y - h}}, 1.2,
                    Noise(i, 4, 2210) < 0.5 ? 0x2E7A36 : 0x48A05A);
  }
}

void PaintGrain(Canvas& canvas) {
  const int top = kTrackBottom - 4;
  const kit::FbmGrid waves(0, top, kWidth, kHeight, 2, 2.0, 60, 3, 2212);
  for (int y = top; y < kHeight; ++y) {
    const double t = (y - top) / double(kHeight - top);
    const Rgb base = kit::Lerp({206, 168, 82}, {170, 124, 48}, t);
    for (int x = 0; x < kWidth; ++x) {
      const double streak = kit::ValueNoise(x * 1.0, y * 0.25, 2.2, 2211) - 0.5;
      const double wave = waves.At(x, y) - 0.5;
      const uint32_t c = Dither(kit::Scale(base, 1 + streak * 0.3 + wave * 0.2), x, y, 2213);
      const double a = std::clamp((y - top) / 3.0, 0.0, 1.0);
      canvas.Set(x, y, a >= 1 ? c : Mix(canvas.Get(x, y), c, a));
    }
  }
  // Ears of grain on their stalks, the front rows larger; a few poppies and cornflowers.
  for (int i = 0; i < 2400; ++i) {
    const double t = Noise(i, 1, 2214);
    const double x = Noise(i, 2, 2214) * kWidth;
    const double y = top - 4 + t * (kHeight - top + 6);
    const double size = 1.6 + 2.2 * t;
    const double lean = (Noise(i, 3, 2214) - 0.5) * 3 + 1.5;
    const Rgb ear = kit::Lerp({236, 198, 104}, {184, 138, 56}, Noise(i, 4, 2214));
    kit::StrokePath(canvas, {{x, y + size * 3}, {x + lean * 0.5, y + size}}, 0.8,
                    Dither(kit::Scale(ear, 0.8), i, 1, 2215), 0.8);
    kit::FillDisc(canvas, x + lean, y, size * 0.55, size * 1.3, Dither(ear, i, 2, 2216));
    kit::FillDisc(canvas, x + lean - size * 0.2, y - size * 0.3, size * 0.2, size * 0.6,
                  Dither(kit::Lerp(ear, {250, 232, 170}, 0.6), i, 3, 2217), 0.8);
  }
  for (int i = 0; i < 70; ++i) {
    const double x = Noise(i, 5, 2218) * kWidth, y = top + 4 + Noise(i, 6, 2218) * (kHeight - top);
    const bool poppy = Noise(i, 7, 2218) < 0.7;
    kit::FillDisc(canvas, x, y, 2.2, 1.8, poppy ? 0x2428D0 : 0xD88A4C);
    kit::FillDisc(canvas, x, y, 0.7, 0.7, 0x202838);
  }
}

// Soft light around each bar, a faint shadow behind it and the studs that hold it, all in
// colours of their own; the bars themselves come last, exactly.
void PaintMirrorSettings(Canvas& canvas) {
  struct Bar {
    bool (*inside)(int, int);
    int x0, y0, x1, y1;
    Rgb glow;
    std::vector<Pt> studs;
  };
  const Bar bars[] = {
      {InMirrorH, 425, 106, 627, 112, {250, 150, 200}, {{418.5, 109.5}, {634.5, 109.5}}},
      {InMirrorV,
       241,
       217,
       317,
       458,
       {120, 170, 250},
       {{244.5, 211.5}, {244.5, 404.5}, {314.5, 278.5}, {312.5, 464.5}}},
  };
  for (const Bar& bar : bars) {
    const int pad = 16;
    kit::Mask shape(bar.x1 - bar.x0 + 1 + 2 * pad, bar.y1 - bar.y0 + 1 + 2 * pad);
    for (int y = bar.y0; y <= bar.y1; ++y)
      for (int x = bar.x0; x <= bar.x1; ++x)
        if (bar.inside(x, y)) shape.Put(x - bar.x0 + pad, y - bar.y0 + pad, 1);
    kit::Mask shadow = shape;
    shadow.Blur(2);
    kit::Lay(canvas, shadow, 0x4A5A50, 0.35, bar.x0 - pad + 3, bar.y0 - pad + 4);
    kit::Mask glow = shape.Grown(3);
    glow.Blur(4);
    kit::Lay(canvas, glow, Dither(bar.glow, 0, 0, 0), 0.95, bar.x0 - pad, bar.y0 - pad);
    for (const auto& stud : bar.studs) {
      const auto sx = stud.first, sy = stud.second;  // plain copies: lambdas may capture them
      kit::FillDisc(canvas, sx, sy, 5.5, 5.5, 0x3C3430);
      kit::FillDisc(canvas, sx, sy, 4.5, 4.5, [sx, sy](int x, int y) {
        const double d = std::hypot(x + 0.5 - (sx - 1.5), y + 0.5 - (sy - 1.5)) / 6;
        return Dither(kit::Lerp({214, 218, 228}, {84, 88, 104}, std::clamp(d, 0.0, 1.0)), x, y,
                      2219);
      });
    }
  }
}

void PaintMirrors(Canvas& canvas) {
  for (int y = 100; y <= 470; ++y) {
    for (int x = 230; x <= 640; ++x) {
      if (InMirrorH(x, y)) canvas.Set(x, y, kMirrorH);
      if (InMirrorV(x, y)) canvas.Set(x, y, kMirrorV);
    }
  }
}

}  // namespace

Picture Field() {
  Canvas canvas(kWidth, kHeight, 0);
  PaintSky(canvas);
  PaintHills(canvas);
  PaintMeadow(canvas);
  PaintWreck(canvas);
  PaintTrack(canvas);
  PaintGrain(canvas);
  PaintMirrorSettings(canvas);
  // Everything the game reads back from a frame must come from the sprites drawn over the field.
  std::vector<uint32_t> reserved = kit::TankColours();
  const auto& obstacles = kit::ObstacleColours();
  reserved.insert(reserved.end(), obstacles.begin(), obstacles.end());
  reserved.insert(reserved.end(), {0x7800C8, 0x00E7DC, 0xFFFFFA, 0x5A5A32, 0xC00000, 0x406000,
                                   kit::kWhite, kMirrorH, kMirrorV});
  kit::AvoidColours(canvas, reserved, 0, 0, kWidth, kHeight);
  PaintMirrors(canvas);
  return canvas.Take();
}

}  // namespace res::paint
