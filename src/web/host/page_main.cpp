// The page's start: the language the page asks for, the host on its canvas, the computer
// player's layer as in the desktop's window, and the game's application run on them.
#include <random>
#include <string_view>

#include "ai/computer_host.h"
#include "app/app_match_probe.h"
#include "app/bramorii_app.h"
#include "framework/services.h"
#include "render/raster/font_engine.h"
#include "resources/resource_ids.h"
#include "text/translate.h"
#include "web/host/page_calls.h"
#include "web/host/web_host.h"

std::string_view EnglishCatalogue();  // po/en.po as the build compiled it

int main() {
  if (branodol_english() && !tr::UseEnglishCatalogue(EnglishCatalogue())) {
    branodol_show("message", "The English texts cannot be read; the game stays in Russian.");
  }
  WebHost web;
  web.onDialogShown = [](int id) {
    if (id == res::kDlgMenu) branodol_set_state("title");
  };
  web.onDialogEnded = [](int id) {
    if (id == res::kDlgNames) branodol_set_state("playing");
  };
  const AppMatchProbe match;
  ai::ComputerHost computer(web, match, std::random_device{}());
  int status = 0;
  {
    const ServicesScope services(computer, GetFontEngine());
    CBRAMORIIApp app;
    status = app.Run();
  }
  branodol_ended(status);
  return status;
}
