// Win rates of the computer's levels against each other: whole computer-against-computer
// matches on the test host, from the opening, one per seed, the stronger level on the left for
// the even seeds and on the right for the odd ones (the left player moves first). Prints one
// line per pairing. Not a timing benchmark: `computer_winrates [MATCHES [STRONG WEAK]]` (100
// matches by default; levels 2 against 1, 3 against 2 and 3 against 1 unless two are named).
// `computer_winrates MATCHES person LEVEL [SLIP]` plays the model of a person who plays as the
// README says (bench/person_host.h; its hand a gauge step off in SLIP percent of its shots, 25
// by default) against that level, MATCHES with the person on the left and as many on the right.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "ai/computer_host.h"
#include "app/app_match_probe.h"
#include "app/bramorii_app.h"
#include "app/bramorii_view.h"
#include "framework/framework_ids.h"
#include "framework/sdl/fonts/ttf_font_engine.h"
#include "framework/services.h"
#include "framework/test_host/test_host.h"
#include "person_host.h"
#include "resources/resource_ids.h"

namespace {

struct Outcome {
  bool over = false;
  bool leftWon = false;
  int turns = 0;
  int personShots = 0, personHits = 0, personStrikes = 0, personStrikeHits = 0;
  int personFirstHit = 0;  // the person's shells up to its first hit, 0 without one
  int computerShots = 0, computerHits = 0;  // against the person: its shells and laser shots
};

constexpr int kPerson = 0;  // a level of 0: the person of person_host.h plays that side

// One match; at most one side may be the person.
Outcome PlayMatch(int leftLevel, int rightLevel, uint64_t seed, int slipPercent = 0) {
  TestHost host;
  const AppMatchProbe match;
  ai::ComputerHost computer(host, match, seed);
  PersonHost person(computer, match, leftLevel == kPerson, seed ^ 0x5EED, slipPercent);
  const ServicesScope services(person, SharedTtfFontEngine());
  MatchSetup setup;
  const auto side = [](int level) {
    return level == kPerson ? PlayerSetup{"", PlayerKind::kHuman, 2}
                            : PlayerSetup{"", PlayerKind::kComputer, level};
  };
  setup.left = side(leftLevel);
  setup.right = side(rightLevel);
  Outcome outcome;
  {
    CBRAMORIIApp app(setup);
    host.ScriptDialog({res::kDlgMenu, {}, res::IDC_MENU_PLAY, {}});
    host.ScriptDialog(
        {res::kDlgNames, {{res::IDC_EDIT_FIRST, "P"}, {res::IDC_EDIT_SECOND, "P"}}, IDOK, {}});
    app.InitInstance();
    Message m;
    while (person.GetMessage(m) && app.DispatchMessage(m)) {
    }
    const auto& view = *static_cast<CBRAMORIIView*>(app.View());
    outcome.over = view.m_bGameOver;
    outcome.leftWon = view.GetDoc()->m_tankRight.m_nHealth < 0;
    outcome.turns = computer.Decisions() + person.Shots() + person.Strikes();
    outcome.personShots = person.Shots();
    outcome.personHits = person.Hits();
    outcome.personStrikes = person.Strikes();
    outcome.personStrikeHits = person.StrikeHits();
    outcome.personFirstHit = person.ShotsToFirstHit();
    if (leftLevel == kPerson || rightLevel == kPerson) {
      const CTank& c =
          rightLevel == kPerson ? view.GetDoc()->m_tankLeft : view.GetDoc()->m_tankRight;
      outcome.computerShots = c.m_nShots;
      outcome.computerHits = c.m_nHits;  // its strikes' hits too
    }
  }
  return outcome;
}

// The person against a level, on the left for the even seeds and on the right for the odd.
void PersonPairing(int level, int matches, int slipPercent) {
  for (const bool personLeft : {true, false}) {
    int wins = 0, played = 0, turns = 0;
    Outcome sum;
    int firstHits = 0, matchesWithHit = 0;
    for (int i = 0; i < matches; ++i) {
      const uint64_t seed = 1000 + 2 * i + (personLeft ? 0 : 1);
      const Outcome o = personLeft ? PlayMatch(kPerson, level, seed, slipPercent)
                                   : PlayMatch(level, kPerson, seed, slipPercent);
      if (!o.over) continue;
      ++played;
      turns += o.turns;
      wins += o.leftWon == personLeft;
      sum.personShots += o.personShots, sum.personHits += o.personHits;
      sum.personStrikes += o.personStrikes, sum.personStrikeHits += o.personStrikeHits;
      sum.computerShots += o.computerShots, sum.computerHits += o.computerHits;
      if (o.personFirstHit > 0) firstHits += o.personFirstHit, ++matchesWithHit;
    }
    const auto percent = [](int n, int of) { return of ? 100.0 * n / of : 0.0; };
    std::printf(
        "person (%s, hand off in %d%% of shots) against level %d: %d of %d matches won (%.0f%%), "
        "%.1f turns a match; the person's shells hit %d of %d (%.0f%%), the first after %.1f, "
        "strikes %d of %d; the computer's hits %d of %d shots (%.0f%%)\n",
        personLeft ? "left" : "right", slipPercent, level, wins, played, percent(wins, played),
        played ? static_cast<double>(turns) / played : 0.0, sum.personHits, sum.personShots,
        percent(sum.personHits, sum.personShots),
        matchesWithHit ? static_cast<double>(firstHits) / matchesWithHit : 0.0,
        sum.personStrikeHits, sum.personStrikes, sum.computerHits, sum.computerShots,
        percent(sum.computerHits, sum.computerShots));
    std::fflush(stdout);
  }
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
  if (argc > 3 && std::strcmp(argv[2], "person") == 0) {
    PersonPairing(std::atoi(argv[3]), matches, argc > 4 ? std::atoi(argv[4]) : 25);
    return 0;
  }
  if (argc > 3) {
    Pairing(std::atoi(argv[2]), std::atoi(argv[3]), matches);
    return 0;
  }
  Pairing(2, 1, matches);
  Pairing(3, 2, matches);
  Pairing(3, 1, matches);
  return 0;
}
