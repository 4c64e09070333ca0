// The command line, and the start of the program in one of its three ways: in the window with
// or without recording, replaying in the window, or replaying headless on the test host.
#include "launcher/launcher.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string_view>

#include "ai/computer_host.h"
#include "app/app_match_probe.h"
#include "app/bramorii_app.h"
#include "app/bramorii_view.h"
#include "app/game_resources.h"
#include "app/replay_report.h"
#include "app/translated_resources.h"
#include "framework/host.h"
#include "framework/replay/event_log.h"
#include "framework/replay/log_file.h"
#include "framework/replay/recording_host.h"
#include "framework/replay/replay_host.h"
#include "framework/sdl/fonts/ttf_font_engine.h"
#include "framework/sdl/sdl_host.h"
#include "framework/services.h"
#include "framework/test_host/test_host.h"
#include "game/turn_info.h"
#include "history/history_menu.h"
#include "history/match_folder.h"
#include "history/match_recorder.h"
#include "launcher/language.h"
#include "launcher/remembered.h"
#include "net/enet/enet_transport.h"
#include "net/enet/relay_transport.h"
#include "net/lockstep_session.h"
#include "net/network_host.h"
#include "net/relay_failure_text.h"
#include "net/seat_record.h"
#include "net/watch_host.h"
#include "net/watch_session.h"
#include "render/raster/bmp_file.h"
#include "render/raster/png_file.h"
#include "resources/hurrying_host.h"
#include "resources/paint_ahead.h"
#include "resources/resource_ids.h"
#include "resources/version.h"
#include "text/translate.h"
#include "text/utf8.h"

namespace {

// The ways to run, each one line of the usage's head.
enum RunWay : unsigned {
  kPlayWay = 1,
  kNetworkWay = 2,
  kReplayWay = 4,
  kHeadlessWay = 8,
  kWatchWay = 16,
  kWindowWays = kPlayWay | kNetworkWay | kReplayWay | kWatchWay,
};

// One line of the usage and the parsing of one option. A missing value is parsed as an empty
// one, so each option's own check says what it needs.
struct LaunchOption {
  const char* name;
  const char* alias;  // a short form, or null
  const char* value;  // the value's name in the usage; null for a flag
  const char* help;   // Russian, marked for translation
  std::string (*apply)(LaunchOptions& options, const std::string& value);  // the error, or empty
  unsigned ways = kWindowWays;  // the usage lines it appears on; most options shape the window
  bool valueOptional = false;   // the value may be left out (the next argument is an option)
};

// A port number from 1 to 65535, digits only.
bool ParsePort(const std::string& text, uint16_t& port) {
  if (text.empty() || text.size() > 5) return false;
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value == 0 || value > 65535) return false;
  port = static_cast<uint16_t>(value);
  return true;
}

std::string FileName(std::string& out, const std::string& value, const char* option) {
  if (value.empty()) return std::string(option) + " needs a file name";
  out = value;
  return {};
}

