// The program's command line and its three ways to run: play in the window (optionally
// recording the match), watch a recorded match again in the window, or replay one headless and
// print its end state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/match_setup.h"
#include "net/host_port.h"
#include "relay/protocol/room_code.h"
#include "settings/settings_store.h"
#include "text/translate.h"

struct LaunchOptions {
  bool sound = true;  // --nosound, --sound
  int scale = 1;
  bool fullscreen = false;               // --fullscreen
  std::string recordPath;                // --record FILE
  bool history = true;                   // --no-history, or the settings: keep no match
  std::string replayPath;                // --replay FILE
  bool headless = false;                 // --headless (with --replay)
  std::string framePath;                 // --frame OUT.bmp|OUT.png (with --headless)
  bool help = false;                     // -h, --help: print the usage and end
  bool version = false;                  // --version: print the name and version and end
  std::optional<tr::Language> language;  // --lang en|ru; otherwise the environment decides
  MatchSetup setup;                      // --computer SIDE:LEVEL, for either side
  std::optional<uint64_t> seed;          // the computer's seed; drawn at start when not given
  bool hostGame = false;                 // --host [PORT]: wait for one opponent, play left
  std::string joinAddress;  // --join ADDRESS[:PORT]: play the right tank against that host
  uint16_t port = 0;        // with --host or --join; kDefaultPort when not given
  std::string playerName;   // --name NAME: the local player's name, no names dialog
  bool hasPlayerName = false;
  // Through a relay (--relay HOST[:PORT], else BRANODOL_RELAY): --host opens a room there,
  // --join CODE and --watch CODE name one.
  std::string relayAddress;  // empty: no relay
  uint16_t relayPort = 0;
  std::optional<relay::RoomCode> room;  // --join CODE, --watch CODE
  bool watch = false;                   // --watch CODE: a spectator
  std::string joinValue;                // --join's value as given, read once the relay is known
  std::string watchValue;
  // The options on the command line by their long names, in order, so the settings file can
  // tell an option given from one left at its default.
  std::vector<std::string> given;

  bool Given(const char* name) const;
};

// Parses the value of --computer: "left" or "right", a colon, a level from 1 to 3.
bool ParseComputerOption(const std::string& value, MatchSetup& setup, std::string& error);

// The port a network game uses unless told otherwise.
inline constexpr uint16_t kDefaultPort = 47810;
// How long --join waits for the host to answer (the session's own times: net/match_rules.h).
inline constexpr uint32_t kJoinTimeoutMs = 5000;

// Parses the arguments (without the program name). On an error returns false and sets `error`.
// --help and --version end the parsing: nothing after them is looked at. `env` gives
// BRANODOL_RELAY, the relay when --relay is not given; then --join takes a room code if its
// value reads as one, and a host's address otherwise.
bool ParseLaunchOptions(const std::vector<std::string>& args, LaunchOptions& options,
                        std::string& error, const tr::EnvLookup& env = nullptr);

using net::ParseHostPort;  // HOST[:PORT], as --relay and --join take it

// The relay's address as HOST[:PORT], an IPv6 one in brackets, the default port left out.
std::string ShownRelay(const LaunchOptions& options);

std::string LaunchUsage();    // a line for each way to run, then every option on one line
std::string LaunchVersion();  // "branodol 1.0.0"

// Why no window can be shown, or empty when one can. With neither DISPLAY nor WAYLAND_DISPLAY
// set, the window library would fall back to drawing off the screen and the game would run
// unseen; a video driver the user chose in SDL_VIDEODRIVER is left to its own judgement.
std::string MissingDisplay(const tr::EnvLookup& env);

// Chooses the language, then runs the program; returns the process status. With a store, a
// local match saves the names dialog's boxes once it is OK'd, and any run but a replay saves
// the full screen's state at each toggle. A kept match chosen from the menu is then shown by
// the program started anew with --replay (it never returns then, unless that start fails).
int Launch(const LaunchOptions& options, settings::SettingsStore* store = nullptr);

// The command line that shows the kept match at `path` as --replay does, in a window like
// this run's (its scale, full screen, sound and language).
std::vector<std::string> ReplayArguments(const LaunchOptions& options, const std::string& path);

struct HeadlessReplay {
  // The program's own exit status, 0 when the log ran out first or the window was closed, 2
  // when the log was refused or the program left it, 1 when the frame could not be written.
  int status = 0;
  // The end state, one fact a line:
  //   left "NAME" health H fuel F shots S hits N x X barrel BX BY   (or: no match was started)
  //   right "NAME" health H fuel F shots S hits N x X barrel BX BY
  //   turn left|right
  //   winner left|right|none
  //   sounds launch N impact N laser N
  //   frame HASH                                     (of the back buffer, 16 hex digits)
  //   events PLAYED of TOTAL
  //   exit N | exit 0 (window closed) | exit none (the log ended[ in dialog T])
  //        | exit 2 (the replay stopped)
  // Empty when the log was refused.
  std::string report;
  std::string error;  // "line N: ..." when refused or left; a frame that could not be written
};

// Replays an event log on the test host, with no display. With a frame path, the last back
// buffer is written there: a PNG file when the name ends in .png, a BMP file otherwise.
HeadlessReplay ReplayHeadless(const std::string& logText, const std::string& framePath = {});
