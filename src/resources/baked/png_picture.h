// Pictures kept as PNG data: how the pictures baked into the program at build time are read.
#pragma once

#include <cstddef>
#include <optional>

#include "resources/pictures/picture.h"

namespace res {

// The picture in these PNG bytes, its colours as 8-bit RGB; nothing when the bytes are not a
// whole PNG that libpng reads.
std::optional<Picture> DecodePngPicture(const unsigned char* data, size_t size);

}  // namespace res
