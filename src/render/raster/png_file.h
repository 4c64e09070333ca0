// Writes a bitmap to a PNG file (8-bit RGB), exactly as its pixels are: lossless, no colour
// management, so a reader gets back the very values the game compared.
#pragma once

#include <string>

#include "render/raster/gdi_objects.h"

// Written whole or not at all (see file_replace.h); on failure `why`, if given, says why.
bool WritePngFile(const CBitmap& bitmap, const std::string& path, std::string* why = nullptr);
