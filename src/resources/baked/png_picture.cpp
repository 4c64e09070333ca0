// The PNG reader for baked pictures, on libpng's simplified interface (which keeps its error
// handling inside). The pixels are decoded straight into the picture, four bytes each.
#include "resources/baked/png_picture.h"

#include <png.h>

#include <bit>
#include <cstdint>

namespace res {

// Read as R, G, B, A bytes, a pixel is 0xAABBGGRR on a little-endian machine: the picture's
// order once the alpha byte is cleared.
static_assert(std::endian::native == std::endian::little);

std::optional<Picture> DecodePngPicture(const unsigned char* data, size_t size) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, data, size) == 0) return std::nullopt;
  // Larger than any picture of the game: refused before any memory is asked for.
  constexpr png_uint_32 kMaxSide = 4096;
  if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide) {
    png_image_free(&image);
    return std::nullopt;
  }
  image.format = PNG_FORMAT_RGBA;
  Picture picture;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.pixels.resize(static_cast<size_t>(image.width) * image.height);
  if (png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return std::nullopt;
  }
  for (uint32_t& pixel : picture.pixels) pixel &= 0x00FFFFFFu;
  return picture;
}

}  // namespace res
