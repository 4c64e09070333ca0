// The BMP writer and the pixel hash that the headless replay reports.
#include "render/raster/bmp_file.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "render/raster/file_replace.h"
#include "render/raster/fnv_hash.h"

namespace {

// Builds a complete BMP image in memory before any file is touched, and separately folds a
// picture's size and pixels into one 64-bit number. The two small writers append little-endian
// values to a growing byte vector, so the header fields have to be pushed in the order the format
// lays them out. The finished buffer goes to ReplaceFile in a single write.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

bool WriteBmpFile(const CBitmap& bitmap, const std::string& path, std::string* why) {
  const int w = bitmap.Width(), h = bitmap.Height();
  if (w <= 0 || h <= 0) {
    if (why) *why = "the picture is empty";
    return false;
  }
  // Rows are padded to a multiple of four bytes, as BMP requires: a width of 5 gives 15 pixel
  // bytes, and (15 + 3) & ~3 is 16.
  const uint32_t rowBytes = (static_cast<uint32_t>(w) * 3 + 3) & ~3u;
  const uint32_t dataBytes = rowBytes * static_cast<uint32_t>(h);
  std::vector<uint8_t> out;
  out.reserve(54 + dataBytes);
  out.push_back('B');
  out.push_back('M');
  Put32(out, 54 + dataBytes);
  Put32(out, 0);
  // The pixels start after the 14-byte file header and the 40-byte info header.
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(w));
  Put32(out, static_cast<uint32_t>(h));
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);
  Put32(out, dataBytes);
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
  for (int y = h - 1; y >= 0; --y) {  // bottom-up rows, blue-green-red bytes
    const COLORREF* row = bitmap.Bits() + static_cast<size_t>(y) * w;
    for (int x = 0; x < w; ++x) {
      out.push_back(GetBValue(row[x]));
      out.push_back(GetGValue(row[x]));
      out.push_back(GetRValue(row[x]));
    }
    for (uint32_t pad = static_cast<uint32_t>(w) * 3; pad < rowBytes; ++pad) out.push_back(0);
  }
  const std::string error = ReplaceFile(path, [&out](std::FILE* file) {
    return std::fwrite(out.data(), 1, out.size(), file) == out.size();
  });
  // On success this clears `why`, since the error is then empty.
  if (why) *why = error;
  return error.empty();
}

// The picture hash has always started from the offset basis with its last digit lost
// (1469598103934665603, not 14695981039346656037). Every recorded frame hash starts there, so
// it stays.
constexpr uint64_t kPixelHashStart = 1469598103934665603ull;

unsigned long long PixelHash(const CBitmap& bitmap) {
  raster::Fnv1a h(kPixelHashStart);
  // The size goes in first, so a 2x3 and a 3x2 picture with the same pixel sequence feed different
  // bytes.
  h.U32(static_cast<uint32_t>(bitmap.Width()));
  h.U32(static_cast<uint32_t>(bitmap.Height()));
  const size_t n = static_cast<size_t>(bitmap.Width()) * bitmap.Height();
  for (size_t i = 0; i < n; ++i) h.U32(bitmap.Bits()[i] & 0xFFFFFF);
  return h.Value();
}