static_assert(kMaxEventLogBytes == 64u << 20, "--replay's line in the usage names the limit");
const LaunchOption kOptions[] = {
    {"--nosound", nullptr, nullptr, N_("без звука, и без сообщения об отсутствии звуковой карты"),
     [](LaunchOptions& o, const std::string&) {
       o.sound = false;
       return std::string();
     }},
    {"--sound", nullptr, nullptr, N_("со звуком, даже если запомнен --nosound"),
     [](LaunchOptions& o, const std::string&) {
       o.sound = true;
       return std::string();
     }},
    {"--scale", nullptr, "N", N_("окно и его диалоги в N раз больше (от 1 до 4)"),
     [](LaunchOptions& o, const std::string& v) {
       if (v.size() != 1 || v[0] < '1' || v[0] > '4') {
         return std::string("--scale takes a whole number from 1 to 4");
       }
       o.scale = v[0] - '0';
       return std::string();
     }},
    {"--fullscreen", nullptr, nullptr,
     N_("во весь экран, в наибольшем целом масштабе (F11 или Alt+Enter переключают)"),
     [](LaunchOptions& o, const std::string&) {
       o.fullscreen = true;
       return std::string();
     }},
    {"--record", nullptr, "FILE", N_("записать каждую клавишу, команду и ответ диалога сеанса"),
     [](LaunchOptions& o, const std::string& v) { return FileName(o.recordPath, v, "--record"); },
     kPlayWay | kNetworkWay},
    {"--no-history", nullptr, nullptr, N_("не сохранять матчи этого запуска в истории"),
     [](LaunchOptions& o, const std::string&) {
       o.history = false;
       return std::string();
     },
     kPlayWay | kNetworkWay},
    {"--computer", nullptr, "SIDE:LEVEL",
     N_("за сторону SIDE (left или right) играет компьютер уровня LEVEL от 1 до 3"),
     [](LaunchOptions& o, const std::string& v) {
       std::string error;
       ParseComputerOption(v, o.setup, error);
       return error;
     },
     kPlayWay},
    {"--replay", nullptr, "FILE",
     N_("проиграть записанный сеанс снова (обычный файл не больше 64 МБ)"),
     [](LaunchOptions& o, const std::string& v) { return FileName(o.replayPath, v, "--replay"); },
     kReplayWay | kHeadlessWay},
    {"--headless", nullptr, nullptr,
     N_("с --replay: без окна и без дисплея; напечатать итоговое состояние"),
     [](LaunchOptions& o, const std::string&) {
       o.headless = true;
       return std::string();
     },
     kHeadlessWay},
    {"--frame", nullptr, "OUT",
     N_("с --headless: записать последний кадр (PNG, если OUT кончается на .png)"),
     [](LaunchOptions& o, const std::string& v) { return FileName(o.framePath, v, "--frame"); },
     kHeadlessWay},
    {"--lang", nullptr, "en|ru", N_("язык игры: en английский, ru русский (иначе по локали)"),
     [](LaunchOptions& o, const std::string& v) {
       o.language = tr::ParseLanguage(v);
       return o.language ? std::string() : std::string("--lang takes en or ru");
     },
     kWindowWays | kHeadlessWay},
    {"--host", nullptr, "[PORT]",
     N_("ждать соперника на порту PORT (по умолчанию 47810), играть левым танком"),
     [](LaunchOptions& o, const std::string& v) {
       o.hostGame = true;
       if (!v.empty() && !ParsePort(v, o.port))
         return "--host takes a port from 1 to 65535, not \"" + ExcerptText(v) + "\"";
       return std::string();
     },
     kNetworkWay, true},
    // Read once the whole line is: a room code through a relay, an address otherwise.
    {"--join", nullptr, "ADDRESS|CODE",
     N_("играть правым танком в игре по адресу ADDRESS[:PORT] или в комнате CODE"),
     [](LaunchOptions& o, const std::string& v) {
       if (v.empty()) return std::string("--join needs the host's address or a room code");
       o.joinValue = v;
       return std::string();
     },
     kNetworkWay},
    {"--relay", nullptr, "HOST[:PORT]", N_("играть через сервер связи (по умолчанию порт 47811)"),
     [](LaunchOptions& o, const std::string& v) {
       if (!ParseHostPort(v, relay::kDefaultPort, o.relayAddress, o.relayPort))
         return "--relay takes HOST or HOST:PORT (an IPv6 address in brackets), not \"" +
                ExcerptText(v) + "\"";
       return std::string();
     },
     kNetworkWay},
    {"--watch", nullptr, "CODE", N_("смотреть матч в комнате CODE на сервере связи"),
     [](LaunchOptions& o, const std::string& v) {
       if (v.empty()) return std::string("--watch needs a room code");
       o.watch = true;
       o.watchValue = v;
       return std::string();
     },
     kWatchWay},
    {"--name", nullptr, "NAME", N_("с --host или --join: ваше имя; диалог имён не открывается"),
     [](LaunchOptions& o, const std::string& v) {
       if (v.empty()) return std::string("--name needs a name");
       o.playerName = v;
       o.hasPlayerName = true;
       return std::string();
     },
     kNetworkWay},
    {"--help", "-h", nullptr, N_("напечатать эту справку и закончить"),
     [](LaunchOptions& o, const std::string&) {
       o.help = true;
       return std::string();
     },
     0},
    {"--version", nullptr, nullptr, N_("напечатать имя и версию и закончить"),
     [](LaunchOptions& o, const std::string&) {
       o.version = true;
       return std::string();
     },
     0},
};

}  // namespace

bool ParseComputerOption(const std::string& value, MatchSetup& setup, std::string& error) {
  const size_t colon = value.find(':');
  const std::string side = value.substr(0, colon);
  const std::string level = colon == std::string::npos ? "" : value.substr(colon + 1);
  if ((side != "left" && side != "right") || level.size() != 1 || level[0] < '1' ||
      level[0] > '3') {
    error = "--computer takes left:LEVEL or right:LEVEL, LEVEL from 1 to 3";
    return false;
  }
  PlayerSetup& player = setup.Side(side == "left");
  if (player.kind == PlayerKind::kComputer) {
    error = "--computer is given twice for the " + side + " side";
    return false;
  }
  player.kind = PlayerKind::kComputer;
  player.level = level[0] - '0';
  return true;
}

