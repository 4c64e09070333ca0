// The page's start: the language the page asks for, the host on its canvas, and the game's
// application run on it in one of two ways, as the desktop's window does: played (with the
// computer player's layer, the session recorded in memory for window.branodol.eventLog), or
// replaying the event log the page was given, whose end state the page then shows.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "ai/computer_host.h"
#include "app/app_match_probe.h"
#include "app/bramorii_app.h"
#include "app/bramorii_view.h"
#include "app/game_resources.h"
#include "app/match_report.h"
#include "app/replay_report.h"
#include "framework/replay/event_log.h"
#include "framework/replay/recording_host.h"
#include "framework/replay/replay_host.h"
#include "framework/services.h"
#include "render/glyphs/baked_font_engine.h"
#include "resources/resource_ids.h"
#include "text/translate.h"
#include "web/host/page_calls.h"
#include "web/host/replay_end.h"
#include "web/host/web_host.h"

std::string_view EnglishCatalogue();  // po/en.po as the build compiled it

namespace {

CBRAMORIIApp* g_app = nullptr;
WebHost* g_web = nullptr;
EventLogWriter g_log;  // the session as played, in memory
std::string g_hash;
std::vector<uint8_t> g_view;

const CBRAMORIIView* View() {
  return g_app ? static_cast<const CBRAMORIIView*>(g_app->View()) : nullptr;
}

// The page's states for the game's dialogs: the title with its menu, then a match.
void Watch(WebHost& web) {
  web.onDialogShown = [](int id) {
    if (id == res::kDlgMenu) branodol_set_state("title");
  };
  web.onDialogEnded = [](int id) {
    if (id == res::kDlgNames) branodol_set_state("playing");
  };
}

std::string TakeLog() {
  const int size = branodol_log_size();
  if (size <= 0) return {};
  std::string text(static_cast<size_t>(size), '\0');
  branodol_take_log(text.data());
  return text;
}

int Play(WebHost& web) {
  const AppMatchProbe match;
  const uint64_t seed = std::random_device{}();
  ai::ComputerHost computer(web, match, seed);
  g_log.OpenInMemory();
  g_log.Write(FormatSeed(seed));
  RecordingHost recorder(computer, g_log);
  const ServicesScope services(recorder, glyphs::SharedBakedFontEngine());
  CBRAMORIIApp app;
  g_app = &app;
  const int status = app.Run();
  g_app = nullptr;
  return recorder.EndStatus(status);
}

int Replay(WebHost& web, EventLogParse events) {
  // The page's state is the replay's from now on, whatever the game shows once it is done.
  web.onDialogShown = nullptr;
  web.onDialogEnded = nullptr;
  ReplayEnd end(web);
  // A replay plays the computer's recorded keys; it never asks the computer.
  ReplayHost replay(end, std::move(events));
  end.report = [&replay, &web](const std::string& ending, const SoundTally& sounds) {
    const std::string shown = replay.Divergence().empty() ? ending : "exit 2 (the replay stopped)";
    const std::string report =
        ReplayReport({View(), sounds, web.PausedMs(), replay.Played(), replay.Total(), shown});
    branodol_show("report", report.c_str());
    if (!replay.Divergence().empty()) {
      branodol_show("message", ("The replay stopped: " + replay.Divergence()).c_str());
    }
    branodol_set_state("replayed");
  };
  const ServicesScope services(replay, glyphs::SharedBakedFontEngine());
  CBRAMORIIApp app;
  g_app = &app;
  const int status = app.Run();
  end.Ended(replay.Divergence().empty() ? "exit 0 (window closed)" : "");
  g_app = nullptr;
  return status;
}

}  // namespace

extern "C" {

// The frame line of the replay's end state, 16 hex digits (zeros with no match).
EMSCRIPTEN_KEEPALIVE const char* branodol_frame_hash() {
  const CBRAMORIIView* view = View();
  char text[20];
  std::snprintf(text, sizeof text, "%016llx",
                static_cast<unsigned long long>(view ? MatchFrameHash(*view) : 0));
  g_hash = text;
  return g_hash.c_str();
}

// The view as the canvas shows it, RGBA, row by row; its size is branodol_view_width x height.
EMSCRIPTEN_KEEPALIVE const uint8_t* branodol_view_pixels() {
  if (!g_web) return nullptr;
  const CBitmap& view = g_web->ViewPixels();
  const size_t count = static_cast<size_t>(view.Width()) * static_cast<size_t>(view.Height());
  g_view.resize(count * 4);
  const COLORREF* bits = view.Bits();
  for (size_t i = 0; i < count; ++i) {
    g_view[i * 4] = bits[i] & 0xFF;
    g_view[i * 4 + 1] = (bits[i] >> 8) & 0xFF;
    g_view[i * 4 + 2] = (bits[i] >> 16) & 0xFF;
    g_view[i * 4 + 3] = 0xFF;
  }
  return g_view.data();
}
EMSCRIPTEN_KEEPALIVE int branodol_view_width() {
  return g_web ? g_web->ViewPixels().Width() : 0;
}
EMSCRIPTEN_KEEPALIVE int branodol_view_height() {
  return g_web ? g_web->ViewPixels().Height() : 0;
}

// The session's event log so far, as --record writes it.
EMSCRIPTEN_KEEPALIVE const char* branodol_event_log() {
  return g_log.Memory().data();
}
EMSCRIPTEN_KEEPALIVE int branodol_event_log_size() {
  return static_cast<int>(g_log.Memory().size());
}

}  // extern "C"

int main() {
  if (branodol_english() && !tr::UseEnglishCatalogue(EnglishCatalogue())) {
    branodol_show("message", "The English texts cannot be read; the game stays in Russian.");
  }
  WebHost web;
  // The kept matches live in files, which the page has none of.
  web.hiddenCommands = {res::ID_HISTORY_LAST, res::ID_HISTORY_LIST};
  g_web = &web;
  Watch(web);
  int status = 0;
  const std::string logText = TakeLog();
  EventLogParse events;
  if (!logText.empty()) events = ParseEventLog(logText, GameResources());
  if (!logText.empty() && events.error.empty()) {
    status = Replay(web, std::move(events));
  } else {
    if (!logText.empty()) {
      // Said in the page; the title and its menu come all the same.
      branodol_show("message",
                    ("This is not an event log the game can replay: " + events.error).c_str());
      branodol_set_state("error");
    }
    status = Play(web);
  }
  branodol_ended(status);
  return status;
}
