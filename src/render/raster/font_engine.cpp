#include "render/raster/font_engine.h"

#include "render/raster/gdi_objects.h"

namespace {
IFontEngine* g_engine = nullptr;
}

IFontEngine* GetFontEngine() {
  return g_engine;
}
void SetFontEngine(IFontEngine* engine) {
  CBitmap::SettleRepeats();  // a repeated frame's texts are drawn again by the engine they used
  g_engine = engine;
}

FontRequest DefaultFont() {
  return FontRequest{"sans-serif", 16, 700};
}
