// The PNG writer, on libpng's simplified interface (which keeps its error handling inside).
#include "render/raster/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "render/raster/file_replace.h"

bool WritePngFile(const CBitmap& bitmap, const std::string& path, std::string* why) {
  const int w = bitmap.Width(), h = bitmap.Height();
  if (w <= 0 || h <= 0) {
    if (why) *why = "the picture is empty";
    return false;
  }
  // Both factors are widened first, so the product is not computed in int, where a large picture
  // could overflow.
  const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
  std::vector<uint8_t> rgb;
  rgb.reserve(count * 3);
  for (size_t i = 0; i < count; ++i) {
    // Red sits in the low byte of a pixel, so the channels are pulled apart and stored in the R,
    // G, B order that PNG_FORMAT_RGB expects.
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
  const std::string error = ReplaceFile(path, [&](std::FILE* file) {
    // A row stride of 0 tells libpng that the rows are packed, w * 3 bytes each, just as the loop
    // above laid them out.
    const bool written = png_image_write_to_stdio(&image, file, 0, rgb.data(), 0, nullptr) != 0;
    const int saved = errno;  // the stdio write's reason, whatever freeing does to errno
    png_image_free(&image);
    errno = saved;
    return written;
  });
  // An empty error means success, so `why` is cleared then.
  if (why) *why = error;
  return error.empty();
}
