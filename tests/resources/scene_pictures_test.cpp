// The big pictures' contract with the game: sizes; a battlefield that holds no colour the hit
// tests read except the reflector colours, and those exactly in the bars; the statistics panel's
// flat text area; pop-ups with see-through white and no tank colour; painting that repeats.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "resources/picture.h"
#include "resources/pictures/painters.h"
#include "resources/resource_ids.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kMirrorH = 0x8020E0, kMirrorV = 0xC04000;
constexpr uint32_t kPanelFill = 0xFFECCC;

const std::set<uint32_t> kTankColours = {0x003366, 0x171717, 0x666699, 0x669966,
                                         0xCCFFCC, 0x3366CC, 0x013366, 0x181717,
                                         0x676699, 0x679966, 0xCDFFCC, 0x3466CC};

struct Box {
  int x0, y0, x1, y1;  // inclusive
  bool Holds(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

const res::Picture& Pic(int id) {
  const res::Picture* p = res::FindPicture(id);
  EXPECT_NE(p, nullptr) << "picture " << id;
  static const res::Picture empty;
  return p ? *p : empty;
}

std::string Hex(uint32_t c) {
  char buf[16];
  snprintf(buf, sizeof buf, "0x%06X", c);
  return buf;
}

int R(uint32_t c) {
  return c & 0xFF;
}
int G(uint32_t c) {
  return (c >> 8) & 0xFF;
}
int B(uint32_t c) {
  return (c >> 16) & 0xFF;
}

TEST(ScenePictures, HaveTheirExactSizes) {
  struct Case {
    int id, width, height;
  };
  for (const Case& c : {Case{res::kPicField, 1035, 639}, Case{res::kPicTitle, 1035, 640},
                        Case{res::kPicStats, 688, 624}, Case{res::kPicStatsEnglish, 688, 624},
                        Case{res::kPicPopDamage, 323, 80}, Case{res::kPicPopHealth, 300, 81},
                        Case{res::kPicPopFuel, 300, 81}}) {
    const res::Picture& p = Pic(c.id);
    EXPECT_EQ(p.width, c.width) << c.id;
    EXPECT_EQ(p.height, c.height) << c.id;
    EXPECT_EQ(p.pixels.size(), static_cast<size_t>(c.width) * c.height) << c.id;
  }
}

TEST(ScenePictures, PaintTheSamePixelsEveryTime) {
  // A fresh painting matches the catalogue's: no clock, no global random state, no leftovers.
  using Painter = res::Picture (*)();
  const std::pair<int, Painter> painters[] = {
      {res::kPicField, res::paint::Field},
      {res::kPicTitle, res::paint::Title},
      {res::kPicStats, res::paint::StatsPanel},
      {res::kPicStatsEnglish, res::paint::StatsPanelEnglish},
      {res::kPicPopDamage, res::paint::PopDamage},
      {res::kPicPopHealth, res::paint::PopHealth},
      {res::kPicPopFuel, res::paint::PopFuel}};
  for (const auto& [id, paint] : painters) {
    const res::Picture fresh = paint();
    EXPECT_TRUE(fresh.pixels == Pic(id).pixels) << "picture " << id;
  }
}

TEST(ScenePictures, AReleasedPictureIsMadeAnewAlike) {
  const res::Picture before = Pic(res::kPicTitle);
  res::ReleasePicture(res::kPicTitle);
  res::ReleasePicture(-1);  // no such picture: nothing happens
  EXPECT_TRUE(Pic(res::kPicTitle).pixels == before.pixels);
}

TEST(Field, HoldsNoColourTheGameReadsForOtherThings) {
  const std::map<uint32_t, std::string> reserved = {
      {0x003366, "left tank"},  {0x171717, "left tank"},  {0x666699, "left tank"},
      {0x669966, "left tank"},  {0xCCFFCC, "left tank"},  {0x3366CC, "left tank"},
      {0x013366, "right tank"}, {0x181717, "right tank"}, {0x676699, "right tank"},
      {0x679966, "right tank"}, {0xCDFFCC, "right tank"}, {0x3466CC, "right tank"},
      {0x222222, "house"},      {0xFFECCC, "house"},      {0x00CCFF, "house"},
      {0x0066FF, "house"},      {0xC0C0C0, "house"},      {0x0969C1, "tree"},
      {0x00FF00, "tree"},       {0x009900, "tree"},       {0x111111, "tree"},
      {0x7800C8, "label box"},  {0x00E7DC, "label box"},  {0xFFFFFA, "label text"},
      {0x5A5A32, "label text"}, {0xC00000, "laser"},      {0xFFFFFF, "white"}};
  const res::Picture& field = Pic(res::kPicField);
  std::map<uint32_t, int> found;
  for (uint32_t c : field.pixels)
    if (reserved.count(c)) ++found[c];
  for (const auto& [colour, count] : found)
    ADD_FAILURE() << Hex(colour) << " (" << reserved.at(colour) << ") on " << count << " pixels";
}

TEST(Field, CarriesTheReflectorColoursOnlyInTheBars) {
  struct Bar {
    uint32_t colour;
    std::vector<Box> boxes;  // where the colour may be
    std::vector<Box> cores;  // what it must cover completely
  };
  const Bar bars[] = {
      {kMirrorH, {{425, 106, 627, 112}}, {{430, 106, 622, 112}, {425, 108, 627, 110}}},
      {kMirrorV,
       {{241, 217, 247, 398}, {309, 284, 317, 458}},
       {{241, 217, 247, 398}, {311, 284, 315, 458}}},
  };
  const res::Picture& field = Pic(res::kPicField);
  for (const Bar& bar : bars) {
    int stray = 0;
    for (int y = 0; y < field.height; ++y)
      for (int x = 0; x < field.width; ++x)
        if (field.At(x, y) == bar.colour &&
            std::none_of(bar.boxes.begin(), bar.boxes.end(),
                         [&](const Box& b) { return b.Holds(x, y); }))
          ++stray;
    EXPECT_EQ(stray, 0) << Hex(bar.colour) << " outside its bars";
    for (const Box& core : bar.cores)
      for (int y = core.y0; y <= core.y1; ++y)
        for (int x = core.x0; x <= core.x1; ++x)
          ASSERT_EQ(field.At(x, y), bar.colour) << Hex(bar.colour) << " at " << x << "," << y;
  }
}

TEST(Field, ShapesTheBarsEndsAndSlant) {
  const res::Picture& field = Pic(res::kPicField);
  // The horizontal bar's ends are round: its corners are not bar, its middle row reaches out.
  for (const auto& [x, y] :
       std::vector<std::pair<int, int>>{{425, 106}, {425, 112}, {627, 106}, {627, 112}})
    EXPECT_NE(field.At(x, y), kMirrorH) << x << "," << y;
  // The leaning bar is seven pixels wide on every row and shifts sideways over its height.
  auto left = [&](int y) {
    int x = 309;
    while (x <= 317 && field.At(x, y) != kMirrorV) ++x;
    return x;
  };
  for (int y = 284; y <= 458; ++y) {
    int width = 0;
    for (int x = 305; x <= 321; ++x) width += field.At(x, y) == kMirrorV;
    ASSERT_EQ(width, 7) << "row " << y;
  }
  const int shift = std::abs(left(284) - left(458));
  EXPECT_GE(shift, 1);
  EXPECT_LE(shift, 2);
}

TEST(Field, ItsMostFrequentColourIsTheLightGreenHaze) {
  std::vector<uint32_t> sorted = Pic(res::kPicField).pixels;
  std::sort(sorted.begin(), sorted.end());
  uint32_t top = 0;
  size_t topCount = 0;
  for (size_t i = 0, j; i < sorted.size(); i = j) {
    for (j = i; j < sorted.size() && sorted[j] == sorted[i];) ++j;
    if (j - i > topCount) top = sorted[i], topCount = j - i;
  }
  EXPECT_EQ(top, 0xC0DCC0u) << "most frequent: " << Hex(top);
}

TEST(Field, IsGreenGroundWhereTheTanksStand) {
  // Between the horizon and the track the meadow is green; a flat or mis-layered field is not.
  const res::Picture& field = Pic(res::kPicField);
  int green = 0, total = 0;
  for (int y = 500; y < 580; ++y)
    for (int x = 0; x < field.width; ++x, ++total) {
      const uint32_t c = field.At(x, y);
      green += G(c) > R(c) + 15 && G(c) > B(c) + 15;
    }
  EXPECT_GT(green, total * 3 / 4);
}

TEST(Title, IsAPaintedSceneNotAFlatPicture) {
  std::vector<uint32_t> colours = Pic(res::kPicTitle).pixels;
  std::sort(colours.begin(), colours.end());
  EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 5000);
}

// Both languages' panels: the English one differs from the Russian only in its heading.
TEST(StatsPanel, LeavesTheTextAreaFlatFillUnderAHeadingOnSeeThroughGround) {
  for (int id : {res::kPicStats, res::kPicStatsEnglish}) {
    SCOPED_TRACE("picture " + std::to_string(id));
    const res::Picture& panel = Pic(id);
    const Box text = {60, 140, 620, 400};
    for (int y = text.y0; y <= text.y1; ++y)
      for (int x = text.x0; x <= text.x1; ++x)
        ASSERT_EQ(panel.At(x, y), kPanelFill) << x << "," << y;
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0},
                                                               {panel.width - 1, 0},
                                                               {0, panel.height - 1},
                                                               {panel.width - 1, panel.height - 1}})
      EXPECT_EQ(panel.At(x, y), kWhite) << x << "," << y;
    // The heading: a good deal of near-black paint above the text area, none below it.
    int dark = 0;
    for (int y = 0; y < text.y0; ++y)
      for (int x = 0; x < panel.width; ++x) {
        const uint32_t c = panel.At(x, y);
        dark += R(c) < 60 && G(c) < 60 && B(c) < 60;
      }
    EXPECT_GT(dark, 5000);
    // It lands on the battlefield the hit tests read: no tank, tree or house colour anywhere.
    const std::set<uint32_t> treeAndHouse = {0x111111, 0x222222, 0x0969C1, 0x00FF00, 0x009900};
    int reserved = 0;
    for (uint32_t c : panel.pixels) reserved += kTankColours.count(c) + treeAndHouse.count(c);
    EXPECT_EQ(reserved, 0);
    // Off the heading's band the two panels are the same picture.
    const res::Picture& russian = Pic(res::kPicStats);
    int differing = 0, belowHeading = 0;
    for (int y = 0; y < panel.height; ++y)
      for (int x = 0; x < panel.width; ++x)
        if (panel.At(x, y) != russian.At(x, y)) ++differing, belowHeading += y >= 130;
    EXPECT_EQ(belowHeading, 0);
    EXPECT_EQ(differing > 0, id != res::kPicStats) << "a heading of its own";
  }
}

