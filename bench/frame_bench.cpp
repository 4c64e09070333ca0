// Frame cost: ComposeFrame alone and the whole frame cycle (compose, labels, present into the
// window's surface), measured side by side with two yardsticks in the same run: one memcpy of
// the 1035 x 639 field, and SDL's own blitter composing the same frame from the same pictures
// (colour-keyed, RLE-accelerated). The game runs on the test host, so nothing waits for a screen.
// The game's restore copies back only what the last frame drew; the "whole field" variants
// copy all of it, as SDL's frame does, for a comparison of equal work. After the runs it prints
// the ratios the README quotes.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/bramorii_app.h"
#include "app/bramorii_view.h"
#include "framework/host.h"
#include "framework/sdl/fonts/ttf_font_engine.h"
#include "framework/services.h"
#include "framework/test_host/test_host.h"
#include "resources/resource_ids.h"

namespace {

constexpr int kFieldW = 1035;
constexpr int kFieldH = 639;

// The whole game booted into its first match, once for all benchmarks.
struct Game {
  Game() {
    app = std::make_unique<CBRAMORIIApp>();
    host.ScriptDialog({res::kDlgMenu, {}, res::IDC_MENU_PLAY, {}});
    host.ScriptDialog(
        {res::kDlgNames, {{res::IDC_EDIT_FIRST, "Ваня"}, {res::IDC_EDIT_SECOND, "Petr"}}, 1, {}});
    app->InitInstance();
    view = static_cast<CBRAMORIIView*>(app->View());
    doc = view->GetDoc();
  }
  TestHost host;
  ServicesScope services{host, SharedTtfFontEngine()};
  std::unique_ptr<CBRAMORIIApp> app;
  CBRAMORIIView* view = nullptr;
  CBRAMORIIDoc* doc = nullptr;
};

Game& TheGame() {
  static Game game;
  return game;
}

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// An SDL copy of one of the game's bitmaps, in the game's own pixel layout (0x00BBGGRR).
Surface ToSdl(const CBitmap& bitmap, bool seeThrough) {
  Surface s(SDL_CreateRGBSurfaceWithFormat(0, bitmap.Width(), bitmap.Height(), 32,
                                           SDL_PIXELFORMAT_XBGR8888));
  if (!s) return s;
  for (int y = 0; y < bitmap.Height(); ++y) {
    std::memcpy(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                bitmap.Bits() + static_cast<size_t>(y) * bitmap.Width(),
                static_cast<size_t>(bitmap.Width()) * 4);
  }
  if (seeThrough) {
    SDL_SetColorKey(s.get(), SDL_TRUE, SDL_MapRGB(s->format, 0xFF, 0xFF, 0xFF));
    SDL_SetSurfaceRLE(s.get(), 1);
  }
  return s;
}

// The same frame as ComposeFrame, as far as a blitter can make it: the field and the fourteen
// transparent copies (the wheels, hubs, markers and barrels are shapes, which SDL cannot blit).
struct SdlFrame {
  SdlFrame() {
    CBRAMORIIDoc& d = *TheGame().doc;
    field = ToSdl(d.m_bmpField, false);
    house = ToSdl(d.m_bmpHouse, true);
    card = ToSdl(d.m_bmpCardOff, true);
    ring = ToSdl(d.m_bmpRing, true);
    health = ToSdl(d.m_bmpHealthRing, true);
    fuel = ToSdl(d.m_bmpFuelRing, true);
    tree = ToSdl(d.m_bmpTree, true);
    gaugeLeft = ToSdl(d.m_bmpGaugeFrameLeft, true);
    gaugeRight = ToSdl(d.m_bmpGaugeFrameRight, true);
    tankLeft = ToSdl(d.m_bmpTankLeft, true);
    tankRight = ToSdl(d.m_bmpTankRight, true);
    back.reset(SDL_CreateRGBSurfaceWithFormat(0, kFieldW, kFieldH, 32, SDL_PIXELFORMAT_XBGR8888));
    window.reset(SDL_CreateRGBSurfaceWithFormat(0, 1010, 639, 32, SDL_PIXELFORMAT_XBGR8888));
    Compose();  // the first blit of each sprite builds its RLE form
  }

  void Blit(SDL_Surface* s, int x, int y, int rows = -1) {
    SDL_Rect src{0, 0, s->w, rows < 0 ? s->h : rows};
    SDL_Rect dst{x, y, 0, 0};
    if (src.h > 0) SDL_BlitSurface(s, &src, back.get(), &dst);
  }

  void Compose() {
    SDL_BlitSurface(field.get(), nullptr, back.get(), nullptr);
    Sprites();
  }

