// The font engine on SDL_ttf and fontconfig: faces are found through fontconfig ("Arial"
// resolves to Liberation Sans), glyphs are rendered without anti-aliasing. It needs no display,
// so the window, the tests and headless tools all use it.
#pragma once

#include <string>
#include <vector>

#include "render/raster/font_engine.h"

// The process-wide engine. Initialises SDL_ttf on first use; when no usable font exists it
// prints a clear message naming the missing package and ends the process with status 1.
IFontEngine* SharedTtfFontEngine();

// Starts the process-wide engine and opens the fonts of these requests (fontconfig's start, the
// font files, the point sizes), so that their first texts later cost what any text costs. Safe
// on any thread, beside any use of the engine.
void WarmUpTtfFonts(const std::vector<FontRequest>& requests);

typedef struct _TTF_Font TTF_Font;

// The SDL_ttf font the engine renders a request with, its file and its point size: for the
// glyph baker, which reads that very font's metrics. The engine owns the font; use it only while
// no other thread renders.
struct TtfFont {
  TTF_Font* font = nullptr;
  std::string file;
  int points = 0;
};
TtfFont TtfFontOf(const FontRequest& request);

// SetFontEngine(SharedTtfFontEngine()): for code that runs without a host window.
void InstallTestFonts();