struct PopUp {
  int id;
  std::string name;
  // Paint each pop-up must show, as colour tests with a minimum pixel count.
  std::vector<std::pair<std::string, std::function<bool(uint32_t)>>> shows;
};

bool Greenish(uint32_t c) {
  return G(c) > 150 && G(c) > R(c) + 60 && G(c) > B(c) + 60;
}
bool Reddish(uint32_t c) {
  return R(c) > 150 && R(c) > G(c) + 80 && R(c) > B(c) + 80;
}
bool Yellowish(uint32_t c) {
  return R(c) > 200 && G(c) > 150 && B(c) < 120;
}
bool Bluish(uint32_t c) {
  return B(c) > 150 && B(c) > R(c) + 60;
}

const std::vector<PopUp>& PopUps() {
  static const std::vector<PopUp> all = {
      {res::kPicPopDamage, "damage", {{"green letters", Greenish}, {"red letters", Reddish}}},
      {res::kPicPopHealth, "health", {{"yellow 100%", Yellowish}, {"red heart", Reddish}}},
      {res::kPicPopFuel, "fuel", {{"yellow 100%", Yellowish}, {"blue fuel sign", Bluish}}},
  };
  return all;
}

TEST(PopUps, ShowTheirPaintOnSeeThroughWhiteWithoutTankColours) {
  for (const PopUp& pop : PopUps()) {
    const res::Picture& p = Pic(pop.id);
    int white = 0, tank = 0, patch = 0;
    for (uint32_t c : p.pixels) {
      white += c == kWhite;
      tank += kTankColours.count(c) > 0;
      patch += c == kPanelFill;
    }
    EXPECT_GT(white, 0) << pop.name;
    EXPECT_EQ(tank, 0) << pop.name;
    EXPECT_GT(patch, p.width * p.height / 10) << pop.name << ": pale blue patch";
    for (const auto& [what, test] : pop.shows) {
      const auto count = std::count_if(p.pixels.begin(), p.pixels.end(), test);
      EXPECT_GT(count, 300) << pop.name << ": " << what;
    }
  }
}

TEST(SeeThroughPictures, HaveNoNearWhiteFringe) {
  // A colour a few units off white is not skipped by the transparent copy and shows as a halo.
  for (int id : {res::kPicStats, res::kPicStatsEnglish, res::kPicPopDamage, res::kPicPopHealth,
                 res::kPicPopFuel}) {
    const res::Picture& p = Pic(id);
    int nearWhite = 0;
    for (uint32_t c : p.pixels)
      nearWhite += c != kWhite && R(c) >= 0xF0 && G(c) >= 0xF0 && B(c) >= 0xF0;
    EXPECT_EQ(nearWhite, 0) << "picture " << id;
  }
}

}  // namespace
