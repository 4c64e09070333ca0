// The font engine on SDL_ttf and fontconfig: faces are found through fontconfig ("Arial"
// resolves to Liberation Sans), glyphs are rendered without anti-aliasing. It needs no display,
// so the window, the tests and headless tools all use it.
#pragma once

#include <vector>

#include "render/raster/font_engine.h"

// The process-wide engine. Initialises SDL_ttf on first use; when no usable font exists it
// prints a clear message naming the missing package and ends the process with status 1.
IFontEngine* SharedTtfFontEngine();

// Starts the process-wide engine and opens the fonts of these requests (fontconfig's start, the
// font files, the point sizes), so that their first texts later cost what any text costs. Safe
// on any thread, beside any use of the engine.
void WarmUpTtfFonts(const std::vector<FontRequest>& requests);

// SetFontEngine(SharedTtfFontEngine()): for code that runs without a host window.
void InstallTestFonts();