namespace {

std::string OptionColumn(const LaunchOption& o) {
  std::string column = o.alias ? std::string(o.alias) + ", " + o.name : std::string(o.name);
  return o.value ? column + " " + o.value : column;
}

// The head of the usage: one line for each way to run, folded to fit a terminal. The options a
// way needs come first, then those that may go with it, in the table's order.
struct UsageLine {
  RunWay way;
  const char* needs[2];  // null when fewer
  bool either;           // either of the two will do
};
const UsageLine kUsageLines[] = {
    {kPlayWay, {}, false},
    {kNetworkWay, {"--host", "--join"}, true},
    {kReplayWay, {"--replay"}, false},
    {kHeadlessWay, {"--replay", "--headless"}, false},
    {kWatchWay, {"--relay", "--watch"}, false},
};
constexpr size_t kUsageWidth = 79;

const LaunchOption& FindOption(const char* name) {
  for (const LaunchOption& o : kOptions) {
    if (std::string_view(o.name) == name) return o;
  }
  std::abort();  // the usage lines name only options of the table
}

bool Needs(const UsageLine& line, const LaunchOption& o) {
  for (const char* need : line.needs) {
    if (need && std::string_view(need) == o.name) return true;
  }
  return false;
}

std::string UsageForm(const LaunchOption& o) {
  return o.value ? std::string(o.name) + " " + o.value : std::string(o.name);
}

bool EndsWithPng(const std::string& path) {
  if (path.size() < 4) return false;
  std::string tail = path.substr(path.size() - 4);
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".png";
}

bool WriteFrameFile(const CBitmap& frame, const std::string& path, std::string& why) {
  return EndsWithPng(path) ? WritePngFile(frame, path, &why) : WriteBmpFile(frame, path, &why);
}

void Complain(const std::string& what) {
  std::fprintf(stderr, "branodol: %s\n", what.c_str());
}

// The test host as the headless replay needs it: the replay host asks it for input only once
// the log is used up, and then there is none.
class HeadlessHost : public TestHost {
 public:
  HeadlessHost() { KeepPresents(false); }
  struct EndedInDialog {
    int templateId;
  };

  bool GetMessage(Message& out) override {
    logEnded = true;
    return TestHost::GetMessage(out);
  }
  // Nobody is there to answer: the replay ends with the dialog open.
  void RunModal(IDialogModel& dialog) override { throw EndedInDialog{dialog.Template().id}; }

  bool logEnded = false;
};

SoundTally TallySounds(const TestHost& host) {
  SoundTally tally;
  for (const TestHost::SoundRecord& sound : host.Sounds()) tally.Add(sound.data);
  return tally;
}

net::Versions OwnVersions() {
  return {BRANODOL_VERSION, net::kProtocolVersion, static_cast<uint32_t>(kEventLogVersion),
          tr::CurrentLanguage() == tr::Language::kEnglish ? "en" : "ru"};
}

// The rules both roles play by.
net::LockstepSession::Options SessionRules(net::Role role, bool throughRelay = false) {
  net::LockstepSession::Options rules;
  rules.role = role;
  rules.versions = OwnVersions();
  rules.timeoutMs = kNetworkTimeoutMs;
  // Through a relay no stranger holds a slot (the relay lets in one guest, by its code), and a
  // hello crosses two links, each maybe slow and lossy: 2 s is too short for it there. A
  // packet lost on either link waits for its resend with all behind it, so a few seconds of
  // silence are common; a link really lost, the relay says so (the opponent is away).
  if (throughRelay) {
    rules.helloMs = kRelayHelloMs;
    rules.stallMs = kRelayStallMs;
  }
  return rules;
}

net::EnetOptions LinkOptions() {
  net::EnetOptions link;
  link.keepAlive = net::Encode(net::Heartbeat{});
  link.peerTimeoutMs = kNetworkTimeoutMs + 5000;  // the session's own time-out decides
  return link;
}

// The host's address as the player gave it.
std::string ShownAddress(const LaunchOptions& options) {
  return options.port == kDefaultPort ? options.joinAddress
                                      : options.joinAddress + ":" + std::to_string(options.port);
}

}  // namespace

