// The computer player's decision time at level 3: the whole search (strike, drive positions,
// every barrel step, every charge the gauge shows, the laser) for the side to move, over a table
// of positions that includes holes in the house and the tree, craters, and a position with no
// hit within reach, where the search has to try everything. On the test host, headless.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

#include "ai/planner.h"
#include "app/bramorii_app.h"
#include "app/bramorii_view.h"
#include "framework/framework_ids.h"
#include "framework/sdl/fonts/ttf_font_engine.h"
#include "framework/services.h"
#include "framework/test_host/test_host.h"
#include "resources/resource_ids.h"

namespace {

struct Position {
  const char* name;
  bool leftToMove;
  std::function<void(CBRAMORIIView&)> arrange;
};

void Battered(CBRAMORIIView& v) {
  v.PunchHoleDisc(Obstacle::kHouse, 430, 420, 20);
  v.PunchHoleDisc(Obstacle::kHouse, 470, 380, 30);
  v.PunchHoleDisc(Obstacle::kHouse, 520, 450, 40);
  v.PunchHoleDisc(Obstacle::kTree, 240, 400, 20);
  v.PunchHoleDisc(Obstacle::kTree, 300, 360, 30);
  v.DrawCrater(320, 600);
  v.DrawCrater(700, 600);
}

const Position kPositions[] = {
    {"opening/left", true, [](CBRAMORIIView&) {}},
    {"opening/right", false, [](CBRAMORIIView&) {}},
    {"driven_in/left", true,
     [](CBRAMORIIView& v) {
       v.GetDoc()->m_tankLeft.m_nX = 160;
       v.GetDoc()->m_tankRight.m_nX = 800;
     }},
    {"close/right", false,
     [](CBRAMORIIView& v) {
       v.GetDoc()->m_tankLeft.m_nX = 600;
       v.GetDoc()->m_tankRight.m_nX = 760;
     }},
    {"holes_craters/left", true, Battered},
    {"holes_craters_low_barrel/right", false,
     [](CBRAMORIIView& v) {
       Battered(v);
       v.GetDoc()->m_tankRight.m_nBarrelY = -5;
       v.GetDoc()->m_tankRight.m_nBarrelX = 49;
     }},
    // Behind the house, out of reach of every shell and beam: the search's worst case.
    {"no_hit_in_reach/left", true,
     [](CBRAMORIIView& v) {
       v.GetDoc()->m_tankLeft.m_nX = 330;
       v.GetDoc()->m_tankRight.m_nX = 640;
     }},
};

class Game {
 public:
  Game() {
    app_ = std::make_unique<CBRAMORIIApp>();
    host_.ScriptDialog({res::kDlgMenu, {}, res::IDC_MENU_PLAY, {}});
    host_.ScriptDialog({res::kDlgNames, {}, IDOK, {}});
    app_->InitInstance();
  }
  ~Game() { app_.reset(); }
  CBRAMORIIView& View() { return *static_cast<CBRAMORIIView*>(app_->View()); }

 private:
  TestHost host_;
  ServicesScope services_{host_, SharedTtfFontEngine()};
  std::unique_ptr<CBRAMORIIApp> app_;
};

void BM_Decision(benchmark::State& state, const Position& p) {
  Game game;
  CBRAMORIIView& view = game.View();
  p.arrange(view);
  view.GetDoc()->m_nTurn = p.leftToMove ? 1 : 0;
  view.ComposeFrame();
  view.DrawPlayerLabels();
  ai::Plan plan;
  for (auto _ : state) {
    plan = ai::FindBestAttack(*view.GetDoc(), p.leftToMove);
    benchmark::DoNotOptimize(plan);
  }
  state.counters["hits"] = plan.hits;
  state.counters["drive"] = plan.drive;
}

const bool kRegistered = [] {
  for (const Position& p : kPositions) {
    benchmark::RegisterBenchmark((std::string("BM_Decision/") + p.name).c_str(),
                                 [&p](benchmark::State& s) { BM_Decision(s, p); })
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
