// The name labels: each a box exactly as large as its text, at its place above its tank, in
// only its two colours, drawn over everything composed before it and nowhere else.
#include <set>
#include <string>
#include <vector>

#include "render/pixel_helpers.h"
#include "support/game_fixture.h"

namespace {

struct Label {
  int x, y;
  CPoint size;
  COLORREF text, box;
};

class PlayerLabelsTest : public GameTest {
 protected:
  // Where each label must be, measured in the back buffer's own default font.
  std::vector<Label> ExpectedLabels() {
    return {
        {left().m_nX - 50, left().m_nY - 80, doc().m_dcBack.GetTextExtent(left().m_strName),
         0xFFFFFA, 0x7800C8},
        {right().m_nX, right().m_nY - 80, doc().m_dcBack.GetTextExtent(right().m_strName), 0x5A5A32,
         0x00E7DC},
    };
  }
  static bool Inside(const Label& l, int x, int y) {
    return x >= l.x && x < l.x + l.size.x && y >= l.y && y < l.y + l.size.y;
  }
};

TEST_F(PlayerLabelsTest, EachLabelHoldsOnlyItsTwoColoursAndNothingElseChanges) {
  struct Names {
    std::string first, second;
  };
  const Names cases[] = {
      {"Left", "Right"},
      {"Иван", "Пётр"},
      {"WWWWWWW", "ЖЖЖЖЖЖЖ"},  // long enough to reach past the right edge of the field
  };
  for (const Names& n : cases) {
    SCOPED_TRACE(n.first + " / " + n.second);
    app.reset();
    host.ClearRecords();
    app = std::make_unique<CBRAMORIIApp>();
    StartMatch(n.first, n.second);
    view().ComposeFrame();
    const std::vector<COLORREF> before = Snapshot(SettledBack());
    view().DrawPlayerLabels();
    const std::vector<Label> labels = ExpectedLabels();
    for (const Label& l : labels) {
      ASSERT_GT(l.size.x, 0);
      ASSERT_GT(l.size.y, 0);
      std::set<COLORREF> seen;
      for (int y = l.y; y < l.y + l.size.y; ++y) {
        for (int x = l.x; x < l.x + l.size.x; ++x) {
          if (x < 1035) seen.insert(Back(x, y));
        }
      }
      EXPECT_EQ(seen, (std::set<COLORREF>{l.text, l.box})) << "label at " << l.x;
    }
    int changedOutside = 0;
    for (int y = 0; y < 639; ++y) {
      for (int x = 0; x < 1035; ++x) {
        if (Inside(labels[0], x, y) || Inside(labels[1], x, y)) continue;
        changedOutside += Back(x, y) != before[static_cast<size_t>(y) * 1035 + x];
      }
    }
    EXPECT_EQ(changedOutside, 0);
  }
}

TEST_F(PlayerLabelsTest, DrawingTheLabelsTwiceGivesTheSamePicture) {
  StartMatch("Аня", "Bob");
  view().ComposeFrame();
  view().DrawPlayerLabels();
  const std::vector<COLORREF> once = Snapshot(SettledBack());
  view().DrawPlayerLabels();
  EXPECT_EQ(Snapshot(SettledBack()), once);
}

TEST_F(PlayerLabelsTest, LabelCoversASteeplyRaisedBarrel) {
  StartMatch("WWWWWWW", "Right");
  left().SetBarrelX(0);
  left().SetBarrelY(50);  // straight up through the label's rows at x + 20
  view().ComposeFrame();
  const Label l = ExpectedLabels()[0];
  const int barrelX = left().m_nX + 20;
  ASSERT_GT(l.x + l.size.x, barrelX + 3) << "the name must be wide enough to reach the barrel";
  for (int y = l.y; y < l.y + l.size.y; ++y) ASSERT_EQ(Back(barrelX, y), 0x171717u);
  view().DrawPlayerLabels();
  for (int y = l.y; y < l.y + l.size.y; ++y) {
    const COLORREF c = Back(barrelX, y);
    EXPECT_TRUE(c == l.box || c == l.text) << "row " << y << ": 0x" << std::hex << c;
  }
}

}  // namespace
