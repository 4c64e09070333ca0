// Reads a PNG file back as COLORREFs, top row first, for tests that check written frames pixel
// for pixel. Empty when the file is not a readable PNG.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "render/raster/colorref.h"

inline std::vector<COLORREF> ReadPngFile(const std::string& path, int& width, int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return {};
  }
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  std::vector<COLORREF> pixels;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3)
    pixels.push_back(RGB(rgb[i], rgb[i + 1], rgb[i + 2]));
  return pixels;
}