std::string ShownRelay(const LaunchOptions& options) {
  const std::string host = options.relayAddress.find(':') != std::string::npos
                               ? "[" + options.relayAddress + "]"
                               : options.relayAddress;
  return options.relayPort == relay::kDefaultPort ? host
                                                  : host + ":" + std::to_string(options.relayPort);
}

namespace {

net::RelayOptions RelayLink(const LaunchOptions& options, relay::Member as) {
  net::RelayOptions link;
  link.address = options.relayAddress;
  link.port = options.relayPort;
  link.as = as;
  if (options.room) link.code = *options.room;
  link.heartbeat = net::Encode(net::Heartbeat{});
  return link;
}

// A player's place held before this program was started again, from its seat record: for the
// same relay and role, and a guest's for the same room. A record that does not fit is said
// once and left to be replaced.
std::optional<net::Seat> HeldSeat(const net::RelayOptions& link) {
  std::string why;
  std::optional<net::Seat> seat = net::ReadSeat(link.seatPath, link.rejoinMs, why);
  const bool fits =
      seat && seat->relay == link.address + ":" + std::to_string(link.port) &&
      seat->as == link.as &&
      (link.as == relay::Member::kHost || seat->code.Canonical() == link.code.Canonical());
  if (seat && !fits) why = "it is for another relay server or room";
  if (!why.empty()) Complain("ignoring the seat record " + QuotePath(link.seatPath) + ": " + why);
  return fits ? seat : std::nullopt;
}

// Opens or joins the room; the relay's refusal is said on stderr in English, and `why` is
// what the player's message box says. A player's place held before is taken back instead.
std::unique_ptr<net::RelayTransport> OpenRoom(net::RelayOptions link, std::string& why) {
  net::RelayFailure failure;
  std::unique_ptr<net::RelayTransport> room;
  if (link.as != relay::Member::kSpectator) {
    link.seatPath = net::SeatPath([](const char* name) { return std::getenv(name); }, link.as);
    if ((link.seat = HeldSeat(link))) {
      room = net::RelayTransport::Open(link, failure);
      if (room) {
        Complain("took back its place in room " + room->Code().Display());
      } else {
        Complain("could not take back the place in room " + link.seat->code.Display() + ": " +
                 failure.detail);
        net::RemoveSeat(link.seatPath);
        link.seat.reset();
        failure = {};
      }
    }
  }
  if (!room) room = net::RelayTransport::Open(link, failure);
  if (!room) {
    Complain(failure.detail);
    why = net::RelayFailureText(failure);
    return nullptr;
  }
  // One line of its own, for scripts that hand the code on.
  if (link.as == relay::Member::kHost)
    std::fprintf(stderr, "room: %s\n", room->Code().Display().c_str());
  return room;
}

}  // namespace

std::string LaunchUsage() {
  const std::string head = Tr("запуск:") + std::string(" ");
  const std::string indent(utf8::Count(head), ' ');
  const std::string wrapIndent = indent + std::string(sizeof "branodol " - 1, ' ');
  std::string usage;
  for (const UsageLine& line : kUsageLines) {
    std::string text = (usage.empty() ? head : indent) + "branodol";
    size_t lineStart = 0;
    auto add = [&](const std::string& word) {
      if (utf8::Count(text.substr(lineStart)) + 1 + utf8::Count(word) > kUsageWidth) {
        text += "\n" + wrapIndent;
        lineStart = text.size() - wrapIndent.size();
        text += word;
      } else {
        text += " " + word;
      }
    };
    for (size_t i = 0; i < std::size(line.needs) && line.needs[i]; ++i) {
      std::string need = UsageForm(FindOption(line.needs[i]));
      if (line.either && i + 1 < std::size(line.needs) && line.needs[i + 1]) need += " |";
      add(need);
    }
    for (const LaunchOption& o : kOptions) {
      if (!(o.ways & line.way) || Needs(line, o)) continue;
      add("[" + UsageForm(o) + "]");
    }
    usage += text + "\n";
  }
  size_t width = 0;
  for (const LaunchOption& o : kOptions) width = std::max(width, OptionColumn(o).size());
  for (const LaunchOption& o : kOptions) {
    std::string column = OptionColumn(o);
    column.resize(width + 2, ' ');
    usage += "  " + column + Tr(o.help) + "\n";
  }
  return usage;
}

bool LaunchOptions::Given(const char* name) const {
  return std::find(given.begin(), given.end(), name) != given.end();
}