  void Sprites() {
    const CBRAMORIIDoc& d = *TheGame().doc;
    Blit(house.get(), d.m_nHouseX, d.m_nHouseY);
    Blit(card.get(), d.m_nCardLeftX, d.m_nCardLeftY);
    Blit(card.get(), d.m_nCardRightX, d.m_nCardRightY);
    Blit(ring.get(), d.m_nRingLeftX, d.m_nRingLeftY);
    Blit(ring.get(), d.m_nRingRightX, d.m_nRingRightY);
    Blit(health.get(), d.m_nRingLeftX, d.m_nRingLeftY, d.m_tankLeft.m_nHealth);
    Blit(health.get(), d.m_nRingRightX, d.m_nRingRightY, d.m_tankRight.m_nHealth);
    Blit(fuel.get(), d.m_nFuelRingLeftX, d.m_nFuelRingLeftY, d.m_tankLeft.m_nFuel);
    Blit(fuel.get(), d.m_nFuelRingRightX, d.m_nFuelRingRightY, d.m_tankRight.m_nFuel);
    Blit(tree.get(), d.m_nTreeX, d.m_nTreeY);
    Blit(gaugeLeft.get(), 10, 10);
    Blit(gaugeRight.get(), 800, 10);
    Blit(tankLeft.get(), d.m_tankLeft.m_nX - 40, d.m_tankLeft.m_nY - 60);
    Blit(tankRight.get(), d.m_tankRight.m_nX - 40, d.m_tankRight.m_nY - 60);
  }

  void Present() { SDL_BlitSurface(back.get(), nullptr, window.get(), nullptr); }

  Surface field, house, card, ring, health, fuel, tree, gaugeLeft, gaugeRight, tankLeft, tankRight,
      back, window;
};

SdlFrame& TheSdlFrame() {
  static SdlFrame frame;
  return frame;
}

void BM_Memcpy(benchmark::State& state) {
  std::vector<uint32_t> from(static_cast<size_t>(kFieldW) * kFieldH, 0xC0DCC0);
  std::vector<uint32_t> to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 4);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}

// The frame as the game composes it: the field copy restores only what the previous frame drew.
void BM_ComposeFrame(benchmark::State& state) {
  CBRAMORIIView& view = *TheGame().view;
  for (auto _ : state) {
    view.ComposeFrame();
    TheGame().doc->m_bmpBack.Settle();  // as the present would
    benchmark::DoNotOptimize(std::as_const(TheGame().doc->m_bmpBack).Bits());
    benchmark::ClobberMemory();
  }
}

// Taking the back buffer's writable pixels marks all of them changed, so the next restore
// copies the whole field, as every frame of SDL's does.
void MarkBackChanged() {
  TheGame().doc->m_bmpBack.Settle();
  benchmark::DoNotOptimize(TheGame().doc->m_bmpBack.Bits());
}

void BM_ComposeFrameWholeField(benchmark::State& state) {
  CBRAMORIIView& view = *TheGame().view;
  for (auto _ : state) {
    MarkBackChanged();
    view.ComposeFrame();
    benchmark::ClobberMemory();
  }
}

// The first step of every frame on its own: the raster layer's block copy of the whole field.
void BM_RestoreField(benchmark::State& state) {
  CBRAMORIIView& view = *TheGame().view;
  for (auto _ : state) {
    MarkBackChanged();
    view.RestoreField();
    benchmark::ClobberMemory();
  }
}

// The two tanks on their own (hulls, twelve ellipses, four lines): the part of the frame that
// SDL's blitter has no counterpart for beyond the two hull copies.
void BM_DrawTanks(benchmark::State& state) {
  Game& game = TheGame();
  for (auto _ : state) {
    game.view->DrawTank(game.doc->m_tankLeft, TankSide::kLeft);
    game.view->DrawTank(game.doc->m_tankRight, TankSide::kRight);
    benchmark::ClobberMemory();
  }
}

// The work of SDL's frame done by the raster layer: the whole field (BM_BlitterFrame) or not
// (BM_SpriteCopies), then the same fourteen transparent copies, without the tanks' shapes.
template <bool kField>
void SpriteCopies(benchmark::State& state) {
  CBRAMORIIDoc& d = *TheGame().doc;
  CDC& back = d.m_dcBack;
  const auto sprite = [&](int x, int y, const CDC& from, const BITMAP& size, int rows = -1) {
    const int h = rows < 0 ? size.bmHeight : rows;
    back.TransparentBlt(x, y, size.bmWidth, h, &from, 0, 0, size.bmWidth, h, 0xFFFFFF);
  };
  for (auto _ : state) {
    if (kField) {
      MarkBackChanged();
      TheGame().view->RestoreField();
    }
    sprite(d.m_nHouseX, d.m_nHouseY, d.m_dcHouse, d.m_bmHouse);
    sprite(d.m_nCardLeftX, d.m_nCardLeftY, d.m_dcCardOff, d.m_bmCardOff);
    sprite(d.m_nCardRightX, d.m_nCardRightY, d.m_dcCardOff, d.m_bmCardOff);
    sprite(d.m_nRingLeftX, d.m_nRingLeftY, d.m_dcRing, d.m_bmRing);
    sprite(d.m_nRingRightX, d.m_nRingRightY, d.m_dcRing, d.m_bmRing);
    sprite(d.m_nRingLeftX, d.m_nRingLeftY, d.m_dcHealthRing, d.m_bmHealthRing,
           d.m_tankLeft.m_nHealth);
    sprite(d.m_nRingRightX, d.m_nRingRightY, d.m_dcHealthRing, d.m_bmHealthRing,
           d.m_tankRight.m_nHealth);
    sprite(d.m_nFuelRingLeftX, d.m_nFuelRingLeftY, d.m_dcFuelRing, d.m_bmFuelRing,
           d.m_tankLeft.m_nFuel);
    sprite(d.m_nFuelRingRightX, d.m_nFuelRingRightY, d.m_dcFuelRing, d.m_bmFuelRing,
           d.m_tankRight.m_nFuel);
    sprite(d.m_nTreeX, d.m_nTreeY, d.m_dcTree, d.m_bmTree);
    sprite(10, 10, d.m_dcGaugeFrameLeft, d.m_bmGaugeFrameLeft);
    sprite(800, 10, d.m_dcGaugeFrameRight, d.m_bmGaugeFrameRight);
    sprite(d.m_tankLeft.m_nX - 40, d.m_tankLeft.m_nY - 60, d.m_dcTankLeft, d.m_bmTankLeft);
    sprite(d.m_tankRight.m_nX - 40, d.m_tankRight.m_nY - 60, d.m_dcTankRight, d.m_bmTankRight);
    benchmark::ClobberMemory();
  }
}

