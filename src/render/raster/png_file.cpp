// The PNG writer, on libpng's simplified interface (which keeps its error handling inside).
#include "render/raster/png_file.h"

#include <png.h>

#include <cstdint>
#include <vector>

bool WritePngFile(const CBitmap& bitmap, const std::string& path) {
  const int w = bitmap.Width(), h = bitmap.Height();
  if (w <= 0 || h <= 0) return false;
  const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
  std::vector<uint8_t> rgb;
  rgb.reserve(count * 3);
  for (size_t i = 0; i < count; ++i) {
    const COLORREF c = bitmap.Bits()[i];
    rgb.push_back(static_cast<uint8_t>(GetRValue(c)));
    rgb.push_back(static_cast<uint8_t>(GetGValue(c)));
    rgb.push_back(static_cast<uint8_t>(GetBValue(c)));
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_RGB;
  // Every failure, a full disk at the close included, shows in the result.
  const bool written =
      png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return written;
}
