/*
 * Brackets a program run by installing the host and font engine on entry and removing them in
 * reverse order on exit. The language found on entry is saved in a file-level variable, which is
 * enough because only one scope is active at a time.
 */
#include "framework/services.h"

#include <cassert>

#include "framework/app.h"
#include "framework/host.h"
#include "render/raster/font_engine.h"
#include "render/raster/picture_source.h"
#include "text/translate.h"

namespace {

bool g_active = false;
tr::Language g_languageBefore = tr::Language::kRussian;

}  // namespace

ServicesScope::ServicesScope(IHost& host, IFontEngine* fonts) {
  assert(!g_active && "one services scope at a time");
  assert(!AfxGetApp() && "the application object comes after its services");
  g_active = true;
  g_languageBefore = tr::CurrentLanguage();
  SetHost(&host);
  SetFontEngine(fonts);
}

ServicesScope::~ServicesScope() {
  assert(!AfxGetApp() && "the application object outlives its services");
  // The constructor sets no picture source; clearing it here keeps one installed during the scope
  // from outlasting it.
  SetPictureSource(nullptr);
  SetFontEngine(nullptr);
  SetHost(nullptr);
  // English needs its catalogue's folder, which only the caller knows; Russian needs nothing.
  if (g_languageBefore == tr::Language::kRussian) tr::UseLanguage(tr::Language::kRussian);
  g_active = false;
}

bool ServicesScope::Active() {
  return g_active;
}
