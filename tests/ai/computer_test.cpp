// The computer player in whole matches on the test host: level 3 hits with its first attack
// from a table of positions, on either side, as the real code plays the attack; it takes the
// laser where only a reflection can reach; keys typed during its turn change nothing; every
// pairing of levels plays to the statistics screen; a recorded match against it replays the same.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "ai/planner.h"
#include "computer_fixture.h"
#include "framework/replay/recording_host.h"
#include "game/hit_colours.h"
#include "game/laser_trace.h"
#include "launcher/launcher.h"
#include "render/raster/bmp_file.h"

namespace {

struct Position {
  const char* name;
  std::function<void(CBRAMORIIView&)> arrange;  // from the opening, before the turn begins
};

// Holes in both obstacles and craters where earlier shots fell, as the game makes them.
void Battered(CBRAMORIIView& v) {
  v.PunchHoleDisc(Obstacle::kHouse, 430, 420, 20);
  v.PunchHoleDisc(Obstacle::kHouse, 470, 380, 30);
  v.PunchHoleDisc(Obstacle::kTree, 240, 400, 20);
  v.DrawCrater(320, 600);
  v.DrawCrater(700, 600);
}

const Position kPositions[] = {
    {"the opening", [](CBRAMORIIView&) {}},
    {"both tanks driven in",
     [](CBRAMORIIView& v) {
       v.GetDoc()->m_tankLeft.m_nX = 160;
       v.GetDoc()->m_tankRight.m_nX = 800;
     }},
    {"tanks close together",
     [](CBRAMORIIView& v) {
       v.GetDoc()->m_tankLeft.m_nX = 600;
       v.GetDoc()->m_tankRight.m_nX = 760;
     }},
    {"holes and craters", Battered},
    {"holes, craters, barrels lowered",
     [](CBRAMORIIView& v) {
       Battered(v);
       for (CTank* t : {&v.GetDoc()->m_tankLeft, &v.GetDoc()->m_tankRight}) {
         t->m_nBarrelY = -5;
         t->m_nBarrelX = 49;
       }
     }},
};

}  // namespace

TEST_F(ComputerTest, LevelThreeHitsWithItsFirstAttackFromEveryPosition) {
  for (const Position& p : kPositions) {
    for (bool computerLeft : {true, false}) {
      SCOPED_TRACE(std::string(p.name) + (computerLeft ? ", computer left" : ", computer right"));
      Fresh();
      Start(computerLeft ? Computers(3, 0) : Computers(0, 3));
      p.arrange(view());
      doc().m_nTurn = computerLeft ? 1 : 0;
      view().ComposeFrame();
      view().DrawPlayerLabels();
      const CTank& me = computerLeft ? doc().m_tankLeft : doc().m_tankRight;
      const CTank& other = computerLeft ? doc().m_tankRight : doc().m_tankLeft;

      Run();  // the computer's turn; then the person's, who types nothing
      EXPECT_EQ(computer->Decisions(), 1);
      EXPECT_EQ(me.m_nShots, 1);
      EXPECT_EQ(me.m_nHits, 1) << "the first attack hits";
      EXPECT_EQ(other.m_nHealth, CTank::kFullHealth - 9);
      EXPECT_EQ(doc().m_nTurn, computerLeft ? 0 : 1) << "and passes the turn";
    }
  }
}

