// Writes a bitmap to a 24-bit BMP file, exactly as its pixels are (no colour management).
#pragma once

#include <string>

#include "render/raster/gdi_objects.h"

// Written whole or not at all (see file_replace.h); on failure `why`, if given, says why.
bool WriteBmpFile(const CBitmap& bitmap, const std::string& path, std::string* why = nullptr);

// A short fingerprint of a picture: raster::Fnv1a of the size and the pixels, from its own start.
unsigned long long PixelHash(const CBitmap& bitmap);