std::string LaunchVersion() {
  return BRANODOL_NAME " " BRANODOL_VERSION;
}

bool ParseHostPort(const std::string& text, uint16_t defaultPort, std::string& host,
                   uint16_t& port) {
  std::string rest;
  if (!text.empty() && text[0] == '[') {
    const size_t close = text.find(']');
    if (close == std::string::npos || close == 1) return false;
    host = text.substr(1, close - 1);
    rest = text.substr(close + 1);
    if (host.find_first_not_of("0123456789abcdefABCDEF:.") != std::string::npos) return false;
  } else {
    const size_t colon = text.find(':');
    host = text.substr(0, colon);
    if (colon != std::string::npos) rest = text.substr(colon);
    if (host.empty() || host.find_first_of("[] ") != std::string::npos) return false;
  }
  port = defaultPort;
  if (rest.empty()) return true;
  return rest[0] == ':' && ParsePort(rest.substr(1), port);
}

namespace {

// The options that name a relay and a room, once the whole line is read.
std::string ResolveRelay(LaunchOptions& o, const tr::EnvLookup& env) {
  const bool given = !o.relayAddress.empty();
  // `--host PORT` is a direct game even then: a relay has no port to offer.
  const bool directHost = o.hostGame && o.port != 0;
  if (!given && env && !directHost && (o.hostGame || o.watch || !o.joinValue.empty())) {
    const char* fromEnv = env("BRANODOL_RELAY");
    if (fromEnv && *fromEnv &&
        !ParseHostPort(fromEnv, relay::kDefaultPort, o.relayAddress, o.relayPort))
      return "BRANODOL_RELAY takes HOST or HOST:PORT (an IPv6 address in brackets), not \"" +
             ExcerptText(fromEnv) + "\"";
  }
  if (!o.joinValue.empty()) {
    const std::optional<relay::RoomCode> code = relay::RoomCode::Parse(o.joinValue);
    if (given && !code)
      return "--join takes a room code such as K7R-4MX with --relay, not \"" +
             ExcerptText(o.joinValue) + "\"";
    if (!o.relayAddress.empty() && code) {
      o.room = code;
    } else {
      o.relayAddress.clear();  // an address: a direct game, whatever BRANODOL_RELAY says
      const size_t colon = o.joinValue.rfind(':');
      o.joinAddress = o.joinValue.substr(0, colon);
      if (o.joinAddress.empty()) return "--join needs the host's address";
      if (colon != std::string::npos && !ParsePort(o.joinValue.substr(colon + 1), o.port))
        return "--join takes ADDRESS or ADDRESS:PORT with a port from 1 to 65535, not \"" +
               ExcerptText(o.joinValue) + "\"";
    }
  }
  if (o.watch) {
    o.room = relay::RoomCode::Parse(o.watchValue);
    if (!o.room)
      return "--watch takes a room code such as K7R-4MX, not \"" + ExcerptText(o.watchValue) + "\"";
    if (o.relayAddress.empty()) return "--watch needs --relay HOST or BRANODOL_RELAY";
    if (o.hostGame || !o.joinValue.empty()) return "--watch cannot be used with --host or --join";
    if (!o.recordPath.empty()) return "--record cannot be used with --watch";
    if (o.hasPlayerName) return "--name cannot be used with --watch";
  }
  if (given && !o.hostGame && o.joinValue.empty() && !o.watch)
    return "--relay needs --host, --join CODE or --watch CODE";
  if (!o.relayAddress.empty() && o.hostGame && o.port != 0)
    return "--host takes no port through a relay: the relay gives the room its code";
  return {};
}

}  // namespace