TEST_F(ComputerTest, TakesTheLaserWhereOnlyAReflectionReaches) {
  Start(Computers(0, 3));
  CBRAMORIIDoc& d = doc();
  d.m_nTurn = 0;
  // A reflector bar of the pink kind above the space between the tanks, and the left tank
  // where a beam off it comes down. The right barrel whose beam, played against the real frame,
  // reaches the left tank off that bar gives the only open way through walls laid below.
  d.m_tankLeft.m_nX = 680;
  CDC& field = d.m_dcField;
  for (int y = 440; y <= 446; ++y) {
    for (int x = 800; x <= 880; ++x) field.SetPixel(x, y, ReflectorColour(Reflector::kPink));
  }
  std::vector<BeamPoint> path;
  int barrel = -1;
  for (int by = 0; by <= 50 && barrel < 0; ++by) {
    d.m_tankRight.m_nBarrelY = by;
    d.m_tankRight.m_nBarrelX = static_cast<int>(std::sqrt(2500.0 - by * by));
    view().ComposeFrame();
    view().DrawPlayerLabels();
    d.m_bmpBack.Settle();  // the tracer reads the frame
    struct Tracer {
      CBRAMORIIDoc& doc;
      std::vector<BeamPoint> tips;
      bool turned = false;
      void Pause() {}
      void Turned() { turned = true; }
      void Show(const BeamSegment&) {}
      COLORREF Colour(int x, int y) const { return doc.m_dcBack.GetPixel(x, y); }
      bool IsTarget(int x, int y) {
        tips.push_back({x, y});
        return IsLeftTankColour(doc.m_dcBack.GetPixel(x, y));
      }
      bool IsHouse(int x, int y) const { return IsHouseColour(doc.m_dcBack.GetPixel(x, y)); }
      bool IsTree(int x, int y) const { return IsTreeColour(doc.m_dcBack.GetPixel(x, y)); }
    } tracer{d, {}};
    const BeamStop stop = TraceLaser(BeamFromBarrel(d.m_tankRight, false), false, tracer);
    if (stop.end == BeamEnd::kTank && tracer.turned) barrel = by, path = tracer.tips;
  }
  ASSERT_GE(barrel, 0) << "some barrel reaches the left tank by a reflection";
  // Walls of tree colour over the whole field but for a narrow way along the beam, the bars
  // and the shooter's place: a shell curves out of so narrow a way and ends in a wall.
  d.m_tankRight.m_nBarrelY = barrel;
  d.m_tankRight.m_nBarrelX = static_cast<int>(std::sqrt(2500.0 - barrel * barrel));
  const CRect keepRight{d.m_tankRight.m_nX - 45, 480, d.m_tankRight.m_nX + 45, 639};
  for (int y = 0; y < field.Height(); ++y) {
    for (int x = 0; x < field.Width(); ++x) {
      bool open = x >= keepRight.left && x < keepRight.right && y >= keepRight.top;
      for (size_t i = 0; i + 1 < path.size() && !open; ++i) {
        // Within two pixels of the straight piece between two looked-at points.
        const double ax = path[i].x, ay = path[i].y, bx = path[i + 1].x, by = path[i + 1].y;
        const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
        const double t =
            len2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / len2, 0.0, 1.0) : 0;
        const double ex = ax + t * dx - x, ey = ay + t * dy - y;
        open = ex * ex + ey * ey <= 4.0;
      }
      const COLORREF here = field.GetPixel(x, y);
      if (!open && here != ReflectorColour(Reflector::kPink) &&
          here != ReflectorColour(Reflector::kBlue)) {
        field.SetPixel(x, y, hit_colours::kTree[1]);
      }
    }
  }
  view().ComposeFrame();
  view().DrawPlayerLabels();
  const ai::Plan plan = ai::FindBestAttack(d, false);
  ASSERT_EQ(plan.kind, ai::AttackKind::kLaser) << "no cannon shot gets through the walls";

  Run();
  EXPECT_EQ(d.m_tankRight.m_nFuel, CTank::kFullFuel - 20) << "the laser was fired";
  EXPECT_EQ(d.m_tankRight.m_nHits, 1);
  EXPECT_EQ(d.m_tankLeft.m_nHealth, CTank::kFullHealth - 9);
}

TEST_F(ComputerTest, KeysTypedDuringItsTurnChangeNothing) {
  // The person on the left fires a short tap; then, during the computer's turn, drives,
  // raises the barrel, fires the laser and the cannon, opens the aiming mode.
  const auto tap = [](TestHost& h) {
    h.PostKeyDown(VK_SPACE);
    h.PostKeyUp(VK_SPACE);
  };
  const auto playThrough = [&](bool typeMeanwhile) {
    Fresh();
    person().turns.push_back([&](TestHost& h) {
      tap(h);
      if (!typeMeanwhile) return;
      for (char c : std::string("aaawwwuf")) h.PostKey(c);
      for (int i = 0; i < 40; ++i) h.PostKeyDown(VK_SPACE);
      h.PostKeyUp(VK_SPACE);
    });
    Start(Computers(0, 2), 7);
    Run();
    return std::make_pair(PixelHash(SettledBack()), doc().m_tankLeft.m_nHealth);
  };
  const auto quiet = playThrough(false);
  const auto typed = playThrough(true);
  EXPECT_EQ(doc().m_tankLeft.m_nX, 100);
  EXPECT_EQ(doc().m_tankLeft.m_nBarrelY, 40);
  EXPECT_EQ(doc().m_tankLeft.m_nShots, 1);
  EXPECT_EQ(doc().m_tankLeft.m_nFuel, CTank::kFullFuel);
  EXPECT_FALSE(doc().m_bAlienMode);
  EXPECT_EQ(doc().m_tankRight.m_nShots, 1);
  EXPECT_EQ(doc().m_nTurn, 1) << "the person's turn again, with nothing queued";
  EXPECT_EQ(typed, quiet) << "the same match as without the typing";
}

