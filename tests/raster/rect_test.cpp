// CRect's intersection, union and area, which the change logs, the present's clipping and the
// widgets' clipping all lean on: touching edges hold nothing in common, an empty result is the
// one empty rectangle, and an area never overflows.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "render/raster/colorref.h"

namespace {

bool Same(const CRect& a, const CRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Text(const CRect& r) {
  std::string text = "{";
  for (int v : {r.left, r.top, r.right, r.bottom}) {
    if (text.size() > 1) text += ", ";
    text += std::to_string(v);
  }
  return text + "}";
}

TEST(Rect, IntersectionAndUnion) {
  struct Case {
    const char* what;
    CRect a, b, both, around;
  };
  const Case cases[] = {
      {"overlapping", {0, 0, 10, 10}, {5, 3, 20, 8}, {5, 3, 10, 8}, {0, 0, 20, 10}},
      {"one inside the other", {0, 0, 10, 10}, {2, 2, 4, 4}, {2, 2, 4, 4}, {0, 0, 10, 10}},
      {"equal", {1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {"touching edges share nothing", {0, 0, 5, 5}, {5, 0, 9, 5}, {}, {0, 0, 9, 5}},
      {"touching corners share nothing", {0, 0, 5, 5}, {5, 5, 9, 9}, {}, {0, 0, 9, 9}},
      {"apart", {0, 0, 2, 2}, {7, 8, 9, 9}, {}, {0, 0, 9, 9}},
      {"a clip to a surface", {-4, -3, 12, 7}, {0, 0, 10, 5}, {0, 0, 10, 5}, {-4, -3, 12, 7}},
      {"negative coordinates",
       {-9, -9, -2, -2},
       {-5, -7, 0, -4},
       {-5, -7, -2, -4},
       {-9, -9, 0, -2}},
      {"an empty one", {3, 3, 3, 8}, {0, 0, 10, 10}, {}, {0, 0, 10, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(Same(c.a.Intersect(c.b), c.both)) << Text(c.a.Intersect(c.b));
    EXPECT_TRUE(Same(c.b.Intersect(c.a), c.both)) << "either way round";
    EXPECT_TRUE(Same(c.a.Union(c.b), c.around)) << Text(c.a.Union(c.b));
    EXPECT_TRUE(Same(c.b.Union(c.a), c.around)) << "either way round";
    EXPECT_EQ(c.a.Intersect(c.b).IsEmpty(), c.both.IsEmpty());
  }
}

TEST(Rect, Area) {
  struct Case {
    CRect r;
    int64_t area;
  };
  const Case cases[] = {
      {{0, 0, 1, 1}, 1},
      {{-3, -2, 4, 5}, 49},
      {{0, 0, 0, 9}, 0},
      {{5, 5, 2, 9}, 0},  // reversed: empty, not negative
      {{INT_MIN / 2, 0, INT_MAX / 2, 4}, int64_t{INT_MAX / 2 - INT_MIN / 2} * 4},
      {{0, 0, 1 << 16, 1 << 16}, int64_t{1} << 32},  // more than an int holds
  };
  for (const Case& c : cases) EXPECT_EQ(c.r.Area(), c.area) << Text(c.r);
}

}  // namespace