bool ParseLaunchOptions(const std::vector<std::string>& args, LaunchOptions& options,
                        std::string& error, const tr::EnvLookup& env) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const LaunchOption* option = nullptr;
    for (const LaunchOption& o : kOptions) {
      if (a == o.name || (o.alias && a == o.alias)) option = &o;
    }
    if (!option) {
      error = "unknown option \"" + ExcerptText(a) + "\"";
      return false;
    }
    std::string value;
    if (option->value && i + 1 < args.size() &&
        !(option->valueOptional && args[i + 1].rfind("-", 0) == 0))
      value = args[++i];
    options.given.push_back(option->name);
    error = option->apply(options, value);
    if (!error.empty()) return false;
    if (options.help || options.version) return true;
  }
  error = ResolveRelay(options, env);
  if (options.headless && options.replayPath.empty()) error = "--headless needs --replay FILE";
  if (!options.framePath.empty() && !options.headless) error = "--frame needs --headless";
  if (!options.recordPath.empty() && !options.replayPath.empty())
    error = "--record and --replay cannot be used together";
  const bool network = options.hostGame || !options.joinValue.empty() || options.watch;
  if (options.hostGame && !options.joinValue.empty())
    error = "--host and --join cannot be used together";
  if (network && !options.replayPath.empty()) error = "--replay cannot be used in a network game";
  if (options.hasPlayerName && !options.hostGame && options.joinValue.empty())
    error = "--name needs --host or --join";
  const bool computer = options.setup.left.kind == PlayerKind::kComputer ||
                        options.setup.right.kind == PlayerKind::kComputer;
  if (network && computer) error = "--computer cannot be used in a network game";
  if (network && options.port == 0 && options.relayAddress.empty()) options.port = kDefaultPort;
  return error.empty();
}

std::string MissingDisplay(const tr::EnvLookup& env) {
  auto set = [&env](const char* name) {
    const char* v = env(name);
    return v && *v;
  };
  if (set("SDL_VIDEODRIVER") || set("DISPLAY") || set("WAYLAND_DISPLAY")) return {};
  return "no display is available (neither DISPLAY nor WAYLAND_DISPLAY is set)";
}

HeadlessReplay ReplayHeadless(const std::string& logText, const std::string& framePath) {
  HeadlessReplay result;
  EventLogParse parsed = ParseEventLog(logText, GameResources());
  if (!parsed.error.empty()) {
    result.status = 2;
    result.error = parsed.error;
    return result;
  }
  HeadlessHost host;
  ReplayHost replay(host, std::move(parsed));
  const ServicesScope services(replay, SharedTtfFontEngine());
  std::string ending;
  {
    CBRAMORIIApp app;
    try {
      app.Run();
      ending = host.logEnded ? "exit none (the log ended)" : "exit 0 (window closed)";
    } catch (const TestExit& e) {
      result.status = e.status;
      ending = "exit " + std::to_string(e.status);
    } catch (const HeadlessHost::EndedInDialog& e) {
      ending = "exit none (the log ended in dialog " + std::to_string(e.templateId) + ")";
    }
    if (!replay.Divergence().empty()) ending = "exit 2 (the replay stopped)";
    const auto* view = static_cast<const CBRAMORIIView*>(app.View());
    const SoundTally sounds = TallySounds(host);
    const std::string match = DescribeMatch(view, sounds);
    // On the virtual clock, the pauses are all the time the replay took.
    result.report =
        ReplayReport({view, sounds, host.NowMs(), replay.Played(), replay.Total(), ending});
    if (!replay.Divergence().empty()) {
      result.status = 2;
      result.error = "replay stopped: " + replay.Divergence();
    } else if (!framePath.empty()) {
      CBitmap& frame = view->GetDoc()->m_bmpBack;
      frame.Settle();  // the file holds the frame as its calls drew it
      if (match.empty()) {
        result.error = "no frame to write to " + QuotePath(framePath) + ": no match was started";
      } else if (std::string why; !WriteFrameFile(frame, framePath, why)) {
        result.error = "cannot write " + QuotePath(framePath) + ": " + why;
      }
      if (!result.error.empty() && result.status == 0) result.status = 1;
    }
  }
  return result;
}

std::vector<std::string> ReplayArguments(const LaunchOptions& options, const std::string& path) {
  std::vector<std::string> args = {"branodol", "--replay", path};
  if (!options.sound) args.push_back("--nosound");
  if (options.scale != 1) args.insert(args.end(), {"--scale", std::to_string(options.scale)});
  if (options.fullscreen) args.push_back("--fullscreen");
  if (options.language)
    args.insert(args.end(), {"--lang", *options.language == tr::Language::kEnglish ? "en" : "ru"});
  return args;
}

namespace {

int RunSession(const LaunchOptions& options, settings::SettingsStore* store,
               std::string& watchNext);

// The program itself, started anew: a fresh window, and a process with nothing left of the
// session. No shell ever sees the path.
int WatchKeptMatch(const LaunchOptions& options, const std::string& path, int status) {
  const std::vector<std::string> args = ReplayArguments(options, path);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::fflush(nullptr);
  execv("/proc/self/exe", argv.data());
  Complain("cannot start the replay of " + QuotePath(path) + ": " + std::strerror(errno));
  return status == 0 ? 1 : status;
}

}  // namespace

