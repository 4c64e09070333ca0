// The font engine on SDL_ttf and fontconfig: faces are found through fontconfig ("Arial"
// resolves to Liberation Sans), glyphs are rendered without anti-aliasing. It needs no display,
// so the window, the tests and headless tools all use it.
#pragma once

#include "render/raster/font_engine.h"

// The process-wide engine. Initialises SDL_ttf on first use; when no usable font exists it
// prints a clear message naming the missing package and ends the process with status 1.
IFontEngine* SharedTtfFontEngine();

// SetFontEngine(SharedTtfFontEngine()): for code that runs without a host window.
void InstallTestFonts();
