// The fingerprint hashes: the published FNV-1a values, and one picture's hash as recorded replays
// keep it, so a slip in the constants or the order of the steps shows here before it shows as
// every recorded frame hash changing at once.
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "render/raster/bmp_file.h"
#include "render/raster/fnv_hash.h"
#include "render/raster/gdi_objects.h"

namespace {

uint64_t HashOf(std::string_view bytes) {
  raster::Fnv1a h;
  h.Bytes(bytes);
  return h.Value();
}

TEST(Fnv1a, GivesThePublishedValues) {
  const struct {
    std::string_view bytes;
    uint64_t hash;
  } kCases[] = {
      {"", 0xcbf29ce484222325ull},       {"a", 0xaf63dc4c8601ec8cull},
      {"foobar", 0x85944171f73967e8ull}, {std::string_view("\0", 1), 0xaf63bd4c8601b7dfull},
      {"\xFF", 0xaf64724c8602eb6eull},
  };
  for (const auto& c : kCases) EXPECT_EQ(HashOf(c.bytes), c.hash) << '"' << c.bytes << '"';
}

TEST(Fnv1a, TakesA32BitValueLowestByteFirst) {
  raster::Fnv1a bytes, word;
  bytes.Bytes("abcd");
  word.U32(0x64636261u);
  EXPECT_EQ(word.Value(), bytes.Value());
  // Byte and Bytes are the same steps, whatever the split.
  raster::Fnv1a split;
  split.Byte('a');
  split.Bytes("bcd");
  EXPECT_EQ(split.Value(), bytes.Value());
}

TEST(PixelHash, KeepsTheRecordedValues) {
  // Width and height, then each pixel without its high byte, from the picture hash's own start.
  CBitmap bitmap;
  bitmap.CreateBitmap(2, 1, 0);
  bitmap.Bits()[0] = 0x00332211u;
  bitmap.Bits()[1] = 0xFFCCBBAAu;
  EXPECT_EQ(PixelHash(bitmap), 0x94192077a7bfa0fbull);
}

}  // namespace