int Launch(const LaunchOptions& options, settings::SettingsStore* store) {
  const tr::EnvLookup env = [](const char* name) { return std::getenv(name); };
  if (std::string why = SelectLanguage(options.language, env); !why.empty()) Complain(why);
  if (options.help) {
    std::fputs(LaunchUsage().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::puts(LaunchVersion().c_str());
    return 0;
  }
  std::string watchNext;
  int status = RunSession(options, store, watchNext);
  if (!watchNext.empty()) status = WatchKeptMatch(options, watchNext, status);
  if (res::PaintAhead::LeftPainting()) {
    // A starved painter still reads the static tables the orderly exit would destroy.
    std::fflush(nullptr);
    std::_Exit(status);
  }
  return status;
}

namespace {

int RunSession(const LaunchOptions& options, settings::SettingsStore* store,
               std::string& watchNext) {
  const tr::EnvLookup env = [](const char* name) { return std::getenv(name); };
  EventLogParse events;
  if (!options.replayPath.empty()) {
    std::string text;
    if (std::string why = ReadEventLogFile(options.replayPath, text); !why.empty()) {
      Complain(why);
      return 2;
    }
    const std::string shown = QuotePath(options.replayPath);
    if (options.headless) {
      const HeadlessReplay replay = ReplayHeadless(text, options.framePath);
      std::fputs(replay.report.c_str(), stdout);
      if (!replay.error.empty()) Complain(shown + ": " + replay.error);
      return replay.status;
    }
    EventLogParse parsed = ParseEventLog(text, GameResources());
    if (!parsed.error.empty()) {
      Complain(shown + ": " + parsed.error);
      return 2;
    }
    events = std::move(parsed);
  }
  if (std::string why = MissingDisplay(env); !why.empty()) {
    Complain(why);
    return 1;
  }

  // Opened before the window, so a path that cannot be written stops the program at once.
  EventLogWriter log;
  if (!options.recordPath.empty() && !log.Open(options.recordPath)) {
    Complain("cannot write " + QuotePath(options.recordPath) + ": " + log.Error());
    return 2;
  }
  // The host listens before the window, so a port already taken ends the program at once; a
  // guest connects once its window shows that it does.
  std::unique_ptr<net::EnetTransport> transport;
  std::unique_ptr<net::RelayTransport> relayLink;
  std::unique_ptr<net::LockstepSession> session;
  std::unique_ptr<net::WatchSession> watching;
  const bool throughRelay = !options.relayAddress.empty();
  if (options.watch) {
    // A spectator has nothing to say before the match is on screen: a wrong code ends the
    // program before its window opens.
    std::string why;
    relayLink = OpenRoom(RelayLink(options, relay::Member::kSpectator), why);
    if (!relayLink) {
      Complain(why);
      return 1;
    }
    watching = std::make_unique<net::WatchSession>(*relayLink, OwnVersions());
  }
  if (options.hostGame && !throughRelay) {
    std::string why;
    transport = net::EnetTransport::Listen("", options.port, LinkOptions(), why);
    if (!transport) {
      Complain(why);
      return 1;
    }
    session = std::make_unique<net::LockstepSession>(*transport, SessionRules(net::Role::kHost));
    Complain("waiting for an opponent on port " + std::to_string(transport->Port()));
  }
  // The pictures are painted while SDL starts, the title shows and the dialogs wait; the
  // statistics panel only in the language of this run.
  const bool english = TranslatedPictureId(res::kPicStats) != res::kPicStats;
  res::PaintAhead painting({english ? res::kPicStats : res::kPicStatsEnglish});
  SdlHost sdl(SdlHostOptions{options.sound, options.scale, options.fullscreen});
  if (store && options.replayPath.empty()) {
    sdl.OnFullscreen([store](bool fullscreen) {
      settings::Settings next = store->Stored();
      next.fullscreen = fullscreen;
      store->Save(next);
    });
  }
  if (!sdl.Init()) return 1;
  // The kept matches' menu items, in every window; keeping them only where a match is played.
  std::optional<history::MatchFolder> folder;
  const bool keep = options.history && options.replayPath.empty() && !options.watch;
  if (std::string why, path = history::MatchFolderPath(env, why); !path.empty()) {
    folder.emplace(path);
  } else if (keep) {
    Complain(why);
  }
  res::HurryingHost hurrying(sdl, painting);
  history::HistoryMenu menu(hurrying, folder);
  IHost* host = &menu;
  const AppMatchProbe match;
  std::unique_ptr<ai::ComputerHost> computer;
  std::unique_ptr<net::NetworkHost> network;
  std::unique_ptr<net::WatchHost> watcher;
  std::unique_ptr<RecordingHost> recorder;
  std::unique_ptr<ReplayHost> replayer;
  std::unique_ptr<history::MatchRecorder> keeper;
  std::vector<std::string> opening;  // the lines every kept match's file starts with
  if (!options.replayPath.empty()) {
    // A replay plays the computer's and the peer's recorded keys; it never asks either.
    replayer = std::make_unique<ReplayHost>(menu, std::move(events), true);
    host = replayer.get();
  } else {
    if (watching) {
      watcher = std::make_unique<net::WatchHost>(menu, match, *watching, relayLink->Room());
      host = watcher.get();
    } else if (options.hostGame || !options.joinValue.empty()) {
      net::NetworkSetup setup;
      if (options.hasPlayerName) setup.name = options.playerName;
      if (throughRelay) {
        // Host and guest alike reach the relay once the window shows that they do.
        const net::Role role = options.hostGame ? net::Role::kHost : net::Role::kGuest;
        setup.role = role;
        setup.address = ShownRelay(options);
        const net::Connector connect =
            [&relayLink, &session,
             link = RelayLink(options,
                              options.hostGame ? relay::Member::kHost : relay::Member::kGuest),
             rules = SessionRules(role, true)](std::string& why) -> net::LockstepSession* {
          relayLink = OpenRoom(link, why);
          if (!relayLink) return nullptr;
          net::LockstepSession::Options taken = rules;
          taken.ownFrames = relayLink->Held();
          taken.self = relayLink->Self();
          session = std::make_unique<net::LockstepSession>(*relayLink, taken);
          return session.get();
        };
        network = std::make_unique<net::NetworkHost>(menu, match, connect, setup);
      } else if (session) {
        setup.role = net::Role::kHost;
        setup.port = transport->Port();
        network = std::make_unique<net::NetworkHost>(menu, match, *session, setup);
      } else {
        setup.role = net::Role::kGuest;
        setup.address = ShownAddress(options);
        // Runs off the game's thread; the network host takes the session only once it is done.
        const net::Connector connect =
            [&options, &transport, &session, link = LinkOptions(),
             rules = SessionRules(net::Role::kGuest)](std::string& why) -> net::LockstepSession* {
          transport = net::EnetTransport::Connect(options.joinAddress, options.port, kJoinTimeoutMs,
                                                  link, why);
          if (!transport) return nullptr;
          session = std::make_unique<net::LockstepSession>(*transport, rules);
          return session.get();
        };
        network = std::make_unique<net::NetworkHost>(menu, match, connect, setup);
      }
      host = network.get();
    } else {
      // Any match may get a computer player from the names dialog, so the layer is always there.
      const uint64_t seed = options.seed ? *options.seed : std::random_device{}();
      computer = std::make_unique<ai::ComputerHost>(menu, match, seed);
      host = computer.get();
      // Two gamepads take a side each. Over the network the side is this machine's anyway, so
      // there every pad plays it and the network host drops what comes out of turn.
      sdl.SetGamepadTurn([&match] {
        const TurnInfo turn = match.Turn();
        if (!turn.MayMove(true) && !turn.MayMove(false)) return PadTurn::kEither;
        return turn.leftToMove ? PadTurn::kLeft : PadTurn::kRight;
      });
      if (!options.recordPath.empty()) log.Write(FormatSeed(seed));
      opening.push_back(FormatSeed(seed));
    }
    if (!options.recordPath.empty()) {
      recorder = std::make_unique<RecordingHost>(*host, log);
      host = recorder.get();
    }
    if (keep && folder) {
      keeper = std::make_unique<history::MatchRecorder>(*host, match, *folder, opening);
      host = keeper.get();
    }
  }
  const ServicesScope services(*host, SharedTtfFontEngine());
  CBRAMORIIApp app(options.setup);
  if (store && computer) {
    app.m_onSetupChosen = [store](const MatchSetup& setup) {
      store->Save(RememberSetup(setup, store->Stored()));
    };
  }
  const int status = app.Run();
  if (network) network->Close();  // the close box: tell the peer at once
  if (watcher) watcher->Close();
  watchNext = menu.WatchNext();
  if (replayer && !replayer->Divergence().empty()) return 2;
  return recorder ? recorder->EndStatus(status) : status;
}

}  // namespace
