#include "render/raster/font_engine.h"

namespace {
IFontEngine* g_engine = nullptr;
}

IFontEngine* GetFontEngine() {
  return g_engine;
}
void SetFontEngine(IFontEngine* engine) {
  g_engine = engine;
}

FontRequest DefaultFont() {
  return FontRequest{"sans-serif", 16, 700};
}