TEST_F(ComputerTest, EveryPairingOfLevelsPlaysToTheStatisticsScreen) {
  // From a late position, so that nine matches stay quick: both tanks worn down to two hits.
  for (int l = 1; l <= 3; ++l) {
    for (int r = 1; r <= 3; ++r) {
      SCOPED_TRACE(std::to_string(l) + " against " + std::to_string(r));
      Fresh();
      Start(Computers(l, r), 100 + l * 3 + r);
      doc().m_tankLeft.m_nHealth = doc().m_tankRight.m_nHealth = 10;
      Run();
      EXPECT_TRUE(view().m_bGameOver);
      EXPECT_LT(computer->Decisions(), 200) << "no endless turns";
    }
  }
}

TEST_F(ComputerTest, AMatchAgainstItReplaysHeadlessToTheSameEndAndFrame) {
  const std::string logPath =
      ::testing::TempDir() + "/computer_match_" + std::to_string(::getpid()) + ".events";
  EventLogWriter log;
  ASSERT_TRUE(log.Open(logPath));
  log.Write(FormatSeed(5));
  // The person (left) drives a little and taps the space bar; the computer on the right, level
  // 2, answers until the match is over.
  for (int turn = 0; turn < 60; ++turn) {
    person().turns.push_back([turn](TestHost& h) {
      h.PostKey(turn % 2 ? 'a' : 'd');
      for (int i = 0; i < 1 + turn % 3; ++i) h.PostKeyDown(VK_SPACE);
      h.PostKeyUp(VK_SPACE);
    });
  }
  computer = std::make_unique<ai::ComputerHost>(person(), match, 5);
  RecordingHost recorder(*computer, log);
  services.emplace(recorder, SharedTtfFontEngine());
  MatchSetup setup = Computers(0, 2);
  app = std::make_unique<CBRAMORIIApp>(setup);
  host().ScriptDialog({res::kDlgMenu, {}, res::IDC_MENU_PLAY, {}});
  host().ScriptDialog({res::kDlgNames, {{res::IDC_EDIT_FIRST, "Вася"}}, IDOK, {}});
  app->InitInstance();
  Run();
  ASSERT_TRUE(view().m_bGameOver) << "the match was played to its end";
  const std::string frame = "frame " + [&] {
    char s[17];
    std::snprintf(s, sizeof s, "%016llx", PixelHash(SettledBack()));
    return std::string(s);
  }();
  const std::string left = "health " + std::to_string(doc().m_tankLeft.m_nHealth) + " fuel " +
                           std::to_string(doc().m_tankLeft.m_nFuel) + " shots " +
                           std::to_string(doc().m_tankLeft.m_nShots);
  const std::string right = "\"ЭВМ\" health " + std::to_string(doc().m_tankRight.m_nHealth) +
                            " fuel " + std::to_string(doc().m_tankRight.m_nFuel) + " shots " +
                            std::to_string(doc().m_tankRight.m_nShots);
  app.reset();
  services.reset();

  std::ifstream in(logPath);
  std::stringstream text;
  text << in.rdbuf();
  ASSERT_NE(text.str().find("\nseed 5\n"), std::string::npos);
  ASSERT_NE(text.str().find("1030=1 1032=1"), std::string::npos) << "the ticks are logged";
  const HeadlessReplay replay = ReplayHeadless(text.str());
  EXPECT_EQ(replay.error, "");
  EXPECT_NE(replay.report.find(frame), std::string::npos) << replay.report;
  EXPECT_NE(replay.report.find(left), std::string::npos) << replay.report;
  EXPECT_NE(replay.report.find(right), std::string::npos) << replay.report;
  std::remove(logPath.c_str());
}
