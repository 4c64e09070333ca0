// Win rates of the computer's levels against each other: whole computer-against-computer
// matches on the test host, from the opening, one per seed, the stronger level on the left for
// the even seeds and on the right for the odd ones (the left player moves first). Prints one
// line per pairing. Not a timing benchmark: `computer_winrates [MATCHES [STRONG WEAK]]` (100
// matches by default; levels 2 against 1, 3 against 2 and 3 against 1 unless two are named).
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "ai/computer_host.h"
#include "app/app_match_probe.h"
#include "app/bramorii_app.h"
#include "app/bramorii_view.h"
#include "framework/framework_ids.h"
#include "framework/sdl/fonts/ttf_font_engine.h"
#include "framework/services.h"
#include "framework/test_host/test_host.h"
#include "resources/resource_ids.h"

namespace {

struct Outcome {
  bool over = false;
  bool leftWon = false;
  int turns = 0;
};

Outcome PlayMatch(int leftLevel, int rightLevel, uint64_t seed) {
  TestHost host;
  const AppMatchProbe match;
  ai::ComputerHost computer(host, match, seed);
  const ServicesScope services(computer, SharedTtfFontEngine());
  MatchSetup setup;
  setup.left = {"", PlayerKind::kComputer, leftLevel};
  setup.right = {"", PlayerKind::kComputer, rightLevel};
  Outcome outcome;
  {
    CBRAMORIIApp app(setup);
    host.ScriptDialog({res::kDlgMenu, {}, res::IDC_MENU_PLAY, {}});
    host.ScriptDialog({res::kDlgNames, {}, IDOK, {}});
    app.InitInstance();
    Message m;
    while (computer.GetMessage(m) && app.DispatchMessage(m)) {
    }
    const auto& view = *static_cast<CBRAMORIIView*>(app.View());
    outcome.over = view.m_bGameOver;
    outcome.leftWon = view.GetDoc()->m_tankRight.m_nHealth < 0;
    outcome.turns = computer.Decisions();
  }
  return outcome;
}

void Pairing(int strong, int weak, int matches) {
  int wins = 0, played = 0, turns = 0;
  for (int i = 0; i < matches; ++i) {
    const bool strongLeft = i % 2 == 0;
    const Outcome o =
        strongLeft ? PlayMatch(strong, weak, 1000 + i) : PlayMatch(weak, strong, 1000 + i);
    if (!o.over) continue;
    ++played;
    turns += o.turns;
    wins += o.leftWon == strongLeft;
  }
  std::printf("level %d against level %d: %d of %d matches won (%.0f%%), %.1f turns a match\n",
              strong, weak, wins, played, played ? 100.0 * wins / played : 0.0,
              played ? static_cast<double>(turns) / played : 0.0);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const int matches = argc > 1 ? std::max(2, std::atoi(argv[1])) : 100;
  InstallTestFonts();
  if (argc > 3) {
    Pairing(std::atoi(argv[2]), std::atoi(argv[3]), matches);
    return 0;
  }
  Pairing(2, 1, matches);
  Pairing(3, 2, matches);
  Pairing(3, 1, matches);
  return 0;
}
