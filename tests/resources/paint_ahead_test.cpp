// The pictures painted ahead by worker threads, up to four at a time, are the very pictures the
// program painted one by one in a single thread: each compared by hash with the list made by
// the single-threaded painting before the workers existed (the English statistics heading, 233,
// by the single-threaded painting of the build that added it).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "resources/paint_ahead.h"
#include "resources/picture.h"

namespace {

uint64_t Hash(const res::Picture& p) {
  uint64_t h = 1469598103934665603ull;
  const auto mix = [&h](uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      h ^= (v >> (8 * i)) & 0xFF;
      h *= 1099511628211ull;
    }
  };
  mix(static_cast<uint32_t>(p.width));
  mix(static_cast<uint32_t>(p.height));
  // Every pixel, whether the picture keeps them or only its one colour.
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) mix(p.At(x, y));
  }
  return h;
}

// The painting with the workers, in a process where nothing is painted yet; ends with status 0
// when every picture has its hash, else 1 after naming each that differs.
[[noreturn]] void PaintWithWorkers(const std::map<int, uint64_t>& expected) {
  int wrong = 0;
  {
    res::PaintAhead painting;
    // Asked for while the workers run: waits for the one picture, whoever paints it.
    if (Hash(*res::FindPicture(218)) != expected.at(218)) ++wrong;
    // And the worker of the program's priority beside the lowest ones, painting again what
    // they have started.
    painting.Hurry();
  }
  for (int id : res::PictureIds()) {
    const res::Picture* picture = res::FindPicture(id);
    if (!picture || !expected.count(id) || Hash(*picture) != expected.at(id)) {
      std::fprintf(stderr, "picture %d differs\n", id);
      ++wrong;
    }
  }
  std::fflush(stderr);
  std::_Exit(wrong == 0 ? 0 : 1);
}

TEST(PaintAhead, PicturesPaintedByTheWorkersAreTheSingleThreadedOnes) {
  const std::map<int, uint64_t> expected = {
      {147, 0x100fe645a3e42f21ull}, {163, 0xa6656f71234f5369ull}, {164, 0xa41520c9c36f788eull},
      {165, 0xc213509c28ce2b92ull}, {166, 0x9fbd5b540f42c034ull}, {170, 0xf498e41dae7caaffull},
      {178, 0x7006e8935b99414dull}, {179, 0x4130be2c62e2bde9ull}, {180, 0x51d06a1d614318faull},
      {181, 0x61b20e8f6324e592ull}, {182, 0xf93e7810a69f2c31ull}, {189, 0xcc2c0bfcda9d0b95ull},
      {190, 0xe30ac6b00137dac2ull}, {191, 0x27342c6bcfabc64eull}, {196, 0x98c380258ecaa4b8ull},
      {197, 0xba60e74c823fff32ull}, {198, 0x335f5d5568225858ull}, {202, 0x71070d9a4469a856ull},
      {203, 0xa33f8517ac7c849bull}, {204, 0x2cab73ec3f096dd9ull}, {206, 0xea16f0f09acf4132ull},
      {207, 0x7103fb5497170f46ull}, {211, 0x8c314560e113ee24ull}, {218, 0x477216ff3d9688e8ull},
      {219, 0x100fe645a3e42f21ull}, {229, 0xcc0684414c1462e3ull}, {230, 0x1d66dae39704ababull},
      {231, 0xa0913d2383e65e04ull}, {232, 0xb1f1b9d4bfacd336ull}, {233, 0x2e2471f53f1fc775ull},
  };
  // Pictures live as long as their process, and the tests run before may have painted them
  // already: the workers get a fresh copy of this program, started anew, where nothing is.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(PaintWithWorkers(expected), ::testing::ExitedWithCode(0), "");

  // Here, in whatever order the tests ran, the same pictures.
  ASSERT_EQ(res::PictureIds().size(), expected.size());
  for (int id : res::PictureIds()) {
    const res::Picture* picture = res::FindPicture(id);
    ASSERT_NE(picture, nullptr) << id;
    EXPECT_EQ(Hash(*picture), expected.at(id)) << "picture " << id;
  }
}

}  // namespace
