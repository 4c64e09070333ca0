// Copying our 0x00BBGGRR pixels into an SDL surface (the window's), enlarged by pixel
// repetition. The window surface of X11 is XRGB8888, so the common path swaps red and blue
// (pixel_swap.h); a surface already in our layout takes plain row copies.
#pragma once

#include <SDL.h>

#include "render/raster/colorref.h"
#include "render/raster/gdi_objects.h"

// Copies `area` of `source` (clipped to it) to the unscaled position (x, y) of `target`, every
// pixel as a scale x scale block; whatever falls outside the target is clipped. Returns the
// target rectangle written, in the target's pixels (empty when nothing was).
SDL_Rect CopyToSurface(const CBitmap& source, const CRect& area, SDL_Surface* target, int x, int y,
                       int scale);

// Fills the unscaled rectangle `area` of `target` with one colour.
SDL_Rect FillSurface(SDL_Surface* target, const CRect& area, COLORREF color, int scale);
