// Writes a bitmap to a 24-bit BMP file, exactly as its pixels are (no colour management).
#pragma once

#include <string>

#include "render/raster/gdi_objects.h"

bool WriteBmpFile(const CBitmap& bitmap, const std::string& path);

// FNV-1a hash of the pixels and the size: a short fingerprint of a picture.
unsigned long long PixelHash(const CBitmap& bitmap);