void BM_BlitterFrame(benchmark::State& state) {
  SpriteCopies<true>(state);
}
void BM_SpriteCopies(benchmark::State& state) {
  SpriteCopies<false>(state);
}

void BM_SdlRleSprites(benchmark::State& state) {
  SdlFrame& frame = TheSdlFrame();
  for (auto _ : state) {
    frame.Sprites();
    benchmark::DoNotOptimize(frame.back->pixels);
    benchmark::ClobberMemory();
  }
}

void BM_SdlRleFrame(benchmark::State& state) {
  SdlFrame& frame = TheSdlFrame();
  for (auto _ : state) {
    frame.Compose();
    benchmark::DoNotOptimize(frame.back->pixels);
    benchmark::ClobberMemory();
  }
}

void BM_FullCycle(benchmark::State& state) {
  Game& game = TheGame();
  int sinceClear = 0;
  for (auto _ : state) {
    game.view->ComposeFrame();
    game.view->DrawPlayerLabels();
    game.view->PresentFrame();
    benchmark::ClobberMemory();
    if (++sinceClear == 4096) {  // the test host records every present
      game.host.ClearRecords();
      sinceClear = 0;
    }
  }
}

// The blitter's frame and its copy into a window-sized surface; it has no text to draw.
void BM_SdlRleCycle(benchmark::State& state) {
  SdlFrame& frame = TheSdlFrame();
  for (auto _ : state) {
    frame.Compose();
    frame.Present();
    benchmark::DoNotOptimize(frame.window->pixels);
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RestoreField)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComposeFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComposeFrameWholeField)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlitterFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawTanks)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpriteCopies)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SdlRleSprites)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SdlRleFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullCycle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SdlRleCycle)->Unit(benchmark::kMicrosecond);

// Prints as usual and keeps each benchmark's time per iteration for the ratios: the median when
// the run is repeated, else the single measurement.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const std::string& name = run.run_name.function_name;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        seconds_[name] = run.real_accumulated_time / run.iterations;
        median_[name] = true;
      } else if (run.run_type == Run::RT_Iteration && !median_[name]) {
        seconds_[name] = run.real_accumulated_time / run.iterations;
      }
    }
  }
  void PrintRatio(const char* what, const char* over) const {
    auto a = seconds_.find(what), b = seconds_.find(over);
    if (a == seconds_.end() || b == seconds_.end() || b->second <= 0) return;
    std::printf("%-25s / %-16s = %.2fx\n", what, over, a->second / b->second);
  }

 private:
  std::map<std::string, double> seconds_;
  std::map<std::string, bool> median_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TheGame();
  TheSdlFrame();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  reporter.PrintRatio("BM_ComposeFrame", "BM_SdlRleFrame");
  reporter.PrintRatio("BM_ComposeFrameWholeField", "BM_SdlRleFrame");
  reporter.PrintRatio("BM_BlitterFrame", "BM_SdlRleFrame");
  reporter.PrintRatio("BM_SpriteCopies", "BM_SdlRleSprites");
  reporter.PrintRatio("BM_ComposeFrame", "BM_Memcpy");
  reporter.PrintRatio("BM_SdlRleFrame", "BM_Memcpy");
  reporter.PrintRatio("BM_RestoreField", "BM_Memcpy");
  reporter.PrintRatio("BM_FullCycle", "BM_SdlRleCycle");
  reporter.PrintRatio("BM_FullCycle", "BM_Memcpy");
  reporter.PrintRatio("BM_SdlRleCycle", "BM_Memcpy");
  benchmark::Shutdown();
  return 0;
}
