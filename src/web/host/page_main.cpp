// The page's start: the language the page asks for, the host on its canvas, and the game's
// application run on it in one of two ways, as the desktop's window does: played (with the
// computer player's layer, the session recorded in memory for window.branodol.eventLog), or
// replaying the event log the page was given, whose end state the page then shows. The page's
// address may ask for a match through a relay instead (web/play_params.h): then the same
// network session as the desktop's runs over the page's WebSocket, recorded all the same.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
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
#include "net/host_port.h"
#include "net/link_relay_transport.h"
#include "net/lockstep_session.h"
#include "net/match_rules.h"
#include "net/network_host.h"
#include "net/relay_connector.h"
#include "net/relay_failure_text.h"
#include "net/watch_host.h"
#include "net/watch_session.h"
#include "relay/protocol/frames.h"
#include "render/glyphs/baked_font_engine.h"
#include "resources/resource_ids.h"
#include "text/translate.h"
#include "web/host/page_calls.h"
#include "web/host/page_socket.h"
#include "web/host/replay_end.h"
#include "web/host/web_host.h"
#include "web/play_params.h"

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

// The game on `host`, its session recorded in memory for window.branodol.eventLog, the log
// opening with `opening`; `closing` runs once the window has closed.
int RunRecorded(IHost& host, const std::vector<std::string>& opening,
                const std::function<void()>& closing = {}) {
  g_log.OpenInMemory();
  for (const std::string& line : opening) g_log.Write(line);
  RecordingHost recorder(host, g_log);
  const ServicesScope services(recorder, glyphs::SharedBakedFontEngine());
  CBRAMORIIApp app;
  g_app = &app;
  const int status = app.Run();
  g_app = nullptr;
  if (closing) closing();
  return recorder.EndStatus(status);
}

int Play(WebHost& web) {
  const AppMatchProbe match;
  const uint64_t seed = std::random_device{}();
  ai::ComputerHost computer(web, match, seed);
  return RunRecorded(computer, {FormatSeed(seed)});
}

// A text of the page's location (branodol_page_query, branodol_page_host); empty past `limit`.
std::optional<std::string> PageString(int (*get)(char*, int), size_t limit) {
  const int size = get(nullptr, 0);
  if (size < 0 || static_cast<size_t>(size) > limit) return std::nullopt;
  std::string text(static_cast<size_t>(size) + 1, '\0');
  get(text.data(), size + 1);
  text.resize(static_cast<size_t>(size));
  return text;
}

web::PlayParams PageParams() {
  const std::optional<std::string> query = PageString(branodol_page_query, web::kMaxQueryBytes);
  const std::optional<std::string> host = PageString(branodol_page_host, 255);
  if (!query) {
    web::PlayParams failed;
    failed.error = "The page's address is longer than it may be";
    return failed;
  }
  return web::ParsePlayParams(*query, host.value_or(""), branodol_page_secure() != 0);
}

net::LinkRelayOptions RelayLinkOptions(const WebHost& web, const web::PlayParams& params) {
  using Way = web::PlayParams::Way;
  const relay::Member as = params.way == Way::kHost   ? relay::Member::kHost
                           : params.way == Way::kJoin ? relay::Member::kGuest
                                                      : relay::Member::kSpectator;
  net::LinkRelayOptions link;
  static_cast<net::RelayOptions&>(link) =
      net::RelayRequest(params.relayHost, params.relayPort, as,
                        params.way == Way::kHost ? std::nullopt : std::optional(params.code));
  link.scheme = params.scheme;
  link.newLink = PageLinks();
  link.nowMs = [&web] { return web.NowMs(); };
  return link;
}

// Opens or joins the room; the game's failure text goes to the page's message as well as to the
// game's, and a host's code to the page, where a player can read it out.
std::unique_ptr<net::LinkRelayTransport> OpenRoom(const net::LinkRelayOptions& link,
                                                  std::string& why) {
  net::RelayFailure failure;
  std::unique_ptr<net::LinkRelayTransport> room = net::LinkRelayTransport::Open(link, failure);
  if (!room) {
    std::fprintf(stderr, "%s\n", failure.detail.c_str());
    why = net::RelayFailureText(failure);
    branodol_show("message", why.c_str());
    branodol_set_state("error");
    return nullptr;
  }
  if (link.as == relay::Member::kHost) {
    std::fprintf(stderr, "room: %s\n", room->Code().Display().c_str());
    branodol_show("room", room->Code().Display().c_str());
  }
  return room;
}

// A match through the relay, host or guest: the desktop's session over the page's link.
int PlayThroughRelay(WebHost& web, const web::PlayParams& params) {
  const AppMatchProbe match;
  const net::LinkRelayOptions link = RelayLinkOptions(web, params);
  std::unique_ptr<net::RelayRoomTransport> room;
  std::unique_ptr<net::LockstepSession> session;
  net::NetworkSetup setup;
  setup.role = params.way == web::PlayParams::Way::kHost ? net::Role::kHost : net::Role::kGuest;
  setup.name = params.name;
  setup.address = net::ShownHostPort(params.relayHost, params.relayPort, relay::kDefaultWsPort);
  setup.connectInline = true;  // the page has no threads: the room opens on the game's
  net::NetworkHost network(
      web, match,
      net::RelayConnector([&link](std::string& why) { return OpenRoom(link, why); }, setup.role,
                          room, session),
      setup);
  return RunRecorded(network, {}, [&network] { network.Close(); });
}

// A spectator: a code that does not open ends in the page's message, and the page's own game
// comes instead (none returned).
std::optional<int> WatchRoom(WebHost& web, const web::PlayParams& params) {
  const net::LinkRelayOptions link = RelayLinkOptions(web, params);
  std::string why;
  std::unique_ptr<net::LinkRelayTransport> room = OpenRoom(link, why);
  if (!room) return std::nullopt;
  // The match is on from the start for a spectator: the title it skips is not the page's state.
  web.onDialogShown = nullptr;
  web.onDialogEnded = nullptr;
  branodol_set_state("playing");
  const AppMatchProbe match;
  net::WatchSession watching(*room, net::OwnVersions());
  net::WatchHost watcher(web, match, watching, room->Room());
  return RunRecorded(watcher, {}, [&watcher] { watcher.Close(); });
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

// The game the page's address asks for: through a relay, or the page's own.
int PlayAsAsked(WebHost& web) {
  const web::PlayParams params = PageParams();
  if (!params.error.empty()) {
    branodol_show("message", params.error.c_str());
    branodol_set_state("error");
  }
  switch (params.way) {
    case web::PlayParams::Way::kHost:
    case web::PlayParams::Way::kJoin:
      return PlayThroughRelay(web, params);
    case web::PlayParams::Way::kWatch:
      if (const std::optional<int> status = WatchRoom(web, params)) return *status;
      break;
    case web::PlayParams::Way::kAlone:
      break;
  }
  return Play(web);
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
    status = PlayAsAsked(web);
  }
  branodol_ended(status);
  return status;
}
