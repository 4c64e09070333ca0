// Baked pictures: each the build baked is, pixel for pixel, the one its painter paints; the PNG
// reader gives back exactly the pixels written and refuses what is not a whole PNG.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "resources/baked/baked_pictures.h"
#include "resources/baked/png_picture.h"
#include "resources/pictures/painters.h"

namespace {

// The first pixel where two pictures differ, or -1 when they are the same.
long FirstDifference(const res::Picture& a, const res::Picture& b) {
  // A different shape counts as a difference at pixel 0, so a result of 0 can mean either unequal
  // sizes or an unequal first pixel. Checking the lengths here also keeps the loop from reading
  // past the end of b.
  if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) return 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) {
    if (a.pixels[i] != b.pixels[i]) return static_cast<long>(i);
  }
  return -1;
}

TEST(BakedPictures, AreThePaintedOnes) {
  struct Case {
    const char* what;
    // Plain function pointers: a picture is made only when the loop calls them, so one pair at a
    // time is held in memory.
    res::Picture (*baked)();
    res::Picture (*painted)();
  };
  const Case cases[] = {
      {"title", res::baked::Title, res::paint::Title},
      {"battlefield", res::baked::Field, res::paint::Field},
      {"statistics panel", res::baked::StatsPanel, res::paint::StatsPanel},
      {"English statistics panel", res::baked::StatsPanelEnglish, res::paint::StatsPanelEnglish},
  };
  for (const Case& c : cases) {
    const res::Picture baked = c.baked();
    const res::Picture painted = c.painted();
    // The failure message below divides by this width, and two empty pictures would otherwise pass
    // as equal.
    ASSERT_GT(painted.width, 0) << c.what;
    const long at = FirstDifference(baked, painted);
    // The index runs row by row, so the remainder gives x and the quotient y: in a picture 1035
    // wide, index 2080 is x 10, y 2.
    EXPECT_EQ(at, -1) << c.what << ": " << baked.width << " x " << baked.height
                      << ", first different pixel at x " << at % painted.width << ", y "
                      << at / painted.width;
  }
}

// A PNG of these 8-bit RGB pixels (0x00BBGGRR), as the build writes one.
std::vector<unsigned char> Png(int width, int height, const std::vector<uint32_t>& pixels) {
  std::vector<unsigned char> rgb;
  // Red sits in the lowest byte, so 0x8020E0 is written as E0, 20, 80.
  for (uint32_t c : pixels) {
    rgb.push_back(static_cast<unsigned char>(c));
    rgb.push_back(static_cast<unsigned char>(c >> 8));
    rgb.push_back(static_cast<unsigned char>(c >> 16));
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // With no buffer given, libpng only reports the size needed; the second call does the writing.
  // The row stride of 0 means tightly packed rows, three bytes a pixel with no padding, as rgb is
  // filled.
  EXPECT_NE(png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr), 0);
  std::vector<unsigned char> out(size);
  EXPECT_NE(png_image_write_to_memory(&image, out.data(), &size, 0, rgb.data(), 0, nullptr), 0);
  // The second call sets size to the bytes really written, so any spare tail is dropped.
  out.resize(size);
  return out;
}

TEST(PngPicture, GivesBackEveryColourExactly) {
  // Black, white, each channel alone at both ends, and values near them.
  const std::vector<uint32_t> pixels = {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0x010101,
                                        0xFEFEFE, 0x123456, 0x8020E0, 0xC04000, 0x7F8081, 0x00FFFE};
  const std::vector<unsigned char> png = Png(4, 3, pixels);
  const auto picture = res::DecodePngPicture(png.data(), png.size());
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->width, 4);
  EXPECT_EQ(picture->height, 3);
  EXPECT_EQ(picture->pixels, pixels);
}

TEST(PngPicture, RefusesWhatIsNotAWholePng) {
  const std::vector<unsigned char> good = Png(64, 64, std::vector<uint32_t>(64 * 64, 0x336699));
  // A well-formed file, unlike the other cases: only its dimensions can get it refused.
  const std::vector<unsigned char> tooWide = Png(4097, 1, std::vector<uint32_t>(4097, 0));
  std::vector<unsigned char> badBody = good;
  // XOR with a nonzero value changes each of these 16 bytes but not the length, so a check of the
  // size alone would not notice.
  for (size_t i = good.size() / 2; i < good.size() / 2 + 16; ++i) badBody[i] ^= 0x5A;
  const std::string text = "not a picture at all, just text";
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
  };
  // The cuts follow the PNG layout: 8 bytes of signature, then a 25-byte IHDR chunk (length 4,
  // type 4, data 13, CRC 4), which ends at byte 33.
  const Case cases[] = {
      {"nothing", {}},
      {"text", {text.begin(), text.end()}},
      {"the signature alone", {good.begin(), good.begin() + 8}},
      {"the header without the pixels", {good.begin(), good.begin() + 33}},
      {"cut off halfway", {good.begin(), good.begin() + static_cast<long>(good.size() / 2)}},
      {"damaged pixel data", badBody},
      {"wider than any picture", tooWide},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(res::DecodePngPicture(c.bytes.data(), c.bytes.size()).has_value()) << c.what;
  }
}

}  // namespace
