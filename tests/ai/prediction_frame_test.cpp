// The prediction frame is the game's frame: the quick redraw around a moving tank gives the
// pixels a whole composition gives, and a predicted beam leaves the frame as it found it.
#include <cmath>

#include "ai/prediction_frame.h"
#include "ai/predictor.h"
#include "computer_fixture.h"
#include "render/raster/bmp_file.h"

namespace {

unsigned long long FrameHash(ai::PredictionFrame& f, int width, int height) {
  CBitmap copy;
  copy.CreateBitmap(width, height);
  COLORREF* bits = copy.Bits();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) bits[static_cast<size_t>(y) * width + x] = f.At(x, y);
  }
  return PixelHash(copy);
}

}  // namespace

TEST_F(ComputerTest, TheQuickRedrawAroundTheMoverIsTheWholeComposition) {
  Start(Computers(0, 0));
  view().PunchHoleDisc(Obstacle::kTree, 300, 420, 30);
  struct Move {
    const char* what;
    bool left;
    int x, barrel;
  };
  const Move moves[] = {
      {"left barrel up", true, 100, 50},       {"left driven into the tree", true, 260, 10},
      {"left barrel down", true, 260, -10},    {"right driven close", false, 420, 30},
      {"right over the left", false, 300, 45}, {"right off to the edge", false, 969, -3},
  };
  const int w = doc().m_bmpBack.Width(), h = doc().m_bmpBack.Height();
  for (bool moverLeft : {true, false}) {
    ai::PredictionFrame quick(doc());
    ai::PredictionFrame whole(doc());
    quick.BeginMover(moverLeft);
    for (const Move& m : moves) {
      if (m.left != moverLeft) continue;
      SCOPED_TRACE(m.what);
      for (ai::PredictionFrame* f : {&quick, &whole}) {
        CTank& t = f->Tank(moverLeft);
        t.m_nX = m.x;
        t.m_nBarrelY = m.barrel;
        t.m_nBarrelX = static_cast<int>(std::sqrt(2500.0 - m.barrel * m.barrel));
        t.RollWheels(m.x % 2 == 0);
      }
      quick.ShowMover();
      whole.Compose();
      EXPECT_EQ(FrameHash(quick, w, h), FrameHash(whole, w, h));
      const unsigned long long before = FrameHash(quick, w, h);
      ai::PredictLaser(quick, moverLeft);
      EXPECT_EQ(FrameHash(quick, w, h), before) << "the beam is wiped without a trace";
    }
  }
  // And the whole composition is the game's own frame.
  ai::PredictionFrame f(doc());
  f.Compose();
  view().ComposeFrame();
  view().DrawPlayerLabels();
  EXPECT_EQ(FrameHash(f, w, h), PixelHash(SettledBack()));
}
