// The BMP writer and the pixel hash that the headless replay reports.
#include "render/raster/bmp_file.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

bool WriteBmpFile(const CBitmap& bitmap, const std::string& path) {
  const int w = bitmap.Width(), h = bitmap.Height();
  if (w <= 0 || h <= 0) return false;
  const uint32_t rowBytes = (static_cast<uint32_t>(w) * 3 + 3) & ~3u;
  const uint32_t dataBytes = rowBytes * static_cast<uint32_t>(h);
  std::vector<uint8_t> out;
  out.reserve(54 + dataBytes);
  out.push_back('B');
  out.push_back('M');
  Put32(out, 54 + dataBytes);
  Put32(out, 0);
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
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  // A full disk may only show when the buffered rest is written out at the close.
  return std::fclose(file) == 0 && written;
}

unsigned long long PixelHash(const CBitmap& bitmap) {
  unsigned long long h = 1469598103934665603ull;
  auto mix = [&h](uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      h ^= (v >> (8 * i)) & 0xFF;
      h *= 1099511628211ull;
    }
  };
  mix(static_cast<uint32_t>(bitmap.Width()));
  mix(static_cast<uint32_t>(bitmap.Height()));
  const size_t n = static_cast<size_t>(bitmap.Width()) * bitmap.Height();
  for (size_t i = 0; i < n; ++i) mix(bitmap.Bits()[i] & 0xFFFFFF);
  return h;
}
